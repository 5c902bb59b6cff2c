// Rigid-block motion along modes: every block moves on a screw about its mode axis.
#include <cmath>

#include "NormalModeEngine.h"
#include "cPDBAtom.h"

void NormalModeEngine::applyNonLinearTransformation(int, double, std::vector<cPDBAtom>&,
                                                    std::vector<cPDBAtom> const&) const {}
void NormalModeEngine::applyNonLinearTransformation(int, double, std::vector<cVector3>&,
                                                    std::vector<cPDBAtom> const&) const {}
void NormalModeEngine::applyNonLinearTransformation(std::vector<double> const&, std::vector<cPDBAtom>&,
                                                    std::vector<cPDBAtom> const&) const {}
void NormalModeEngine::applyNonLinearTransformation(std::vector<double> const&, std::vector<cVector3>&,
                                                    std::vector<cPDBAtom> const&) const {}
void NormalModeEngine::applyLargeNonLinearTransformation(int, double, std::vector<cVector3>&,
                                                         std::vector<cPDBAtom> const&) const {}
void NormalModeEngine::applyLargeNonLinearTransformation(std::vector<double> const&, std::vector<cPDBAtom>&,
                                                         std::vector<cPDBAtom> const&) const {}
void NormalModeEngine::applySpiralTransformation(std::vector<double> const&, std::vector<cVector3>&,
                                                 std::vector<cPDBAtom> const&) const {}
void NormalModeEngine::applySpiralTransformation(std::vector<double> const&, std::vector<cVector3>&,
                                                 std::vector<cPDBAtom> const&, BlockMotion&) const {}
BlockMotion NormalModeEngine::blockMotion() const {
    return {blockCentres, blockAngularVelocities, blockLinearVelocities};
}
void NormalModeEngine::applyNonLinearTransformation(arma::vec const&, std::vector<cPDBAtom>&,
                                                    std::vector<cPDBAtom> const&) const {}
arma::vec NormalModeEngine::getDisplacement(arma::vec const& amplitudes) const {
    return modes * amplitudes;
}
