// Atom pairs of matched residues: the same atom of the same residue in every structure, whatever each structure
// holds of the residue and in whatever order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "atomBuilder.h"
#include "atomPairs.h"

namespace {

// A molecule of one chain: residue r (numbered from 1 + offset) of type residueNames[r] holds the atoms named in
// atomNames[r], in that order.
cMolecule buildMolecule(std::vector<char const*> const& residueNames,
                        std::vector<std::vector<char const*>> const& atomNames, int offset = 0, char chain = 'A') {
    cMolecule m;
    for (size_t r = 0; r < residueNames.size(); ++r)
        for (char const* name : atomNames[r])
            m.atoms.push_back(makeAtom({name, residueNames[r], static_cast<int>(r) + 1 + offset, chain, ' ', ' ',
                                        name[0] == 'H' ? "H" : "C", 1.7f},
                                       cVector3(static_cast<double>(m.atoms.size())),
                                       static_cast<int>(m.atoms.size())));
    return m;
}

// The names each molecule pairs, pair by pair, with the residue numbers, as "resSeq:name".
std::vector<std::string> pairedNames(cMolecule const& m, std::vector<unsigned int> const& atoms) {
    std::vector<std::string> names;
    for (unsigned int i : atoms) names.push_back(std::to_string(m.atoms[i].resSeq) + ":" + m.atoms[i].name);
    return names;
}

}  // namespace

TEST(AtomPairs, SameResidueSameNameWhateverEachStructureHolds) {
    // Residue 1: the second structure lists its atoms in another order and has no hydrogens; residue 2: its side
    // chain is missing there; residue 3 has no C-alpha atom in either (not a residue of the sequence); residue 4:
    // the first structure repeats a name (two alternate locations kept), which pairs once.
    cMolecule a = buildMolecule({"ALA", "LYS", "HOH", "SER"}, {{"N", "H", "CA", "HA", "C", "O", "CB"},
                                                               {"N", "CA", "C", "O", "CB", "CG", "CD"},
                                                               {"O"},
                                                               {"N", "CA", "CB", "CB", "OG", "C"}});
    cMolecule b =
        buildMolecule({"ALA", "LYS", "HOH", "SER"},
                      {{"CB", "O", "C", "CA", "N"}, {"N", "CA", "C", "O"}, {"O"}, {"C", "OG", "CB", "CA", "N"}});
    a.matchedResidues = {0, 1, 2};
    b.matchedResidues = {0, 1, 2};

    struct Case {
        cMolecule::alignmentType type;
        std::vector<std::string> names;
        std::size_t unpaired;
    };
    std::vector<Case> const cases = {
        {cMolecule::alignCAlpha, {"1:CA", "2:CA", "4:CA"}, 0},
        {cMolecule::alignBackbone,
         {"1:N", "1:CA", "1:C", "1:O", "2:N", "2:CA", "2:C", "2:O", "4:N", "4:CA", "4:C"},
         2},  // H and HA of residue 1
        {cMolecule::alignAllAtoms,
         {"1:N", "1:CA", "1:C", "1:O", "1:CB", "2:N", "2:CA", "2:C", "2:O", "4:N", "4:CA", "4:CB", "4:OG", "4:C"},
         5},  // H, HA and the side chain CB, CG, CD of residue 2
    };
    for (Case const& c : cases) {
        sAtomPairs const pairs = pairMatchedAtoms({&a, &b}, c.type);
        ASSERT_EQ(pairs.atoms.size(), 2u);
        ASSERT_EQ(pairs.atoms[1].size(), pairs.size());
        EXPECT_EQ(pairedNames(a, pairs.atoms[0]), c.names) << c.type;
        EXPECT_EQ(pairedNames(b, pairs.atoms[1]), c.names) << c.type;
        EXPECT_EQ(pairs.unpaired, c.unpaired) << c.type;
    }

    // The selections follow the pairs: atom k and index k of both molecules are pair k's.
    sAtomPairs const pairs = pairMatchedAtoms({&a, &b}, cMolecule::alignAllAtoms);
    std::vector<cMolecule*> both = {&a, &b};
    selectPairedAtoms(both, pairs);
    ASSERT_EQ(alignedPairCount(a, b), pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(a.alignedAtomIndices[k], pairs.atoms[0][k]);
        EXPECT_EQ(b.alignedAtomIndices[k], pairs.atoms[1][k]);
        EXPECT_STREQ(a.alignedAtoms[k].name, b.alignedAtoms[k].name);
        EXPECT_EQ(b.alignedAtoms[k].position.x, b.atoms[b.alignedAtomIndices[k]].position.x);
    }
}

