// The reduced Hessian assembled from the springs: against a dense P^T K P (K assembled densely from the spring
// formulas) and against the sparse products (P S)^T (K (P S)), value for value and entry for entry.
#include <gtest/gtest.h>

#include <cmath>

#include "NormalModeEngine.h"
#include "cParameters.h"
#include "engineTestSupport.h"
#include "reducedHessian.h"
#include "sharedData.h"

namespace {

// Columns of P with a non-zero entry, ascending.
std::vector<arma::uword> movingColumns(arma::sp_mat const& p) {
    // Flags are indexed by column, so a column with several entries is listed once and the scan by
    // index gives the ascending order. The value test keeps a column that stores nothing but
    // explicit zeros out of the list.
    std::vector<bool> moving(p.n_cols, false);
    for (arma::sp_mat::const_iterator it = p.begin(); it != p.end(); ++it)
        if (*it != 0.0) moving[it.col()] = true;
    std::vector<arma::uword> columns;
    for (arma::uword c = 0; c < p.n_cols; ++c)
        if (moving[c]) columns.push_back(c);
    return columns;
}

// The sparse products of the projection with the assembled Hessian.
arma::sp_mat byProducts(System const& system, arma::sp_mat const& p, std::vector<arma::uword> const& columns) {
    // The selection matrix has a one at (columns[t], t), so multiplying p by it from the right
    // keeps just the listed columns, in the listed order. For columns {0, 1, 5}, column 2 of the
    // result is column 5 of p.
    arma::umat locations(2, columns.size());
    for (size_t t = 0; t < columns.size(); ++t) {
        locations(0, t) = columns[t];
        locations(1, t) = t;
    }
    arma::sp_mat const selection(locations, arma::vec(columns.size(), arma::fill::ones), p.n_cols, columns.size());
    arma::sp_mat const reducedProjection = p * selection;
    // The Hessian is applied to the reduced projection first and the transpose afterwards.
    // Rounding depends on that order, and expectIdentical compares bit for bit, so regrouping the
    // product could change the last digits.
    arma::sp_mat const stiffnessTimesProjection = system.assembleHessian() * reducedProjection;
    return reducedProjection.t() * stiffnessTimesProjection;
}

// Same stored entries, same values bit for bit.
void expectIdentical(arma::sp_mat const& a, arma::sp_mat const& b) {
    // The size checks come first because the loops below index both matrices with the bounds of a.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.n_rows, b.n_rows);
    ASSERT_EQ(a.n_cols, b.n_cols);
    ASSERT_EQ(a.n_nonzero, b.n_nonzero);
    size_t differentPlaces = 0, differentValues = 0;
    // There is one column pointer more than there are columns, hence the <=. Mismatches are
    // counted, so a large difference gives at most two failures instead of one per entry.
    for (arma::uword c = 0; c <= a.n_cols; ++c) differentPlaces += a.col_ptrs[c] != b.col_ptrs[c];
    for (arma::uword e = 0; e < a.n_nonzero; ++e) {
        differentPlaces += a.row_indices[e] != b.row_indices[e];
        differentValues += a.values[e] != b.values[e];
    }
    EXPECT_EQ(differentPlaces, 0u);
    EXPECT_EQ(differentValues, 0u);
}

// The tolerance is relative to the largest dense entry: with a maximum of 40, differences up to
// 4e-11 pass. An all-zero reference is refused, since it would show nothing about the assembly.
void expectDenseEqual(arma::sp_mat const& reduced, arma::mat const& dense) {
    double const scale = arma::abs(dense).max();
    ASSERT_GT(scale, 0.0);
    EXPECT_LE(arma::abs(arma::mat(reduced) - dense).max(), 1e-12 * scale);
}

}  // namespace

