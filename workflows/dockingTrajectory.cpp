// Docking poses as a trajectory: the moving partner as one rigid block with unit masses, one frame per pose, so
// that the principal components of the frames describe how the poses spread (six at most: one rigid body).
#include <algorithm>

#include "cDocking.h"
#include "cVLK.h"

namespace {

// A rigid body has six degrees of freedom.
constexpr unsigned int kRigidBodyModes = 6;

}  // namespace

int cVLK::readDockingTrajectory(cDocking* docking) {
    info->printInfo("Reading Docking Trajectory");
    std::vector<cPDBAtom> const& partner = docking->ligand.atoms;
    molecule.atoms.insert(molecule.atoms.end(), partner.begin(), partner.end());
    params->nModes = kRigidBodyModes;
    bindTrajectoryToMolecule();
    // Every atom in one block.
    std::fill(blockIds.begin(), blockIds.end(), 0);
    for (int& id : atomBlockIds)
        if (id >= 0) id = 0;

    std::size_t const n = molecule.atoms.size();
    std::vector<cVector3> asRead(n);
    for (std::size_t i = 0; i < n; ++i) asRead[i] = molecule.atoms[i].position;
    trajectory->frames.push_back(asRead);
    // The partner as read stands in for the first pose.
    std::size_t const poses = docking->configurations.size();
    std::size_t const limit = std::min(frameLimit(), poses);
    for (std::size_t k = 1; k < limit; ++k) {
        cSpatialTransform const& t = docking->configurations[k].transform;
        std::vector<cVector3> frame(n);
        for (std::size_t i = 0; i < n; ++i) t.transformPoint(asRead[i], frame[i]);
        trajectory->frames.push_back(std::move(frame));
    }
    if (poses > std::max<std::size_t>(limit, 1)) logFrameLimit(static_cast<long>(poses - limit));
    completeFrameWeights();
    int const frames = static_cast<int>(trajectory->frames.size());
    info->printInfo("Number of frames read", frames);
    trajectory->computeAvStructure();
    // The components describe motions about the average: the structure every later output moves is the average.
    placeMoleculeOnPositions();
    return frames;
}
