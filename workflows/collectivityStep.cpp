// Collectivity of the modes: how evenly each mode's motion is spread over the atoms.
#include "cNMAtools.h"
#include "cVLK.h"

// One value per mode. The mode rows cover every atom of the structure, so each row is weighted by its own
// atom's mass (a set-aside atom's row is zero and adds nothing).
static std::vector<double> modeCollectivities(NormalModeEngine const& engine, std::vector<double> const& weights) {
    std::vector<double> values(engine.frequencies.n_elem, 0.0);
    cNMAtools::computeCollectivity(engine.modes, engine.frequencies, weights, values);
    return values;
}

std::vector<double> const& cVLK::modeRowMasses() const {
    return atomMasses.size() * 3 == engine->modes.n_rows ? atomMasses : masses;
}

std::vector<int> const& cVLK::collectivityBlockIds() const {
    return atomBlockIds.size() * 3 == engine->modes.n_rows ? atomBlockIds : blockIds;
}

void cVLK::doAnalysis() {
    info->printInfo("NMA analysis");
    if (!engine) return;
    std::vector<double> const values = modeCollectivities(*engine, modeRowMasses());
    info->printInfo("NMA collectivities", values.data(), static_cast<int>(values.size()), "");
    std::string const prefix = params->outputMask + "_col";
    cNMAtools::computeAtomCollectivity(engine->modes, collectivityBlockIds(), prefix, info.get());
    info->printInfo("Atom collectivities written to", prefix);
}

void cVLK::printCollectivity() {
    info->printInfo("NMA collectivities");
    if (!engine) return;
    std::vector<double> const values = modeCollectivities(*engine, modeRowMasses());
    info->printInfo("NMA collectivities", values.data(), static_cast<int>(values.size()), "");
}
