// Tests of the L-BFGS minimiser, its backtracking line search and the solver loop's stopping rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BackTrackingLineSarchSolver.h"
#include "LBFGSSolver.h"
#include "MinusObjectiveFunction.h"
#include "ObjectiveFunction.h"

namespace {

using Vector = Eigen::VectorXd;
using Status = oopt::Solver::Status;

// An objective given by two functions (value; gradient), counting how often it is evaluated.
class Lambda : public ObjectiveFunction {
public:
    Lambda(int n, std::function<double(Vector const&)> value, std::function<Vector(Vector const&)> gradient)
        : dimension(n), valueOf(std::move(value)), gradientOf(std::move(gradient)) {}
    int getDimension() const override { return dimension; }
    double operator()(Vector const& x) override {
        ++evaluations;
        return valueOf(x);
    }
    double getLinearApprox(Vector const& x, Vector& gradient) override {
        gradient = gradientOf(x);
        return (*this)(x);
    }
    double getQuadraticApprox(Vector const& x, Vector& gradient, Eigen::MatrixXd& hessian) override {
        hessian = Eigen::MatrixXd::Identity(dimension, dimension) * 2.0;
        return getLinearApprox(x, gradient);
    }
    int dimension;
    std::function<double(Vector const&)> valueOf;
    std::function<Vector(Vector const&)> gradientOf;
    int evaluations = 0;
};

Lambda squaredNorm(int n) {
    return Lambda(
        n, [](Vector const& x) { return x.squaredNorm(); }, [](Vector const& x) -> Vector { return 2 * x; });
}

// f = x'Ax/2 - b'x with A symmetric positive definite; its minimum solves A x = b.
Lambda quadratic(Eigen::MatrixXd const& a, Vector const& b) {
    return Lambda(
        static_cast<int>(b.size()), [a, b](Vector const& x) { return 0.5 * x.dot(a * x) - b.dot(x); },
        [a, b](Vector const& x) -> Vector { return a * x - b; });
}

Lambda rosenbrock() {
    return Lambda(
        2, [](Vector const& x) { return std::pow(1 - x[0], 2) + 100 * std::pow(x[1] - x[0] * x[0], 2); },
        [](Vector const& x) -> Vector {
            Vector g(2);
            g << -2 * (1 - x[0]) - 400 * x[0] * (x[1] - x[0] * x[0]), 200 * (x[1] - x[0] * x[0]);
            return g;
        });
}

Vector vec(std::initializer_list<double> values) {
    Vector v(static_cast<Eigen::Index>(values.size()));
    Eigen::Index k = 0;
    for (double value : values) v[k++] = value;
    return v;
}

}  // namespace

TEST(BackTrackingLineSarchSolver, HalvesUntilSufficientDecrease) {
    oopt::BackTrackingLineSarchSolver search(nullptr, 1.0, 1e-11, 0.5, 0.5);
    Lambda f = squaredNorm(2);
    Vector const x = vec({1, 2});
    Vector const g = 2 * x;
    // t = 1 jumps to -x (no decrease), t = 0.5 lands on the minimum: f(x), then two trials.
    EXPECT_EQ(search.minimize(f, x, -g, g, 200000), 0.5);
    EXPECT_EQ(f.evaluations, 3);

    // No trial allowed, or a first step not above the smallest one: no step at all.
    EXPECT_EQ(search.minimize(f, x, -g, g, 0), 0.0);
    oopt::BackTrackingLineSarchSolver tiny(nullptr, 1e-12, 1e-11, 0.5, 0.5);
    EXPECT_EQ(tiny.minimize(f, x, -g, g, 10), 0.0);
}

