// Tests of the springs read off the cell grid: against a brute-force search over every atom pair and against the
// springs grouped from the interaction records, with exclusions, an atom set aside and two atoms at one place.
#include <gtest/gtest.h>

#include <string>

#include "atomBuilder.h"
#include "springNetwork.h"

namespace {

void expectSameSprings(sSpringNetwork const& a, sSpringNetwork const& b) {
    EXPECT_TRUE(std::equal(a.start.begin(), a.start.end(), b.start.begin(), b.start.end()));
    EXPECT_TRUE(std::equal(a.partner.begin(), a.partner.end(), b.partner.begin(), b.partner.end()));
    // Bit for bit: the same differences squared and summed in the same order.
    EXPECT_TRUE(std::equal(a.distance2.begin(), a.distance2.end(), b.distance2.begin(), b.distance2.end()));
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.zeroDistance, b.zeroDistance);
    EXPECT_EQ(a.excluded, b.excluded);
}

}  // namespace

TEST(SpringNetwork, GridSpringsEqualBruteForceAndTheRecordsRoute) {
    cMolecule m = readMolecule(fixturePath("1ubi.pdb"));
    std::vector<cPDBAtom>& atoms = m.atoms;
    // A copy of atom 10 at its place (a zero-distance pair) and an atom far away (set aside: it finds itself only).
    atoms.push_back(atoms[10]);
    atoms.push_back(atoms[0]);
    atoms.back().position = cVector3(500, 500, 500);
    int const n = static_cast<int>(atoms.size());
    std::vector<bool> kept(atoms.size(), true);
    kept.back() = false;
    int next = 0;
    for (int i = 0; i < n; ++i) atoms[i].index = kept[i] ? next++ : 0;  // a set-aside atom keeps a stale number
    std::size_t const keptCount = static_cast<std::size_t>(next);

    cExclusionList exclusions(nullptr);
    exclusions.add('A', 60, 76, 'A', 1, 10);
    double const cutoff = 5.0;
    cAtomGrid<cPDBAtom> grid;
    grid.initPointer(atoms.data(), n, nullptr, cutoff);
    sSpringNetwork const springs = springsFromGrid(grid, atoms.data(), n, kept, &exclusions);

    // Brute force: per kept atom its partners in increasing order.
    std::vector<std::size_t> start{0};
    std::vector<unsigned int> partner;
    std::size_t zero = 0, pairsFound = 0;
    int excluded = 0;
    for (int i = 0; i < n; ++i) {
        if (!kept[i]) continue;
        for (int j = 0; j < n; ++j) {
            if (j == i || !kept[j]) continue;
            double const d2 = (atoms[i].position - atoms[j].position).norm2();
            if (!(d2 < cutoff * cutoff)) continue;
            if (exclusions(atoms[i], atoms[j])) {
                ++excluded;
                continue;
            }
            ++pairsFound;
            if (d2 == 0.0)
                ++zero;
            else
                partner.push_back(static_cast<unsigned int>(atoms[j].index));
        }
        start.push_back(partner.size());
    }
    ASSERT_EQ(springs.start.size(), keptCount + 1);
    EXPECT_TRUE(std::equal(springs.start.begin(), springs.start.end(), start.begin(), start.end()));
    EXPECT_TRUE(std::equal(springs.partner.begin(), springs.partner.end(), partner.begin(), partner.end()));
    EXPECT_EQ(springs.records, pairsFound);
    EXPECT_EQ(zero, 2u);  // the copy and its original, once per order
    EXPECT_EQ(springs.zeroDistance, zero);
    EXPECT_GT(excluded, 0);
    EXPECT_EQ(springs.excluded, excluded);
    // Every grid pair is an interaction, the self pairs of all atoms included.
    EXPECT_EQ(springs.interactions, pairsFound + static_cast<std::size_t>(excluded) + atoms.size());
    ASSERT_EQ(springs.position.size(), keptCount);
    EXPECT_EQ(springs.position[5],
              (std::array<double, 3>{atoms[5].position.x, atoms[5].position.y, atoms[5].position.z}));

    // The records route (the grid's pair list, then the interaction records) gives the same springs.
    cPDBAtom::cNeighbourList<cPDBAtom> pairs;
    grid.constructNeighbourList(atoms.data(), n, &pairs);
    NeighbourList<std::array<double, 3>> const list(pairs, false, &exclusions);
    expectSameSprings(springs, springsFromRecords(list, keptCount));
}
