// Tests of the cell-grid neighbour search: pair sets against brute force, pair order against a dense-grid search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "atomBuilder.h"
#include "cAtomGrid.h"

namespace {

// The points fill a cube of edge extent centred on the origin. The fixed seed makes a failure
// repeatable.
std::vector<cVector3> randomPoints(int n, double extent, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-extent / 2, extent / 2);
    std::vector<cVector3> points;
    for (int i = 0; i < n; ++i) points.emplace_back(u(rng), u(rng), u(rng));
    return points;
}

// (binned item, query, d2) as positions in the array.
using Pair = std::tuple<int, int, double>;

// Without separate queries the atoms are searched against themselves, so each atom is paired with
// itself and each close pair appears in both directions. Pointer differences turn the list's
// entries into positions that can be compared with the reference.
std::vector<Pair> gridPairs(std::vector<cPDBAtom>& atoms, double cellSize, cIAVector3 const* box = nullptr,
                            std::vector<cPDBAtom>* queries = nullptr) {
    cAtomGrid<cPDBAtom> grid;
    grid.initPointer(atoms.data(), static_cast<int>(atoms.size()), box, cellSize);
    std::vector<cPDBAtom>& q = queries ? *queries : atoms;
    cPDBAtom::cNeighbourList<cPDBAtom> list;
    std::size_t const count = grid.constructNeighbourList(q.data(), static_cast<int>(q.size()), &list);
    // The list starts empty, so the returned count must equal its size.
    EXPECT_EQ(count, list.size());
    std::vector<Pair> pairs;
    for (auto const& p : list)
        pairs.emplace_back(static_cast<int>(p.first - atoms.data()), static_cast<int>(p.second - q.data()), p.d2);
    return pairs;
}

// The search as a dense array of (nx * ny * nz) cells with linear cell indices: the reference for the order
// of the pairs.
std::vector<Pair> denseGridPairs(std::vector<cVector3> const& points, double cellSize, cIAVector3 const* givenBox,
                                 std::vector<cVector3> const& queries) {
    double const inv = 1.0 / cellSize;
    cIAVector3 box;
    if (givenBox) {
        box = *givenBox;
    } else {
        // Without a given box, the bounds grow from the first point, so this branch needs at least
        // one point.
        box = cIAVector3(points[0]);
        for (auto const& p : points) box.bound(cIAVector3(p));
    }
    // The extent in whole cells plus five leaves spare cells on both sides of the box. An extent
    // of 21 with cell size 5 gives 4 + 5 = 9 cells.
    int const nx = int((box.x.hi - box.x.lo) * inv) + 5;
    int const ny = int((box.y.hi - box.y.lo) * inv) + 5;
    int const nz = int((box.z.hi - box.z.lo) * inv) + 5;
    // The shift by 2 puts a point on the lower bound of the box in cell 2, which leaves cells 0
    // and 1 below it. The conversion to int truncates towards zero.
    auto coord = [&](cVector3 const& p, int c[3]) {
        c[0] = int((p.x - box.x.lo) * inv + 2.0);
        c[1] = int((p.y - box.y.lo) * inv + 2.0);
        c[2] = int((p.z - box.z.lo) * inv + 2.0);
    };
    std::vector<std::vector<int>> cells(std::size_t(nx) * ny * nz);
    for (std::size_t i = 0; i < points.size(); ++i) {
        int c[3];
        coord(points[i], c);
        // A given box may be smaller than the spread of the points; a point that falls outside the
        // array of cells is dropped here.
        if (c[0] < 0 || c[0] >= nx || c[1] < 0 || c[1] >= ny || c[2] < 0 || c[2] >= nz) continue;
        // Appending keeps the input order within a cell, and the order of the pairs depends on
        // that.
        cells[(std::size_t(c[0]) * ny + c[1]) * nz + c[2]].push_back(int(i));
    }
    // The order of these rows is part of the expected result: a query's pairs come out cell by
    // cell in this sequence, with its own cell {0, 0, 0} last.
    static const int offsets[27][3] = {{0, 0, -1},  {0, 0, 1},    {0, 1, 0},  {0, -1, 0},  {0, 1, 1},   {0, 1, -1},
                                       {0, -1, 1},  {0, -1, -1},  {1, 0, 0},  {1, 0, 1},   {1, 0, -1},  {1, 1, 0},
                                       {1, -1, 0},  {1, 1, 1},    {1, 1, -1}, {1, -1, 1},  {1, -1, -1}, {-1, 0, 0},
                                       {-1, 0, 1},  {-1, 0, -1},  {-1, 1, 0}, {-1, -1, 0}, {-1, 1, 1},  {-1, 1, -1},
                                       {-1, -1, 1}, {-1, -1, -1}, {0, 0, 0}};
    std::vector<Pair> pairs;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        int c[3];
        coord(queries[q], c);
        // Only coordinates from 1 to n - 2 go on, so that adding an offset of -1 or +1 stays
        // within 0 to n - 1 and the cell lookup below needs no check of its own.
        if (c[0] <= 0 || c[0] >= nx - 1 || c[1] <= 0 || c[1] >= ny - 1 || c[2] <= 0 || c[2] >= nz - 1) continue;
        for (auto const& o : offsets) {
            auto const& cell = cells[(std::size_t(c[0] + o[0]) * ny + (c[1] + o[1])) * nz + (c[2] + o[2])];
            for (int m : cell) {
                cVector3 const d = queries[q] - points[m];
                double const d2 = d.x * d.x + d.y * d.y + d.z * d.z;
                // The comparison is strict, so a point at exactly the cutoff is left out.
                if (cellSize * cellSize > d2) pairs.emplace_back(m, int(q), d2);
            }
        }
    }
    return pairs;
}

}  // namespace

