// Least-squares fit of mode amplitudes toward a reference structure.
#include "NormalModeEngine.h"
#include "cPDBAtom.h"

// The fit comes with the reference workflows; until then no mode is moved toward the reference.
void NormalModeEngine::computeBestAmplitudes(int count, std::vector<cPDBAtom> const& /*input*/,
                                             std::vector<cPDBAtom> const& /*reference*/,
                                             std::vector<double>& amplitudes, double& initialRMSD, double& finalRMSD,
                                             double& /*step*/, std::vector<unsigned int> const* /*subset*/) const {
    amplitudes.assign(static_cast<size_t>(count > 0 ? count : 0), 0.0);
    initialRMSD = 0.0;
    finalRMSD = 0.0;
}
