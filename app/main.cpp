// Entry point: parses the command line and runs the workflow steps in their fixed order, timing each.
#include <memory>

#include "cInfo.h"
#include "cParameters.h"
#include "cRBNode.h"
#include "cTimer.h"
#include "cVLK.h"
#include "cZdockDocking.h"
#include "singleThread.h"

namespace {

constexpr int kLineWidth = 65;

// The steps that read modes need a normal-mode engine; without one (dynamics
// other than equilibrium, or no modes computed) they are skipped with a title
// that says why.
bool engineFor(cVLK& vlk, const char* skippedTitle) {
    if (vlk.hasEngine()) return true;
    vlk.info->printInfo(skippedTitle);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    useOneThread();
    cSequentialTimer timer;
    cParameters params;
    auto vlk = std::make_unique<cVLK>(&params, kLineWidth);
    cInfo* info = vlk->info.get();
    const auto lap = [&] { info->saveTimeInterval(timer.getTimeInterval()); };

    printHeader(kLineWidth);
    params.parseInputArguments(argc, argv);
    params.printUsageInfo(info);
    info->saveTimeInterval("Parsing arguments", timer.getTimeInterval());

    if (!params.blocksFile.empty()) {
        vlk->readBlocks();
        lap();
    }
    if (!params.exclFile.empty()) {
        vlk->readExList();
        lap();
    }
    if (!params.fixedFile.empty()) {
        vlk->readFixedList();
        lap();
    }

    // Kept until the process ends: the driver copies what it needs of it.
    std::unique_ptr<cZdockDocking> docking;
    if (params.useZdock) {
        docking = std::make_unique<cZdockDocking>(info);
        docking->readTransforms(params.zdockFile);
        lap();
        vlk->readDockingTrajectory(docking.get());
        lap();
        vlk->projectTrajectory();
        lap();
    } else {
        if (!params.modelFiles.empty()) {
            vlk->readMultipleModels();
            lap();
        }
        vlk->readPDB(vlk->molecule, params.inputFile);
        lap();
        if (!params.referenceFile.empty()) {
            vlk->readPDB(vlk->reference, params.referenceFile);
            lap();
            double rmsd = 0.0;
            if (params.modelFiles.empty()) {
                vlk->alignModels();
                lap();
                vlk->structurallyAlignModels(rmsd);
                lap();
                if (params.alignmentCycles != 0) {
                    vlk->structurallyAlignModelsCycles();
                    lap();
                }
            } else {
                vlk->alignMultipleModels();
                lap();
                vlk->structurallyAlignMultipleModels(rmsd);
                lap();
                vlk->projectTrajectory();
                lap();
            }
        }
        if (!params.voronotaFile.empty()) {
            vlk->readVoronota();
            lap();
        }

        int frames = 0;
        if (!params.dcdFile.empty()) {
            frames = vlk->readDCDTrajectory();
            lap();
        }
        if (!params.xrdFile.empty()) {
            frames = vlk->readXRDTrajectory();
            lap();
        }

        bool trajectoryDone = false;
        if (params.isTrajectory) {
            int read = 0;
            if (frames == 0) {
                read = vlk->readPDBTrajectory();
                lap();
            }
            if (frames != 0 || read != 0) {
                params.pcaMode = true;
                vlk->alignTrajectory();
                lap();
                vlk->projectTrajectory();
                lap();
                trajectoryDone = true;
            }
        }
        if (!trajectoryDone) {
            if (params.dynamicsType > 0) {
                vlk->solveTRSB();
                lap();
            } else if (params.modelFiles.empty() || params.referenceFile.empty()) {
                // A model list is analysed through its principal components, which
                // need a reference to align on; without one (the hidden model-list
                // option typed by hand) the input structure gets its Hessian.
                vlk->constructHessian();
                lap();
            }
        }
    }

    if (params.dynamicsType == 0) {
        vlk->doNMA();
        lap();
    }

    if (params.nDomains != 0 && engineFor(*vlk, "Skipping domains: no normal modes")) {
        cRBNode::treeConstructionRule = params.motionType != 0 ? 1 : 0;
        vlk->createTree();
        lap();
        vlk->writeDomains();
        lap();
        if (params.domainsPerMode) {
            for (unsigned int i = 0; i < params.nModes; ++i) {
                vlk->createTree(static_cast<int>(i));
                lap();
                vlk->writeDomains(static_cast<int>(i));
                lap();
            }
        }
    }

    if (params.clust) {
        if (engineFor(*vlk, "Skipping clustering: no normal modes")) {
            vlk->doTrajClustering();
            lap();
        }
    } else if (params.rmsd > 0.0) {
        if (engineFor(*vlk, "Skipping decoys: no normal modes")) {
            vlk->writeOtputDecoys();
            lap();
        }
    } else if (params.dynamicsType == 0) {
        if (!params.referenceFile.empty() && params.nlin) {
            vlk->computeNonlinearTransitions();
            lap();
        } else if (params.nSolutions != 0) {
            vlk->writeOtput();
            lap();
        } else if (params.isTrajectory) {
            vlk->doHarmonicAnalysis();  // its time goes to the next lap
        }
        if (params.modesFormat == 1) {
            vlk->writeModes();
            lap();
        } else if (params.modesFormat == 2) {
            vlk->writeRTBOutput();
            lap();
        }
    }

    if (params.analyze != 0 && engineFor(*vlk, "Skipping analysis: no normal modes")) {
        vlk->doAnalysis();
        lap();
    }
    if (params.collectivity && engineFor(*vlk, "Skipping collectivities: no normal modes")) {
        vlk->printCollectivity();
        lap();
    }

    info->setTotalTime(timer.getTime());
    info->printTimings();
    vlk.reset();
    docking.reset();
    return 0;
}