// The cell size is also the cutoff. A multiset is compared instead of a set, so that a pair
// reported twice fails the test as well as a missing one.
TEST(cAtomGrid, PairsAreExactlyThoseWithinTheCutoffOnRandomPoints) {
    for (double cellSize : {2.5, 5.0, 7.3}) {
        auto points = randomPoints(400, 30.0, 7);
        auto atoms = atomsAt(points);
        std::multiset<std::pair<int, int>> found;
        for (auto const& [m, q, d2] : gridPairs(atoms, cellSize)) {
            found.insert({m, q});
            cVector3 const d = points[m] - points[q];
            EXPECT_NEAR(d2, d.norm2(), 1e-12);
        }
        std::multiset<std::pair<int, int>> expected;
        for (int q = 0; q < 400; ++q)
            for (int m = 0; m < 400; ++m)
                if ((points[m] - points[q]).norm2() < cellSize * cellSize) expected.insert({m, q});
        EXPECT_EQ(found, expected) << "cell size " << cellSize;
    }
}

TEST(cAtomGrid, PairOrderMatchesTheDenseGridSearch) {
    // Free box, a given box holding every item, and a given box with queries outside it (border cells).
    auto points = randomPoints(300, 25.0, 11);
    auto atoms = atomsAt(points);
    // Whole vectors are compared, so the order of the pairs has to agree as well as the pairs and
    // their squared distances.
    EXPECT_EQ(gridPairs(atoms, 4.0), denseGridPairs(points, 4.0, nullptr, points));

    cIAVector3 const box(-15.0, 15.0, -15.0, 15.0, -15.0, 15.0);
    EXPECT_EQ(gridPairs(atoms, 4.0, &box), denseGridPairs(points, 4.0, &box, points));

    cIAVector3 const smallBox(-5.0, 5.0, -5.0, 5.0, -5.0, 5.0);
    auto inside = randomPoints(200, 10.0, 3);
    auto binned = atomsAt(inside);
    // The queries reach 12 from the centre while the box ends at 5. With cell size 3 there are 3 +
    // 5 = 8 cells per axis, and a query at x = 12 gets 17 / 3 + 2 = 7.67, so cell 7, which is a
    // border cell.
    auto queries = atomsAt(randomPoints(200, 24.0, 5));
    auto const pairs = gridPairs(binned, 3.0, &smallBox, &queries);
    EXPECT_EQ(pairs, denseGridPairs(inside, 3.0, &smallBox, pointsOf(queries)));
    // Two empty results would also be equal, so this makes sure that the comparison had something
    // to compare.
    EXPECT_FALSE(pairs.empty());
}

