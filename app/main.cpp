// Entry point: parses the command line and runs the workflow steps in their fixed order, timing each.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "blasWorkBuffer.h"
#include "cInfo.h"
#include "cParameters.h"
#include "cRBNode.h"
#include "cRunError.h"
#include "cTimer.h"
#include "cVLK.h"
#include "cZdockDocking.h"
#include "outputFile.h"
#include "runInterruption.h"
#include "singleThread.h"

namespace {

constexpr int kLineWidth = 65;

// One run: the option record, the driver and the step timer. After each step, lap() gives the time since the
// previous lap to the section the run log opened last; it is also the check point of a signal between steps.
struct sRun {
    cParameters& params;
    cVLK& vlk;
    cSequentialTimer& timer;

    cInfo& info() const { return *vlk.info; }
    void lap() const {
        info().saveTimeInterval(timer.getTimeInterval());
        stopIfInterrupted();
    }

    // The steps that read modes need modes; without them (dynamics other than equilibrium, no engine, or an
    // engine that found no mode) they are skipped with a title that says why.
    bool modesFor(const char* skippedTitle) const {
        if (vlk.hasModes()) return true;
        info().printInfo(skippedTitle);
        return false;
    }
};

// Banner, command line and run header; parsing is the first line of the timing table.
void startRun(sRun const& run, int argc, char** argv) {
    printHeader(kLineWidth);
    run.params.parseInputArguments(argc, argv);
    run.params.printUsageInfo(run.vlk.info.get());
    run.info().saveTimeInterval("Parsing arguments", run.timer.getTimeInterval());
}

// No output may replace a file the run reads.
void protectInputFiles(cParameters const& params) {
    for (std::string const* name : {&params.inputFile, &params.referenceFile, &params.blocksFile, &params.exclFile,
                                    &params.fixedFile, &params.dcdFile, &params.xrdFile, &params.coordsFile,
                                    &params.weightsFile, &params.voronotaFile, &params.zdockFile, &params.hexFile})
        cOutputFile::protectInput(*name);
    for (std::string const& name : params.modelFiles) cOutputFile::protectInput(name);
}

// The rigid-block, excluded-interaction and fixed-residue files.
void readInputLists(sRun const& run) {
    if (!run.params.blocksFile.empty()) {
        run.vlk.readBlocks();
        run.lap();
    }
    if (!run.params.exclFile.empty()) {
        run.vlk.readExList();
        run.lap();
    }
    if (!run.params.fixedFile.empty()) {
        run.vlk.readFixedList();
        run.lap();
    }
}

// The docking poses, read as a trajectory and projected; the reader is kept until the process ends.
std::unique_ptr<cZdockDocking> readDockingPoses(sRun const& run) {
    auto docking = std::make_unique<cZdockDocking>(run.vlk.info.get());
    docking->readTransforms(run.params.zdockFile);
    run.lap();
    run.vlk.readDockingTrajectory(docking.get());
    run.lap();
    run.vlk.projectTrajectory();
    run.lap();
    return docking;
}

// The model list, the input structure, the reference with its alignment and superposition, and the
// tessellation.
void readStructures(sRun const& run) {
    cParameters const& params = run.params;
    cVLK& vlk = run.vlk;
    if (!params.modelFiles.empty()) {
        vlk.readMultipleModels();
        run.lap();
    }
    vlk.readPDB(vlk.molecule, params.inputFile);
    run.lap();
    if (!params.referenceFile.empty()) {
        vlk.readPDB(vlk.reference, params.referenceFile);
        run.lap();
        double rmsd = 0.0;
        if (params.modelFiles.empty()) {
            vlk.alignModels();
            run.lap();
            vlk.structurallyAlignModels(rmsd);
            run.lap();
            if (params.alignmentCycles != 0) {
                vlk.structurallyAlignModelsCycles();
                run.lap();
            }
        } else {
            vlk.alignMultipleModels();
            run.lap();
            vlk.structurallyAlignMultipleModels(rmsd);
            run.lap();
            vlk.projectTrajectory();
            run.lap();
        }
    }
    if (!params.voronotaFile.empty()) {
        vlk.readVoronota();
        run.lap();
    }
}

// The DCD and XTC files; returns the frames read.
int readTrajectoryFiles(sRun const& run) {
    int frames = 0;
    if (!run.params.dcdFile.empty()) {
        frames = run.vlk.readDCDTrajectory();
        run.lap();
    }
    if (!run.params.xrdFile.empty()) {
        // The XTC file is only scanned and stores no frame: its 0 does not hide frames a DCD file stored.
        int const scanned = run.vlk.readXRDTrajectory();
        if (frames == 0) frames = scanned;
        run.lap();
    }
    return frames;
}

// A trajectory input (further models, a displacement file, a DCD file) with frames: superposed and projected,
// its principal components take the place of modes. Returns whether it was analysed.
bool analyseTrajectory(sRun const& run, int frames) {
    if (!run.params.isTrajectory) return false;
    int read = 0;
    if (frames == 0) {
        read = run.vlk.readPDBTrajectory();
        run.lap();
    }
    if (frames == 0 && read == 0) return false;
    run.params.pcaMode = true;
    run.vlk.alignTrajectory();
    run.lap();
    run.vlk.projectTrajectory();
    run.lap();
    return true;
}

// A single structure: the trust-region dynamics, or the elastic-network Hessian.
void buildNetworkOrDynamics(sRun const& run) {
    if (run.params.dynamicsType > 0) {
        run.vlk.solveTRSB();
        run.lap();
    } else if (run.params.modelFiles.empty() || run.params.referenceFile.empty()) {
        // A model list is analysed through its principal components, which need a reference to align on;
        // without one (the hidden model-list option typed by hand) the input structure gets its Hessian.
        run.vlk.constructHessian();
        run.lap();
    }
}

void computeModes(sRun const& run) {
    if (run.params.dynamicsType != 0) return;
    run.vlk.doNMA();
    run.lap();
    run.vlk.endRunUnlessOutputFits();
}

// The motion tree and its domain files, for all modes and, when asked, per mode.
void buildDomains(sRun const& run) {
    cParameters const& params = run.params;
    if (params.nDomains == 0 || !run.modesFor("Skipping domains: no normal modes")) return;
    cRBNode::treeConstructionRule = params.motionType != 0 ? 1 : 0;
    run.vlk.createTree();
    run.lap();
    run.vlk.writeDomains();
    run.lap();
    if (!params.domainsPerMode) return;
    for (unsigned int i = 0; i < params.nModes; ++i) {
        run.vlk.createTree(static_cast<int>(i));
        run.lap();
        run.vlk.writeDomains(static_cast<int>(i));
        run.lap();
    }
}

// Clustering, else decoys, else (equilibrium only) transitions, trajectories or the harmonic analysis, followed
// by the mode text files.
void writeOutputs(sRun const& run) {
    cParameters const& params = run.params;
    cVLK& vlk = run.vlk;
    if (params.clust) {
        if (run.modesFor("Skipping clustering: no normal modes")) {
            vlk.doTrajClustering();
            run.lap();
        }
        return;
    }
    if (params.rmsd > 0.0) {
        if (run.modesFor("Skipping decoys: no normal modes")) {
            vlk.writeOtputDecoys();
            run.lap();
        }
        return;
    }
    if (params.dynamicsType != 0) return;
    if (!params.referenceFile.empty() && params.nlin) {
        vlk.computeNonlinearTransitions();
        run.lap();
    } else if (params.nSolutions != 0) {
        vlk.writeOtput();
        run.lap();
    } else if (params.isTrajectory) {
        vlk.doHarmonicAnalysis();  // its time goes to the next lap
    }
    if ((params.modesFormat == 1 || params.modesFormat == 2) && !run.modesFor("Skipping mode files: no normal modes"))
        return;
    if (params.modesFormat == 1) {
        vlk.writeModes();
        run.lap();
    } else if (params.modesFormat == 2) {
        vlk.writeRTBOutput();
        run.lap();
    }
}

// The collectivity analysis and the collectivity report.
void analyseModes(sRun const& run) {
    if (run.params.analyze != 0 && run.modesFor("Skipping analysis: no normal modes")) {
        run.vlk.doAnalysis();
        run.lap();
    }
    if (run.params.collectivity && run.modesFor("Skipping collectivities: no normal modes")) {
        run.vlk.printCollectivity();
        run.lap();
    }
}

// A step that asked for more memory than the machine gives ends the run with a message, its log kept (what was
// allocated has been given back while the exception left the step).
cRunError outOfMemory(sRun const& run) {
    run.info().printInfo("Error: out of memory, the run needs more memory than is available");
    return cRunError(kRunFailedStatus, "Error: out of memory, the run needs more memory than is available\n");
}

// The one place the process ends early. The error's message follows what the run printed, the log files asked
// for are written, standard output is flushed so that everything printed reaches its reader in order, and the
// process ends with the error's status: exit handlers run (the aligner's temporary directories go), the objects
// of main are left as they are (the reference texts are for finished runs only).
[[noreturn]] void endRun(sRun const& run, cRunError const& error) {
    // The log files are written now: a signal no longer stops the run at a check point.
    endCheckPoints();
    error.print();
    run.vlk.writeLogFiles();
    std::fflush(stdout);
    std::exit(error.status());
}

// A run stopped by a signal: its unfinished output files were removed while the exception left the writers; the
// run log says why it ended, on standard output and in the log files that are written next.
int interruptedRun(sRun const& run, int signal) {
    // The step the signal stopped gets the time it ran.
    run.info().saveTimeInterval(run.timer.getTimeInterval());
    char const* name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : "";
    run.info().printInfo("Run interrupted by signal", name);
    std::fprintf(stderr, "Error: run interrupted by signal %s, unfinished output files removed\n", name);
    return interruptedStatus(signal);
}

// The end of a run that a signal stopped and that reached no check point in time: inside the signal handler only
// _exit is safe (no destructor, no buffered output, no exit handler).
[[noreturn]] void endProcessNow(int status) {
    _exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    useOneThread();
    handleInterruptSignals(endProcessNow);
    // Each line of the run log reaches a file or a pipe as it is printed: a run ended by a signal keeps it.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    cSequentialTimer timer;
    cParameters params;
    auto vlk = std::make_unique<cVLK>(&params, kLineWidth);
    sRun const run{params, *vlk, timer};
    // Kept until the process ends: the driver copies what it needs of it.
    std::unique_ptr<cZdockDocking> docking;
    int interrupted = 0;

    try {
        startRun(run, argc, argv);
        endRunUnlessBlasBufferFits(run.vlk.info.get());
        protectInputFiles(params);
        readInputLists(run);
        if (params.useZdock) {
            docking = readDockingPoses(run);
        } else {
            readStructures(run);
            int const frames = readTrajectoryFiles(run);
            if (!analyseTrajectory(run, frames)) buildNetworkOrDynamics(run);
        }
        computeModes(run);
        buildDomains(run);
        writeOutputs(run);
        analyseModes(run);
    } catch (sRunInterrupted const& stop) {
        interrupted = interruptedRun(run, stop.signal);
    } catch (cRunError const& error) {
        endRun(run, error);
    } catch (std::bad_alloc const&) {
        endRun(run, outOfMemory(run));
    } catch (std::length_error const&) {
        endRun(run, outOfMemory(run));
    }

    endCheckPoints();
    vlk->info->setTotalTime(timer.getTime());
    vlk->info->printTimings();
    // The log files are written before the status is known: a log file that cannot be written fails the run.
    vlk->writeLogFiles();
    int const status = interrupted != 0 ? interrupted : vlk->info->failures > 0 ? kRunFailedStatus : 0;
    // The option record prints the references when main returns.
    vlk.reset();
    docking.reset();
    return status;
}
