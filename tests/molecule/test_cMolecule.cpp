// Tests of the molecule: aligned-atom selection by matched residues, geometry, copies and listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "atomBuilder.h"
#include "cMolecule.h"
#include "outputCapture.h"

namespace {

struct Residue {
    char const* resName;
    int resSeq;
    std::vector<char const*> names;
    char chain = 'A';
    char iCode = ' ';
};

// Atoms of the residues in order, each atom's element the first letter of its name ("Ca" for a calcium ion).
cMolecule moleculeOf(std::vector<Residue> const& residues) {
    cMolecule m;
    for (auto const& r : residues)
        for (char const* name : r.names) {
            char const* element = std::string(r.resName) == "CA " ? "Ca" : name[0] == 'H' ? "H" : "C";
            if (name[0] == 'N') element = "N";
            if (name[0] == 'O') element = "O";
            int const index = static_cast<int>(m.atoms.size());
            m.atoms.push_back(makeAtom({name, r.resName, r.resSeq, r.chain, r.iCode, ' ', element, 1.7f},
                                       cVector3(index, 0.0, 0.0), index));
        }
    return m;
}

// "resName resSeq name" of each aligned atom, checking that the indices point at the same atoms.
std::vector<std::string> selection(cMolecule const& m) {
    EXPECT_EQ(m.alignedAtoms.size(), m.alignedAtomIndices.size());
    std::vector<std::string> out;
    for (std::size_t k = 0; k < m.alignedAtoms.size() && k < m.alignedAtomIndices.size(); ++k) {
        cPDBAtom const& a = m.alignedAtoms[k];
        cPDBAtom const& source = m.atoms.at(m.alignedAtomIndices[k]);
        EXPECT_EQ(std::string(a.name), std::string(source.name));
        EXPECT_EQ(a.position, source.position);
        out.push_back(std::string(a.resName) + " " + std::to_string(a.resSeq) + " " + a.name);
    }
    return out;
}

std::vector<std::string> selectAligned(cMolecule& m, std::vector<unsigned> matched, cMolecule::alignmentType type) {
    m.matchedResidues = std::move(matched);
    m.alignedAtoms.clear();
    m.createAlignedAtoms(type);
    return selection(m);
}

// A cap and an ion without C-alpha between the amino acids, hydrogens before heavy atoms, a ligand.
cMolecule cappedLayout() {
    return moleculeOf({
        {"ACE", 0, {"CH3", "C", "O"}},
        {"ALA", 1, {"N", "CA", "C", "O", "CB"}},
        {"CA ", 2, {"CA"}},
        {"GLY", 3, {"H", "HA2", "N", "CA", "C", "O"}},
        {"LIG", 4, {"C1", "N1"}},
        {"SER", 5, {"N", "CA", "C", "O", "OG", "HG", "OT1"}},
    });
}

// The same amino acids without cap, ligand or ion, hydrogens after heavy atoms, the ion at the end.
cMolecule plainLayout() {
    return moleculeOf({
        {"ALA", 1, {"N", "CA", "C", "O", "CB"}},
        {"GLY", 3, {"N", "CA", "C", "O", "H", "HA2"}},
        {"SER", 5, {"N", "CA", "C", "O", "OG", "HG", "OT1"}},
        {"CA ", 6, {"CA"}},
    });
}

}  // namespace

TEST(cMolecule, ResiduesWithoutCAlphaNeverShiftTheNumbering) {
    cMolecule capped = cappedLayout();
    using V = std::vector<std::string>;
    EXPECT_EQ(selectAligned(capped, {0, 1, 2}, cMolecule::alignCAlpha), (V{"ALA 1 CA", "GLY 3 CA", "SER 5 CA"}));
    EXPECT_EQ(selectAligned(capped, {0, 2}, cMolecule::alignCAlpha), (V{"ALA 1 CA", "SER 5 CA"}));
    EXPECT_EQ(selectAligned(capped, {1}, cMolecule::alignCAlpha), (V{"GLY 3 CA"}));
    EXPECT_EQ(selectAligned(capped, {2}, cMolecule::alignCAlpha), (V{"SER 5 CA"}));
    // Positions beyond the sequence select nothing.
    EXPECT_EQ(selectAligned(capped, {3, 7}, cMolecule::alignCAlpha), V{});

    EXPECT_EQ(selectAligned(capped, {1}, cMolecule::alignBackbone),
              (V{"GLY 3 H", "GLY 3 N", "GLY 3 CA", "GLY 3 C", "GLY 3 O"}));
    EXPECT_EQ(
        selectAligned(capped, {0, 2}, cMolecule::alignBackbone),
        (V{"ALA 1 N", "ALA 1 CA", "ALA 1 C", "ALA 1 O", "SER 5 N", "SER 5 CA", "SER 5 C", "SER 5 O", "SER 5 OT1"}));
    EXPECT_EQ(selectAligned(capped, {1}, cMolecule::alignAllAtoms),
              (V{"GLY 3 H", "GLY 3 HA2", "GLY 3 N", "GLY 3 CA", "GLY 3 C", "GLY 3 O"}));
    EXPECT_EQ(selectAligned(capped, {2}, cMolecule::alignAllAtoms),
              (V{"SER 5 N", "SER 5 CA", "SER 5 C", "SER 5 O", "SER 5 OG", "SER 5 HG", "SER 5 OT1"}));
}