TEST(cAtomGrid, SingleItemGivesFiveCellsPerAxisAndOneSelfPair) {
    auto atoms = atomsAt({cVector3(3.0, -4.0, 5.0)});
    cAtomGrid<cPDBAtom> grid;
    grid.initPointer(atoms.data(), 1, nullptr, 5.0);
    // A single point has no extent, which leaves 0 + 5 cells per axis, and the point itself falls
    // in cell 2.
    EXPECT_EQ(grid.nx, 5);
    EXPECT_EQ(grid.ny, 5);
    EXPECT_EQ(grid.nz, 5);
    EXPECT_EQ(grid.cellCount, 125);
    // Only occupied cells are stored: one here, although cellCount gives all 5 * 5 * 5 = 125.
    ASSERT_EQ(grid.cells.size(), 1u);
    auto const& key = grid.cellKeys[0];
    EXPECT_EQ(key.x, 2);
    EXPECT_EQ(key.y, 2);
    EXPECT_EQ(key.z, 2);
    // getOccupied gives 0 for a cell that holds one item, so it must not be read as the number of
    // items.
    EXPECT_EQ(grid.cells[0].getOccupied(), 0);

    cPDBAtom::cNeighbourList<cPDBAtom> list;
    EXPECT_EQ(grid.constructNeighbourList(atoms.data(), 1, &list), 1u);
    EXPECT_EQ(list[0].first, &atoms[0]);
    EXPECT_EQ(list[0].second, &atoms[0]);
    EXPECT_EQ(list[0].d2, 0.0);
}

TEST(cAtomGrid, PairAtExactlyTheCutoffIsNotAPair) {
    // 2.5^2 = 6.25 exactly: not closer than the cutoff.
    auto atoms = atomsAt({cVector3(0.0, 0.0, 0.0), cVector3(2.5, 0.0, 0.0)});
    auto pairs = gridPairs(atoms, 2.5);
    EXPECT_EQ(pairs, (std::vector<Pair>{{0, 0, 0.0}, {1, 1, 0.0}}));

    // Just inside the cutoff, both directions appear beside the two self pairs, which makes four.
    atoms[1].position.x = 2.4999;
    pairs = gridPairs(atoms, 2.5);
    ASSERT_EQ(pairs.size(), 4u);
    double const d2 = 2.4999 * 2.4999;
    EXPECT_EQ(std::set<Pair>(pairs.begin(), pairs.end()),
              (std::set<Pair>{{0, 0, 0.0}, {1, 0, d2}, {0, 1, d2}, {1, 1, 0.0}}));
}

TEST(cAtomGrid, FlatAxesGetFiveCells) {
    // On a line along x, and on the plane z = 1.
    auto line = atomsAt({cVector3(0.0, 1.0, 1.0), cVector3(10.0, 1.0, 1.0), cVector3(21.0, 1.0, 1.0)});
    cAtomGrid<cPDBAtom> grid;
    grid.initPointer(line.data(), 3, nullptr, 5.0);
    // The integer division gives 4, so the axis gets 9 cells. The axes on which all points agree
    // have no extent and keep the minimum of five.
    EXPECT_EQ(grid.nx, 21 / 5 + 5);
    EXPECT_EQ(grid.ny, 5);
    EXPECT_EQ(grid.nz, 5);

    auto plane = atomsAt({cVector3(0.0, 0.0, 1.0), cVector3(7.0, 12.0, 1.0)});
    cAtomGrid<cPDBAtom> flat;
    flat.initPointer(plane.data(), 2, nullptr, 2.0);
    // Extents of 7 and 12 with cell size 2 give 3 and 6 whole cells before the five are added.
    EXPECT_EQ(flat.nx, 3 + 5);
    EXPECT_EQ(flat.ny, 6 + 5);
    EXPECT_EQ(flat.nz, 5);
}

