// Tests of the trajectory: superposition of frames onto the first, average structure, covariance and listings.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "atomBuilder.h"
#include "cInfo.h"
#include "cTrajectory.h"
#include "freshProcessTest.h"
#include "outputCapture.h"
#include "runErrorTest.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

using Frame = std::vector<cVector3>;

// A trajectory over N atoms with weights; the coordinate vector has two more entries than there are atoms.
struct Rig {
    // Builds a one-frame trajectory. The frame passed in becomes frame 0, the one the others are
    // fitted to, and tests push further frames before calling the trajectory. An empty weight list
    // stands for a weight of 1.0 on each atom.
    explicit Rig(Frame const& first, std::vector<double> weights = {}) : info(65), trajectory(&info) {
        // Silences the log output by default; the covariance test turns it back on to read the
        // printed lines.
        info.quiet = true;
        int const n = static_cast<int>(first.size());
        masses = weights.empty() ? std::vector<double>(n, 1.0) : weights;
        // The 7.0 filling marks entries that have not been written. With n atoms, entries n and n
        // + 1 must still hold it after an average is stored, which shows a write past the last
        // atom.
        positions.assign(n + 2, {7.0, 7.0, 7.0});
        for (int i = 0; i < n; ++i)
            atoms.push_back(makeAtom({"CA", "ALA", i + 1, 'A', ' ', ' ', "C", 1.7f}, first[i], i));
        // The trajectory gets raw pointers to this object's own members, so a Rig must stay where
        // it was built: in a copy these pointers would still lead to the source object.
        trajectory.atoms = &atoms;
        trajectory.masses = &masses;
        trajectory.positions = &positions;
        trajectory.nAtoms = n;
        trajectory.frames.push_back(first);
    }
    // Declared before the trajectory because members are initialised in declaration order and the
    // trajectory's constructor takes the address of this one.
    cInfo info;
    cTrajectory trajectory;
    std::vector<cPDBAtom> atoms;
    std::vector<double> masses;
    std::vector<std::array<double, 3>> positions;
};

// Turns about the origin first and shifts afterwards, p' = R p + t. The inverse is therefore R^T
// p' - R^T t, which is what the expected rotations and translations in the tests are built from.
Frame moved(Frame const& f, cMatrix33 const& R, cVector3 const& t) {
    Frame out;
    for (auto const& p : f) out.push_back(R * p + t);
    return out;
}

// Largest distance between atoms of equal index. The loop runs over a, so b must be at least as
// long; two empty frames give 0.
double maxDistance(Frame const& a, Frame const& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, (a[i] - b[i]).norm());
    return d;
}

// Largest absolute difference of the nine elements, so a bound on the result holds for each
// element separately.
double maxDifference(cMatrix33 const& a, cMatrix33 const& b) {
    double d = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.m[r][c] - b.m[r][c]));
    return d;
}

bool finite(cVector3 const& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The five points do not lie in one plane, so the best rotation onto them is unique and can be
// compared with the known one.
Frame const tetrahedron = {cVector3(0.0, 0.0, 0.0), cVector3(1.5, 0.0, 0.0), cVector3(0.0, 2.0, 0.0),
                           cVector3(0.3, 0.4, 1.0), cVector3(-1.0, 0.5, 0.7)};

}  // namespace

TEST(cTrajectory, OneFrameIsLeftAsItIs) {
    Rig s(tetrahedron);
    // The value 42.0 is a marker: with a single frame there is nothing to fit, and align must
    // leave the caller's variable unwritten.
    double rmsd = 42.0;
    s.trajectory.align(rmsd);
    EXPECT_EQ(rmsd, 42.0);
    EXPECT_EQ(s.trajectory.frames[0], tetrahedron);
    // The per-frame lists get one entry per frame even when no fit is done, so they can be indexed
    // by frame number.
    EXPECT_EQ(s.trajectory.frameRotations.size(), 1u);
    EXPECT_EQ(s.trajectory.frameTranslations.size(), 1u);

    s.trajectory.computeAvStructure();
    // Exact comparison is possible because the mean of one frame is a division by 1, which does
    // not round.
    EXPECT_EQ(s.trajectory.average, tetrahedron);
    for (std::size_t i = 0; i < tetrahedron.size(); ++i)
        EXPECT_EQ(s.positions[i], (std::array<double, 3>{tetrahedron[i].x, tetrahedron[i].y, tetrahedron[i].z}));
    EXPECT_EQ(s.positions[tetrahedron.size()], (std::array<double, 3>{7.0, 7.0, 7.0}));
}

