// Trajectory projection: frames against a reference in block coordinates, worked out by hand for rigid translations
// of one block (a block of mass M moved by t has block coordinates sqrt(M) t, scaled by 1/sqrt(F)); the weighted
// single-frame variants; the range along a mode; and principal components of frames confined to a subspace.
#include <gtest/gtest.h>

#include <armadillo>
#include <cmath>
#include <stdexcept>

#include "NormalModeEngine.h"
#include "cTrajectory.h"

namespace {

// Two blocks of four atoms each, not flat, masses 1, 2, 3 and 4 in each block.
struct TwoBlocks {
    std::vector<std::array<double, 3>> positions = {{0, 0, 0}, {1.5, 0, 0},   {0, 1.2, 0},   {0.3, 0.4, 1.1},
                                                    {5, 0, 0}, {6.1, 0.2, 0}, {5, 1.4, 0.3}, {5.5, 0.1, 1.3}};
    std::vector<double> masses = {1, 2, 3, 4, 1, 2, 3, 4};
    std::vector<int> blocks = {0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<cPDBAtom> atoms = std::vector<cPDBAtom>(8);
    cTrajectory trajectory = cTrajectory(nullptr);
    NormalModeEngine engine = NormalModeEngine(5u);

    TwoBlocks() {
        engine.system = std::make_shared<System>(nullptr, masses, nullptr, nullptr);
        engine.buildRTBProlongationMatrix(positions, masses, blocks, nullptr);
        trajectory.atoms = &atoms;
        trajectory.nAtoms = 8;
        trajectory.masses = &masses;
    }
    // The reference with block b moved by t.
    std::vector<cVector3> moved(int b, cVector3 t) const {
        std::vector<cVector3> frame;
        for (size_t i = 0; i < positions.size(); ++i)
            frame.push_back(cVector3(positions[i][0], positions[i][1], positions[i][2]) +
                            (blocks[i] == b ? t : cVector3(0.0)));
        return frame;
    }
};

}  // namespace

TEST(TrajectoryProjection, RigidTranslationsOfOneBlock) {
    TwoBlocks s;
    cVector3 const t(0.3, -0.2, 0.5);
    // Frame 0 is the reference itself, frame 1 moves block 1 by t, frame 2 by 2 t.
    s.trajectory.frames = {s.moved(1, cVector3(0.0)), s.moved(1, t), s.moved(1, t * 2.0)};
    s.engine.projectTrajectory(&s.trajectory, s.positions);
    ASSERT_EQ(s.engine.projectedFrames.size(), 3u);
    ASSERT_EQ(s.engine.projectedReference.n_elem, 12u);
    double const blockMass = 10.0, scale = std::sqrt(1.0 / 3.0);
    EXPECT_LT(arma::abs(s.engine.projectedFrames[0]).max(), 1e-12);
    for (int k = 1; k <= 2; ++k) {
        arma::vec expected(12, arma::fill::zeros);
        expected(6) = k * std::sqrt(blockMass) * t.x * scale;
        expected(7) = k * std::sqrt(blockMass) * t.y * scale;
        expected(8) = k * std::sqrt(blockMass) * t.z * scale;
        EXPECT_LT(arma::abs(s.engine.projectedFrames[static_cast<size_t>(k)] - expected).max(), 1e-12) << k;
    }
    // The operator is the covariance of the projected frames: sum of v v^T.
    arma::vec x = arma::linspace(1.0, 2.0, 12), y(12);
    s.engine.n_rows = 12;
    s.engine.perform_op(x.memptr(), y.memptr());
    arma::vec expected(12, arma::fill::zeros);
    for (arma::vec const& v : s.engine.projectedFrames) expected += arma::dot(v, x) * v;
    EXPECT_LT(arma::abs(y - expected).max(), 1e-12);
}

TEST(TrajectoryProjection, WeightedFramesTakeTheWeightOfTheCountProjected) {
    TwoBlocks s;
    cVector3 const t(0.0, 1.0, 0.0);
    s.trajectory.frames = {s.moved(0, t), s.moved(0, t * -1.0)};
    s.trajectory.frameWeights = {0.25, 4.0};
    double const column = std::sqrt(10.0) * std::sqrt(0.5);  // block coordinate y of frame 0, unweighted
    s.engine.projectTrajectory(&s.trajectory, s.positions, 0);
    s.engine.projectTrajectory(&s.trajectory, 1);
    ASSERT_EQ(s.engine.projectedFrames.size(), 2u);
    EXPECT_NEAR(s.engine.projectedFrames[0](1), column * 0.5, 1e-12);
    EXPECT_NEAR(s.engine.projectedFrames[1](1), -column * 2.0, 1e-12);
    // Out of order: frame 0 now gets the weight of the third projected frame, which does not exist.
    EXPECT_THROW(s.engine.projectTrajectory(&s.trajectory, 0), std::length_error);
    // Only the reference.
    NormalModeEngine fresh(5u);
    fresh.system = s.engine.system;
    fresh.buildRTBProlongationMatrix(s.positions, s.masses, s.blocks, nullptr);
    fresh.projectAvTrajectory(&s.trajectory, s.positions);
    EXPECT_TRUE(fresh.projectedFrames.empty());
    EXPECT_LT(arma::abs(fresh.projectedReference - s.engine.projectedReference).max(), 1e-12);
    EXPECT_THROW(fresh.projectTrajectory(&s.trajectory, 2), std::out_of_range);
}

TEST(TrajectoryProjection, CallerFaultsAreRefusedNotReadPastTheEnd) {
    TwoBlocks s;
    s.trajectory.frames = {s.moved(0, cVector3(0.0))};
    std::vector<std::array<double, 3>> shortReference(s.positions.begin(), s.positions.begin() + 5);
    EXPECT_THROW(s.engine.projectTrajectory(&s.trajectory, shortReference), std::length_error);
    s.trajectory.frames[0].resize(3);
    EXPECT_THROW(s.engine.projectTrajectory(&s.trajectory, s.positions), std::length_error);
    s.trajectory.frames.clear();
    EXPECT_THROW(s.engine.projectTrajectory(&s.trajectory, s.positions), std::length_error);
    s.trajectory.nAtoms = 9;  // more atoms than the projection
    s.trajectory.frames = {std::vector<cVector3>(9, cVector3(0.0))};
    EXPECT_THROW(s.engine.projectTrajectory(&s.trajectory, std::vector<std::array<double, 3>>(9)), std::length_error);
    EXPECT_TRUE(s.engine.projectedFrames.empty());
}

TEST(TrajectoryProjection, RangeAlongAModeHoldsZero) {
    TwoBlocks s;
    cVector3 const t(0.4, 0.0, 0.0);
    s.trajectory.frames = {s.moved(0, t), s.moved(0, t * -0.5)};
    s.engine.projectTrajectory(&s.trajectory, s.positions);
    // Mode 0 translates block 0 along x with a unit linear vector: the coefficient of a frame is its block
    // coordinate divided by sqrt(M), the shift itself scaled by 1/sqrt(F). Mode 1 has no block motion.
    s.engine.blockLinearVelocities = {{cVector3(1, 0, 0), cVector3(0.0)}, {cVector3(0.0), cVector3(0.0)}};
    s.engine.blockAngularVelocities = {{cVector3(0.0), cVector3(0.0)}, {cVector3(0.0), cVector3(0.0)}};
    double range[2] = {7.0, 7.0};
    s.engine.computeMinMaxAmplitudes(&s.trajectory, 0, range);
    EXPECT_NEAR(range[0], -0.2 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(range[1], 0.4 / std::sqrt(2.0), 1e-12);
    s.engine.computeMinMaxAmplitudes(&s.trajectory, 1, range);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_EQ(range[1], 0.0);
    // Frames on one side only: the range still starts at 0.
    s.engine.projectedFrames.pop_back();
    s.engine.computeMinMaxAmplitudes(&s.trajectory, 0, range);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_NEAR(range[1], 0.4 / std::sqrt(2.0), 1e-12);
}

TEST(TrajectoryProjection, ComponentsOnlyWhereTheFramesVary) {
    // Three frames about their average span two directions of twelve: two components, whatever was asked for;
    // the third variance the solver sees is rounding noise around 0 and gives no component (and no NaN).
    TwoBlocks s;
    s.trajectory.frames = {s.moved(0, cVector3(0.3, 0.1, 0.0)), s.moved(1, cVector3(0.0, 0.2, 0.4)),
                           s.moved(0, cVector3(0.0))};
    cTrajectory& trajectory = s.trajectory;
    std::vector<std::array<double, 3>> average(8, {0.0, 0.0, 0.0});
    for (auto const& frame : trajectory.frames)
        for (size_t i = 0; i < 8; ++i) {
            average[i][0] += frame[i].x / 3.0;
            average[i][1] += frame[i].y / 3.0;
            average[i][2] += frame[i].z / 3.0;
        }
    s.engine.projectTrajectory(&trajectory, average);
    s.engine.performNMA();
    ASSERT_EQ(s.engine.frequencies.n_elem, 2u);
    EXPECT_EQ(s.engine.nModes, 2);
    arma::mat frames(12, 3);
    for (size_t f = 0; f < 3; ++f) frames.col(f) = s.engine.projectedFrames[f];
    arma::vec const dense = arma::sort(arma::eig_sym(frames * frames.t()), "descend");
    for (size_t m = 0; m < 2; ++m) {
        EXPECT_GT(s.engine.frequencies[m], 0.0);
        EXPECT_NEAR(s.engine.frequencies[m], dense[m], 1e-10 * dense[0]);
    }
    EXPECT_TRUE(s.engine.modes.is_finite());
    // Frames that all lie on the reference: nothing varies, no component.
    NormalModeEngine still(5u);
    still.system = s.engine.system;
    still.buildRTBProlongationMatrix(s.positions, s.masses, s.blocks, nullptr);
    trajectory.frames = {s.moved(0, cVector3(0.0)), s.moved(1, cVector3(0.0))};
    still.projectTrajectory(&trajectory, s.positions);
    still.performNMA();
    EXPECT_EQ(still.frequencies.n_elem, 0u);
    EXPECT_EQ(still.nModes, 0);
}