TEST(cAtomGrid, PairsOfAQueryComeByCellOwnCellLastThenInBinningOrder) {
    // Box [0, 10]^3 with cell edge 1: the query (5.5, 5.5, 5.5) lies in cell (7, 7, 7).
    cIAVector3 const box(0.0, 10.0, 0.0, 10.0, 0.0, 10.0);
    auto atoms = atomsAt({
        cVector3(5.6, 5.6, 5.6),     // 0: own cell
        cVector3(4.95, 4.95, 4.95),  // 1: cell (-1, -1, -1)
        cVector3(5.5, 5.5, 6.1),     // 2: cell (0, 0, +1)
        cVector3(5.5, 5.5, 5.5),     // 3: the query, own cell
        cVector3(5.5, 5.5, 4.9),     // 4: cell (0, 0, -1)
        cVector3(6.2, 5.5, 5.5),     // 5: cell (+1, 0, 0)
        cVector3(4.6, 4.6, 5.5),     // 6: cell (-1, -1, 0) but farther than the cutoff
    });
    cAtomGrid<cPDBAtom> grid;
    grid.initPointer(atoms.data(), 7, &box, 1.0);
    cPDBAtom::cNeighbourList<cPDBAtom> list;
    grid.constructNeighbourList(&atoms[3], 1, &list);
    std::vector<int> order;
    for (auto const& p : list) {
        EXPECT_EQ(p.second, &atoms[3]);
        order.push_back(static_cast<int>(p.first - atoms.data()));
    }
    // The neighbour cells come in the fixed offset order: z - 1, z + 1, x + 1, then the (-1, -1,
    // -1) corner, whose atom is 0.55 * sqrt(3) = 0.95 away. Atom 6 is 1.27 away and drops out. The
    // own cell comes last, with atom 0 before atom 3 because it was binned earlier.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 5, 1, 0, 3}));
}

