// Pairing of the chains of an input and a reference structure by their identifiers.
#include "chainPairing.h"

#include <algorithm>
#include <map>
#include <utility>

#include "atomPairs.h"
#include "stringFormat.h"

namespace {

// The identifiers of the chains that hold residues with a C-alpha atom (those the chain alignment sees), in file
// order, with their chain indices.
std::vector<std::pair<char, std::size_t>> sequenceChains(cMolecule const& m) {
    std::vector<std::pair<char, std::size_t>> chains;
    for (std::size_t c = 0; c < m.chains.size(); ++c) {
        cPDBSegment const& chain = m.chains[c];
        // The first atom is read just below for the identifier, so a chain whose firstAtom lies
        // outside the atom list is passed over along with empty ones.
        if (chain.residues.empty() || chain.nAtoms <= 0 || chain.firstAtom < 0 ||
            static_cast<std::size_t>(chain.firstAtom) >= m.atoms.size())
            continue;
        // The index kept is the one in m.chains, not the place in this filtered list, so callers
        // can go straight back to the chain.
        chains.emplace_back(m.atoms[static_cast<std::size_t>(chain.firstAtom)].chainID[0], c);
    }
    return chains;
}

// Taken by value because sorting would destroy the file order the caller still needs. Sorting
// brings equal identifiers together: A, B, A becomes A, A, B and the neighbouring pair is found.
bool uniqueIdentifiers(std::vector<std::pair<char, std::size_t>> chains) {
    std::sort(chains.begin(), chains.end());
    return std::adjacent_find(chains.begin(), chains.end(),
                              [](auto const& a, auto const& b) { return a.first == b.first; }) == chains.end();
}

// Per residue position (the numbering of matchedResidues), the chain identifier of the residue.
std::vector<char> chainOfResidue(cMolecule const& m) {
    std::vector<int> const positions = residuePositions(m);
    std::vector<char> chains;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] < 0) continue;
        std::size_t const p = static_cast<std::size_t>(positions[i]);
        // Positions need not arrive in order, so the table grows on demand and a position not yet
        // met holds a blank.
        if (p >= chains.size()) chains.resize(p + 1, ' ');
        chains[p] = m.atoms[i].chainID[0];
    }
    return chains;
}

char shown(char id) {
    return id == ' ' || id == '\0' ? '_' : id;
}

}  // namespace

// An empty result tells the caller to keep the file order; every early return below gives one.
sReorderedChains reorderChainsLike(cMolecule const& input, cMolecule const& reference) {
    sReorderedChains result;
    auto const inputChains = sequenceChains(input);
    auto const referenceChains = sequenceChains(reference);
    if (inputChains.size() != referenceChains.size() || inputChains.size() < 2) return result;
    // With equal counts and no repeated identifier on either side, finding each input identifier
    // in the reference makes the pairing one to one.
    if (!uniqueIdentifiers(inputChains) || !uniqueIdentifiers(referenceChains)) return result;
    std::vector<std::size_t> order;  // reference chain indices in the input's order
    bool sameOrder = true;
    for (std::size_t k = 0; k < inputChains.size(); ++k) {
        auto const found = std::find_if(referenceChains.begin(), referenceChains.end(),
                                        [&](auto const& c) { return c.first == inputChains[k].first; });
        if (found == referenceChains.end()) return result;
        order.push_back(found->second);
        // For input A, B and reference B, A the order becomes 1, 0; the first step already finds 1
        // where 0 stands, so the order differs.
        sameOrder = sameOrder && found->second == referenceChains[k].second;
    }
    if (sameOrder) return result;

    // The paired chains first, in the input's order; every other atom after them in file order.
    std::vector<bool> placed(reference.atoms.size(), false);
    cMolecule& m = result.molecule;
    for (std::size_t c : order) {
        cPDBSegment chain = reference.chains[c];
        std::size_t const first = static_cast<std::size_t>(chain.firstAtom);
        std::size_t const end = std::min(reference.atoms.size(), first + static_cast<std::size_t>(chain.nAtoms));
        // The chain copy must point at its atoms' new place. If B holds reference atoms 0-99 and A
        // 100-249, the order A, B gives A firstAtom 0 and B firstAtom 150, and originalAtom[0] is
        // 100.
        chain.firstAtom = static_cast<int>(m.atoms.size());
        for (std::size_t i = first; i < end; ++i) {
            m.atoms.push_back(reference.atoms[i]);
            result.originalAtom.push_back(static_cast<unsigned int>(i));
            placed[i] = true;
        }
        m.chains.push_back(chain);
    }
    // These atoms get no chain entry in the new molecule, but keeping them makes originalAtom a
    // full renumbering of the reference.
    for (std::size_t i = 0; i < reference.atoms.size(); ++i) {
        if (placed[i]) continue;
        m.atoms.push_back(reference.atoms[i]);
        result.originalAtom.push_back(static_cast<unsigned int>(i));
    }
    // Every residue of the new order must be one residue of the reference, for the matches to be moved back; atoms
    // outside the paired chains that would join a residue of them leave the file order in place.
    std::vector<int> const newPositions = residuePositions(m);
    std::vector<int> const oldPositions = residuePositions(reference);
    std::vector<int> residueBack;
    for (std::size_t i = 0; i < newPositions.size(); ++i) {
        // The two position tables are indexed by different atom orders, so the old one is reached
        // through originalAtom.
        int const old = oldPositions[result.originalAtom[i]];
        if ((newPositions[i] < 0) != (old < 0)) return sReorderedChains();
        if (newPositions[i] < 0) continue;
        std::size_t const p = static_cast<std::size_t>(newPositions[i]);
        if (p >= residueBack.size()) residueBack.resize(p + 1, -1);
        // One new residue made of atoms from two old ones has no single position to go back to, so
        // the whole reordering is dropped.
        if (residueBack[p] >= 0 && residueBack[p] != old) return sReorderedChains();
        residueBack[p] = old;
    }
    return result;
}

