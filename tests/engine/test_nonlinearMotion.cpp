// Block motion along modes: hand-worked screws, rigidity, agreement with the linear modes for small amplitudes,
// the composed motion and its state.
#include <gtest/gtest.h>

#include <cmath>

#include "NormalModeEngine.h"
#include "engineTestSupport.h"
#include "sharedData.h"

namespace {

struct Solved {
    std::vector<cPDBAtom> atoms;
    std::shared_ptr<System> system;
    std::unique_ptr<NormalModeEngine> engine;
};

// Ubiquitin, one block per residue, ten modes; the block lists are built as the driver does.
Solved const& ubiquitin() {
    static Solved s = [] {
        Solved r;
        r.atoms = readAtoms(fixturePath("1ubi.pdb"));
        auto net = networkOf(r.atoms);
        std::vector<int> const ids = residueBlocks(r.atoms);
        r.system = std::make_shared<System>(*net.list, massesOf(r.atoms), 0.001, nullptr, nullptr);
        r.engine = std::make_unique<NormalModeEngine>(r.system, positionsOf(r.atoms), massesOf(r.atoms), ids, 10, 300.0,
                                                      nullptr);
        r.engine->loadCAlphaId2AtomId(ids);
        return r;
    }();
    return s;
}

// One atom per listed position, at the given points.

// A hand-made engine of one block (atoms 0 and 1; atom 2 in no block) with one mode: angular w, linear v,
// centre c.
std::unique_ptr<NormalModeEngine> oneBlock(cVector3 w, cVector3 v, std::array<double, 3> c = {0.0, 0.0, 0.0}) {
    auto e = std::make_unique<NormalModeEngine>(1u);
    e->blockAtoms = {{0, 1}};
    e->blockCentres = {c};
    e->blockAngularVelocities = {{w}};
    e->blockLinearVelocities = {{v}};
    return e;
}

double distance(cVector3 const& a, cVector3 const& b) {
    return (a - b).norm();
}

void expectNear(cVector3 const& a, cVector3 const& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// w = z, v = x, centre 0: the axis is parallel to z through (0, 1, 0); the atom at the origin goes to
// (sin a, 1 - cos a, 0); a slide along the axis (v with a z part) adds a along z. Angles beyond a full turn
// give the same point as the angle reduced by hand.
TEST(NonlinearMotion, HandWorkedScrew) {
    struct Case {
        double amplitude;
        cVector3 v;
        cVector3 expected;
    };
    double const pi = M_PI;
    Case const cases[] = {
        {pi / 2, cVector3(1, 0, 0), cVector3(1, 1, 0)},          {pi, cVector3(1, 0, 0), cVector3(0, 2, 0)},
        {-pi / 2, cVector3(1, 0, 0), cVector3(-1, 1, 0)},        {pi, cVector3(1, 0, 1), cVector3(0, 2, pi)},
        {2 * pi + pi / 2, cVector3(1, 0, 0), cVector3(1, 1, 0)}, {4 * pi + pi, cVector3(1, 0, 0), cVector3(0, 2, 0)},
    };
    for (Case const& c : cases) {
        auto e = oneBlock(cVector3(0, 0, 1), c.v);
        auto const in = atomsAt({cVector3(0, 0, 0), cVector3(0, 1, 0), cVector3(5, 5, 5)});
        std::vector<cPDBAtom> out = in;
        e->applyNonLinearTransformation(0, c.amplitude, out, in);
        SCOPED_TRACE(c.amplitude);
        expectNear(out[0].position, c.expected, 1e-12);
        // The atom on the axis only slides.
        expectNear(out[1].position, cVector3(0, 1, c.v.z * c.amplitude), 1e-12);
        // No block lists atom 2.
        EXPECT_EQ(out[2].position, in[2].position);

        // The point-array form agrees and writes the unlisted atom's input position.
        std::vector<cVector3> points;
        e->applyNonLinearTransformation(0, c.amplitude, points, in);
        ASSERT_EQ(points.size(), 3u);
        expectNear(points[0], c.expected, 1e-12);
        EXPECT_EQ(points[2], in[2].position);
    }
}

TEST(NonlinearMotion, VanishingAmplitudeOrRotationTranslatesOrCopies) {
    auto const in = atomsAt({cVector3(1, 2, 3), cVector3(-1, 0, 2), cVector3(4, 4, 4)});
    // Zero (and sub-threshold) amplitude: exact copy, whatever the block vectors.
    for (double a : {0.0, 1e-12, -5e-12}) {
        auto e = oneBlock(cVector3(0, 0, 1), cVector3(1, 0, 0));
        std::vector<cPDBAtom> out = atomsAt({cVector3(), cVector3(), cVector3()});
        e->applyNonLinearTransformation(0, a, out, in);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(out[i].position, in[i].position);
        std::vector<cVector3> points;
        e->applySpiralTransformation({a}, points, in);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(points[i], in[i].position);
    }
    // No angular part: a rigid translation by amplitude times v, in every form.
    auto e = oneBlock(cVector3(0, 0, 0), cVector3(1, -2, 0.5));
    std::vector<cPDBAtom> out = in;
    e->applyNonLinearTransformation(0, 3.0, out, in);
    expectNear(out[0].position, in[0].position + cVector3(3, -6, 1.5), 1e-14);
    expectNear(out[1].position, in[1].position + cVector3(3, -6, 1.5), 1e-14);
    out = in;
    e->applyNonLinearTransformation(std::vector<double>{3.0}, out, in);
    expectNear(out[0].position, in[0].position + cVector3(3, -6, 1.5), 1e-14);
    std::vector<cVector3> points;
    e->applySpiralTransformation({3.0}, points, in);
    expectNear(points[1], in[1].position + cVector3(3, -6, 1.5), 1e-14);
    EXPECT_EQ(points[2], in[2].position);
}

// Indices, modes and amplitude vectors beyond the block data are ignored, never read.
TEST(NonlinearMotion, NothingIsReadPastTheBlockData) {
    auto e = oneBlock(cVector3(0, 0, 1), cVector3(1, 0, 0));
    e->blockAtoms = {{0, 1, 7, -3}};
    auto const in = atomsAt({cVector3(0, 0, 0), cVector3(0, 1, 0)});
    std::vector<cPDBAtom> out = in;
    e->applyNonLinearTransformation(5, 1.0, out, in);  // a mode the block does not hold
    EXPECT_EQ(out[0].position, in[0].position);
    e->applyNonLinearTransformation(0, M_PI, out, in);
    expectNear(out[0].position, cVector3(0, 2, 0), 1e-12);
    e->applyNonLinearTransformation(std::vector<double>{M_PI, 1.0, 2.0}, out, in);
    expectNear(out[0].position, cVector3(0, 2, 0), 1e-12);
    std::vector<cVector3> points;
    e->applySpiralTransformation({M_PI, 1.0, 2.0}, points, in);
    ASSERT_EQ(points.size(), 2u);
    expectNear(points[0], cVector3(0, 2, 0), 1e-12);
}

TEST(NonlinearMotion, ExactCentreVariantPutsTheCentreOnItsLinearDisplacement) {
    cVector3 const w(0.3, -0.2, 0.9), v(1.0, 2.0, -0.5);
    std::array<double, 3> const c = {1.0, -1.0, 2.0};
    // The block's only atom sits at the centre.
    auto const in = atomsAt({cVector3(c[0], c[1], c[2]), cVector3(3, 3, 3)});
    for (double a : {0.5, 2.0, 7.5, -4.0}) {
        auto e = oneBlock(w, v, c);
        e->blockAtoms = {{0}};
        std::vector<cVector3> points;
        e->applyLargeNonLinearTransformation(0, a, points, in);
        expectNear(points[0], in[0].position + v * a, 1e-10);
        std::vector<cPDBAtom> out = in;
        e->applyLargeNonLinearTransformation(std::vector<double>{a}, out, in);
        expectNear(out[0].position, in[0].position + v * a, 1e-10);
    }
}

TEST(NonlinearMotion, BlocksMoveRigidlyAndSmallAmplitudesFollowTheLinearMode) {
    Solved const& s = ubiquitin();
    NormalModeEngine const& e = *s.engine;
    std::vector<int> const ids = residueBlocks(s.atoms);
    for (int mode : {0, 4, 9}) {
        // Large amplitude: distances inside every block unchanged.
        std::vector<cPDBAtom> out = s.atoms;
        e.applyNonLinearTransformation(mode, 40.0, out, s.atoms);
        double worst = 0.0, moved = 0.0;
        for (size_t i = 0; i < s.atoms.size(); ++i) {
            moved = std::max(moved, distance(out[i].position, s.atoms[i].position));
            for (size_t j = i + 1; j < s.atoms.size() && ids[j] == ids[i]; ++j)
                worst = std::max(worst, std::fabs(distance(out[i].position, out[j].position) -
                                                  distance(s.atoms[i].position, s.atoms[j].position)));
        }
        EXPECT_GT(moved, 1.0);
        EXPECT_LT(worst, 1e-10);

        // Small amplitudes: the deviation from the linear displacement shrinks with the square of the amplitude.
        auto deviation = [&](double a) {
            std::vector<cPDBAtom> moved = s.atoms;
            e.applyNonLinearTransformation(mode, a, moved, s.atoms);
            double d = 0.0;
            for (size_t i = 0; i < s.atoms.size(); ++i) {
                cVector3 const linear(e.modes(3 * i, mode), e.modes(3 * i + 1, mode), e.modes(3 * i + 2, mode));
                d = std::max(d, distance(moved[i].position, s.atoms[i].position + linear * a));
            }
            return d;
        };
        double const d1 = deviation(1e-2), d2 = deviation(2e-2);
        EXPECT_LT(d1, 1e-3);
        EXPECT_NEAR(d2 / d1, 4.0, 0.1);
    }
}

TEST(NonlinearMotion, NegatedAmplitudeUndoesTheMotionAndOneModeCombinationsAgree) {
    Solved const& s = ubiquitin();
    NormalModeEngine const& e = *s.engine;
    std::vector<cPDBAtom> there = s.atoms, back = s.atoms;
    e.applyNonLinearTransformation(2, 25.0, there, s.atoms);
    e.applyNonLinearTransformation(2, -25.0, back, there);
    for (size_t i = 0; i < s.atoms.size(); ++i) expectNear(back[i].position, s.atoms[i].position, 1e-9);

    // A combination with one non-zero amplitude is the one-mode motion, whatever its sign.
    for (double a : {25.0, -25.0}) {
        std::vector<cPDBAtom> one = s.atoms, several = s.atoms;
        e.applyNonLinearTransformation(2, a, one, s.atoms);
        e.applyNonLinearTransformation(std::vector<double>{0.0, 0.0, a, 0.0}, several, s.atoms);
        for (size_t i = 0; i < s.atoms.size(); ++i) expectNear(several[i].position, one[i].position, 1e-10);
    }

    // Two modes at once: the block vectors are summed, so a small combined motion is the sum of the linear ones.
    std::vector<cPDBAtom> both = s.atoms;
    e.applyNonLinearTransformation(std::vector<double>{1e-3, 0.0, -2e-3}, both, s.atoms);
    for (size_t i = 0; i < s.atoms.size(); ++i) {
        cVector3 const linear(1e-3 * e.modes(3 * i, 0) - 2e-3 * e.modes(3 * i, 2),
                              1e-3 * e.modes(3 * i + 1, 0) - 2e-3 * e.modes(3 * i + 1, 2),
                              1e-3 * e.modes(3 * i + 2, 0) - 2e-3 * e.modes(3 * i + 2, 2));
        expectNear(both[i].position, s.atoms[i].position + linear, 1e-5);
    }
}

TEST(NonlinearMotion, ComposedMotionLeavesTheEngineUnchangedAndCarriesItsState) {
    Solved const& s = ubiquitin();
    NormalModeEngine const& e = *s.engine;
    BlockMotion const before = e.blockMotion();

    // One mode: the composed motion is the one-mode screw.
    std::vector<cVector3> spiral;
    std::vector<cPDBAtom> one = s.atoms;
    e.applySpiralTransformation({0.0, 15.0}, spiral, s.atoms);
    e.applyNonLinearTransformation(1, 15.0, one, s.atoms);
    for (size_t i = 0; i < s.atoms.size(); ++i) expectNear(spiral[i], one[i].position, 1e-10);

    // The engine-state form never changes the engine: a repeated call gives the same structure.
    std::vector<double> const amplitudes = {10.0, -8.0, 0.0, 6.0};
    std::vector<cVector3> first, second;
    e.applySpiralTransformation(amplitudes, first, s.atoms);
    e.applySpiralTransformation(amplitudes, second, s.atoms);
    for (size_t i = 0; i < s.atoms.size(); ++i) EXPECT_EQ(first[i], second[i]);
    BlockMotion const after = e.blockMotion();
    EXPECT_EQ(after.centres, before.centres);
    EXPECT_EQ(after.angular, before.angular);
    EXPECT_EQ(after.linear, before.linear);

    // A carried state: the first call agrees with the stateless one and moves the centres with the blocks.
    BlockMotion state = e.blockMotion();
    std::vector<cVector3> carried;
    e.applySpiralTransformation(amplitudes, carried, s.atoms, state);
    for (size_t i = 0; i < s.atoms.size(); ++i) EXPECT_EQ(carried[i], first[i]);
    std::vector<int> const ids = residueBlocks(s.atoms);
    for (size_t b = 0; b < state.centres.size(); ++b) {
        // The centre of a block moved with it: the mass-weighted mean of its moved atoms.
        cVector3 sum(0, 0, 0);
        double mass = 0.0;
        for (size_t i = 0; i < s.atoms.size(); ++i)
            if (ids[i] == static_cast<int>(b)) {
                sum += carried[i] * s.atoms[i].mass;
                mass += s.atoms[i].mass;
            }
        expectNear(cVector3(state.centres[b][0], state.centres[b][1], state.centres[b][2]), sum / mass, 1e-9);
    }
    // The skipped mode (amplitude exactly 0) keeps its vectors; the applied ones turned.
    EXPECT_EQ(state.angular[5][2], before.angular[5][2]);
    EXPECT_NE(state.angular[5][0], before.angular[5][0]);
    // The same call again from the carried state moves the structure differently.
    std::vector<cVector3> again;
    e.applySpiralTransformation(amplitudes, again, s.atoms, state);
    double difference = 0.0;
    for (size_t i = 0; i < s.atoms.size(); ++i) difference = std::max(difference, distance(again[i], first[i]));
    EXPECT_GT(difference, 1e-3);
}

TEST(NonlinearMotion, ComposedMotionUpdatesABlockWithoutAtoms) {
    auto e = oneBlock(cVector3(0, 0, 1), cVector3(1, 0, 0));
    e->blockAtoms = {{}};
    BlockMotion state = e->blockMotion();
    auto const in = atomsAt({cVector3(0, 0, 0)});
    std::vector<cVector3> out;
    e->applySpiralTransformation({M_PI}, out, in, state);
    EXPECT_EQ(out[0], in[0].position);
    // The centre turned half way about the axis through (0, 1, 0); the vectors turned by pi about z.
    EXPECT_NEAR(state.centres[0][1], 2.0, 1e-12);
    expectNear(state.linear[0][0], cVector3(-1, 0, 0), 1e-12);
}

// The fitted variant recovers each block's screw from the Cartesian displacement alone.
TEST(NonlinearMotion, FittedVariantReproducesTheBlockScrew) {
    Solved const& s = ubiquitin();
    NormalModeEngine const& e = *s.engine;
    arma::vec amplitudes(10, arma::fill::zeros);
    amplitudes[3] = 20.0;
    std::vector<cPDBAtom> fitted, screw = s.atoms;
    e.applyNonLinearTransformation(amplitudes, fitted, s.atoms);
    e.applyNonLinearTransformation(3, 20.0, screw, s.atoms);
    ASSERT_EQ(fitted.size(), s.atoms.size());
    double worst = 0.0, moved = 0.0;
    for (size_t i = 0; i < s.atoms.size(); ++i) {
        worst = std::max(worst, distance(fitted[i].position, screw[i].position));
        moved = std::max(moved, distance(screw[i].position, s.atoms[i].position));
    }
    EXPECT_GT(moved, 1.0);
    EXPECT_LT(worst, 1e-3);

    arma::vec const u = e.getDisplacement(amplitudes);
    EXPECT_NEAR(arma::norm(u - 20.0 * e.modes.col(3)), 0.0, 1e-12);
}