TEST(cAtomGrid, QueriesInBorderCellsGetNoPairs) {
    // Box [0, 10] on each axis, cell edge 1: coordinate trunc(p + 2); 0 or less, or 14 or more, is a border.
    cIAVector3 const box(0.0, 10.0, 0.0, 10.0, 0.0, 10.0);
    auto atoms = atomsAt({cVector3(0.2, 5.0, 5.0), cVector3(9.8, 5.0, 5.0)});
    cAtomGrid<cPDBAtom> grid;
    grid.initPointer(atoms.data(), 2, &box, 1.0);
    // The box is 10 wide, so there are 10 + 5 = 15 cells and the upper border is cell 14.
    EXPECT_EQ(grid.nx, 15);

    struct Case {
        double x;
        std::size_t pairs;
    } const cases[] = {
        {-0.5, 1},   // coordinate 1: outside the box but searched, finds the atom at 0.2
        {-1.0, 0},   // coordinate 1.0 -> 1, searched: 1.2 from the atom, no pair
        {-1.01, 0},  // coordinate 0: border
        {-2.5, 0},   // negative coordinate
        {10.5, 1},   // coordinate 12: finds the atom at 9.8
        {11.9, 0},   // coordinate 13, searched, nothing within the cutoff
        {12.0, 0},   // coordinate 14 = nx - 1: border
        {1e300, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (auto const& c : cases) {
        auto queries = atomsAt({cVector3(c.x, 5.0, 5.0)});
        // An index that neither binned atom should share makes a neighbour count as another atom
        // in the disconnected search below.
        queries[0].index = 99;
        cPDBAtom::cNeighbourList<cPDBAtom> list;
        EXPECT_EQ(grid.constructNeighbourList(queries.data(), 1, &list), c.pairs) << c.x;
        cPDBAtom::cNeighbourList<cPDBAtom> disconnected;
        grid.detectDisconnectedAtoms(queries.data(), 1, &disconnected);
        // A query without a pair is reported as disconnected, whether it was searched in vain or
        // lay in a border cell. The query at -0.5 is 0.7 from the atom at 0.2, so it is not
        // reported.
        EXPECT_EQ(disconnected.size(), c.pairs == 0 ? 1u : 0u) << c.x;
    }
}

TEST(cAtomGrid, DisconnectedAtomsHaveNoOtherIndexWithinTheCutoff) {
    auto atoms = atomsAt({cVector3(0.0, 0.0, 0.0), cVector3(1.0, 0.0, 0.0), cVector3(10.0, 0.0, 0.0),
                          cVector3(20.0, 0.0, 0.0), cVector3(20.5, 0.0, 0.0)});
    // The last two share an index, so they count as one atom.
    atoms[4].index = 3;
    cAtomGrid<cPDBAtom> grid;
    grid.initPointer(atoms.data(), 5, nullptr, 2.0);
    cPDBAtom::cNeighbourList<cPDBAtom> out;
    out.push_back({nullptr, nullptr, 1.0});  // the list is appended to, not cleared
    grid.detectDisconnectedAtoms(atoms.data(), 5, &out);
    // The entry put in beforehand plus atoms 2, 3 and 4. Atoms 0 and 1 are 1.0 apart with a cutoff
    // of 2.0 and keep each other out of the list.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].first, &atoms[2]);
    EXPECT_EQ(out[2].first, &atoms[3]);
    EXPECT_EQ(out[3].first, &atoms[4]);
    // A reported atom has no partner, so second is null and d2 is zero; code that reads this list
    // must not dereference second. The loop starts at 1 to skip the entry put in by hand.
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_EQ(out[i].second, nullptr);
        EXPECT_EQ(out[i].d2, 0.0);
    }
}

TEST(cAtomGrid, FarApartItemsKeepMemorySmall) {
    // 1e6 angstroms apart on every axis: a dense grid would need about 8e15 cells.
    auto atoms = atomsAt({cVector3(0.0, 0.0, 0.0), cVector3(1e6, 1e6, 1e6), cVector3(1.0, 0.0, 0.0)});
    cAtomGrid<cPDBAtom> grid;
    grid.initPointer(atoms.data(), 3, nullptr, 5.0);
    // 1e6 / 5 + 5 = 200005 cells per axis. Their product is about 8e15, far beyond 32 bits, which
    // is why the expected value is computed with long long factors.
    EXPECT_EQ(grid.nx, 200005);
    EXPECT_EQ(grid.cellCount, 200005LL * 200005LL * 200005LL);
    // Atoms 0 and 2 are 1.0 apart and share a cell, and atom 1 has its own, so storage follows the
    // occupied cells and not the extent.
    EXPECT_EQ(grid.cells.size(), 2u);
    cPDBAtom::cNeighbourList<cPDBAtom> list;
    grid.constructNeighbourList(atoms.data(), 3, &list);
    std::set<std::pair<int, int>> found;
    for (auto const& p : list) found.insert({int(p.first - atoms.data()), int(p.second - atoms.data())});
    EXPECT_EQ(found, (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {0, 2}, {2, 0}}));
    cPDBAtom::cNeighbourList<cPDBAtom> disconnected;
    grid.detectDisconnectedAtoms(atoms.data(), 3, &disconnected);
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].first, &atoms[1]);

    // Extents beyond the cell counts the grid can index leave it inert, without allocating.
    auto huge = atomsAt({cVector3(0.0, 0.0, 0.0), cVector3(1e300, 0.0, 0.0)});
    cAtomGrid<cPDBAtom> inert;
    inert.initPointer(huge.data(), 2, nullptr, 5.0);
    EXPECT_TRUE(inert.cells.empty());
    // The list still holds the pairs of the search above, so it is emptied before being used
    // again.
    list.clear();
    EXPECT_EQ(inert.constructNeighbourList(huge.data(), 2, &list), 0u);
}

