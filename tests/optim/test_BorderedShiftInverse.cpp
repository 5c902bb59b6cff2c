// Tests of the shift-invert eigen-solve of the bordered matrix and of the definiteness test of its factor,
// against dense eigen-decompositions of the same matrices.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <string>

#include "BorderedShiftInverse.h"
#include "ShiftedCholesky.h"
#include "springChains.h"

namespace {

// Three chains of springs of 200 unknowns each (singular with three zero eigenvalues, like an elastic network),
// its diagonal moved by `offset`.
arma::sp_mat chains(double offset) {
    return springChains(3, 200, offset);
}

}  // namespace

namespace {

void noteSignal(int) {}

}  // namespace

TEST(ShiftedCholesky, NestedDissectionLeavesTheSignalHandlersAsTheyWere) {
    // The ordering library traps SIGTERM while it works and used to put the handler back as a one-shot handler.
    struct sigaction mine {};
    mine.sa_handler = noteSignal;
    sigemptyset(&mine.sa_mask);
    sigaddset(&mine.sa_mask, SIGINT);
    mine.sa_flags = SA_RESTART;
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGTERM, &mine, &before), 0);
    {
        arma::sp_mat const a = springChains(200, 250, 1.0);
        ASSERT_GE(a.n_rows, ShiftedCholesky::kNestedDissectionRows);
        ShiftedCholesky cholesky(a, ShiftedCholesky::Ordering::bySize);
        EXPECT_TRUE(cholesky.factorize(0.0));
    }
    struct sigaction after {};
    ASSERT_EQ(sigaction(SIGTERM, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, &noteSignal);
    EXPECT_EQ(after.sa_flags & (SA_RESETHAND | SA_NODEFER | SA_RESTART), SA_RESTART);
    EXPECT_EQ(sigismember(&after.sa_mask, SIGINT), 1);
}

TEST(ShiftedCholesky, DefinitenessTestLeavesTheFactorAlone) {
    arma::vec const diagonal = arma::linspace(-1.0, 4.0, 50);
    arma::sp_mat const a(arma::diagmat(diagonal));
    ShiftedCholesky cholesky(a);
    ASSERT_TRUE(cholesky.factorize(-2.0));
    EXPECT_TRUE(cholesky.isPositiveDefiniteAt(-1.01));
    EXPECT_FALSE(cholesky.isPositiveDefiniteAt(-0.99));
    EXPECT_FALSE(cholesky.isPositiveDefiniteAt(3.0));
    // The factor of A + 2 I still solves.
    EXPECT_EQ(cholesky.shift(), -2.0);
    arma::vec const b = arma::linspace(1.0, 2.0, 50);
    arma::vec x(50);
    cholesky.solve(b.memptr(), x.memptr());
    EXPECT_LT(arma::norm(x - b / (diagonal + 2.0)), 1e-13);
}

TEST(BorderedShiftInverse, SmallestPairsAlongAnAlphaSequenceMatchADenseDecomposition) {
    // A singular semidefinite H (the case of the dynamics, where the bound under H's spectrum spares inertia
    // tests), the same declared semidefinite (no test of definiteness at all) and an indefinite one (where the
    // bound stays below the pairs and the inertia tests decide).
    struct Case {
        double offset;
        bool declared;
    };
    for (Case const c : {Case{0.0, false}, Case{0.0, true}, Case{-0.05, false}}) {
        double const offset = c.offset;
        arma::sp_mat const h = chains(offset);
        arma::uword const n = h.n_rows;
        arma::arma_rng::set_seed(11);
        arma::vec const g = arma::randn(n);
        BorderedShiftInverse solver(h, g, c.declared);
        arma::mat b(n + 1, n + 1, arma::fill::zeros);
        b.submat(1, 1, n, n) = arma::mat(h);
        b.submat(1, 0, n, 0) = g;
        b.submat(0, 1, 0, n) = g.t();
        unsigned solves = 0;
        for (double alpha : {0.0, 40.0, 25.0, 31.0, -10.0}) {
            b(0, 0) = alpha;
            arma::vec expected;
            arma::mat expectedVectors;
            arma::eig_sym(expected, expectedVectors, b);
            arma::vec values;
            arma::mat vectors;
            std::string const name =
                std::to_string(offset) + (c.declared ? " declared" : "") + " alpha " + std::to_string(alpha);
            ASSERT_TRUE(solver.lowest(alpha, 2, 1e-4, values, vectors)) << name;
            ++solves;
            double const scale = arma::abs(expected).max();
            EXPECT_NEAR(values[0], expected[0], 1e-8 * scale) << name;
            EXPECT_NEAR(values[1], expected[1], 1e-4 * scale) << name;
            EXPECT_NEAR(std::abs(arma::dot(vectors.col(0), expectedVectors.col(0))), 1.0, 1e-6) << name;
        }
        if (c.declared) {
            EXPECT_LE(solver.factorizations, solves) << "a test of definiteness despite the declaration";
        } else if (offset == 0.0) {
            EXPECT_LT(solver.factorizations, 2 * solves) << "the bound under H spared no test";
        }
    }
}
