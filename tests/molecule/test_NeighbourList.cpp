// Tests of the interaction list built from the cell grid's pairs: self pairs, exclusions, covalent marking.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "NeighbourList.h"
#include "atomBuilder.h"
#include "cAtomGrid.h"

namespace {

using tList = NeighbourList<std::array<double, 3>>;

// The same atoms fill the grid and serve as the queries, so the result contains each atom paired
// with itself and each close pair in both orders. The pairs are read through pointers, so the
// vector should stay alive and unchanged in size while they are in use.
cPDBAtom::cNeighbourList<cPDBAtom> gridPairs(std::vector<cPDBAtom>& atoms, double cutoff) {
    cAtomGrid<cPDBAtom, cPDBAtom::cNeighbourList<cPDBAtom>> grid;
    grid.initPointer(atoms.data(), static_cast<int>(atoms.size()), nullptr, cutoff);
    cPDBAtom::cNeighbourList<cPDBAtom> pairs;
    grid.constructNeighbourList(atoms.data(), static_cast<int>(atoms.size()), &pairs);
    return pairs;
}

}  // namespace

TEST(NeighbourList, SmallCasesGiveEachSpringTwice) {
    cPDBAtom::cNeighbourList<cPDBAtom> none;
    tList empty(none);
    EXPECT_TRUE(empty.list.empty());
    EXPECT_EQ(empty.excludedCount, 0);

    // Two isolated atoms: the grid gives only self pairs.
    std::vector<cPDBAtom> far = {makeAtom({"CA", "ALA", 1, 'A', ' ', ' ', "C", 1.7f}, cVector3(0, 0, 0), 0),
                                 makeAtom({"CA", "ALA", 2, 'A', ' ', ' ', "C", 1.7f}, cVector3(20, 0, 0), 1)};
    // The atoms are 20 apart with a cutoff of 5, and the self pairs are dropped, so nothing
    // remains.
    EXPECT_TRUE(tList(gridPairs(far, 5.0)).list.empty());

    std::vector<cPDBAtom> two = {makeAtom({"N", "ALA", 1, 'A', ' ', ' ', "N", 1.5f}, cVector3(1, 2, 3), 0),
                                 makeAtom({"CA", "ALA", 1, 'A', ' ', ' ', "C", 1.7f}, cVector3(1, 2, 4.45), 1)};
    tList pair(gridPairs(two, 5.0), false);
    ASSERT_EQ(pair.list.size(), 2u);
    auto const& r0 = pair.list[0];
    auto const& r1 = pair.list[1];
    // The two records mirror each other. Which order comes first is left open, so they are
    // compared with each other and not with fixed indices.
    EXPECT_EQ(std::make_pair(r0.indexA, r0.indexB), std::make_pair(r1.indexB, r1.indexA));
    EXPECT_EQ(r0.positionA, r1.positionB);
    EXPECT_EQ(r0.positionB, r1.positionA);
    EXPECT_DOUBLE_EQ(r0.d2, 1.45 * 1.45);
    EXPECT_EQ(r0.d2, r1.d2);
    EXPECT_FALSE(r0.covalent);
    // With marking on, a 1.45 A N-CA pair is a covalent bond.
    tList marked(gridPairs(two, 5.0), true);
    ASSERT_EQ(marked.list.size(), 2u);
    EXPECT_TRUE(marked.list[0].covalent && marked.list[1].covalent);
    // The list copies positions: moving the atoms afterwards leaves it unchanged.
    two[0].position = cVector3(9, 9, 9);
    // The sum does not depend on which atom is A. A list that referred to the atoms would now give
    // 9 + 4.45.
    EXPECT_EQ(pair.list[0].positionA[2] + pair.list[0].positionB[2], 3 + 4.45);
}

TEST(NeighbourList, RealStructureEqualsBruteForceWithExclusions) {
    std::string const path = fixturePath("1ubi.pdb");
    cMolecule m = readMolecule(path);
    auto& atoms = m.atoms;
    int const n = static_cast<int>(atoms.size());
    // The index is set to the place in the vector, so that indexA and indexB can be used below to
    // look up the atoms.
    for (int i = 0; i < n; ++i) atoms[i].index = i;
    // Exclude the springs between residues 1-10 and 60-76, and between residues 20 and 22-25.
    cExclusionList exclusions(nullptr);
    exclusions.add('A', 60, 76, 'A', 1, 10);
    exclusions.add('A', 20, 20, 'A', 22, 25);
    // Sorting the two residue numbers makes the rule independent of the order of the atoms. Chains
    // are not compared, so it equals the list above only for atoms of chain A.
    auto const excludedByHand = [](cPDBAtom const& a, cPDBAtom const& b) {
        auto in = [](int r, int lo, int hi) { return lo <= r && r <= hi; };
        int lo = std::min(a.resSeq, b.resSeq), hi = std::max(a.resSeq, b.resSeq);
        return (in(lo, 1, 10) && in(hi, 60, 76)) || (lo == 20 && in(hi, 22, 25));
    };
    double const cutoff = 5.0;
    auto const pairs = gridPairs(atoms, cutoff);
    tList list(pairs, false, &exclusions);

    // A multiset keeps duplicates, so a pair listed once too often also makes the comparison fail.
    std::multiset<std::pair<int, int>> expected;
    int excluded = 0;
    for (int q = 0; q < n; ++q)
        for (int a = 0; a < n; ++a) {
            if (a == q) continue;
            // The cutoff is exclusive: a pair at exactly 5.0 is not a neighbour. Squared distances
            // avoid the root.
            if ((atoms[a].position - atoms[q].position).norm2() >= cutoff * cutoff) continue;
            if (excludedByHand(atoms[a], atoms[q])) {
                ++excluded;
                continue;
            }
            expected.insert({a, q});
        }
    std::multiset<std::pair<int, int>> found;
    for (auto const& r : list.list) {
        found.insert({r.indexA, r.indexB});
        cPDBAtom const& a = atoms[r.indexA];
        cPDBAtom const& b = atoms[r.indexB];
        EXPECT_EQ(r.positionA, (std::array<double, 3>{a.position.x, a.position.y, a.position.z}));
        EXPECT_DOUBLE_EQ(r.d2, (a.position - b.position).norm2());
        EXPECT_FALSE(r.covalent);
    }
    EXPECT_EQ(found, expected);
    // Without this check the counts could agree at 0 and the exclusions would never have been
    // tried.
    EXPECT_GT(excluded, 0);
    EXPECT_EQ(list.excludedCount, excluded);
    EXPECT_EQ(excluded % 2, 0);  // each excluded atom pair counts once per order

    // Records follow the grid's order.
    std::size_t k = 0;
    for (auto const& p : pairs) {
        // Self pairs and excluded pairs leave no record, so k advances only for pairs that were
        // kept.
        if (p.first->index == p.second->index || excludedByHand(*p.first, *p.second)) continue;
        // The assertion stops the test before a read past the end of a list that is too short.
        ASSERT_LT(k, list.list.size());
        EXPECT_EQ(list.list[k].indexA, p.first->index);
        EXPECT_EQ(list.list[k].indexB, p.second->index);
        ++k;
    }
    // Records left over at the end would mean that the list holds more than the grid supplied.
    EXPECT_EQ(k, list.list.size());
}
