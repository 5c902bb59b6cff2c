// Tests of the trust-region subproblem solver and its parts. Solutions are checked against a dense
// eigen-decomposition with a secular-equation solve (trsReference.h) and against the optimality conditions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "EigenPair.h"
#include "TRSBAlphaMat.h"
#include "TRSBounds.h"
#include "TRSConvergence.h"
#include "TRSOutput.h"
#include "TRSSolver.h"
#include "trsReference.h"
#include "runErrorTest.h"
#include "springChains.h"

namespace {

// Symmetric matrix with the given eigenvalues and a seeded random eigenbasis; g from its eigen-components.
struct Problem {
    arma::mat h;
    arma::vec g;
    double radius;
};

Problem problemOf(arma::vec const& eigenvalues, arma::vec const& gamma, double radius, int seed) {
    arma::arma_rng::set_seed(seed);
    arma::mat q, r;
    arma::qr(q, r, arma::mat(arma::randn(eigenvalues.n_elem, eigenvalues.n_elem)));
    arma::mat h = q * arma::diagmat(eigenvalues) * q.t();
    return {0.5 * (h + h.t()), q * gamma, radius};
}

struct Solved {
    arma::vec x;
    double lambda = 0.0;
    int iteration = 0;
    TRSConvergenceState state;
};

Solved solve(arma::sp_mat const& h, arma::vec const& g, double radius) {
    TRSOptions const options;
    TRSSolver solver(h, g, radius, &options);
    solver.init();
    Solved s;
    solver.solve(s.x, s.lambda);
    s.iteration = solver.iteration;
    s.state = solver.state;
    return s;
}

// The solver's answer is a global minimiser: optimality conditions with its own multiplier, and a model value
// within the boundary band of the reference optimum.
// Stationarity within tol: the quasi-optimal and hard-case stops combine two eigenvectors and meet it only to
// the hard-case tolerance, interior and boundary stops to rounding.
void expectOptimal(arma::mat const& h, arma::vec const& g, double radius, Solved const& s, std::string const& name,
                   double tol = 1e-3) {
    ASSERT_EQ(s.x.n_elem, g.n_elem) << name;
    ReferenceSolution const ref = referenceSolution(h, g, radius);
    double const mu = s.state.interior ? 0.0 : -s.lambda;
    EXPECT_EQ(optimalityFailure(h, g, radius, s.x, mu, tol, 0.006), "") << name;
    double const best = modelValue(h, g, ref.x);
    EXPECT_LE(modelValue(h, g, s.x) - best, 0.012 * std::abs(best) + 1e-14) << name;
}

EigenPair pairOf(double lambda, arma::vec const& v) {
    EigenPair p;
    p.lambda = lambda;
    p.v = arma::normalise(v);
    p.nu = std::abs(p.v[0]);
    p.normU = std::sqrt(1.0 - p.v[0] * p.v[0]);
    return p;
}

}  // namespace

TEST(TRSBAlphaMat, RefusesAGradientThatDoesNotFitH) {
    arma::sp_mat const h3(arma::mat(3, 3, arma::fill::eye));
    EXPECT_THROW(
        {
            try {
                TRSBAlphaMat(arma::sp_mat(1, 1), arma::vec{1.0}, 1.0);
            } catch (std::length_error const& e) {
                EXPECT_STREQ(e.what(), "G vector is malformed: Row length is <= 1.");
                throw;
            }
        },
        std::length_error);
    EXPECT_THROW(
        {
            try {
                TRSBAlphaMat(h3, arma::vec{1.0, 2.0}, 1.0);
            } catch (std::length_error const& e) {
                EXPECT_STREQ(e.what(), "G vector dimensions do not coincide with H matrix dimensions.");
                throw;
            }
        },
        std::length_error);
}

