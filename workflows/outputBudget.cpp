// The disk space the frames of a run's trajectories will take, told before the first one is written: a frame
// count in the billions must not fill the disk and leave cut files behind.
#include <cstdio>

#include "cVLK.h"
#include "cRunError.h"
#include "resourceLimits.h"
#include "stringFormat.h"

namespace {

// Bytes of one written frame: an atom line of 81 bytes per atom and the MODEL and ENDMDL lines.
double frameBytes(std::size_t atoms) {
    return 81.0 * static_cast<double>(atoms) + 32.0;
}

}  // namespace

double cVLK::outputFrameCount() const {
    if (!hasModes() || params->nSolutions <= 0 || params->dynamicsType != 0) return 0.0;
    double const s = params->nSolutions;
    double const modes = outputModeCount();
    double const copies = params->linear ? 2.0 : 1.0;
    double frames = 0.0;
    // Domain files, all modes at once and per mode.
    if (params->nDomains > 0) frames += s * modes * (params->domainsPerMode ? 2.0 : 1.0);
    // Then one of decoys (one structure per decoy), or the mode trajectories (one file per mode; the transitions
    // toward a reference write at most as many).
    if (params->clust) return frames;
    if (params->rmsd > 0.0) return frames + s * copies;
    return frames + s * modes * copies;
}

void cVLK::endRunUnlessOutputFits() const {
    double const bytes = outputFrameCount() * frameBytes(molecule.atoms.size());
    if (bytes <= 0.0) return;
    double const free = freeSpaceForFile(params->outputMask);
    if (free < 0.0 || bytes <= free) return;
    info->printInfo("Error: the output trajectories do not fit on the disk");
    info->printInfo("Frames asked for (-s) per file", params->nSolutions);
    info->printMemory("Space they need", bytes);
    info->printMemory("Space free for the output", free);
    info->printInfo("Ask for fewer frames (-s) or modes (-n), or write elsewhere (-o)", "");
    throw cRunError(kRunFailedStatus,
                    formatString("Error: the output trajectories need %.0f Mb, %.0f Mb are free for the output\n",
                                 bytes / 1048576.0, free / 1048576.0));
}
