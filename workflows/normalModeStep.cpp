// Normal-mode step: the engine's modes (or principal components), expanded over set-aside atoms, and their log.
#include <string>

#include "cVLK.h"

void cVLK::doNMA() {
    info->printInfo("Doing NMA");
    if (!engine && !(system && system->hasHessian())) {
        // Neither a network nor a projected trajectory: there is nothing to solve.
        info->printInfo("No Hessian and no projected trajectory, no modes computed");
        return;
    }
    if (engine) {
        engine->performNMA();
    } else {
        engine = std::make_unique<NormalModeEngine>(system, positions, masses, blockIds, params->nModes,
                                                    params->temperature, info.get());
    }
    if (!params->allModes) {
        // A listed mode the solution does not have is reported and left out.
        for (int mode : engine->setUsedModes(params->usedModes))
            info->printInfo("Warning: mode not computed, ignored", mode);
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
        info->printInfo(lowest, engine->frequencies[0], "");
        info->printInfo(highest, engine->frequencies[static_cast<arma::uword>(count - 1)], "");
    }
    info->printInfo(all, engine->frequencies.memptr(), count, "");

    if (count < static_cast<int>(params->nModes)) {
        params->nModes = static_cast<unsigned int>(count);
        info->printInfo("Using only", count, "modes");
    }
}
