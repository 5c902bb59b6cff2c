// Atom pairs between structures with matched residues: per matched residue, the atoms of the same name.
#include "atomPairs.h"

#include <algorithm>
#include <cstring>

namespace {

// One residue as the chain alignment numbers them: a run of atoms [first, end) with the same residue number, chain
// and insertion code that holds a C-alpha atom.
struct ResidueAtoms {
    // Both are positions in the molecule's atom list. As end lies just past the residue, findAtom
    // can return it to mean that no atom was found.
    std::size_t first;
    std::size_t end;
};

// Walks the atom list run by run. The position of a residue in the result is the number that
// matchedResidues entries refer to, so dropping or adding a run here would shift every later
// match.
std::vector<ResidueAtoms> residuesWithCAlpha(cMolecule const& m) {
    std::vector<ResidueAtoms> residues;
    std::vector<cPDBAtom> const& atoms = m.atoms;
    for (std::size_t first = 0; first < atoms.size();) {
        std::size_t const end = residueEnd(atoms, first);
        for (std::size_t i = first; i < end; ++i) {
            if (atoms[i].isCA()) {
                residues.push_back({first, end});
                // One entry per residue, even when it holds several C-alpha records.
                break;
            }
        }
        first = end;
    }
    return residues;
}

bool selectable(cPDBAtom const& atom, cMolecule::alignmentType type) {
    switch (type) {
        case cMolecule::alignCAlpha:
            return atom.isCA();
        case cMolecule::alignBackbone:
            return atom.isBackbone();
        default:
            return true;
    }
}

// The index in [first, end) of the first selectable atom of that name, or end.
std::size_t findAtom(cMolecule const& m, ResidueAtoms const& r, char const* name, cMolecule::alignmentType type) {
    // The type filter comes before the name, so an atom outside the selection never serves as a
    // counterpart, even if its name matches.
    for (std::size_t i = r.first; i < r.end; ++i)
        if (selectable(m.atoms[i], type) && std::strcmp(m.atoms[i].name, name) == 0) return i;
    return r.end;
}

}  // namespace

sAtomPairs pairMatchedAtoms(std::vector<cMolecule const*> const& molecules, cMolecule::alignmentType type) {
    sAtomPairs pairs;
    pairs.atoms.resize(molecules.size());
    // The lead molecule is read below, so an empty list has to leave here.
    if (molecules.empty()) return pairs;

    std::vector<std::vector<ResidueAtoms>> residues;
    std::size_t matched = molecules[0]->matchedResidues.size();
    for (cMolecule const* m : molecules) {
        residues.push_back(residuesWithCAlpha(*m));
        // A single differing length drops the count to zero, and the result then has one empty
        // list per molecule and nothing counted as unpaired.
        if (m->matchedResidues.size() != matched) matched = 0;
    }

    cMolecule const& lead = *molecules[0];
    std::vector<std::size_t> found(molecules.size());
    for (std::size_t k = 0; k < matched; ++k) {
        bool present = true;
        // Checked for all molecules before any residue is looked up, because the indexing below
        // relies on it. An entry skipped here does not add to unpaired.
        for (std::size_t mi = 0; mi < molecules.size(); ++mi)
            if (molecules[mi]->matchedResidues[k] >= residues[mi].size()) present = false;
        if (!present) continue;
        ResidueAtoms const& leadResidue = residues[0][lead.matchedResidues[k]];
        for (std::size_t i = leadResidue.first; i < leadResidue.end; ++i) {
            if (!selectable(lead.atoms[i], type)) continue;
            char const* name = lead.atoms[i].name;
            if (findAtom(lead, leadResidue, name, type) != i) continue;  // a repeated name pairs once
            bool complete = true;
            // For the lead molecule the search returns i itself. It stops at the first molecule
            // lacking the name, which leaves found partly stale, so nothing is stored until the
            // pair is known to be complete.
            for (std::size_t mi = 0; mi < molecules.size() && complete; ++mi) {
                ResidueAtoms const& r = residues[mi][molecules[mi]->matchedResidues[k]];
                found[mi] = findAtom(*molecules[mi], r, name, type);
                complete = found[mi] != r.end;
            }
            if (!complete) {
                // Example with all atoms selectable: a lead residue N, CA, CB, O against N, CA, O
                // yields three pairs and one unpaired atom, CB.
                ++pairs.unpaired;
                continue;
            }
            // Appending to every list in the same pass keeps them equally long, so entry k means
            // the same pair in each.
            for (std::size_t mi = 0; mi < molecules.size(); ++mi)
                pairs.atoms[mi].push_back(static_cast<unsigned int>(found[mi]));
        }
    }
    return pairs;
}

void selectPairedAtoms(std::vector<cMolecule*> const& molecules, sAtomPairs const& pairs) {
    for (std::size_t mi = 0; mi < molecules.size(); ++mi) {
        cMolecule& m = *molecules[mi];
        // Cleared before the size test, so a molecule without a pair list ends with an empty
        // selection instead of keeping its previous one.
        m.alignedAtoms.clear();
        m.alignedAtomIndices.clear();
        if (mi >= pairs.atoms.size()) continue;
        for (unsigned int atom : pairs.atoms[mi]) {
            // The indices are used unchecked, so the pairs must come from these molecules in the
            // same order, with their atom lists unchanged since.
            m.alignedAtoms.push_back(m.atoms[atom]);
            m.alignedAtomIndices.push_back(atom);
        }
    }
}

std::size_t alignedPairCount(cMolecule const& a, cMolecule const& b) {
    // Sizes 10, 10, 8 and 9 give 8.
    return std::min(
        {a.alignedAtoms.size(), a.alignedAtomIndices.size(), b.alignedAtoms.size(), b.alignedAtomIndices.size()});
}

std::vector<int> residuePositions(cMolecule const& molecule) {
    // Starting from -1 marks every atom, and the loop overwrites only those in a residue with a
    // C-alpha atom. Runs of 4, 1 and 4 atoms whose middle one has none give 0 four times, -1, then
    // 1 four times.
    std::vector<int> positions(molecule.atoms.size(), -1);
    std::vector<ResidueAtoms> const residues = residuesWithCAlpha(molecule);
    for (std::size_t r = 0; r < residues.size(); ++r)
        for (std::size_t i = residues[r].first; i < residues[r].end; ++i) positions[i] = static_cast<int>(r);
    return positions;
}
