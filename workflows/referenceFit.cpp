// Best-amplitude fit toward the reference: the mode amplitudes whose linear displacement brings the aligned atoms
// of the input closest to the reference, the RMSD statistics of the fit and, on request, the per-atom distances
// to the reference before the fit and after the fitted nonlinear and linear motions.
#include <algorithm>
#include <cmath>
#include <string>

#include "atomPairs.h"
#include "cVLK.h"
#include "stringFormat.h"

namespace {

// Structures closer than this (in RMSD, angstroms) are the same structure: coordinates of structure files carry
// three decimals, so nothing below it is a distance the modes could be asked to cover.
constexpr double kNoDistance = 1e-6;

}  // namespace

cMolecule const* cVLK::fitSource() const {
    if (!molecule.alignedAtoms.empty()) return &molecule;
    if (!models.empty() && !models.front().alignedAtoms.empty()) return &models.front();
    return nullptr;
}

std::size_t cVLK::referencePairCount() const {
    cMolecule const* source = fitSource();
    if (!source) return 0;
    // The first model stands in without an index list: its aligned atoms are the engine's atoms.
    if (source != &molecule) return std::min(source->alignedAtoms.size(), reference.alignedAtoms.size());
    return alignedPairCount(molecule, reference);
}

bool cVLK::fitToReference(cMolecule const& source, std::vector<double>& amplitudes, double& initialRMSD,
                          double& finalRMSD, double& step) const {
    std::vector<unsigned int> const* subset = &source == &molecule ? &molecule.alignedAtomIndices : nullptr;
    engine->computeBestAmplitudes(static_cast<int>(params->nModes), source.alignedAtoms, reference.alignedAtoms,
                                  amplitudes, initialRMSD, finalRMSD, step, subset);
    if (initialRMSD >= kNoDistance) return false;
    // Already on the reference: whatever the fit made of rounding noise, there is nothing to move.
    std::fill(amplitudes.begin(), amplitudes.end(), 0.0);
    finalRMSD = initialRMSD;
    step = 0.0;
    return true;
}

void cVLK::logRMSDReduction(double initialRMSD, double finalRMSD) const {
    info->printInfo("Initial RMSD", initialRMSD, "A");
    info->printInfo("Final RMSD", finalRMSD, "A");
    double const reduction = initialRMSD > 0.0 ? 100.0 * (initialRMSD - finalRMSD) / initialRMSD : 0.0;
    info->printInfo("Reduction (%) in RMSD by", reduction);
}

void cVLK::printReferenceStatistics(std::vector<double>& amplitudes) const {
    info->printInfo("RMSD reduction : ", "");
    std::fill(amplitudes.begin(), amplitudes.end(), 0.0);
    cMolecule const* source = fitSource();
    std::size_t const pairs = referencePairCount();
    if (!engine || !source || pairs < kMinimumAtomPairs) {
        info->printInfo("Too few aligned atoms, no fit toward the reference", static_cast<int>(pairs));
        return;
    }
    double initial = 0.0, final = 0.0, step = 0.0;
    fitToReference(*source, amplitudes, initial, final, step);
    if (params->test) info->printInfo("Aligned amplitudes", amplitudes.data(), static_cast<int>(amplitudes.size()), "");
    logRMSDReduction(initial, final);

    if (params->rmsdFileName.empty() || source != &molecule) return;
    // Distances of every aligned atom to its reference atom: as it is, after the composed nonlinear motion of the
    // fitted amplitudes and after their linear displacement (both at full size). The composed motion starts from
    // the engine's own block data and leaves it as it was.
    std::vector<cPDBAtom> const& atoms = molecule.atoms;
    std::vector<cVector3> nonlinear;
    engine->applySpiralTransformation(amplitudes, nonlinear, atoms);
    arma::mat const& modes = engine->modes;
    std::size_t const used = std::min(amplitudes.size(), static_cast<std::size_t>(modes.n_cols));
    std::string table;
    for (std::size_t k = 0; k < pairs; ++k) {
        std::size_t const b = molecule.alignedAtomIndices[k];
        cVector3 linear = atoms[b].position;
        if (3 * b + 2 < modes.n_rows)
            for (std::size_t m = 0; m < used; ++m)
                linear += cVector3(modes(3 * b, m), modes(3 * b + 1, m), modes(3 * b + 2, m)) * amplitudes[m];
        cVector3 const& target = reference.alignedAtoms[k].position;
        table += molecule.alignedAtoms[k].listingLine();
        table += '\n';
        appendFormat(table, "%12.6f%12.6f%12.6f\n", (target - molecule.alignedAtoms[k].position).norm(),
                     (target - nonlinear[b]).norm(), (target - linear).norm());
    }
    std::fwrite(table.data(), 1, table.size(), stdout);
    std::fflush(stdout);
}
