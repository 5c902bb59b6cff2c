// Trajectory inputs: frames of the input molecule's atoms from a DCD file.
#include <algorithm>
#include <memory>

#include "DCD_R.h"
#include "cVLK.h"

int cVLK::readDCDTrajectory() {
    info->printInfo("Reading DCD Trajectory");
    if (params->isTrajectory) {
        info->printInfo("Error, both DCD trajectory file and multiframe PDB given");
        info->printInfo("ONLY DCD frames will be used");
    }
    info->printInfo("Trajectory File Name", params->dcdFile);
    DCD_R dcd(params->dcdFile.c_str(), info.get());
    // A file that cannot be opened or whose header is damaged has been reported by the reader: no frames.
    if (!dcd.read_header()) return 0;
    dcd.printHeader();

    int const atomCount = static_cast<int>(molecule.atoms.size());
    if (dcd.getNATOM() != atomCount) {
        info->printInfo("Error, DCD Natoms do not math PDB Natoms", "");
        info->printInfo("DCD Natoms", dcd.getNATOM());
        info->printInfo("PDB Natoms", atomCount);
        return 0;
    }
    // Only the complete frames of a truncated file are read.
    int const available = std::min(dcd.getNFILE(), dcd.completeFrames());
    if (available <= 0) return 0;

    params->isTrajectory = true;
    computeIndices(molecule.atoms, molecule.totalMass);
    if (!trajectory) trajectory = std::make_unique<cTrajectory>(info.get());
    trajectory->atoms = &molecule.atoms;
    trajectory->nAtoms = atomCount;
    trajectory->masses = &masses;
    trajectory->positions = &positions;
    std::fill(masses.begin(), masses.end(), 1.0);
    std::fill(atomMasses.begin(), atomMasses.end(), 1.0);

    for (int f = 0; f < available; ++f) {
        if (!dcd.read_oneFrame()) break;
        float const* x = dcd.getX();
        float const* y = dcd.getY();
        float const* z = dcd.getZ();
        std::vector<cVector3> frame(static_cast<size_t>(atomCount));
        for (int i = 0; i < atomCount; ++i) frame[static_cast<size_t>(i)] = cVector3(x[i], y[i], z[i]);
        trajectory->frames.push_back(std::move(frame));
    }

    size_t const n = trajectory->frames.size();
    if (trajectory->frameWeights.size() < n) trajectory->frameWeights.resize(n, 1.0 / static_cast<double>(n));
    trajectory->frameWeights.resize(n);
    info->printInfo("Number of frames read", static_cast<int>(n));
    return static_cast<int>(n);
}