TEST(AtomPairs, ResiduesMatchedAcrossDifferentNumberingAndChains) {
    // The second structure lacks the first residue, is numbered from 101 and sits in chain B: residue positions, not
    // numbers, say which residues correspond.
    cMolecule a = buildMolecule({"GLY", "ALA", "LYS"}, {{"N", "CA"}, {"N", "CA"}, {"N", "CA"}});
    cMolecule b = buildMolecule({"ALA", "LYS"}, {{"N", "CA"}, {"N", "CA"}}, 100, 'B');
    a.matchedResidues = {1, 2};
    b.matchedResidues = {0, 1};
    sAtomPairs const pairs = pairMatchedAtoms({&a, &b}, cMolecule::alignBackbone);
    EXPECT_EQ(pairedNames(a, pairs.atoms[0]), (std::vector<std::string>{"2:N", "2:CA", "3:N", "3:CA"}));
    EXPECT_EQ(pairedNames(b, pairs.atoms[1]), (std::vector<std::string>{"101:N", "101:CA", "102:N", "102:CA"}));

    // Three structures: an atom pairs only when all of them hold it.
    cMolecule c = buildMolecule({"ALA", "LYS"}, {{"CA"}, {"N", "CA"}});
    c.matchedResidues = {0, 1};
    sAtomPairs const three = pairMatchedAtoms({&a, &b, &c}, cMolecule::alignBackbone);
    ASSERT_EQ(three.atoms.size(), 3u);
    EXPECT_EQ(pairedNames(c, three.atoms[2]), (std::vector<std::string>{"1:CA", "2:N", "2:CA"}));
    EXPECT_EQ(three.unpaired, 1u);
}

TEST(AtomPairs, InconsistentMatchesGiveNoPairAndNoReadPastTheLists) {
    cMolecule a = buildMolecule({"ALA", "LYS"}, {{"N", "CA"}, {"N", "CA"}});
    cMolecule b = buildMolecule({"ALA", "LYS"}, {{"N", "CA"}, {"N", "CA"}});
    // Lists of different lengths: which residue corresponds to which is unknown.
    a.matchedResidues = {0, 1};
    b.matchedResidues = {0};
    EXPECT_EQ(pairMatchedAtoms({&a, &b}, cMolecule::alignCAlpha).size(), 0u);
    // An entry beyond the molecule's residues gives nothing for that entry only.
    b.matchedResidues = {0, 7};
    sAtomPairs const pairs = pairMatchedAtoms({&a, &b}, cMolecule::alignCAlpha);
    EXPECT_EQ(pairedNames(b, pairs.atoms[1]), (std::vector<std::string>{"1:CA"}));
    EXPECT_EQ(pairMatchedAtoms({}, cMolecule::alignCAlpha).size(), 0u);

    // Selections of unequal length (left by hand, not by the pairing): only the common part counts as pairs.
    a.alignedAtoms = a.atoms;
    a.alignedAtomIndices = {0, 1, 2, 3};
    b.alignedAtoms = {b.atoms[1]};
    b.alignedAtomIndices = {1, 3};
    EXPECT_EQ(alignedPairCount(a, b), 1u);
    EXPECT_EQ(alignedPairCount(b, a), 1u);
}

TEST(AtomPairs, ResiduePositionsCountResiduesWithACAlpha) {
    cMolecule m = buildMolecule({"ALA", "HOH", "LYS"}, {{"N", "CA", "C"}, {"O"}, {"CA", "CB"}});
    EXPECT_EQ(residuePositions(m), (std::vector<int>{0, 0, 0, -1, 1, 1}));
    EXPECT_TRUE(residuePositions(cMolecule()).empty());
}