TEST(cTrajectory, RotatedAndShiftedFramesSuperposeBack) {
    // Frame 1: a quarter turn about z and a shift by (1, 2, 3); frame 2: 2.0 rad about a skew axis, other weights.
    cMatrix33 quarter;
    quarter.fromAxisAngle(cVector3(0.0, 0.0, 1.0), M_PI / 2);
    cMatrix33 skew;
    // Normalised because the axis found by align has unit length and is compared with this vector
    // component by component.
    cVector3 const skewAxis = cVector3(1.0, -2.0, 0.5).normalizedVersion();
    skew.fromAxisAngle(skewAxis, 2.0);
    // The weights move the weighted centre, but both frames are exact rigid copies of the first,
    // so unit and unequal weights must recover the same motion.
    for (std::vector<double> weights : {std::vector<double>{}, std::vector<double>{1.0, 12.0, 14.0, 16.0, 3.0}}) {
        Rig s(tetrahedron, weights);
        s.trajectory.frames.push_back(moved(tetrahedron, quarter, cVector3(1.0, 2.0, 3.0)));
        s.trajectory.frames.push_back(moved(tetrahedron, skew, cVector3(-4.0, 0.5, 2.0)));
        // An RMSD cannot be negative, so -1 would reveal that align did not write its result.
        double rmsd = -1.0;
        s.trajectory.align(rmsd);
        EXPECT_NEAR(rmsd, 0.0, 1e-6);
        // The superposed coordinates replace the original ones in the frame itself.
        EXPECT_LT(maxDistance(s.trajectory.frames[1], tetrahedron), 1e-9);
        EXPECT_LT(maxDistance(s.trajectory.frames[2], tetrahedron), 1e-9);
        EXPECT_EQ(s.trajectory.frames[0], tetrahedron);

        auto const& t = s.trajectory;
        ASSERT_EQ(t.frameRotations.size(), 3u);
        // The inverse of a rotation is its transpose. Entry i turns frame i back onto frame 0, not
        // the other way round.
        EXPECT_LT(maxDifference(t.frameRotations[1], quarter.getTranspose()), 1e-9);
        EXPECT_LT(maxDifference(t.frameRotations[2], skew.getTranspose()), 1e-9);
        EXPECT_LT(maxDifference(t.frameRotations[0], cMatrix33()), 1e-300);  // entry 0 is left as created
        // R (p' - ...) + t undoes the motion: t = -R^T (1, 2, 3) for the quarter turn.
        EXPECT_LT((t.frameTranslations[1] - quarter.getTranspose() * cVector3(-1.0, -2.0, -3.0)).norm(), 1e-9);
        // The shift was (-4, 0.5, 2), hence the negated vector. For the quarter turn above the
        // expected translation is (-2, 1, -3): the atom at the origin moved to (1, 2, 3), R^T
        // takes that to (2, -1, 3), and the translation brings it back to 0.
        EXPECT_LT((t.frameTranslations[2] - skew.getTranspose() * cVector3(4.0, -0.5, -2.0)).norm(), 1e-9);

        // The last frame superposed: the inverse of the skew turn, as an axis and an angle in [0, 2 pi).
        EXPECT_LT(maxDifference(t.rotation, skew.getTranspose()), 1e-9);
        EXPECT_LT((t.translation - t.frameTranslations[2]).norm(), 1e-15);
        EXPECT_NEAR(t.axis.norm(), 1.0, 1e-12);
        EXPECT_GE(t.angle, 0.0);
        EXPECT_LT(t.angle, 2 * M_PI);
        // Rebuilding the matrix from axis and angle checks that the two belong together, whichever
        // sign the axis has.
        cMatrix33 fromAxis;
        fromAxis.fromAxisAngle(t.axis, t.angle);
        EXPECT_LT(maxDifference(fromAxis, skew.getTranspose()), 1e-9);
        // One rotation has two descriptions. Undoing a turn of 2.0 about the skew axis is a turn
        // of 2 pi - 2.0 = 4.283 about the same axis or of 2.0 about the opposite one, and both are
        // accepted.
        bool const sameAxis = (t.axis - skewAxis).norm() < 1e-9 && std::abs(t.angle - (2 * M_PI - 2.0)) < 1e-9;
        bool const oppositeAxis = (t.axis + skewAxis).norm() < 1e-9 && std::abs(t.angle - 2.0) < 1e-9;
        EXPECT_TRUE(sameAxis || oppositeAxis) << t.angle;
    }
}

