// Tessellation of a pocket of the input structure: tetrahedra spanned by four atoms each, whose volume the
// pocket-opening trajectory makes grow.
#pragma once

#include <vector>

#include "cVector3.h"

class cInfo;
class cMolecule;
class cParameters;
class NormalModeEngine;

struct sTetrahedron {
    int atoms[4] = {0, 0, 0, 0};  // input-molecule atom indices of the vertices
    cVector3 point;
    double fourthValue = 0.0;
    double fifthValue = 0.0;
    double solidAngles[4] = {0.0, 0.0, 0.0, 0.0};
};

class cVoronota {
public:
    cVoronota(cInfo* info, cParameters* parameters) : info(info), parameters(parameters) {}

    cInfo* info;              // borrowed run log
    cParameters* parameters;  // borrowed option record
    std::vector<sTetrahedron> tetrahedra;
};

// Mode amplitudes that open the pocket of the tetrahedra in the conformation of molecule; the entries of
// amplitudes are overwritten. A method this build does not know leaves them unchanged.
void computeBestAmplitudesForPocket(int method, std::vector<sTetrahedron> const& tetrahedra,
                                    std::vector<double>& amplitudes, NormalModeEngine const* engine,
                                    cMolecule const& molecule);