TEST(TRSBAlphaMat, BordersHWithGAndRewritesOnlyTheCorner) {
    arma::mat const h = {{2.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, {1.0, 0.0, 3.0}};  // one diagonal element absent
    arma::vec const g = {1.0, -2.0, 0.0};
    TRSBAlphaMat mat(arma::sp_mat(h), g, 2.0);
    EXPECT_DOUBLE_EQ(mat.normG, std::sqrt(5.0));
    arma::mat expected(4, 4, arma::fill::zeros);
    expected.submat(1, 1, 3, 3) = h;
    expected.submat(1, 0, 3, 0) = g;
    expected.submat(0, 1, 0, 3) = g.t();
    for (double alpha : {0.0, -1.5, 0.0, 4.0}) {
        mat.update(alpha);
        expected(0, 0) = alpha;
        EXPECT_EQ(mat.alpha, alpha);
        EXPECT_TRUE(arma::approx_equal(arma::mat(mat.B), expected, "absdiff", 0.0)) << alpha;
    }
}

TEST(TRSBAlphaMat, TakesOverHOnlyWhenTheGradientFits) {
    arma::mat const h = {{2.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, {1.0, 0.0, 3.0}};
    arma::vec const g = {1.0, -2.0, 0.0};
    TRSBAlphaMat const copied(arma::sp_mat(h), g, 2.0);
    arma::sp_mat given(h);
    EXPECT_THROW(TRSBAlphaMat(std::move(given), arma::vec{1.0, 2.0}, 2.0), std::length_error);
    EXPECT_TRUE(arma::approx_equal(arma::mat(given), h, "absdiff", 0.0)) << "a refused g must leave H alone";
    TRSBAlphaMat const taken(std::move(given), g, 2.0);
    EXPECT_TRUE(arma::approx_equal(arma::mat(taken.H), h, "absdiff", 0.0));
    EXPECT_TRUE(arma::approx_equal(arma::mat(taken.B), arma::mat(copied.B), "absdiff", 0.0));
    EXPECT_EQ(taken.normG, copied.normG);
}

TEST(EigenPairs, SmallestTwoOfTheBorderedMatrixDenseAndSparse) {
    // A block-diagonal H of 600 unknowns takes the iterative route, a 20-unknown one the dense route; both
    // are compared with a dense decomposition of B.
    for (arma::uword n : {20u, 600u}) {
        arma::arma_rng::set_seed(5);
        arma::sp_mat h(n, n);
        arma::umat locations(2, 4 * n);
        arma::vec values(4 * n);
        arma::uword k = 0;
        for (arma::uword b = 0; b < n / 2; ++b) {
            arma::mat block = arma::randn(2, 2);
            block = block + block.t();
            for (arma::uword i = 0; i < 2; ++i)
                for (arma::uword j = 0; j < 2; ++j) {
                    locations(0, k) = 2 * b + i;
                    locations(1, k) = 2 * b + j;
                    values[k++] = block(i, j);
                }
        }
        h = arma::sp_mat(locations, values, n, n);
        arma::vec const g = arma::randn(n);
        TRSBAlphaMat mat(h, g, 1.0);
        arma::vec expectedValues;
        arma::mat expectedVectors;
        for (double alpha : {0.0, -3.0, 5.0}) {
            mat.update(alpha);
            arma::eig_sym(expectedValues, expectedVectors, arma::mat(mat.B));
            EigenPair p1, p2;
            ASSERT_EQ(TRS::calculateEigenPairs(mat, p1, p2, TRS::eigenPairsRequested, TRS::eigenTolerance), 2);
            double const scale = arma::abs(expectedValues).max();
            EXPECT_NEAR(p1.lambda, expectedValues[0], 1e-8 * scale) << n << " " << alpha;
            EXPECT_NEAR(p2.lambda, expectedValues[1], 1e-6 * scale) << n << " " << alpha;
            EXPECT_NEAR(std::abs(arma::dot(p1.v, expectedVectors.col(0))), 1.0, 1e-6) << n << " " << alpha;
            EXPECT_NEAR(p1.nu, std::abs(p1.v[0]), 1e-15);
            EXPECT_NEAR(p1.normU, arma::norm(p1.u()), 1e-12);
        }
    }
}

TEST(EigenPairs, InterpolationPointOfAPairAndOfNone) {
    arma::vec const g = {1.0, 2.0};
    EigenPair const p1 = pairOf(-1.0, arma::vec{-0.5, 1.0, 1.0});  // negative first component flips u
    EigenPair const p2 = pairOf(2.0, arma::vec{1.0, 0.0, 3.0});
    TRSPoint const a = TRS::inter_point(p1, p2, 1, g);
    EXPECT_DOUBLE_EQ(a.lambda, -1.0);
    EXPECT_NEAR(a.phi, -arma::dot(g, arma::vec{-2.0, -2.0}), 1e-12);
    EXPECT_NEAR(a.phiPrime, 8.0, 1e-12);
    EXPECT_NEAR(a.normX, std::sqrt(8.0), 1e-12);
    EXPECT_TRUE(a.valid);
    TRSPoint const b = TRS::inter_point(p1, p2, 2, g);
    EXPECT_NEAR(b.phiPrime, 9.0, 1e-12);
    TRSPoint const none = TRS::inter_point(p1, p2, 0, g);
    EXPECT_TRUE(none.valid);
    EXPECT_EQ(none.lambda + none.phi + none.phiPrime + none.normX, 0.0);
}

TEST(TRSBounds, InitialBoundsFromTheDiagonal) {
    arma::vec const g = {3.0, 4.0};
    double deltaU, alphaU, alpha;
    TRSBAlphaMat negative(arma::sp_mat(arma::mat{{-2.0, 1.0}, {1.0, 5.0}}), g, 2.0);
    TRS::init_up_bounds(negative, deltaU, alphaU, alpha);
    EXPECT_EQ(deltaU, -2.0);
    EXPECT_EQ(alphaU, -2.0 + 5.0 * 2.0);
    EXPECT_EQ(alpha, 0.0);
    TRSBAlphaMat absent(arma::sp_mat(arma::mat{{0.0, 1.0}, {1.0, 5.0}}), g, 0.1);
    TRS::init_up_bounds(absent, deltaU, alphaU, alpha);
    EXPECT_EQ(deltaU, 0.0);
    TRSBAlphaMat low(arma::sp_mat(arma::mat{{-9.0, 0.0}, {0.0, 5.0}}), g, 1.0);
    TRS::init_up_bounds(low, deltaU, alphaU, alpha);
    EXPECT_EQ(alpha, -4.0);  // min(0, alphaU)
}

TEST(TRSBounds, InterpolationFallsBackInsideTheBracket) {
    TRSPoint p;
    EXPECT_THROW(TRS::upd_param0(p, 1.0, 0.0, -1.0, 1.0, 0.0), std::domain_error);
    // A point at the origin (|x| = 0) gives an interpolated alpha that is not a number: the first-order
    // estimate, then the midpoint, take its place.
    p.valid = true;
    p.lambda = 0.5;
    double const a = TRS::upd_param0(p, 1.0, 0.0, -1.0, 3.0, 0.0);
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_GE(a, -1.0);
    EXPECT_LE(a, 3.0);
    p.phi = 1e6;  // first-order estimate far outside as well
    EXPECT_EQ(TRS::upd_param0(p, 1.0, 0.0, -1.0, 3.0, 0.0), 1.0);
    // Two points of equal eigenvalue: the midpoint.
    TRSPoint a1 = p, b1 = p;
    a1.normX = 1.0;
    b1.normX = 2.0;
    EXPECT_EQ(TRS::upd_paramk(a1, b1, 1.5, 0.0, -2.0, 4.0, 0.0), 1.0);
    // A secant step that lands inside the bracket is taken as it is.
    TRSPoint a2, b2;
    a2.valid = b2.valid = true;
    a2.lambda = -1.0, a2.phi = 0.5, a2.phiPrime = 0.25, a2.normX = 0.5;
    b2.lambda = -2.0, b2.phi = 4.0, b2.phiPrime = 4.0, b2.normX = 2.0;
    double const next = TRS::upd_paramk(a2, b2, 1.0, 0.0, -10.0, 10.0, 0.0);
    EXPECT_GT(next, -10.0);
    EXPECT_LT(next, 10.0);
    EXPECT_NE(next, 0.0);
}

TEST(TRSBounds, PairChoiceAndHardCaseDirection) {
    // Pair 1 with a vanishing first component is unusable; pair 2 is taken without bisection.
    TRSBAlphaMat mat(arma::sp_mat(arma::mat{{1.0, 0.0}, {0.0, 2.0}}), arma::vec{0.0, 1.0}, 1.0);
    EigenPair p1 = pairOf(1.0, arma::vec{0.0, 1.0, 0.0});
    EigenPair p2 = pairOf(1.5, arma::vec{1.0, 0.0, 1.0});
    int status = 2, chosen = -1, count = -1;
    double alphaL = -1.0, alphaU = 1.0, deltaU = 1.0;
    arma::vec z(2, arma::fill::zeros);
    TRS::adjustAlpha(status, mat, p1, p2, chosen, alphaL, alphaU, deltaU, count, z, TRSOptions{});
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(arma::approx_equal(z, arma::vec{1.0, 0.0}, "absdiff", 1e-15));
    // A direction already found is kept.
    arma::vec kept = {0.0, 3.0};
    TRS::adjustAlpha(status, mat, p1, p2, chosen, alphaL, alphaU, deltaU, count, kept, TRSOptions{});
    EXPECT_EQ(kept[1], 3.0);
}

TEST(TRSConvergence, FlagsAndModelValue) {
    arma::mat const h = {{2.0, 0.0}, {0.0, -1.0}};
    arma::vec const g = {1.0, 1.0};
    TRSBAlphaMat mat(arma::sp_mat(h), g, 1.0);
    arma::vec const x = {1.0, 2.0};
    EXPECT_DOUBLE_EQ(TRS::objectiveValue(mat, x, true, false), 2.0 - 4.0);
    EXPECT_DOUBLE_EQ(TRS::objectiveValue(mat, x, false, false), -2.0 + 3.0);
    EXPECT_DOUBLE_EQ(TRS::objectiveValue(mat, x, false, true), -1.0 + 3.0);

    EigenPair p1 = pairOf(-1.5, arma::vec{1.0, 0.1, 0.0});
    EigenPair p2 = pairOf(3.0, arma::vec{0.0, 0.0, 1.0});
    TRSConvergenceState state;
    arma::vec xq(2);
    double lq = 0.0;
    TRSOptions const options;
    // No chosen pair: the bracket counts as small, never a boundary.
    EXPECT_TRUE(TRS::convergenceCheck(state, mat, p1, p2, -1.0, 1.0, 2, 0, 1000, 0, xq, lq, options));
    EXPECT_TRUE(state.intervalSmall);
    EXPECT_FALSE(state.boundary);
    // The iteration limit is passed only beyond maxIter.
    TRS::convergenceCheck(state, mat, p1, p2, -1.0, 1.0, 2, 1000, 1000, 1, xq, lq, options);
    EXPECT_FALSE(state.iterationLimit);
    TRS::convergenceCheck(state, mat, p1, p2, -1.0, 1.0, 2, 1001, 1000, 1, xq, lq, options);
    EXPECT_TRUE(state.iterationLimit);
    // A failed eigen-solve: neither interior nor quasi-optimal.
    TRS::convergenceCheck(state, mat, p1, p2, -1.0, 1.0, -1, 1, 1000, 1, xq, lq, options);
    EXPECT_FALSE(state.interior);
    EXPECT_FALSE(state.quasiOptimal);
}

TEST(TRSConvergence, QuasiOptimalCandidatesLieOnTheSphere) {
    arma::mat const h = {{1.0, 0.0}, {0.0, 1.0}};
    TRSBAlphaMat mat(arma::sp_mat(h), arma::vec{0.3, -0.2}, 2.0);
    // Orthonormal eigenvectors with equal eigenvalues: the test passes exactly when psi <= 0.
    EigenPair const p1 = pairOf(-0.5, arma::vec{0.5, 0.8, 0.1});
    arma::vec w = {0.4, -0.1, 0.9};
    w -= arma::dot(w, p1.v) * p1.v;
    EigenPair const p2 = pairOf(-0.5, w);
    arma::vec x;
    double lambda = 0.0;
    bool const passed = TRS::quasiOptimalSolutionCheck(mat, p1, p2, 2, TRSOptions{}, x, lambda);
    ASSERT_EQ(x.n_elem, 2u);
    EXPECT_NEAR(arma::norm(x), 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(lambda, -0.5);
    EXPECT_EQ(passed, TRS::objectiveValue(mat, x, false, true) <= 0.0);
    EXPECT_FALSE(TRS::quasiOptimalSolutionCheck(mat, p1, p2, 1, TRSOptions{}, x, lambda));
}

TEST(TRSOutput, ConjugateGradients) {
    arma::sp_mat const a(arma::mat{{4.0, 1.0}, {1.0, 3.0}});
    arma::vec x;
    EXPECT_TRUE(CGMethod(a, x, arma::vec{0.0, 0.0}, 1e-6, 10));
    EXPECT_TRUE(arma::all(x == 0.0));
    EXPECT_TRUE(CGMethod(a, x, arma::vec{1.0, 2.0}, 1e-12, 10));
    EXPECT_TRUE(arma::approx_equal(x, arma::solve(arma::mat(a), arma::vec{1.0, 2.0}), "absdiff", 1e-10));
    // A direction of zero curvature makes the residual not a number: a failure, never convergence.
    arma::sp_mat const singular(arma::mat{{1.0, 0.0}, {0.0, -1.0}});
    EXPECT_FALSE(CGMethod(singular, x, arma::vec{1.0, 1.0}, 1e-6, 10));
    arma::sp_mat const nan(arma::mat{{std::nan(""), 0.0}, {0.0, 1.0}});
    EXPECT_FALSE(CGMethod(nan, x, arma::vec{1.0, 1.0}, 1e-6, 10));
    // maxIter + 1 steps at most, the residual tested before each step only. On diag(1, 2) a right-hand side along
    // an eigenvector is solved exactly by one step, a general one by two (exact arithmetic; 1e-12 covers rounding).
    arma::sp_mat const diag(arma::mat{{1.0, 0.0}, {0.0, 2.0}});
    struct Case {
        arma::vec b;
        int maxIter;
        bool converged;
    };
    Case const cases[] = {
        {{1.0, 0.0}, 0, false},  // one step solves it, but its residual is never tested
        {{1.0, 0.0}, 1, true},
        {{1.0, 1.0}, 1, false},  // two steps solve it: the same
        {{1.0, 1.0}, 2, true},
    };
    for (Case const& c : cases) EXPECT_EQ(CGMethod(diag, x, c.b, 1e-12, c.maxIter), c.converged) << c.maxIter;
}

TEST(TRSOutput, HardCasePushOntoTheSphereAndNoStep) {
    arma::vec x = {0.3, 0.4};
    TRS::correctXSolution(arma::vec{0.0, 2.0}, x, 0.5, 1.0);
    EXPECT_NEAR(arma::norm(x), 1.0, 1e-14);
    EXPECT_NEAR(x[0], 0.3, 1e-15);  // moved along z only, by the smaller root
    EXPECT_NEAR(x[1], std::sqrt(1.0 - 0.09), 1e-14);

    TRSBAlphaMat mat(arma::sp_mat(arma::mat{{1.0, 0.0}, {0.0, 1.0}}), arma::vec{1.0, 0.0}, 1.0);
    EigenPair const p1 = pairOf(-0.7, arma::vec{1.0, 0.1, 0.0});
    TRSConvergenceState state;
    state.intervalSmall = true;
    double lambda = 0.0;
    arma::vec step = {1.0, 1.0};
    TRS::output(mat, p1, p1, 0, 0.0, arma::vec(2), arma::vec{0.0, 1.0}, step, lambda, state);
    EXPECT_EQ(step.n_elem, 0u);
    EXPECT_EQ(lambda, -0.7);
    TRS::output(mat, p1, p1, 1, 0.0, arma::vec(2), arma::vec{0.0, 1.0}, step, lambda, state);
    EXPECT_NEAR(arma::norm(step), 1.0, 1e-14);  // 0.1 inside, pushed out along z
    TRS::output(mat, p1, p1, 1, 0.0, arma::vec(2), arma::vec(2, arma::fill::zeros), step, lambda, state);
    EXPECT_NEAR(arma::norm(step), 0.1, 1e-14);  // no direction: stays inside
}

TEST(TRSOutputDeathTest, FailedInteriorSolveEndsWithStatus5) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TRSBAlphaMat mat(arma::sp_mat(arma::mat{{1.0, 0.0}, {0.0, -1.0}}), arma::vec{1.0, 1.0}, 10.0);
    EigenPair const p = pairOf(0.0, arma::vec{1.0, 0.0, 0.0});
    TRSConvergenceState state;
    state.interior = true;
    EXPECT_RUN_ERROR(
        {
            dup2(2, 1);  // the message goes to standard output
            arma::vec x;
            double lambda;
            TRS::output(mat, p, p, 1, 0.0, arma::vec(2), arma::vec(2), x, lambda, state);
        },
        5, "Couldn't converge CG for interior solution");
}

TEST(TRSSolver, OptimalOnInteriorBoundaryHardAndNegativeDefiniteProblems) {
    arma::vec const spread = arma::linspace(0.0, 1.0, 12);
    struct Case {
        char const* name;
        arma::vec eigenvalues;
        arma::vec gamma;
        double radius;
        ReferenceSolution::Kind kind;
    };
    arma::vec hardGamma = arma::ones(12);
    hardGamma[0] = 0.0;  // g orthogonal to the lowest eigenvector
    arma::vec nullGamma = 1e-3 * arma::ones(12);
    nullGamma.head(3).fill(1.0);  // mostly along a null space, as the rigid motions of an elastic network
    arma::vec nullEigen = 0.05 * spread;
    nullEigen.head(3).zeros();
    Case const cases[] = {
        {"interior", 1.0 + spread, arma::ones(12), 10.0, ReferenceSolution::interior},
        {"boundary", 1.0 + spread, arma::ones(12), 0.5, ReferenceSolution::boundary},
        {"indefinite boundary", spread - 0.5, arma::ones(12), 2.0, ReferenceSolution::boundary},
        {"hard case", spread - 0.5, hardGamma, 20.0, ReferenceSolution::hardCase},
        {"negative definite", -1.0 - spread, arma::ones(12), 1.5, ReferenceSolution::boundary},
        {"singular, small gradient, large radius", nullEigen, 0.01 * nullGamma, 50.0, ReferenceSolution::boundary},
    };
    int seed = 1;
    for (Case const& c : cases) {
        Problem const p = problemOf(c.eigenvalues, c.gamma, c.radius, seed++);
        ASSERT_EQ(referenceSolution(p.h, p.g, p.radius).kind, c.kind) << c.name;
        Solved const s = solve(arma::sp_mat(p.h), p.g, p.radius);
        expectOptimal(p.h, p.g, p.radius, s, c.name, c.kind == ReferenceSolution::hardCase ? 1e-3 : 1e-6);
        EXPECT_GE(s.iteration, 1) << c.name;
    }
}

TEST(TRSSolver, OptimalOverRandomProblemsOfEveryScale) {
    // Eigenvalues, gradient and radius over six decades each: the stop tests must not depend on units.
    arma::arma_rng::set_seed(42);
    for (int t = 0; t < 240; ++t) {
        arma::uword const n = 4 + t % 17;
        double const hScale = std::pow(10.0, arma::randu() * 6 - 4);
        double const gScale = std::pow(10.0, arma::randu() * 6 - 4);
        double const radius = std::pow(10.0, arma::randu() * 4 - 2);
        arma::vec eigenvalues = arma::randu(n) * hScale;
        arma::vec gamma = arma::randn(n) * gScale;
        switch (t % 4) {
            case 1:
                eigenvalues -= 0.5 * hScale;
                break;
            case 2:
                eigenvalues = -eigenvalues - 0.01 * hScale;
                break;
            case 3:
                eigenvalues -= 0.5 * hScale;
                gamma[eigenvalues.index_min()] = 0.0;
                break;
        }
        Problem const p = problemOf(eigenvalues, gamma, radius, 100 + t);
        expectOptimal(p.h, p.g, p.radius, solve(arma::sp_mat(p.h), p.g, p.radius), "random " + std::to_string(t));
    }
}

TEST(TRSSolver, LargeSparseProblemThroughTheIterativeEigenSolve) {
    // A chain of springs with three free ends (singular, like an elastic network), 900 unknowns.
    arma::uword const n = 900;
    arma::sp_mat const h = springChains(3, 300);
    arma::arma_rng::set_seed(9);
    arma::mat const dense(h);
    for (double gScale : {1.0, 1e-3}) {
        arma::vec const g = gScale * arma::randn(n);
        Solved const s = solve(h, g, 50.0);
        expectOptimal(dense, g, 50.0, s, "chain " + std::to_string(gScale), 1e-6);
    }
}

TEST(TRSSolver, ZeroGradientGivesTheZeroStepAtOnce) {
    Problem const p = problemOf(1.0 + arma::linspace(0.0, 1.0, 30), arma::zeros(30), 5.0, 3);
    Solved const s = solve(arma::sp_mat(p.h), p.g, p.radius);
    EXPECT_EQ(s.iteration, 1);
    EXPECT_TRUE(s.state.interior);
    ASSERT_EQ(s.x.n_elem, 30u);
    EXPECT_TRUE(arma::all(s.x == 0.0));
    EXPECT_EQ(s.lambda, 0.0);
}

TEST(TRSSolver, SolveBeforeInitThrowsAndLeavesXAlone) {
    TRSOptions const options;
    TRSSolver solver(arma::sp_mat(arma::mat(3, 3, arma::fill::eye)), arma::vec{1.0, 0.0, 0.0}, 1.0, &options);
    arma::vec x = {7.0};
    double lambda = 3.0;
    try {
        solver.solve(x, lambda);
        FAIL() << "no exception";
    } catch (std::logic_error const& e) {
        EXPECT_STREQ(e.what(), "TRSSolver is uninitialized.");
    }
    EXPECT_EQ(x.n_elem, 1u);
    EXPECT_EQ(x[0], 7.0);
}

TEST(TRSOffered, MatrixDescriptionAndTimer) {
    arma::sp_mat m(4, 5);
    m(0, 0) = 1.0;
    m(3, 4) = 2.0;
    EXPECT_EQ(matDetailsToString(m), "[matrix size: 4x5; n_elems: 20; n_nonzero: 2; density: 10%]");
    EXPECT_EQ(matDetailsToString(arma::sp_mat()), "[matrix size: 0x0; n_elems: 0; n_nonzero: 0; density: 0%]");
    TRSTimePoint point = spawnTimer();
    EXPECT_GE(toc(point, false), 0);
}