TEST(cMolecule, DifferentLayoutsOfTheSameResiduesGiveCorrespondingAtoms) {
    cMolecule capped = cappedLayout();
    cMolecule plain = plainLayout();
    for (std::vector<unsigned> matched : {std::vector<unsigned>{0, 1, 2}, {1, 2}, {0}}) {
        auto const a = selectAligned(capped, matched, cMolecule::alignCAlpha);
        auto const b = selectAligned(plain, matched, cMolecule::alignCAlpha);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.size(), matched.size());
    }
    // Backbone atoms of the matched residues: the same atoms per residue (order within a residue follows the file).
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(selectAligned(capped, {0, 1, 2}, cMolecule::alignBackbone)),
              sorted(selectAligned(plain, {0, 1, 2}, cMolecule::alignBackbone)));
}

TEST(cMolecule, ResidueBoundaries) {
    using V = std::vector<std::string>;
    // Consecutive atoms with the same number, chain and insertion code form one residue, whatever their names.
    cMolecule merged = moleculeOf({{"ALA", 5, {"N", "CA"}}, {"GLY", 5, {"N", "CA"}}, {"SER", 6, {"N", "CA"}}});
    EXPECT_EQ(selectAligned(merged, {0, 1}, cMolecule::alignCAlpha), (V{"ALA 5 CA", "SER 6 CA"}));
    EXPECT_EQ(selectAligned(merged, {0}, cMolecule::alignAllAtoms), (V{"ALA 5 N", "ALA 5 CA", "GLY 5 N", "GLY 5 CA"}));

    // A new chain or insertion code starts a new residue; so does a number met again later.
    cMolecule split = moleculeOf({{"ALA", 5, {"N", "CA"}},
                                  {"GLY", 5, {"N", "CA"}, 'B'},
                                  {"SER", 5, {"N", "CA"}, 'B', 'A'},
                                  {"THR", 6, {"N", "CA"}, 'B', 'A'},
                                  {"VAL", 5, {"N", "CA"}, 'B', 'A'}});
    EXPECT_EQ(selectAligned(split, {0, 1, 2, 3, 4}, cMolecule::alignCAlpha),
              (V{"ALA 5 CA", "GLY 5 CA", "SER 5 CA", "THR 6 CA", "VAL 5 CA"}));
}

TEST(cMolecule, EmptySelections) {
    cMolecule m = cappedLayout();
    EXPECT_TRUE(selectAligned(m, {}, cMolecule::alignAllAtoms).empty());
    cMolecule empty;
    EXPECT_TRUE(selectAligned(empty, {0, 1}, cMolecule::alignCAlpha).empty());

    // A stale selection is replaced, so atoms and indices stay parallel even when the caller does not clear.
    selectAligned(m, {0, 1}, cMolecule::alignCAlpha);
    m.matchedResidues = {2};
    m.createAlignedAtoms(cMolecule::alignCAlpha);
    EXPECT_EQ(selection(m), (std::vector<std::string>{"SER 5 CA"}));
}

