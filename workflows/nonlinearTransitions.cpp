// Nonlinear transitions toward the reference: cycles of a best-amplitude fit, a step limited in size and a
// composed nonlinear motion of all modes that moves the input structure itself, one frame per cycle; then, as many
// times as asked, the elastic network and the modes are rebuilt on the moved structure and the cycles go on.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "atomPairs.h"
#include "cVLK.h"
#include "outputFile.h"
#include "pdbFrameWriter.h"
#include "runInterruption.h"
#include "stringFormat.h"

namespace {

// A cycle whose fit changes the RMSD by this share or less has converged.
constexpr double kConverged = 1e-6;

}  // namespace

void cVLK::computeNonlinearTransitions() {
    std::vector<double> amplitudes(params->nModes, 0.0);
    std::string const name = params->outputMask + "_vlk.pdb";
    if (!engine || referencePairCount() < kMinimumAtomPairs || fitSource() != &molecule) {
        info->printInfo("RMSD statistics");
        info->printInfo("Too few aligned atoms, no transition computed", static_cast<int>(referencePairCount()));
        return;
    }
    std::unique_ptr<cOutputFile> out;
    if (params->nSolutions != 0) {
        info->printInfo("Output filename", name);
        out = std::make_unique<cOutputFile>(name, info.get());
        if (out->isOpen())
            params->addPDBHeader(out->get());
        else
            out.reset();  // the transition is still computed and logged
    }
    FILE* file = out ? out->get() : nullptr;
    // One writer for the whole file, so that its frames are counted across the sets of cycles.
    cPDBFrameWriter writer(molecule.atoms);
    double before = engine->weightedRMSD(molecule.alignedAtoms, reference.alignedAtoms, &molecule.alignedAtomIndices);
    double after = before;
    bool reached = followTransition(amplitudes, file, writer, &after);
    for (int run = 0; run < params->nIter && !reached; ++run) {
        // A set that left the structure where it was (its step size 0) would be followed by identical sets, each
        // adding the same frame: the transition has gone as far as the modes take it.
        if (!(before - after > kConverged * before)) {
            info->printInfo("Transition stopped: the last set of cycles brought the structure no closer", after, "A");
            break;
        }
        // Each set writes up to --maxIter frames: they must fit on the disk before it starts.
        if (file && !outputFramesFit(std::max(0, params->maxIter), "Cycles asked for (--maxIter) per set",
                                     params->maxIter, "Ask for fewer sets (--nIter) or cycles (--maxIter)")) {
            ++info->failures;
            break;
        }
        // New network and modes on the structure the cycles moved.
        constructHessian();
        engine.reset();
        doNMA();
        if (!engine) break;
        before = after;
        reached = followTransition(amplitudes, file, writer, &after);
    }
    if (out) writeEndRecord(out->get());
    if (out && out->close()) warnBeyondColumns(name, writer.firstFrameBeyondColumns());
}

void cVLK::printReferenceVLKStatistics(std::vector<double>& amplitudes, FILE* file) {
    cPDBFrameWriter writer(molecule.atoms);
    followTransition(amplitudes, file, writer);
}

bool cVLK::followTransition(std::vector<double>& amplitudes, FILE* file, cPDBFrameWriter& writer, double* reachedRMSD) {
    info->printInfo("RMSD statistics");
    rebuildBlockLists();
    std::vector<cPDBAtom> working = molecule.atoms;
    // The composed motion moves the block centres and turns the block vectors with the structure: the state
    // carries from one cycle to the next, while the engine keeps the data of the structure it was built on.
    BlockMotion state = engine->blockMotion();
    std::vector<cVector3> moved;
    std::size_t const pairs = alignedPairCount(molecule, reference);
    double initial = 1.0, final = 0.0, previous = 0.0, first = 0.0, step = 0.0;
    bool reached = false;

    int const maxIter = params->maxIter;
    if (maxIter == 0) info->printInfo("Warning : did not converge, max nIter reached ", 0);
    for (int a = 0; a < maxIter; ++a) {
        stopIfInterrupted();
        info->printInfo("Iteration", a + 1);
        info->printInfo("RMSD reduction : ", "");
        reached = fitToReference(molecule, amplitudes, initial, final, step);
        if (a == 0) {
            info->printInfo("Amplitudes", amplitudes.data(), static_cast<int>(amplitudes.size()), "");
            first = initial;
        }
        // On the reference there is nothing left to move (and no relative change to measure).
        if (reached) break;
        // The RMSD grew since the cycle before: stop without moving.
        if (a > 0 && initial > previous) break;

        double sum = 0.0;
        for (double x : amplitudes) sum += x * x;
        double const norm = amplitudes.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(amplitudes.size()));
        std::string text = formatString("norm = %g \n", norm);
        appendFormat(text, "stepSize = %12.6f \n", step);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);

        if (step > params->nlinMaxNorm) {
            double const factor = params->nlinScalingOption == 1 ? params->nlinMaxNorm / step : params->nlinMultFactor;
            for (double& x : amplitudes) x *= factor;
        }

        engine->applySpiralTransformation(amplitudes, moved, working, state);
        for (std::size_t i = 0; i < working.size(); ++i) working[i].position = moved[i];
        if (params->minimize) minimizeConformation(working, &molecule);
        if (file) {
            // Serials count the frames of the whole file, across the sets of rebuilt modes.
            writeModelRecord(file, writer.framesWritten() + 1);
            writer.write(file, working);
            std::fputs("ENDMDL\n", file);
        }
        // The next fit starts from the moved (not minimised) aligned atoms.
        for (std::size_t k = 0; k < pairs; ++k)
            molecule.alignedAtoms[k].position = moved[molecule.alignedAtomIndices[k]];

        if (a + 1 == maxIter) {
            info->printInfo("Warning : did not converge, max nIter reached ", maxIter);
            break;
        }
        previous = initial;
        if (!(std::fabs(initial - final) / initial > kConverged)) break;
    }

    for (std::size_t i = 0; i < working.size(); ++i) molecule.atoms[i].position = working[i].position;
    logRMSDReduction(first, final);
    // "Final RMSD" is what the last fit would leave; where the cycles stopped short of it (cycle limit, growing
    // RMSD) the structure reached lies farther: its own distance to the reference, weighted as the fit weighs.
    double const distance =
        engine->weightedRMSD(molecule.alignedAtoms, reference.alignedAtoms, &molecule.alignedAtomIndices);
    info->printInfo("RMSD of the structure reached", distance, "A");
    if (reachedRMSD) *reachedRMSD = distance;
    return reached;
}
