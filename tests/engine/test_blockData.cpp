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

// The accumulating terms against a dense second route: with S the matrix that sums, for each coordinate, the
// same coordinate of every later block (blocks of three for the term on P x, of six for the rotor term),
// addCollectivity adds -10 P^T S P x and addRotorCollectivity adds -100 S x.
TEST(BlockData, AccumulatingTermsMatchTheirDenseForms) {
    NormalModeEngine e(1u);
    arma::arma_rng::set_seed(7);
    arma::sp_mat p = arma::sprandu<arma::sp_mat>(12, 9, 0.5);
    e.projection = p;
    auto laterBlocks = [](arma::uword n, arma::uword width) {
        arma::mat s(n, n, arma::fill::zeros);
        for (arma::uword j = 0; j < n; ++j)
            for (arma::uword k = j + width; k < n; k += width) s(j, k) = 1.0;
        return s;
    };
    arma::vec const x = arma::randu<arma::vec>(9);
    arma::vec const start = arma::randu<arma::vec>(9);

    arma::vec y = start;
    e.addCollectivity(x, y);
    arma::mat const dp(p);
    arma::vec const expected = start - 10.0 * dp.t() * laterBlocks(12, 3) * dp * x;
    EXPECT_LT(arma::abs(y - expected).max(), 1e-12);

    arma::vec const x18 = arma::randu<arma::vec>(18);
    arma::vec rotor(18, arma::fill::ones);
    e.addRotorCollectivity(x18, rotor);
    arma::vec const rotorExpected = 1.0 - 100.0 * laterBlocks(18, 6) * x18;
    EXPECT_LT(arma::abs(rotor - rotorExpected).max(), 1e-12);
}