TEST(cMolecule, CentreInertiaAndTransforms) {
    cMolecule m;
    m.atoms = {makeAtom({"C1", "UNK", 1, 'A', ' ', ' ', "C", 1.7f}, cVector3(1.0, 0.0, 0.0)),
               makeAtom({"C2", "UNK", 1, 'A', ' ', ' ', "C", 1.7f}, cVector3(-1.0, 0.0, 0.0)),
               makeAtom({"C3", "UNK", 1, 'A', ' ', ' ', "C", 1.7f}, cVector3(0.0, 3.0, 0.0))};
    m.computeCM();
    EXPECT_EQ(m.centre, cVector3(0.0, 1.0, 0.0));
    m.computeInertia();
    // Sum of |r|^2 I - r r^T over r = (1, -1, 0), (-1, -1, 0), (0, 2, 0).
    double const expected[3][3] = {{6, 0, 0}, {0, 2, 0}, {0, 0, 8}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.inertia.m[r][c], expected[r][c], 1e-12);
    EXPECT_EQ(m.totalMass, 3.0);

    // A quarter turn about z through the centre, then a shift by (0, 0, 1).
    cSpatialTransform const t(cMatrix33(0, -1, 0, 1, 0, 0, 0, 0, 1), cVector3(0.0, 0.0, 1.0));
    m.move(t);
    EXPECT_NEAR((m.atoms[0].position - cVector3(1.0, 2.0, 1.0)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((m.atoms[2].position - cVector3(-2.0, 1.0, 1.0)).norm(), 0.0, 1e-12);
    m.moveBack(t);
    EXPECT_NEAR((m.atoms[0].position - cVector3(1.0, 0.0, 0.0)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((m.atoms[2].position - cVector3(0.0, 3.0, 0.0)).norm(), 0.0, 1e-12);
    m.applyTransform(cVector3(1.0, 2.0, 3.0));
    EXPECT_EQ(m.atoms[1].position, cVector3(0.0, 2.0, 3.0));
}

TEST(cMolecule, CopyAlignedCountsEveryResidue) {
    cMolecule m = cappedLayout();
    std::vector<cPDBAtom> out;
    // Residue 1 is ALA (after the cap), 2 the calcium ion, 5 SER; 9 does not exist.
    m.copyAligned(out, {1, 2, 5, 9});
    std::vector<std::string> names;
    for (auto const& a : out) names.push_back(std::string(a.resName) + " " + a.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ALA N", "ALA CA", "ALA C", "ALA O", "ALA CB", "CA  CA", "SER N",
                                               "SER CA", "SER C", "SER O", "SER OG", "SER HG", "SER OT1"}));
    EXPECT_GE(out.capacity(), m.atoms.size());
}

TEST(cMolecule, CopiesAreIndependent) {
    cMolecule m = cappedLayout();
    m.chains.resize(1);
    m.chains[0].residues = {{0, 'A'}, {1, 'G'}};
    m.name = "capped";
    cMolecule copy(m);
    EXPECT_EQ(copy.chains[0].residues, m.chains[0].residues);
    EXPECT_EQ(copy.name, "capped");
    copy.atoms[0].position = cVector3(9.0, 9.0, 9.0);
    copy.chains[0].residues[5] = 'S';
    EXPECT_EQ(m.atoms[0].position, cVector3(0.0, 0.0, 0.0));
    EXPECT_EQ(m.chains[0].residues.size(), 2u);
}

TEST(cMolecule, ListingsEndWithTer) {
    cMolecule m = moleculeOf({{"ALA", 1, {"N", "CA"}}});
    std::string const text = captureStdout([&] { m.print(); });
    EXPECT_EQ(text, m.atoms[0].listingLine() + "\n" + m.atoms[1].listingLine() + "\nTER\n");
    m.matchedResidues = {0};
    m.createAlignedAtoms(cMolecule::alignCAlpha);
    EXPECT_EQ(captureStdout([&] { m.printAligned(); }), m.atoms[1].listingLine() + "\nTER\n");
}

TEST(cMolecule, SelectionFollowsTheReadersSequence) {
    // Every residue of the reader's sequence matched: one C-alpha per letter, in order, with the letter's code.
    for (char const* name : {"1ubi.pdb", "1ejg.pdb", "3mht.pdb"}) {
        std::string const path = fixturePath(name);
        cMolecule m = readMolecule(path);
        std::string sequence;
        for (auto const& chain : m.chains)
            for (auto const& entry : chain.residues) sequence += entry.second;
        ASSERT_FALSE(sequence.empty()) << name;
        for (unsigned k = 0; k < sequence.size(); ++k) m.matchedResidues.push_back(k);
        m.createAlignedAtoms(cMolecule::alignCAlpha);
        ASSERT_EQ(m.alignedAtoms.size(), sequence.size()) << name;
        for (std::size_t k = 0; k < sequence.size(); ++k) {
            EXPECT_TRUE(m.alignedAtoms[k].isCA()) << name;
            EXPECT_EQ(m.alignedAtoms[k].getResCode(), sequence[k]) << name << " position " << k;
        }
    }
}
