// A trajectory: frames of the same N atoms, their superposition onto the first frame, average and covariance.
#pragma once

#include <armadillo>
#include <array>
#include <memory>
#include <vector>

#include "cMatrix33.h"
#include "cPDBAtom.h"
#include "cVector3.h"

class cInfo;

class cTrajectory {
public:
    explicit cTrajectory(cInfo* info);

    // Superposes every frame i >= 1 onto frame 0 in place; rmsd receives the RMSD of the last frame. With
    // fewer than two frames (or no atom) only the per-frame vectors are resized. Where the rotation is not
    // determined (fewer than three points, coincident points) a frame gets the identity and the shift between
    // the centres, and axis, angle become (1, 0, 0), 0. A null masses pointer means unit weights.
    void align(double& rmsd);
    // Average of the frames into `average` and into the first N entries of `positions` (never beyond its
    // size); with no frame the average is NaN.
    void computeAvStructure();
    // Mass-weighted 3N x 3N covariance of the frames about the average, which must be computed first
    // (std::logic_error otherwise); logs its size, trace and spread.
    void computeCovarianceMatrix();
    // Listings on standard output, offered for callers outside the run: no step of a run calls them.
    void printAvStructure() const;
    // Writes at most five frames as PDB models, then ends the run (a cRunError of status 0).
    [[noreturn]] void print() const;

    std::vector<cVector3> average;                            // empty until computed or supplied
    std::unique_ptr<arma::mat> covariance;                    // null unless computed
    cInfo* info;                                              // borrowed run log
    std::vector<cPDBAtom>* atoms = nullptr;                   // borrowed: the atoms the frames describe
    std::vector<std::array<double, 3>>* positions = nullptr;  // borrowed: receives the average
    std::vector<double>* masses = nullptr;                    // borrowed: weights for centring and fitting
    std::vector<std::vector<cVector3>> frames;                // one array of N points per frame
    std::vector<double> frameWeights;
    int nAtoms = 0;
    cMatrix33 rotation;
    cVector3 translation = cVector3(0.0);
    std::vector<cMatrix33> frameRotations;
    std::vector<cVector3> frameTranslations;
    cVector3 axis = cVector3(1.0, 0.0, 0.0);
    double angle = 0.0;

private:
    // Frames shorter than nAtoms (or fewer weights) are a caller's fault: std::length_error instead of reading
    // past their end.
    void checkSizes(char const* operation, bool needWeights) const;
};
