// Mode utility functions that read a normal-mode engine: thermal amplitudes, random deformations along the modes
// and printed mode trajectories. Every function here is offered for callers outside the run: no step of a run calls
// one.
#pragma once

#include <armadillo>
#include <ostream>
#include <vector>

#include "NormalModeEngine.h"
#include "cPDBAtom.h"

// Per mode the larger of the thermal amplitudes sqrt(2 k T / f) of the two engines, over e1's modes that both
// engines have a frequency for.
std::vector<double> getEngineAmplitude(NormalModeEngine const& e1, NormalModeEngine const& e2);

// Random mode amplitudes a_i = v_i / sqrt(f_i), with v drawn uniformly in [-1, 1]^n by rand() and scaled to the
// squared norm target, so that sum f_i a_i^2 = target; n = the engine's modes that have a frequency.
arma::Col<double> gererateRandomDeformations(NormalModeEngine const& engine, double target);

// Per mode j < modeCount a listing trajectory: "MODEL 100j", frames 100j+1 .. 100j+100 each between its MODEL and
// ENDMDL lines with the first atomCount atoms moved by sin(2 pi i / 99 - pi) amplitudes[j] along mode j, then
// "ENDMDL 100j". This form moves the atoms linearly along the mode columns; only the atoms and modes that every
// input covers are written. The double argument is not read.
void printAtomPositions(std::vector<double> const& amplitudes, NormalModeEngine const& engine, int const& atomCount,
                        int const& modeCount, std::vector<cPDBAtom> const& atoms, double unused, std::ostream& out);
// The same with the engine's nonlinear block motion.
void printAtomPositions(std::vector<double> const& amplitudes, NormalModeEngine& engine, int const& atomCount,
                        int const& modeCount, std::vector<cPDBAtom> const& atoms, double unused, std::ostream& out);