TEST(cTrajectory, QuarterTurnGivesTheInverseAxisAndAngle) {
    Rig s(tetrahedron);
    cMatrix33 quarter;
    quarter.fromAxisAngle(cVector3(0.0, 0.0, 1.0), M_PI / 2);
    s.trajectory.frames.push_back(moved(tetrahedron, quarter, cVector3(1.0, 2.0, 3.0)));
    double rmsd = -1.0;
    s.trajectory.align(rmsd);
    auto const& t = s.trajectory;
    // Undoing a quarter turn about z is three quarters of a turn about +z or one quarter about -z.
    // Axis and angle must match as a pair; a mix of the two would describe the original turn.
    bool const plusZ = (t.axis - cVector3(0.0, 0.0, 1.0)).norm() < 1e-9 && std::abs(t.angle - 3 * M_PI / 2) < 1e-9;
    bool const minusZ = (t.axis - cVector3(0.0, 0.0, -1.0)).norm() < 1e-9 && std::abs(t.angle - M_PI / 2) < 1e-9;
    EXPECT_TRUE(plusZ || minusZ) << t.axis << " " << t.angle;
}

TEST(cTrajectory, RmsdIsThatOfTheSuperposedFrames) {
    // A rotated frame with noise: after the fit the RMSD reported equals the RMSD of the rewritten coordinates.
    Frame noisy = moved(tetrahedron, cMatrix33(0, 0, 1, 1, 0, 0, 0, 1, 0), cVector3(3.0, -1.0, 0.5));
    double const noise[5][3] = {{0.1, 0, 0}, {0, -0.05, 0.02}, {0, 0, 0.08}, {-0.03, 0.04, 0}, {0.02, 0.02, -0.1}};
    // The noise is added after the motion and is not itself a rigid motion, so no fit can remove
    // it completely.
    for (int i = 0; i < 5; ++i) noisy[i] += cVector3(noise[i][0], noise[i][1], noise[i][2]);
    Rig s(tetrahedron);
    s.trajectory.frames.push_back(noisy);
    double rmsd = -1.0;
    s.trajectory.align(rmsd);
    double sum = 0.0;
    // Uses the coordinates align has rewritten. The weights are all 1, so the plain mean over the
    // five atoms is the right reference.
    for (int i = 0; i < 5; ++i) sum += (s.trajectory.frames[1][i] - tetrahedron[i]).norm2();
    EXPECT_NEAR(rmsd, std::sqrt(sum / 5), 1e-9);
    // Keeps the comparison above from passing with both values at zero.
    EXPECT_GT(rmsd, 0.01);
}

