// The disk space the frames of a run's trajectories and its analysis files will take, told before the first one is
// written: a frame count in the billions must not fill the disk and leave cut files behind.
#include <algorithm>
#include <cstdio>
#include <string>

#include "cInfo.h"
#include "cNMAtools.h"
#include "cVLK.h"
#include "cRunError.h"
#include "resourceLimits.h"
#include "stringFormat.h"

namespace {

// Bytes of one written frame: an atom line of 81 bytes per atom and the MODEL and ENDMDL lines.
double frameBytes(std::size_t atoms) {
    return 81.0 * static_cast<double>(atoms) + 32.0;
}

// Whether bytes fit in the space free for the output; when not, logs the title, the figures of what was asked
// (label and count), the space needed and free and the advice, and says the same on standard error.
bool fitsOnDisk(cInfo& info, std::string const& outputMask, double bytes, char const* title, char const* label,
                int asked, char const* advice) {
    if (bytes <= 0.0) return true;
    double const free = freeSpaceForFile(outputMask);
    if (free < 0.0 || bytes <= free) return true;
    info.printInfo(title);
    info.printInfo(label, asked);
    info.printMemory("Space they need", bytes);
    info.printMemory("Space free for the output", free);
    info.printInfo(advice, "");
    std::fprintf(stderr, "%s: they need %.1f Mb, %.1f Mb are free for the output\n", title, bytes / 1048576.0,
                 free / 1048576.0);
    return false;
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
    // The transition toward a reference: one frame per cycle; each further set of cycles is checked before it
    // starts.
    if (!params->referenceFile.empty() && params->nlin) return frames + std::max(0, params->maxIter);
    return frames + s * modes * copies;
}

bool cVLK::outputFramesFit(double frames, char const* label, int asked, char const* advice) const {
    return fitsOnDisk(*info, params->outputMask, frames * frameBytes(molecule.atoms.size()),
                      "Error: the output trajectories do not fit on the disk", label, asked, advice);
}

void cVLK::endRunUnlessOutputFits() const {
    bool const transition = !params->referenceFile.empty() && params->nlin && !params->clust && params->rmsd <= 0.0;
    bool const fits = transition
                          ? outputFramesFit(outputFrameCount(), "Cycles asked for (--maxIter) per set", params->maxIter,
                                            "Ask for fewer cycles (--maxIter), or write elsewhere (-o)")
                          : outputFramesFit(outputFrameCount(), "Frames asked for (-s) per file", params->nSolutions,
                                            "Ask for fewer frames (-s) or modes (-n), or write elsewhere (-o)");
    if (!fits) throw cRunError(kRunFailedStatus);
    // The analysis writes two block-by-block text matrices per mode.
    if (params->analyze != 0 && engine &&
        !fitsOnDisk(*info, params->outputMask, cNMAtools::atomCollectivityBytes(engine->modes, collectivityBlockIds()),
                    "Error: the analysis files do not fit on the disk", "Blocks of the analysis files",
                    static_cast<int>(cNMAtools::atomCollectivityBlockCount(engine->modes, collectivityBlockIds())),
                    "Ask for fewer modes (-n) or larger blocks, or write elsewhere (-o)"))
        throw cRunError(kRunFailedStatus);
}
