// Superposition on a reference structure: the chain alignment of the input with the reference (C-alpha atoms of
// the matched residues, paired atom for atom), the least-squares superposition of the input on the reference over
// those pairs, and cycles that drop pairs farther apart than a cutoff and superpose again.
#include <algorithm>
#include <cmath>

#include "atomPairs.h"
#include "cNMAtools.h"
#include "cVLK.h"
#include "chainPairing.h"
#include "stringFormat.h"

namespace {

// Collectivity of the displacement between the paired atoms of the two selections (only complete pairs).
double transitionCollectivity(cMolecule const& a, cMolecule const& b) {
    std::size_t const n = alignedPairCount(a, b);
    std::vector<cPDBAtom> first(a.alignedAtoms.begin(), a.alignedAtoms.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<cPDBAtom> second(b.alignedAtoms.begin(), b.alignedAtoms.begin() + static_cast<std::ptrdiff_t>(n));
    double collectivity = 0.0;
    cNMAtools::computeCollectivity(first, second, collectivity);
    return collectivity;
}

// Keeps entry k of the molecule's aligned atoms and indices for every k of kept (ascending), and the matched
// residues that still hold a kept atom.
void keepPairs(cMolecule& m, std::vector<std::size_t> const& kept) {
    std::vector<int> const residue = residuePositions(m);
    std::vector<cPDBAtom> atoms;
    std::vector<unsigned int> indices;
    std::vector<unsigned int> residues;
    for (std::size_t k : kept) {
        atoms.push_back(m.alignedAtoms[k]);
        unsigned int const index = m.alignedAtomIndices[k];
        indices.push_back(index);
        int const position = index < residue.size() ? residue[index] : -1;
        if (position >= 0 && (residues.empty() || residues.back() != static_cast<unsigned int>(position)))
            residues.push_back(static_cast<unsigned int>(position));
    }
    m.alignedAtoms = std::move(atoms);
    m.alignedAtomIndices = std::move(indices);
    m.matchedResidues = std::move(residues);
}

}  // namespace

void cVLK::alignModels() {
    info->printInfo("Aligning input PDB file");
    // Chains with the same identifiers in both structures are paired by identifier, whatever their order in the
    // files: the reference is aligned with its chains laid in the input's order. Otherwise the file order stands.
    sReorderedChains reordered = reorderChainsLike(molecule, reference);
    bool const byIdentifier = !reordered.molecule.atoms.empty();
    std::vector<cMolecule*> structures = {&molecule, byIdentifier ? &reordered.molecule : &reference};
    alignChains(structures, cMolecule::alignCAlpha, {params->inputFile, params->referenceFile});
    if (byIdentifier) restoreChainOrder(reordered, reference);
    info->printInfo("Alignement", "");
    alignment->print();
    info->printInfo("Chains matched",
                    byIdentifier ? "by identifier, the reference's in another order" : "in file order");
    info->printInfo("Chain pairs (input-reference, residues)", chainPairingText(molecule, reference));
    if (molecule.alignedAtoms.size() != reference.alignedAtoms.size())
        info->printInfo("Different number of aligned atoms!");
}

void cVLK::structurallyAlignModels(double& rmsd) {
    info->printInfo("Superposeing input PDB file");
    // The superposition works on a trajectory of its own two frames; none is left behind.
    trajectory.reset();
    std::size_t const n = alignedPairCount(molecule, reference);
    if (n < kMinimumAtomPairs) {
        // Fewer than three pairs fix no rotation: the reference cannot be used (no superposition, no fit).
        info->printInfo("Too few aligned atoms, input not superposed", static_cast<int>(n));
        refuseInput(params->referenceFile,
                    formatString("it shares %zu matched C-alpha atom%s with %s; at least 3 are needed", n,
                                 n == 1 ? "" : "s", params->inputFile.c_str()));
    }
    if (!info->quiet)
        info->printInfo("Transition collectivity before alignment", transitionCollectivity(molecule, reference));

    std::vector<double> unitWeights(n, 1.0);
    cTrajectory fit(info.get());
    fit.atoms = &molecule.alignedAtoms;
    fit.nAtoms = static_cast<int>(n);
    fit.masses = &unitWeights;
    fit.frames.assign(2, std::vector<cVector3>(n));
    for (std::size_t k = 0; k < n; ++k) {
        fit.frames[0][k] = reference.alignedAtoms[k].position;
        fit.frames[1][k] = molecule.alignedAtoms[k].position;
    }
    fit.align(rmsd);

    // The fit maps the input's aligned atoms onto the reference's: x -> R x + t, for every atom of the input.
    for (cPDBAtom& atom : molecule.atoms) atom.position = fit.rotation * atom.position + fit.translation;
    for (std::size_t k = 0; k < n; ++k) molecule.alignedAtoms[k].position = fit.frames[1][k];

    info->printInfo("Alignment RMSD", rmsd, "A");
    if (!info->quiet) info->printInfo("Transition collectivity", transitionCollectivity(molecule, reference));
}

void cVLK::structurallyAlignModelsCycles() {
    info->printInfo("Removeing outliers in superposition");
    info->printInfo("Number of cycles", params->alignmentCycles);
    info->printInfo("Outliers cutoff", params->alignmentThreashold, "A");
    double const cutoff2 = params->alignmentThreashold * params->alignmentThreashold;
    int cycle = 0;
    while (params->alignmentCycles > 0) {
        std::size_t const n = alignedPairCount(molecule, reference);
        if (n < kMinimumAtomPairs) break;  // the superposition above said so
        std::vector<std::size_t> kept;
        for (std::size_t k = 0; k < n; ++k)
            if ((molecule.alignedAtoms[k].position - reference.alignedAtoms[k].position).norm2() < cutoff2)
                kept.push_back(k);
        std::size_t const removed = n - kept.size();
        if (removed == 0) break;
        if (kept.size() < kMinimumAtomPairs) {
            // Removing them would leave too few pairs to superpose: the superposition so far stands.
            info->printInfo("Too few atoms within the outliers cutoff, cycles stopped", static_cast<int>(kept.size()));
            break;
        }
        keepPairs(molecule, kept);
        keepPairs(reference, kept);

        // The superposition's own log lines stay out of the cycles' report.
        double rmsd = 0.0;
        bool const wasQuiet = info->quiet;
        info->quiet = true;
        structurallyAlignModels(rmsd);
        info->quiet = wasQuiet;

        ++cycle;
        info->printInfo("Cycle", cycle);
        info->printInfo("Removed atoms", static_cast<int>(removed));
        info->printInfo("Alignment RMSD", rmsd, "A");
        if (cycle == params->alignmentCycles) break;
    }
    info->printInfo("Transition collectivity", transitionCollectivity(molecule, reference));
}

// Offered for callers outside the run; no step calls it.
double cVLK::computeRMSD(std::vector<cVector3> const& points, cMolecule const& structure) const {
    std::size_t const n = std::min(points.size(), structure.atoms.size());
    if (n == 0) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += (points[i] - structure.atoms[i].position).norm2();
    return std::sqrt(sum / static_cast<double>(n));
}
