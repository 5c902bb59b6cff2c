// Normal-mode step: the engine's modes (or principal components), expanded over set-aside atoms, and their log.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cVLK.h"
#include "cRunError.h"
#include "resourceLimits.h"
#include "stringFormat.h"

namespace {

// The engine keeps no mode: the steps that read modes are skipped.
void dropAllModes(NormalModeEngine& engine) {
    engine.modes.reset();
    engine.frequencies.reset();
    engine.reducedModes.reset();
    engine.nModes = 0;
    for (auto* perBlock : {&engine.blockAngularVelocities, &engine.blockLinearVelocities})
        for (std::vector<cVector3>& vectors : *perBlock) vectors.clear();
}

// Bytes the engine holds for the given modes: the all-atom modes with their working copies and the block modes.
double modeMemory(double modes, double atoms, double blocks) {
    return 8.0 * (modes + 6.0) * (3.0 * 3.0 * atoms + 3.0 * 6.0 * blocks);
}

}  // namespace

bool cVLK::boundModeCount() {
    int const blocks = blockIds.empty() ? 0 : *std::max_element(blockIds.begin(), blockIds.end()) + 1;
    // Six of the motions of the blocks move the whole structure; the others are what modes can be.
    int const internal = 6 * blocks - 6;
    if (internal <= 0) {
        info->printInfo("One rigid block only: it has no internal motion", "");
        return false;
    }
    if (params->nModes > static_cast<unsigned int>(internal)) {
        info->printInfo("Modes asked for beyond the motions of the blocks, computing", internal);
        params->nModes = static_cast<unsigned int>(internal);
    }
    double const bytes = modeMemory(params->nModes, static_cast<double>(molecule.atoms.size()), blocks);
    double const available = availableMemoryBytes();
    if (bytes > available) {
        info->printInfo("Error: the modes asked for do not fit in memory");
        info->printInfo("Modes asked for", static_cast<int>(params->nModes));
        info->printMemory("Memory they need", bytes);
        info->printMemory("Memory available", available);
        info->printInfo("Ask for fewer modes (-n)", "");
        throw cRunError(kRunFailedStatus, formatString("Error: %u modes need %.0f Mb, %.0f Mb are available\n",
                                                       params->nModes, bytes / 1048576.0, available / 1048576.0));
    }
    return true;
}

void cVLK::doNMA() {
    info->printInfo("Doing NMA");
    if (!engine && !(system && system->hasHessian())) {
        // Neither a network nor a projected trajectory: there is nothing to solve, and nothing the run can give.
        info->printInfo("No Hessian and no projected trajectory, no modes computed");
        ++info->failures;
        return;
    }
    if (engine) {
        engine->performNMA();
    } else if (boundModeCount()) {
        engine = std::make_unique<NormalModeEngine>(system, positions, masses, blockIds, params->nModes,
                                                    params->temperature, info.get());
    } else {
        info->printInfo("Error: no normal mode found, nothing to analyse");
        ++info->failures;
        return;
    }
    if (!params->allModes) {
        // A listed mode the solution does not have is reported and left out; when it has none of them, no mode is
        // used (rather than all of them).
        int const available = static_cast<int>(engine->frequencies.n_elem);
        bool const anyComputed = std::any_of(params->usedModes.begin(), params->usedModes.end(),
                                             [available](int mode) { return mode >= 1 && mode <= available; });
        if (anyComputed) {
            for (int mode : engine->setUsedModes(params->usedModes))
                info->printInfo("Warning: mode not computed, ignored", mode);
        } else {
            for (int mode : params->usedModes) info->printInfo("Warning: mode not computed, ignored", mode);
            dropAllModes(*engine);
        }
    }
    // A mode whose frequency (or variance) is not a finite number is no motion the outputs can follow.
    std::vector<int> finite;
    for (arma::uword m = 0; m < engine->frequencies.n_elem; ++m)
        if (std::isfinite(engine->frequencies[m])) finite.push_back(static_cast<int>(m + 1));
    if (finite.size() < engine->frequencies.n_elem) {
        info->printInfo("Modes without a finite frequency, left out",
                        static_cast<int>(engine->frequencies.n_elem - finite.size()));
        if (finite.empty())
            dropAllModes(*engine);
        else
            engine->setUsedModes(finite);
    }
    if (!disconnectedAtoms.empty()) {
        engine->shiftIndices(disconnectedAtoms);
        for (size_t i = 0; i < molecule.atoms.size(); ++i) molecule.atoms[i].index = static_cast<int>(i);
    }

    int const count = static_cast<int>(engine->frequencies.n_elem);
    info->printInfo("Number of computed modes", count, "");
    if (system && system->hasHessian()) info->printInfo("Null-space size", static_cast<int>(engine->nullSpaceSize), "");
    // Principal components carry variances; an elastic network (also one rebuilt after them) frequencies.
    bool const variances = !(system && system->hasHessian());
    char const* lowest = variances ? "Lowest mode variance" : "Lowest mode frequency";
    char const* highest = variances ? "Highest mode variance" : "Highest mode frequency";
    char const* all = variances ? "Variances" : "Frequencies";
    if (count > 0) {
        // The modes come in the order --mode listed them: the lowest mode is the one of lowest frequency, or of
        // largest variance (the first component), wherever it stands in that list.
        arma::vec const values = engine->frequencies.head(static_cast<arma::uword>(count));
        info->printInfo(lowest, variances ? values.max() : values.min(), "");
        info->printInfo(highest, variances ? values.min() : values.max(), "");
    }
    info->printInfo(all, engine->frequencies.memptr(), count, "");

    if (count == 0) {
        // No internal motion (one rigid block, no spring left, no listed mode computed): nothing to analyse.
        info->printInfo("Error: no normal mode found, nothing to analyse");
        ++info->failures;
    }
    if (count < static_cast<int>(params->nModes)) {
        params->nModes = static_cast<unsigned int>(count);
        info->printInfo("Using only", count, "modes");
    }
}
