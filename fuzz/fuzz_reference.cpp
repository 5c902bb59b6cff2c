// Fuzz target of the reference path's chain pairing: the input holds two structure files separated by a line "%%"
// (without one, both are the input), read as a run reads its input and reference. The reference's chains are laid
// in the input's order when both have the same chain identifiers, residues are matched position by position (a
// stand-in for the sequence alignment, which may give any matching) and the atoms paired. Checked: the reordered
// reference holds every atom of the reference once, its chains follow the input's identifiers, and after the
// result is moved back every aligned atom is the reference atom its index names, of a residue it has; too few
// pairs (none, one, two) are a result like any other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "atomPairs.h"
#include "chainPairing.h"
#include "fuzzSupport.h"
#include "structureFile.h"

namespace {

// Identifiers of the chains holding residues with a C-alpha atom, in order.
std::string chainOrder(cMolecule const& m) {
    std::string ids;
    for (cPDBSegment const& chain : m.chains)
        if (!chain.residues.empty() && chain.nAtoms > 0 && static_cast<std::size_t>(chain.firstAtom) < m.atoms.size())
            ids += m.atoms[static_cast<std::size_t>(chain.firstAtom)].chainID[0];
    return ids;
}

std::size_t residueCount(cMolecule const& m) {
    std::vector<int> const positions = residuePositions(m);
    int largest = -1;
    for (int p : positions) largest = std::max(largest, p);
    return static_cast<std::size_t>(largest + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const text(reinterpret_cast<char const*>(data), size);
    std::size_t const separator = text.find("\n%%\n");
    std::string const first = separator == std::string::npos ? text : text.substr(0, separator + 1);
    std::string const second = separator == std::string::npos ? text : text.substr(separator + 4);
    std::string const inputName =
        fuzzSupport::writeFile("input.pdb", reinterpret_cast<std::uint8_t const*>(first.data()), first.size());
    std::string const referenceName =
        fuzzSupport::writeFile("reference.pdb", reinterpret_cast<std::uint8_t const*>(second.data()), second.size());
    sStructureFile input = readStructure(inputName, true);
    sStructureFile reference = readStructure(referenceName, true);
    if (!input.isRead() || !reference.isRead()) return 0;
    cMolecule& in = input.molecule;
    cMolecule& ref = reference.molecule;

    sReorderedChains reordered = reorderChainsLike(in, ref);
    bool const byIdentifier = !reordered.molecule.atoms.empty();
    if (byIdentifier) {
        if (reordered.molecule.atoms.size() != ref.atoms.size() || reordered.originalAtom.size() != ref.atoms.size())
            fuzzSupport::finding("the reordered reference does not hold the reference's atoms");
        std::vector<unsigned int> sorted = reordered.originalAtom;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i] != i) fuzzSupport::finding("a reference atom placed twice or not at all");
        if (chainOrder(reordered.molecule) != chainOrder(in))
            fuzzSupport::finding("the reordered chains do not follow the input's");
    }

    // Residues matched position by position, as many as both structures have.
    cMolecule& aligned = byIdentifier ? reordered.molecule : ref;
    std::size_t const n = std::min(residueCount(in), residueCount(aligned));
    for (std::size_t k = 0; k < n; ++k) {
        in.matchedResidues.push_back(static_cast<unsigned int>(k));
        aligned.matchedResidues.push_back(static_cast<unsigned int>(k));
    }
    std::vector<cMolecule*> pair = {&in, &aligned};
    std::vector<cMolecule const*> readOnly(pair.begin(), pair.end());
    selectPairedAtoms(pair, pairMatchedAtoms(readOnly, cMolecule::alignCAlpha));
    if (byIdentifier) restoreChainOrder(reordered, ref);

    std::size_t const pairs = alignedPairCount(in, ref);
    if (ref.alignedAtoms.size() != ref.alignedAtomIndices.size() || pairs != in.alignedAtoms.size())
        fuzzSupport::finding("aligned atoms and their indices differ in number");
    std::size_t const residues = residueCount(ref);
    for (unsigned int p : ref.matchedResidues)
        if (p >= residues) fuzzSupport::finding("a matched residue the reference does not have");
    for (std::size_t k = 0; k < pairs; ++k) {
        unsigned int const index = ref.alignedAtomIndices[k];
        if (index >= ref.atoms.size()) fuzzSupport::finding("an aligned atom beyond the reference");
        cPDBAtom const& atom = ref.atoms[index];
        cPDBAtom const& copy = ref.alignedAtoms[k];
        if (std::strcmp(atom.name, copy.name) != 0 || atom.resSeq != copy.resSeq ||
            atom.chainID[0] != copy.chainID[0] || !(atom.position == copy.position))
            fuzzSupport::finding("an aligned atom that is not the reference atom its index names");
        if (std::strcmp(atom.name, in.alignedAtoms[k].name) != 0) fuzzSupport::finding("atoms of two names paired");
    }
    (void)chainPairingText(in, ref);
    return 0;
}