// Expects a non-empty result of reorderChainsLike for this same reference, after the alignment has
// filled its molecule. Residue positions and atom indices are translated separately, since they
// count different things.
void restoreChainOrder(sReorderedChains const& reordered, cMolecule& reference) {
    cMolecule const& m = reordered.molecule;
    std::vector<int> const newPositions = residuePositions(m);
    std::vector<int> const oldPositions = residuePositions(reference);
    std::vector<unsigned int> residueBack;
    for (std::size_t i = 0; i < newPositions.size(); ++i) {
        if (newPositions[i] < 0) continue;
        std::size_t const p = static_cast<std::size_t>(newPositions[i]);
        if (p >= residueBack.size()) residueBack.resize(p + 1, 0);
        // The old position is not negative here, because reorderChainsLike gave up when an atom
        // had a position in only one of the two orders.
        residueBack[p] = static_cast<unsigned int>(oldPositions[reordered.originalAtom[i]]);
    }
    reference.matchedResidues.clear();
    // The sequence of the matches is kept and only their values change, so entry k still belongs
    // to entry k of the input's matches.
    for (unsigned int p : m.matchedResidues)
        if (p < residueBack.size()) reference.matchedResidues.push_back(residueBack[p]);
    reference.alignedAtoms = m.alignedAtoms;
    reference.alignedAtomIndices.clear();
    // With the 250 atoms of the example above, aligned atom 0 becomes 100 and atom 150 becomes 0.
    for (unsigned int i : m.alignedAtomIndices) reference.alignedAtomIndices.push_back(reordered.originalAtom[i]);
}

std::string chainPairingText(cMolecule const& input, cMolecule const& reference) {
    std::vector<char> const inputChain = chainOfResidue(input);
    std::vector<char> const referenceChain = chainOfResidue(reference);
    std::vector<std::pair<std::pair<char, char>, int>> pairs;
    // Entry k of both lists forms one match, so counting stops at the shorter list.
    std::size_t const n = std::min(input.matchedResidues.size(), reference.matchedResidues.size());
    for (std::size_t k = 0; k < n; ++k) {
        unsigned int const a = input.matchedResidues[k];
        unsigned int const b = reference.matchedResidues[k];
        if (a >= inputChain.size() || b >= referenceChain.size()) continue;
        std::pair<char, char> const key{inputChain[a], referenceChain[b]};
        // A linear search over a plain list keeps the pairs in order of first appearance, which a
        // sorted map would lose. A-B and B-A are separate keys.
        auto found = std::find_if(pairs.begin(), pairs.end(), [&](auto const& p) { return p.first == key; });
        if (found == pairs.end())
            pairs.push_back({key, 1});
        else
            ++found->second;
    }
    std::string text;
    for (auto const& p : pairs) {
        if (!text.empty()) text += ", ";
        appendFormat(text, "%c-%c %d", shown(p.first.first), shown(p.first.second), p.second);
    }
    return text;
}