TEST(cAtomGrid, CellSizeThatIsNotPositiveFindsNothing) {
    auto atoms = atomsAt({cVector3(0.0, 0.0, 0.0), cVector3(0.5, 0.0, 0.0)});
    // NaN needs a case of its own because each ordered comparison with it is false: a test for
    // "zero or less" alone would let it through.
    for (double cellSize : {0.0, -0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        cAtomGrid<cPDBAtom> grid;
        grid.initPointer(atoms.data(), 2, nullptr, cellSize);
        EXPECT_TRUE(grid.cells.empty());
        cPDBAtom::cNeighbourList<cPDBAtom> list;
        EXPECT_EQ(grid.constructNeighbourList(atoms.data(), 2, &list), 0u) << cellSize;
        cPDBAtom::cNeighbourList<cPDBAtom> disconnected;
        grid.detectDisconnectedAtoms(atoms.data(), 2, &disconnected);
        // With no cells to search, no atom finds a neighbour, so both are reported although they
        // are only 0.5 apart.
        EXPECT_EQ(disconnected.size(), 2u) << cellSize;
    }
    // An infinite cutoff puts everything in one cell: every pair.
    cAtomGrid<cPDBAtom> grid;
    // The inverse of infinity is 0, so each coordinate becomes 2 whatever the position. Two
    // queries times two items gives four pairs, self pairs included.
    grid.initPointer(atoms.data(), 2, nullptr, std::numeric_limits<double>::infinity());
    cPDBAtom::cNeighbourList<cPDBAtom> list;
    EXPECT_EQ(grid.constructNeighbourList(atoms.data(), 2, &list), 4u);
}

TEST(cAtomGrid, EmptyInputWithoutBoxReadsNoItem) {
    cAtomGrid<cPDBAtom> grid;
    // With no item and no box there is nothing to take the bounds from, so the null pointer must
    // not be read and the grid stays without cells.
    grid.initPointer(nullptr, 0, nullptr, 5.0);
    EXPECT_TRUE(grid.cells.empty());
    cPDBAtom::cNeighbourList<cPDBAtom> list;
    EXPECT_EQ(grid.constructNeighbourList(nullptr, 0, &list), 0u);
}

namespace {
// An item type other than an atom: the grid reads its position through its own itemPosition.
struct sLeaf {
    cVector3 centre;
    int id;
};
// This has to stay in the same namespace as sLeaf: the grid template is defined before it, and an
// unqualified call finds it through the type of its argument.
cVector3 itemPosition(sLeaf const& leaf) {
    return leaf.centre;
}
}  // namespace

TEST(cAtomGrid, OtherItemTypesSupplyTheirPosition) {
    std::vector<sLeaf> leaves = {
        {cVector3(0.0, 0.0, 0.0), 0}, {cVector3(5.0, 0.0, 0.0), 1}, {cVector3(20.0, 0.0, 0.0), 2}};
    cAtomGrid<sLeaf> grid;
    grid.initPointer(leaves.data(), 3, nullptr, 6.0);
    cPDBAtom::cNeighbourList<sLeaf> list;
    grid.constructNeighbourList(leaves.data(), 3, &list);
    std::set<std::pair<int, int>> found;
    for (auto const& p : list) found.insert({p.first->id, p.second->id});
    // Leaves 0 and 1 are 5 apart, within the cutoff of 6, and pair in both directions. Leaf 2 is
    // 15 from the nearest other leaf and pairs only with itself.
    EXPECT_EQ(found, (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 0}}));
}

TEST(cAtomGrid, RealStructuresMatchBruteForceAndTheDenseGrid) {
    for (char const* name : {"1ubi.pdb", "1ejg.pdb"}) {
        std::string const path = fixturePath(name);
        cMolecule m = readMolecule(path);
        // Stops the test if the structure was read as empty or nearly so, since the comparisons
        // below would then prove little.
        ASSERT_GT(m.atoms.size(), 500u);
        auto const points = pointsOf(m.atoms);
        int const n = static_cast<int>(points.size());
        for (double cutoff : {2.5, 5.0}) {
            auto const pairs = gridPairs(m.atoms, cutoff);
            EXPECT_EQ(pairs, denseGridPairs(points, cutoff, nullptr, points)) << name << " " << cutoff;
            std::multiset<std::pair<int, int>> found;
            for (auto const& [a, b, d2] : pairs) found.insert({a, b});
            std::multiset<std::pair<int, int>> expected;
            for (int q = 0; q < n; ++q)
                for (int a = 0; a < n; ++a)
                    if ((points[a] - points[q]).norm2() < cutoff * cutoff) expected.insert({a, q});
            // The dense reference uses cells too, so brute force over all n * n pairs checks the
            // result without relying on any binning.
            EXPECT_EQ(found, expected) << name << " " << cutoff;
        }
    }
}
