// Per-block data: block atom lists from per-atom ids, atom masses, the translation-only projection and the two
// accumulating terms.
#include <gtest/gtest.h>

#include "NormalModeEngine.h"

TEST(BlockData, AtomListsFromIds) {
    NormalModeEngine e(1u);
    struct Case {
        std::vector<int> ids;
        std::vector<std::vector<int>> lists;
    };
    std::vector<Case> const cases = {
        {{0, 0, 1, 1, 1}, {{0, 1}, {2, 3, 4}}},
        {{0, 2}, {{0}, {}, {1}}},            // a skipped number gives an empty list
        {{-1, 0, -1, 1, 0}, {{1, 4}, {3}}},  // negative ids belong to no block
        {{1, 0, 1}, {{1}, {0, 2}}},          // lists are sorted by atom position
        {{0, 0}, {{0, 1}}},                  // a smaller largest id shrinks the lists
    };
    for (Case const& c : cases) {
        e.loadCAlphaId2AtomId(c.ids);
        EXPECT_EQ(e.blockAtoms, c.lists);
    }
}

TEST(BlockData, MassesAndTranslationProjection) {
    NormalModeEngine e(1u);
    std::vector<double> const masses = {12.0, 16.0, 1.0, 14.0};
    e.system = std::make_shared<System>(nullptr, masses, nullptr, nullptr);
    std::vector<double> out;
    e.getBlockMasses({3, 0}, out);
    EXPECT_EQ(out, (std::vector<double>{14.0, 12.0}));

    e.buildCAProlongationMatrix(masses, {1, 0, 1, 0});
    EXPECT_EQ(e.blockMasses, (std::vector<double>{30.0, 13.0}));
    arma::mat const p(e.projection);
    ASSERT_EQ(p.n_rows, 12u);
    ASSERT_EQ(p.n_cols, 6u);
    EXPECT_LT(arma::abs(p.t() * p - arma::eye<arma::mat>(6, 6)).max(), 1e-15);
    EXPECT_DOUBLE_EQ(p(3, 0), std::sqrt(16.0 / 30.0));
    EXPECT_DOUBLE_EQ(p(8, 5), std::sqrt(1.0 / 13.0));
}

TEST(BlockData, AccumulatingTermsSumLaterBlocks) {
    NormalModeEngine e(1u);
    arma::vec x = arma::regspace<arma::vec>(1.0, 18.0);  // three blocks
    arma::vec y(18, arma::fill::ones);
    e.addRotorCollectivity(x, y);
    // t[j] = sum of x[j + 6k] over the later blocks; the last block's t is 0.
    for (size_t j = 0; j < 6; ++j) {
        EXPECT_DOUBLE_EQ(y[j], 1.0 - 100.0 * (x[j + 6] + x[j + 12]));
        EXPECT_DOUBLE_EQ(y[j + 6], 1.0 - 100.0 * x[j + 12]);
        EXPECT_DOUBLE_EQ(y[j + 12], 1.0);
    }

    // With P the identity on two atoms, t[j] sums the later atoms' same coordinate.
    e.projection = arma::speye<arma::sp_mat>(6, 6);
    arma::vec const z = {1, 2, 3, 4, 5, 6};
    arma::vec w(6, arma::fill::zeros);
    e.addCollectivity(z, w);
    arma::vec const expected = {-40, -50, -60, 0, 0, 0};
    EXPECT_LT(arma::abs(w - expected).max(), 1e-12);
}
