// Docking poses of two partners: the fixed one, the moving one, and one rigid transform of the moving partner per
// pose. The base of the readers of docking programs' output.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cMatrix33.h"
#include "cMolecule.h"
#include "cSpatialTransform.h"
#include "cVector3.h"

class cInfo;

// One pose: its number (from 1), the RMSD of the moving partner from where it was read, the docking score, and
// the transform x -> R x + t that places the moving partner.
struct cDockingConfiguration {
    int index = 0;
    double rmsd = 0.0;
    double score = 0.0;
    cSpatialTransform transform;
};

class cDocking {
public:
    explicit cDocking(cInfo* info) : info(info) {}
    cDocking(cDocking const&) = delete;
    cDocking& operator=(cDocking const&) = delete;
    virtual ~cDocking() = default;

    // Reads the poses and the partners a docking program wrote; nothing in the base.
    virtual void readTransforms(std::string const& /*fileName*/) {}
    virtual void init() {}

    // Offered for callers outside the run: sets of transforms of a chosen RMSD, for sampling around a pose.
    // Six unit axes, the directions of the vertices of an icosahedron (one of each opposite pair).
    void initRotAxis();
    // Two configurations rotating by +angle and -angle about axis k, the angle whose rotation moves the points of
    // inertia-like matrix M (sum of weights w) by RMSD r: angle = 2 asin(sqrt(w r^2 / 4 / (a . M a))), the sine
    // kept within [0, 1] (an axis the points lie on gets the half turn).
    void computeRotationTransformsForRMSD(int k, double r, cMatrix33 const& M, double w);
    // Six configurations translating by +d and -d along x, y and z (RMSD d).
    void computeTranslationTransformsForRMSD(double d);
    // The identity, the rotations of every axis of rotationAxes and the six translations, all of RMSD r, in place
    // of the configurations.
    void initTransformsForRMSD(double r, cMatrix33 const& M, double w);
    // Every transform of a group expressed relative to the group's first: T becomes inverse(first) after T.
    void bringToTheMasterFrame();
    void computeGeometricMoments();
    // Every configuration's RMSD over the molecule's atoms, weighted by their masses.
    void computeRMSD(cMolecule const& molecule);

    cInfo* info;  // borrowed run log
    std::vector<cVector3> rotationAxes;
    std::vector<cDockingConfiguration> configurations;  // one per pose, in file order
    // Groups of configurations, as indices into configurations.
    std::vector<std::vector<std::size_t>> configurationGroups;
    cMolecule receptor;  // the fixed partner
    cMolecule ligand;    // the moving partner
};