TEST(cTrajectory, UndeterminedRotationFallsBackToTheShiftBetweenCentres) {
    // Two points (rotation about their line undetermined), one point, and a frame collapsed to one place.
    struct Case {
        // Printed with a failed check, since all cases share the same assertions.
        char const* what;
        Frame first;
        Frame second;
    } const cases[] = {
        {"two points",
         {cVector3(0.0, 0.0, 0.0), cVector3(2.0, 0.0, 0.0)},
         {cVector3(5.0, 1.0, 1.0), cVector3(7.0, 1.0, 1.0)}},
        {"one point", {cVector3(1.0, 2.0, 3.0)}, {cVector3(-1.0, 0.0, 4.0)}},
        {"collapsed frame",
         {cVector3(0.0, 0.0, 0.0), cVector3(1.0, 0.0, 0.0), cVector3(0.0, 1.0, 0.0)},
         {cVector3(2.0, 2.0, 2.0), cVector3(2.0, 2.0, 2.0), cVector3(2.0, 2.0, 2.0)}},
        {"both frames collapsed",
         {cVector3(1.0, 1.0, 1.0), cVector3(1.0, 1.0, 1.0), cVector3(1.0, 1.0, 1.0)},
         {cVector3(2.0, 2.0, 2.0), cVector3(2.0, 2.0, 2.0), cVector3(2.0, 2.0, 2.0)}},
    };
    for (auto const& c : cases) {
        Rig s(c.first);
        s.trajectory.frames.push_back(c.second);
        double rmsd = -1.0;
        s.trajectory.align(rmsd);
        auto const& t = s.trajectory;
        // Plain means suffice as centres because the Rig gives unit weights here. For the two
        // points they are (1, 0, 0) and (6, 1, 1), so the expected shift is (-5, -1, -1).
        cVector3 c0(0.0), c1(0.0);
        for (auto const& p : c.first) c0 += p / static_cast<double>(c.first.size());
        for (auto const& p : c.second) c1 += p / static_cast<double>(c.second.size());
        // Zero cannot be demanded: the collapsed frame lands on the centre (1/3, 1/3, 0) of the
        // first one and keeps an RMSD of 2/3.
        EXPECT_TRUE(std::isfinite(rmsd)) << c.what;
        EXPECT_LT(maxDifference(t.frameRotations[1], cMatrix33::identity()), 1e-9) << c.what;
        EXPECT_LT((t.frameTranslations[1] - (c0 - c1)).norm(), 1e-9) << c.what;
        for (std::size_t i = 0; i < c.second.size(); ++i)
            EXPECT_LT((t.frames[1][i] - (c.second[i] + c0 - c1)).norm(), 1e-9) << c.what;
        // The identity has no axis of its own, so whatever is reported must at least be finite
        // and, with its angle, rebuild the identity.
        EXPECT_TRUE(finite(t.axis)) << c.what;
        EXPECT_TRUE(std::isfinite(t.angle)) << c.what;
        cMatrix33 fromAxis;
        fromAxis.fromAxisAngle(t.axis, t.angle);
        EXPECT_LT(maxDifference(fromAxis, cMatrix33::identity()), 1e-9) << c.what;
    }
}

TEST(cTrajectory, IdenticalFramesGiveTheIdentityWithoutNaN) {
    Rig s(tetrahedron);
    s.trajectory.frames.push_back(tetrahedron);
    double rmsd = -1.0;
    s.trajectory.align(rmsd);
    EXPECT_NEAR(rmsd, 0.0, 1e-6);
    EXPECT_LT(maxDistance(s.trajectory.frames[1], tetrahedron), 1e-9);
    EXPECT_TRUE(finite(s.trajectory.axis));
    // An angle just above 0 and one just below 2 pi both mean no rotation. Adding pi before the
    // remainder maps both close to pi, so the jump at 2 pi does not matter.
    EXPECT_NEAR(std::fmod(s.trajectory.angle + M_PI, 2 * M_PI), M_PI, 1e-6);
}

TEST(cTrajectory, FramesShorterThanTheAtomCountAreRefused) {
    Rig s(tetrahedron);
    // Four positions against an atom count of five: reading all atoms would run past the end of
    // this frame.
    s.trajectory.frames.push_back(Frame(tetrahedron.begin(), tetrahedron.end() - 1));
    double rmsd = 0.0;
    EXPECT_THROW(s.trajectory.align(rmsd), std::length_error);
    EXPECT_THROW(s.trajectory.computeAvStructure(), std::length_error);
}

