// Tessellation of a pocket of the input structure.
#include "cVoronota.h"

// No opening method is built yet: every method leaves the amplitudes as they are.
void computeBestAmplitudesForPocket(int /*method*/, std::vector<sTetrahedron> const& /*tetrahedra*/,
                                    std::vector<double>& /*amplitudes*/, NormalModeEngine const* /*engine*/,
                                    cMolecule const& /*molecule*/) {}