TEST(BackTrackingLineSarchSolver, FailureTakesNoStep) {
    oopt::BackTrackingLineSarchSolver search(nullptr, 1.0, 1e-11, 0.5, 0.5);
    Lambda f = squaredNorm(2);
    Vector const x = vec({1, 2});
    // A direction that only climbs (with a gradient that claims otherwise): t = 1, 1/2, ..., 2^-36 are tried,
    // 2^-37 is below the smallest step, and the answer is no step rather than a small uphill one.
    Vector const g = -2 * x;
    EXPECT_EQ(search.minimize(f, x, -g, g, 200000), 0.0);
    EXPECT_EQ(f.evaluations, 1 + 37);
    f.evaluations = 0;
    EXPECT_EQ(search.minimize(f, x, -g, g, 5), 0.0);
    EXPECT_EQ(f.evaluations, 1 + 5);
}

TEST(BackTrackingLineSarchSolver, NonFiniteTrialIsRejected) {
    // (x - 1)^2, but minus infinity beyond 1.5: the first trial (x = 2) must not count as a decrease.
    Lambda f(
        1,
        [](Vector const& x) { return x[0] > 1.5 ? -std::numeric_limits<double>::infinity() : std::pow(x[0] - 1, 2); },
        [](Vector const& x) -> Vector { return vec({2 * (x[0] - 1)}); });
    oopt::BackTrackingLineSarchSolver search(nullptr, 1.0, 1e-11, 0.5, 0.5);
    Vector const x = vec({0});
    Vector const g = vec({-2});
    EXPECT_EQ(search.minimize(f, x, -g, g, 100), 0.5);
}

TEST(LBFGSSolver, MinimumOfAQuadratic) {
    Eigen::MatrixXd m(4, 4);
    m << 2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 1, 2, 0, 2, 0, 1;
    Eigen::MatrixXd const a = m.transpose() * m + Eigen::MatrixXd::Identity(4, 4);
    Vector const b = vec({1, -2, 3, 0.5});
    Vector const expected = a.llt().solve(b);
    Lambda f = quadratic(a, b);
    oopt::LBFGSSolver solver(10, nullptr, nullptr);
    Vector x = vec({5, 5, -5, 1});
    // Close to the minimum the direction becomes too short for the history test: steepest-descent steps with
    // their message finish the run.
    testing::internal::CaptureStdout();
    // |g|^2 < 1e-14, and the smallest eigenvalue of A is at least 1: |x - x*| <= |g| < 1e-7.
    solver.minimize(f, x, 200, 1e-14);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(solver.converged);
    EXPECT_EQ(solver.status, Status::converged);
    EXPECT_LT((x - expected).norm(), 1e-7);
    EXPECT_EQ(x, solver.point);
}

TEST(LBFGSSolver, MinimumOfRosenbrock) {
    Lambda f = rosenbrock();
    oopt::LBFGSSolver solver(10, nullptr, nullptr);
    Vector x = vec({-1.2, 1});
    testing::internal::CaptureStdout();  // the short directions near the end, as above
    solver.minimize(f, x, 5000, 1e-16);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(solver.converged);
    EXPECT_NEAR(x[0], 1.0, 1e-6);
    EXPECT_NEAR(x[1], 1.0, 1e-6);
    EXPECT_GT(solver.lastIteration, 10);  // a curved valley: not a one-step problem
}

