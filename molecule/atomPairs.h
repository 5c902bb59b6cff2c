// Atom pairs between structures whose residues were matched by the chain alignment: the same atom (same matched
// residue, same atom name) in every structure, whatever the atom order, hydrogens or missing atoms of each.
#pragma once

#include <cstddef>
#include <vector>

#include "cMolecule.h"

// Fewer pairs than this fix no rotation: no superposition and no fit toward a reference is made on them.
constexpr std::size_t kMinimumAtomPairs = 3;

struct sAtomPairs {
    // atoms[m][k]: position in the atom list of molecule m of the atom of pair k; every list has the same length.
    std::vector<std::vector<unsigned int>> atoms;
    // Selectable atoms of the first molecule's matched residues left out for want of a counterpart.
    std::size_t unpaired = 0;

    std::size_t size() const { return atoms.empty() ? 0 : atoms[0].size(); }
};

// Pairs the atoms of the matched residues: entry k of every molecule's matchedResidues is the same residue. Each
// selectable atom of the first molecule's residue (all atoms, backbone atoms or the C-alpha atom, by type), in its
// order, is paired with the first selectable atom of the same name in that residue of every other molecule; an
// atom missing from any of them is left out, and a repeated name pairs once. A residue is a run of atoms with the
// same chain, residue number and insertion code; residues are counted over those holding a C-alpha atom, as the
// sequences of the chain alignment are. Matched-residue lists of different lengths, or an entry naming a residue
// the molecule does not have, give no pair for that entry.
sAtomPairs pairMatchedAtoms(std::vector<cMolecule const*> const& molecules, cMolecule::alignmentType type);

// Makes the pairs each molecule's aligned-atom selection: aligned atom k (a copy of the atom) and aligned-atom
// index k of molecule m are those of pair k. pairs.atoms must have one list per molecule.
void selectPairedAtoms(std::vector<cMolecule*> const& molecules, sAtomPairs const& pairs);

// The number of aligned pairs two selections hold: never more than the shorter of their atom and index lists,
// so that a reader of pair k stays inside all four.
std::size_t alignedPairCount(cMolecule const& a, cMolecule const& b);

// For every atom of the molecule, the position of its residue among the residues holding a C-alpha atom (the
// numbering of matchedResidues), or -1 for an atom of a residue without one.
std::vector<int> residuePositions(cMolecule const& molecule);