TEST(cTrajectory, AverageStructure) {
    Frame const a = {cVector3(0.0, 0.0, 0.0), cVector3(1.0, 2.0, 3.0)};
    Frame const b = {cVector3(2.0, 4.0, -2.0), cVector3(1.0, 0.0, 3.0)};
    Frame const c = {cVector3(1.0, -1.0, 5.0), cVector3(4.0, 1.0, 0.0)};
    Rig s(a);
    s.trajectory.frames.push_back(b);
    s.trajectory.frames.push_back(c);
    s.trajectory.computeAvStructure();
    // For atom 0, x is (0 + 2 + 1) / 3, y is (0 + 4 - 1) / 3 and z is (0 - 2 + 5) / 3, each 1.
    // Atom 1 gives 6 / 3, 3 / 3 and 6 / 3.
    Frame const expected = {cVector3(1.0, 1.0, 1.0), cVector3(2.0, 1.0, 2.0)};
    EXPECT_LT(maxDistance(s.trajectory.average, expected), 1e-15);
    EXPECT_EQ(s.positions[0], (std::array<double, 3>{1.0, 1.0, 1.0}));
    EXPECT_EQ(s.positions[1], (std::array<double, 3>{2.0, 1.0, 2.0}));
    EXPECT_EQ(s.positions.size(), 4u);
    EXPECT_EQ(s.positions[2], (std::array<double, 3>{7.0, 7.0, 7.0}));
    // A second call gives the same values.
    s.positions[0] = {0.0, 0.0, 0.0};
    // The sums must start from zero on each call; adding to the earlier average would change the
    // result.
    s.trajectory.computeAvStructure();
    EXPECT_LT(maxDistance(s.trajectory.average, expected), 1e-15);
    EXPECT_EQ(s.positions[0], (std::array<double, 3>{1.0, 1.0, 1.0}));
}

TEST(cTrajectory, NoFrameGivesNaNAverageWithoutReadingFrames) {
    Rig s(tetrahedron);
    // The atom count stays at five, so loops over atoms still run while there is no frame to read.
    s.trajectory.frames.clear();
    double rmsd = 3.0;
    s.trajectory.align(rmsd);
    EXPECT_EQ(rmsd, 3.0);
    s.trajectory.computeAvStructure();
    // The average is sized by the atom count, not by the frames; the size is asserted before the
    // elements are checked.
    ASSERT_EQ(s.trajectory.average.size(), tetrahedron.size());
    for (std::size_t i = 0; i < tetrahedron.size(); ++i)
        for (double v : s.positions[i]) EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(s.positions[tetrahedron.size()], (std::array<double, 3>{7.0, 7.0, 7.0}));
}