TEST(ReducedHessian, EqualsDenseProjectionAndTheSparseProductsForEveryBlockLayout) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    auto net = networkOf(atoms);
    std::vector<int> const residues = residueBlocks(atoms);
    // Residue blocks; blocks whose atoms are spread over the chain (each block's rows far apart in P); lone atoms
    // (no rotation: left-out columns) among the residues; and atoms of no block.
    std::vector<int> interleaved(atoms.size()), loneAtoms(atoms.size()), someInNone(residues);
    // New ids start after the id of the last atom's residue, so they are unused as long as no
    // earlier residue has a larger one.
    int next = residues.back() + 1;
    for (size_t i = 0; i < atoms.size(); ++i) {
        // Residues 3, 10 and 17 all land in block 3, for example. Below, atoms 3, 13, 23 and so on
        // each get a block of their own, and residues 4, 13, 22 and so on get the id -1.
        interleaved[i] = residues[i] % 7;
        loneAtoms[i] = i % 10 == 3 ? next++ : residues[i];
        if (residues[i] % 9 == 4) someInNone[i] = -1;
    }
    struct Layout {
        char const* name;
        std::vector<int> const& ids;
    };
    for (Layout const& layout : {Layout{"residues", residues}, Layout{"interleaved", interleaved},
                                 Layout{"lone atoms", loneAtoms}, Layout{"atoms of no block", someInNone}})
        for (bool fuzzy : {false, true}) {
            SCOPED_TRACE(std::string(layout.name) + (fuzzy ? ", fuzzy springs" : ""));
            cParameters params;
            params.fuzzy = fuzzy;
            System system(*net.list, massesOf(atoms), 0.001, nullptr, &params);
            NormalModeEngine engine(10u);
            engine.buildRTBProlongationMatrix(positionsOf(atoms), massesOf(atoms), layout.ids, nullptr);
            std::vector<arma::uword> const columns = movingColumns(engine.projection);
            // The addresses are compared, not the contents. This works because Layout holds a
            // reference to the vector; with a copy in Layout the branch would never be taken.
            if (&layout.ids == &loneAtoms) {
                ASSERT_LT(columns.size(), engine.projection.n_cols);  // lone atoms' rotations
            }

            // Checked separately because the comparison with byProducts would also succeed if the
            // assembly had fallen back to the products itself.
            EXPECT_TRUE(reducedHessianFromSprings(system, engine.projection, columns));
            arma::sp_mat const reduced = assembleReducedHessian(system, engine.projection, columns);
            expectIdentical(reduced, byProducts(system, engine.projection, columns));

            arma::uvec kept(columns.size());
            for (size_t t = 0; t < columns.size(); ++t) kept[t] = columns[t];
            arma::mat const p = arma::mat(engine.projection).cols(kept);
            // The 0.001, the fuzzy flag and covScaling must agree with what the System was given,
            // otherwise the two Hessians describe different springs.
            arma::mat const k = denseHessian(atoms, 5.0, 0.001, fuzzy, params.covScaling);
            expectDenseEqual(reduced, p.t() * k * p);
        }
}

TEST(ReducedHessian, OtherProjectionsAndColumnOrdersTakeTheProducts) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    // The atoms are cut before the network, masses, blocks and dense Hessian are derived from
    // them, so all of these agree in size.
    atoms.resize(150);
    auto net = networkOf(atoms);
    System system(*net.list, massesOf(atoms), 0.001, nullptr, nullptr);
    arma::mat const k = denseHessian(atoms, 5.0, 0.001);
    NormalModeEngine engine(10u);
    engine.buildRTBProlongationMatrix(positionsOf(atoms), massesOf(atoms), residueBlocks(atoms), nullptr);
    std::vector<arma::uword> const columns = movingColumns(engine.projection);

    // An atom with entries in the columns of two blocks.
    arma::sp_mat spanning = engine.projection;
    // Row 4 is the y coordinate of atom 1, and column 7 lies among the second block's six columns,
    // 6 to 11.
    spanning(4, 7) = 0.25;
    // The columns in reverse order.
    std::vector<arma::uword> const reversed(columns.rbegin(), columns.rend());
    struct Case {
        char const* name;
        arma::sp_mat const& p;
        std::vector<arma::uword> const& columns;
    };
    for (Case const& c :
         {Case{"atom in two blocks", spanning, columns}, Case{"reversed columns", engine.projection, reversed}}) {
        SCOPED_TRACE(c.name);
        // The spring assembly must decline these inputs, yet assembleReducedHessian still has to
        // give the right matrix, which is checked against the dense product.
        EXPECT_FALSE(reducedHessianFromSprings(system, c.p, c.columns));
        arma::uvec kept(c.columns.size());
        for (size_t t = 0; t < c.columns.size(); ++t) kept[t] = c.columns[t];
        arma::mat const p = arma::mat(c.p).cols(kept);
        expectDenseEqual(assembleReducedHessian(system, c.p, c.columns), p.t() * k * p);
    }
    // The identity projection of the all-atom engine: pairs of atoms share six columns.
    arma::sp_mat const identity = arma::speye<arma::sp_mat>(system.nDof, system.nDof);
    // Every column is kept in its own place, so the reduced Hessian is the full one and can be
    // compared with k directly, without projecting.
    std::vector<arma::uword> all(system.nDof);
    for (arma::uword c = 0; c < system.nDof; ++c) all[c] = c;
    EXPECT_TRUE(reducedHessianFromSprings(system, identity, all));
    arma::sp_mat const reduced = assembleReducedHessian(system, identity, all);
    expectIdentical(reduced, byProducts(system, identity, all));
    expectDenseEqual(reduced, k);
}

TEST(ReducedHessian, AdenylateKinaseEqualsTheSparseProducts) {
    std::string const path = sharedStructure("adk_open.pdb");
    // GTEST_SKIP returns from the test, so an absent structure is reported as skipped, not as a
    // failure.
    if (path.empty()) GTEST_SKIP() << "shared structures not found";
    auto atoms = readAtoms(path);
    auto net = networkOf(atoms);
    System system(*net.list, massesOf(atoms), 0.001, nullptr, nullptr);
    NormalModeEngine engine(10u);
    engine.buildRTBProlongationMatrix(positionsOf(atoms), massesOf(atoms), residueBlocks(atoms), nullptr);
    std::vector<arma::uword> const columns = movingColumns(engine.projection);
    EXPECT_TRUE(reducedHessianFromSprings(system, engine.projection, columns));
    expectIdentical(assembleReducedHessian(system, engine.projection, columns),
                    byProducts(system, engine.projection, columns));
}
