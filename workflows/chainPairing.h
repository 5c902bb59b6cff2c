// Which chain of the reference is matched with which chain of the input: by identifier when both structures have
// the same chain identifiers (whatever their order in the files), else in file order.
#pragma once

#include <string>
#include <vector>

#include "cMolecule.h"

// The reference with its chains laid in the order of the input's chains of the same identifiers, and for each of
// its atoms the position of that atom in the reference. Empty (no atoms) when the chains cannot be paired by
// identifier (an identifier missing from one structure, or used by two chains) or already stand in that order.
struct sReorderedChains {
    cMolecule molecule;
    std::vector<unsigned int> originalAtom;
};
sReorderedChains reorderChainsLike(cMolecule const& input, cMolecule const& reference);

// Moves the chain alignment's result from the reordered reference back to the reference: its matched residues and
// aligned atoms in the reference's own numbering.
void restoreChainOrder(sReorderedChains const& reordered, cMolecule& reference);

// The chain pairs the matched residues make, in order of first appearance, with their numbers of matched residues:
// "A-B 76, B-A 76" (a blank identifier shows as '_').
std::string chainPairingText(cMolecule const& input, cMolecule const& reference);