TEST(cTrajectory, CovarianceOfTwoHandMadeFrames) {
    // Atom 0 at (+-1, 0, 0), atom 1 at (0, 1 -+ 1, 0); weights 1 and 4. Sum of d d^T over the frames:
    // (0x, 0x) = 2, (1y, 1y) = 2, (0x, 1y) = -2; weighted by sqrt(w_j w_k) / 2.
    Rig s({cVector3(1.0, 0.0, 0.0), cVector3(0.0, 0.0, 0.0)}, {1.0, 4.0});
    // The means are (0, 0, 0) and (0, 1, 0). The frames are used as given, without a fit, which
    // would alter these hand-made displacements.
    s.trajectory.frames.push_back({cVector3(-1.0, 0.0, 0.0), cVector3(0.0, 2.0, 0.0)});
    s.info.quiet = false;
    std::string const printed = captureStdout([&] {
        s.trajectory.computeAvStructure();
        s.trajectory.computeCovarianceMatrix();
    });
    ASSERT_TRUE(s.trajectory.covariance);
    arma::mat const& C = *s.trajectory.covariance;
    ASSERT_EQ(C.n_rows, 6u);
    ASSERT_EQ(C.n_cols, 6u);
    // Rows and columns run over x, y, z of atom 0 and then of atom 1, so 0x is index 0 and 1y is
    // index 4. The element (4, 4) is 4 * 2 / 2 = 4 and (0, 4) is sqrt(1 * 4) * -2 / 2 = -2.
    arma::mat expected(6, 6, arma::fill::zeros);
    expected(0, 0) = 1.0;
    expected(4, 4) = 4.0;
    expected(0, 4) = expected(4, 0) = -2.0;
    EXPECT_LT(arma::abs(C - expected).max(), 1e-14);

    // Memory 9 * 2^2 * 8 / 2^20 Mb; trace 4 before weighting; after it T = 5: sqrt(5 / 2) and sqrt(5).
    std::regex const lines[] = {
        std::regex("Memory Required for the Covariance Matrix\\.* : 0\\.000274658 Mb\n"),
        std::regex("Covariance Matrix Trace\\.* : 4 A\\^2\n"),
        std::regex("Std deviation\\.* : 1\\.58114 A\n"),
        std::regex("Covariance Matrix RMSD\\.* : 2\\.23607 A\n"),
    };
    for (auto const& line : lines) EXPECT_TRUE(std::regex_search(printed, line)) << printed;
    // The log text must hold the same characters as standard output.
    EXPECT_EQ(printed, s.info.logText);
}

TEST(cTrajectory, CovarianceNeedsTheAverage) {
    Rig s(tetrahedron);
    // The displacements are taken from the average, so computeAvStructure has to come first;
    // without it the call throws.
    EXPECT_THROW(s.trajectory.computeCovarianceMatrix(), std::logic_error);
}

TEST(cTrajectory, AverageListing) {
    Rig s({cVector3(1.0, 2.0, 3.0), cVector3(4.0, 5.0, 6.0)});
    s.trajectory.frames.push_back({cVector3(3.0, 2.0, 1.0), cVector3(0.0, 1.0, 2.0)});
    s.trajectory.computeAvStructure();
    // Works on copies, so the Rig's atoms keep the coordinates of frame 0. A listing that used
    // those stored positions instead of the average would differ from the expected text.
    cPDBAtom first = s.atoms[0];
    first.position = cVector3(2.0, 2.0, 2.0);
    cPDBAtom second = s.atoms[1];
    second.position = cVector3(2.0, 3.0, 4.0);
    EXPECT_EQ(captureStdout([&] { s.trajectory.printAvStructure(); }),
              first.listingLine() + "\n" + second.listingLine() + "\n");
}

// The matrix library may have started threads: the print check runs in a freshly started child.
class cTrajectoryPrint : public FreshProcessTest {};

TEST_F(cTrajectoryPrint, WritesAtMostFiveModelsThenEndsTheProcess) {
    Rig s({cVector3(1.0, 2.0, 3.0), cVector3(4.0, 5.0, 6.0)});
    // Makes seven frames in all, two more than are written.
    for (int f = 1; f < 7; ++f) s.trajectory.frames.push_back({cVector3(f, 0.0, 0.0), cVector3(0.0, f, 0.0)});
    std::string expected;
    for (int m = 1; m <= 5; ++m) {
        expected += "MODEL " + std::to_string(m) + "\n";
        for (int i = 0; i < 2; ++i) {
            cPDBAtom atom = s.atoms[i];
            // Models count from 1 and frames from 0, so model 1 shows frame 0.
            atom.position = s.trajectory.frames[m - 1][i];
            expected += atom.listingLine() + "\n";
        }
        expected += "ENDMDL " + std::to_string(m) + "\n";
    }
    int status = -1;
    // Leaving print is signalled by a run error, whose status is taken inside the capture so that
    // the text written before it is kept. Status 0 marks a normal end.
    std::string const printed = captureStdout([&] { status = thrownRunError([&] { s.trajectory.print(); }).status(); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, expected);
}
