// The memory budget of an elastic network: its ordered atom pairs within the cutoff, counted on the cell grid,
// against a pair count made by brute force over all atom pairs.
#include <gtest/gtest.h>

#include <vector>

#include "cAtomGrid.h"
#include "networkBudget.h"

namespace {

std::vector<cPDBAtom> atomsAt(std::vector<cVector3> const& points) {
    std::vector<cPDBAtom> atoms(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        atoms[i].position = points[i];
        atoms[i].index = static_cast<int>(i);
    }
    return atoms;
}

// Ordered pairs closer than the cutoff, each atom with itself included: the pairs the network's list holds.
double bruteForcePairs(std::vector<cPDBAtom> const& atoms, double cutoff) {
    double count = 0.0;
    for (cPDBAtom const& a : atoms)
        for (cPDBAtom const& b : atoms)
            if ((a.position - b.position).norm2() < cutoff * cutoff) count += 1.0;
    return count;
}

std::vector<cVector3> line(int n, double spacing) {
    std::vector<cVector3> points;
    for (int i = 0; i < n; ++i) points.emplace_back(spacing * i, 0.0, 0.0);
    return points;
}

std::vector<cVector3> cube(int n, double spacing) {
    std::vector<cVector3> points;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) points.emplace_back(spacing * i, spacing * j, spacing * k);
    return points;
}

}  // namespace

TEST(NetworkBudget, CountsThePairsWithinTheCutoffNotTheGridBound) {
    struct Case {
        char const* what;
        std::vector<cVector3> points;
        double cutoff;
        double pairs;  // by hand
    };
    std::vector<Case> const cases = {
        // Ten atoms 1 A apart, cutoff 2.5: itself and the neighbours 1 and 2 A away: 10 + 2 * 9 + 2 * 8.
        {"a line", line(10, 1.0), 2.5, 44.0},
        // A 4 x 4 x 4 cube 1 A apart, cutoff 1.2: itself and the face neighbours (2 * 3 * 4 * 4 * 3 ordered).
        {"a cube, face neighbours", cube(4, 1.0), 1.2, 64.0 + 288.0},
        // Cutoff 1.5 adds the square diagonals (sqrt 2): 2 * 3 * 3 per square, 4 squares per orientation, 3
        // orientations, both orders.
        {"a cube, with diagonals", cube(4, 1.0), 1.5, 64.0 + 288.0 + 432.0},
        {"atoms farther apart than the cutoff", line(5, 10.0), 5.0, 5.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<cPDBAtom> atoms = atomsAt(c.points);
        ASSERT_EQ(bruteForcePairs(atoms, c.cutoff), c.pairs);
        cAtomGrid<cPDBAtom, cPDBAtom::cNeighbourList<cPDBAtom>> grid;
        grid.initPointer(atoms.data(), static_cast<int>(atoms.size()), nullptr, c.cutoff);
        // The bound that spares the count when it fits: never below the pairs.
        EXPECT_GE(grid.pairBound(), c.pairs);
        sNetworkBudget const plenty = networkBudget(grid, 1e12);
        EXPECT_EQ(plenty.pairs, c.pairs);
        EXPECT_FALSE(plenty.atLeast);
        EXPECT_EQ(plenty.bytes, c.pairs * kNetworkBytesPerPair);
        EXPECT_TRUE(plenty.fits());
        // The list the grid builds has as many pairs as were counted.
        cPDBAtom::cNeighbourList<cPDBAtom> pairs;
        grid.constructNeighbourList(atoms.data(), static_cast<int>(atoms.size()), &pairs);
        EXPECT_EQ(static_cast<double>(pairs.size()), c.pairs);
        // Room for fewer pairs: the count stops past it and the network does not fit.
        sNetworkBudget const tight = networkBudget(grid, (c.pairs - 2.0) * kNetworkBytesPerPair);
        EXPECT_TRUE(tight.atLeast);
        EXPECT_FALSE(tight.fits());
        EXPECT_LE(tight.pairs, c.pairs);
    }
}