TEST(LBFGSSolver, StoppingRules) {
    // |x|^2: the first step (steepest descent, t = 0.5) lands exactly on the minimum.
    {
        Lambda f = squaredNorm(3);
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = vec({1, -2, 3});
        solver.minimize(f, x, 50, 1e-3);
        EXPECT_TRUE(solver.converged);
        EXPECT_EQ(solver.lastIteration, 0);
        EXPECT_EQ(x, Vector::Zero(3));
    }
    // A step limit of 0 takes no step and evaluates nothing.
    {
        Lambda f = squaredNorm(3);
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = vec({1, -2, 3});
        solver.minimize(f, x, 0, 1.0);
        EXPECT_FALSE(solver.converged);
        EXPECT_EQ(solver.status, Status::stepLimit);
        EXPECT_EQ(solver.lastIteration, 0);
        EXPECT_EQ(x, vec({1, -2, 3}));
        EXPECT_EQ(f.evaluations, 0);
    }
    // The tolerance must exceed the residual strictly: a zero residual never meets a zero tolerance; the run ends
    // at the first step that no longer lowers f, not at the step limit.
    {
        Lambda f = squaredNorm(3);
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = vec({1, -2, 3});
        testing::internal::CaptureStdout();  // step 1 has a zero direction: see ZeroGradientStart...
        solver.minimize(f, x, 4, 0.0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(solver.getResiduals(), 0.0);
        EXPECT_FALSE(solver.converged);
        EXPECT_EQ(solver.status, Status::stalled);
        EXPECT_EQ(solver.lastIteration, 1);
    }
    // The residual is the squared gradient norm. On x^2/4 from 1.2 the first step is accepted at t = 1 and
    // leaves x = 0.6 with gradient 0.3: 0.09 is below 0.1 (the norm 0.3 is not), but not below 0.08.
    for (double tol : {0.1, 0.08}) {
        Lambda f(
            1, [](Vector const& x) { return 0.25 * x[0] * x[0]; }, [](Vector const& x) -> Vector { return 0.5 * x; });
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = vec({1.2});
        solver.minimize(f, x, 1, tol);
        EXPECT_NEAR(x[0], 0.6, 1e-15);
        EXPECT_NEAR(solver.getResiduals(), 0.09, 1e-15);
        EXPECT_EQ(solver.converged, tol == 0.1) << tol;
    }
}

TEST(LBFGSSolver, ZeroGradientStartAndVanishingDirection) {
    // A start on the minimum: zero direction, t = 1 accepted at once, no message (the history is empty).
    {
        Lambda f = squaredNorm(2);
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = Vector::Zero(2);
        testing::internal::CaptureStdout();
        solver.minimize(f, x, 10, 1e-12);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(solver.converged);
        EXPECT_EQ(solver.lastIteration, 0);
        EXPECT_EQ(x, Vector::Zero(2));
    }
    // Step 0 lands on the minimum and stores a pair; at step 1 the quasi-Newton direction is zero: the message,
    // the history dropped, a steepest-descent step (also zero) that does not lower f: the minimisation has ended.
    {
        Lambda f = squaredNorm(2);
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = vec({1, 2});
        testing::internal::CaptureStdout();
        solver.minimize(f, x, 3, 0.0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] Negative definite hessian\n");
        EXPECT_TRUE(solver.history.empty());
        EXPECT_EQ(x, Vector::Zero(2));
        EXPECT_FALSE(solver.converged);
        EXPECT_EQ(solver.status, Status::stalled);
        EXPECT_EQ(solver.lastIteration, 1);
    }
}

TEST(LBFGSSolver, AToleranceBeyondReachEndsWhereNoStepLowersTheFunction) {
    // A tolerance no double can meet: the minimisation stops once f no longer falls, long before the step limit,
    // and the vanishing direction is reported at most once.
    struct Case {
        char const* what;
        std::function<Lambda()> make;
        Vector start;
        Vector minimum;
    };
    Eigen::MatrixXd a(2, 2);
    a << 3, 1, 1, 2;
    std::vector<Case> const cases = {
        {"a squared norm", [] { return squaredNorm(3); }, vec({1, -2, 3}), Vector::Zero(3)},
        {"a quadratic",
         [a] {
             return quadratic(a, vec({1, 1}));
         },
         vec({5, -5}), vec({0.2, 0.4})},
        {"the Rosenbrock valley", [] { return rosenbrock(); }, vec({-1.2, 1}), vec({1, 1})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Lambda f = c.make();
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = c.start;
        testing::internal::CaptureStdout();
        solver.minimize(f, x, 2000000, 1e-300);
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_LE(out.size(), std::string("[ERROR] Negative definite hessian\n").size()) << out.substr(0, 200);
        EXPECT_FALSE(solver.converged && solver.getResiduals() > 0.0);
        EXPECT_TRUE(solver.status == Status::stalled || solver.status == Status::converged);
        EXPECT_LT(solver.lastIteration, 10000);
        EXPECT_NEAR((x - c.minimum).norm(), 0.0, 1e-6);
    }
}

TEST(LBFGSSolver, NamedSolverWritesIterationLines) {
    Lambda f = squaredNorm(2);
    oopt::LBFGSSolver solver(10, "L", "S");
    Vector x = vec({1, 2});
    testing::internal::CaptureStdout();
    solver.minimize(f, x, 5, 1.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "LIteration 0 : f(x) = 5 - residual = 0\n"
              "SIteration 0 : f(x) = 5 - f(x + 1*p) = 5\n"
              "SIteration 1 : f(x) = 5 - f(x + 0.5*p) = 0\n");
}

TEST(LBFGSSolver, HistoryKeepsTheNewestPairs) {
    Vector const diagonal = vec({1, 2, 3, 5, 8, 13});
    Eigen::MatrixXd const a = diagonal.asDiagonal();
    Lambda f = quadratic(a, vec({1, 1, 1, 1, 1, 1}));
    oopt::LBFGSSolver solver(3, nullptr, nullptr);
    Vector x = vec({3, -1, 2, 1, -2, 0.5});
    std::vector<Vector> moves;
    for (int step = 1; step <= 5; ++step) {
        Vector const before = x;
        solver.minimize(f, x, 1, 0.0);  // the history survives from run to run on the same problem
        moves.push_back(x - before);
        ASSERT_EQ(solver.history.size(), static_cast<size_t>(std::min(step, 3))) << step;
    }
    // Oldest first: the moves of steps 3, 4 and 5, each with its own s.y.
    size_t k = 2;
    for (auto const& pair : solver.history) {
        EXPECT_LT((pair.s - moves[k]).norm(), 1e-14) << k;
        EXPECT_LT((pair.y - a * moves[k]).norm(), 1e-12) << k;  // gradient change of a quadratic
        EXPECT_DOUBLE_EQ(pair.sy, pair.s.dot(pair.y));
        ++k;
    }
}

TEST(LBFGSSolver, NeverWalksUphill) {
    // Double well x^4/4 - x^2/2 from 0.1: the first step stays on the concave hump, so the stored pair has
    // negative curvature and the next quasi-Newton direction points uphill (back over the top). The step must
    // fall back to steepest descent; a line search along the uphill direction would accept a rise.
    Lambda f(
        1, [](Vector const& x) { return std::pow(x[0], 4) / 4 - x[0] * x[0] / 2; },
        [](Vector const& x) -> Vector { return vec({std::pow(x[0], 3) - x[0]}); });
    oopt::LBFGSSolver solver(10, nullptr, nullptr);
    Vector x = vec({0.1});
    std::vector<double> energies = {f(x)};
    std::vector<double> points = {x[0]};
    testing::internal::CaptureStdout();  // the last steps' directions are too short for the history test
    for (int step = 0; step < 40 && (step == 0 || !solver.converged); ++step) {
        solver.minimize(f, x, 1, 1e-20);
        energies.push_back(f(x));
        points.push_back(x[0]);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_GT(energies.size(), 3u);
    for (size_t k = 1; k < energies.size(); ++k)
        EXPECT_LE(energies[k], energies[k - 1]) << "step " << k - 1 << " from x = " << points[k - 1];
    EXPECT_NEAR(x[0], 1.0, 1e-8);
    EXPECT_NEAR(energies.back(), -0.25, 1e-12);
}

TEST(LBFGSSolver, StallsWithoutRaisingTheEnergy) {
    // A gradient of the wrong sign: every direction the minimiser can build climbs. It takes no step and stops
    // at once instead of repeating the same failed search until the step limit.
    Lambda f(
        2, [](Vector const& x) { return x.squaredNorm(); }, [](Vector const& x) -> Vector { return -2 * x; });
    oopt::LBFGSSolver solver(10, nullptr, nullptr);
    Vector x = vec({1, 2});
    solver.minimize(f, x, 100, 1e-6);
    EXPECT_EQ(x, vec({1, 2}));
    EXPECT_FALSE(solver.converged);
    EXPECT_EQ(solver.status, Status::stalled);
    EXPECT_EQ(solver.lastIteration, 0);
}

TEST(LBFGSSolver, NonFiniteValuesStopWithTheLastGoodPoint) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Not finite at the start: nothing moves.
    {
        Lambda f(
            2, [nan](Vector const&) { return nan; }, [](Vector const& x) -> Vector { return 2 * x; });
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = vec({1, 2});
        solver.minimize(f, x, 100, 1e-6);
        EXPECT_EQ(x, vec({1, 2}));
        EXPECT_FALSE(solver.converged);
        EXPECT_EQ(solver.status, Status::notFinite);
    }
    // (x - 3)^2 with a gradient that is NaN beyond x = 1: the line search accepts x = 3, where the gradient is
    // unusable, so the run stops at the start point.
    {
        Lambda f(
            1, [](Vector const& x) { return std::pow(x[0] - 3, 2); },
            [nan](Vector const& x) -> Vector { return vec({x[0] > 1 ? nan : 2 * (x[0] - 3)}); });
        oopt::LBFGSSolver solver(10, nullptr, nullptr);
        Vector x = vec({0});
        solver.minimize(f, x, 100, 1e-6);
        EXPECT_EQ(x, vec({0}));
        EXPECT_EQ(solver.status, Status::notFinite);
        EXPECT_EQ(solver.lastIteration, 0);
        EXPECT_TRUE(solver.gradient.allFinite());
        EXPECT_EQ(solver.gradient[0], -6.0);  // the gradient still belongs to the point kept
    }
}

TEST(LBFGSSolver, MaximizeThroughTheNegatedFunction) {
    Lambda f(
        2, [](Vector const& x) { return -std::pow(x[0] - 1, 2) - 2 * std::pow(x[1] + 2, 2) + 4; },
        [](Vector const& x) -> Vector {
            return vec({-2 * (x[0] - 1), -4 * (x[1] + 2)});
        });
    oopt::MinusObjectiveFunction minus(&f);
    Vector gradient;
    Eigen::MatrixXd hessian;
    EXPECT_EQ(minus.getDimension(), 2);
    EXPECT_EQ(minus(vec({1, -2})), -4.0);
    EXPECT_EQ(minus.getLinearApprox(vec({0, 0}), gradient), 5.0);
    EXPECT_EQ(gradient, vec({-2, 8}));
    EXPECT_EQ(minus.getQuadraticApprox(vec({0, 0}), gradient, hessian), 5.0);
    EXPECT_EQ(hessian, -2.0 * Eigen::MatrixXd::Identity(2, 2));

    oopt::LBFGSSolver solver(10, nullptr, nullptr);
    Vector const& top = solver.maximize(f, 100, 1e-14);
    EXPECT_TRUE(solver.converged);
    EXPECT_NEAR(top[0], 1.0, 1e-7);
    EXPECT_NEAR(top[1], -2.0, 1e-7);
}

TEST(BackTrackingLineSarchSolver, MaximizeMirrorsAndReportsRejectedTrials) {
    Lambda f(
        2, [](Vector const& x) { return -x.squaredNorm(); }, [](Vector const& x) -> Vector { return -2 * x; });
    oopt::BackTrackingLineSarchSolver search(nullptr, 1.0, 1e-11, 0.5, 0.5);
    Vector const x = vec({1, 2});
    Vector const g = -2 * x;
    // Expected rise c t g.p = 10 t; t = 1 gives none, t = 0.5 reaches the top (a rise of 5).
    testing::internal::CaptureStdout();
    EXPECT_EQ(search.maximize(f, x, g, g, 100), 0.5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fx - fxpa = 0 - alpha*t = 10\n");
}
