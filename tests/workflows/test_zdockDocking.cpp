// The Zdock pose reader and the docking trajectory: the Rz Rx Rz rotation against a product of elementary rotations,
// the transforms file in both layouts (written here, ubiquitin as receptor and crambin as ligand), the partner swap,
// the grid wrap, the partner paths, and every frame of the docking trajectory against the pose transform worked
// here from the file's numbers.
#include <gtest/gtest.h>

#include <armadillo>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cZdockDocking.h"
#include "driverTestSupport.h"
#include "sharedData.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

arma::mat33 rz(double a) {
    return {{std::cos(a), -std::sin(a), 0.0}, {std::sin(a), std::cos(a), 0.0}, {0.0, 0.0, 1.0}};
}
arma::mat33 rx(double a) {
    return {{1.0, 0.0, 0.0}, {0.0, std::cos(a), -std::sin(a)}, {0.0, std::sin(a), std::cos(a)}};
}
arma::mat33 eulerZXZ(double a, double b, double c) {
    return rz(a) * rx(b) * rz(c);
}

arma::mat33 computed(double a, double b, double c) {
    double m[9];
    cZdockDocking::ComputeMatrix(a, b, c, m);
    arma::mat33 r;
    for (int k = 0; k < 9; ++k) r(static_cast<arma::uword>(k / 3), static_cast<arma::uword>(k % 3)) = m[k];
    return r;
}

// Parses a transforms text with a reader that logs nowhere.
struct Parsed {
    cZdockDocking reader{nullptr};
    bool ok = false;
    std::string error;
};

std::unique_ptr<Parsed> parse(std::string const& text) {
    auto p = std::make_unique<Parsed>();
    std::stringbuf buffer(text);
    p->ok = p->reader.parseTransforms(buffer, p->error);
    return p;
}

struct Pose {
    double angles[3];
    int grid[3];
    double score;
};

// A few poses, with translations on both sides of the grid's half.
std::vector<Pose> const kPoses = {
    {{0.3, 1.1, -0.4}, {3, 120, 7}, 12.5},   {{-2.0, 0.5, 2.9}, {125, 2, 64}, 11.25},
    {{1.0, 2.5, 0.1}, {10, 11, 118}, 10.0},  {{0.0, 0.2, 0.0}, {0, 0, 1}, 9.5},
    {{-0.7, 1.7, -2.2}, {127, 126, 5}, 8.0},
};

// The transforms text: old layout, or new with the receptor rotation and the switch number.
std::string transformsText(bool newLayout, int switchNumber, std::string const& receptor, std::string const& ligand,
                           std::vector<Pose> const& poses) {
    std::string t = newLayout ? "128\t1.2\t" + std::to_string(switchNumber) + "\n0.2 -0.3 0.9\n" : "128 1.2\n";
    t += "0.4 0.8 -1.3\n";
    t += receptor + " 30.5 28.25 15.0\n";
    t += ligand + " 8.75 10.0 -7.5\n";
    for (Pose const& p : poses) {
        char line[200];
        std::snprintf(line, sizeof line, "%.6f\t%.6f\t%.6f\t%d\t%d\t%d\t%.3f\n", p.angles[0], p.angles[1], p.angles[2],
                      p.grid[0], p.grid[1], p.grid[2], p.score);
        t += line;
    }
    return t;
}

// The pose transform worked from the file's numbers: x -> R x + t places the ligand; with the new layout in the
// receptor's initial frame.
void expectedTransform(Pose const& p, bool newLayout, arma::mat33& R, arma::vec3& t) {
    arma::vec3 const receptorCentre = {30.5, 28.25, 15.0}, ligandCentre = {8.75, 10.0, -7.5};
    arma::vec3 shift;
    for (int c = 0; c < 3; ++c) shift[c] = (p.grid[c] >= 64 ? p.grid[c] - 128 : p.grid[c]) * 1.2;
    R = eulerZXZ(p.angles[0], p.angles[1], p.angles[2]) * eulerZXZ(0.4, 0.8, -1.3);
    t = receptorCentre - shift - R * ligandCentre;
    if (newLayout) {
        arma::mat33 const back = eulerZXZ(0.2, -0.3, 0.9).t();
        R = back * R;
        t = back * t;
    }
}

double largestDifference(std::vector<cVector3> const& frame, arma::mat const& expected) {
    double worst = 0.0;
    for (size_t i = 0; i < frame.size(); ++i)
        worst = std::max({worst, std::fabs(frame[i].x - expected(0, i)), std::fabs(frame[i].y - expected(1, i)),
                          std::fabs(frame[i].z - expected(2, i))});
    return worst;
}

// The positions as the columns of a 3 x N matrix.
arma::mat pointMatrix(std::vector<cPDBAtom> const& atoms) {
    arma::mat m(3, atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i)
        m.col(i) = arma::vec3{atoms[i].position.x, atoms[i].position.y, atoms[i].position.z};
    return m;
}

}  // namespace

TEST(ZdockRotation, EulerZXZAgainstElementaryRotations) {
    double const angles[][3] = {
        {0.0, 0.0, 0.0}, {0.3, 1.1, -0.4}, {-2.0, 0.5, 2.9}, {3.1, 3.0, -3.1}, {1.0, -0.7, 0.2}};
    for (auto const& a : angles) {
        arma::mat33 const r = computed(a[0], a[1], a[2]);
        EXPECT_LT(arma::abs(r - eulerZXZ(a[0], a[1], a[2])).max(), 1e-14) << a[0] << " " << a[1] << " " << a[2];
        // The quaternion (x, y, z, w) of the same rotation.
        double q[4];
        cZdockDocking::ComputeQuaternion(a[0], a[1], a[2], q);
        double const x = q[0], y = q[1], z = q[2], w = q[3];
        arma::mat33 const fromQ = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                                   {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                                   {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
        EXPECT_NEAR(x * x + y * y + z * z + w * w, 1.0, 1e-14);
        EXPECT_LT(arma::abs(fromQ - r).max(), 1e-14);
    }
}

TEST(ZdockTransforms, LayoutsGridWrapAndStops) {
    // Old layout: two tokens on the first line; line breaks do not matter after it.
    auto old = parse("128 1.2\n0 0 0 rec.pdb 1 2 3\nlig.pdb\n4 5 6\n0 0 0 64 63 -1 5.5\n0.1 0.2 0.3 1 2 3 4.0\n");
    ASSERT_TRUE(old->ok) << old->error;
    EXPECT_FALSE(old->reader.newLayout);
    EXPECT_EQ(old->reader.receptorFileName, "rec.pdb");
    EXPECT_EQ(old->reader.ligandFileName, "lig.pdb");
    ASSERT_EQ(old->reader.poses.size(), 2u);
    EXPECT_NEAR(old->reader.poses[0].translation[0], -76.8, 1e-12);
    EXPECT_NEAR(old->reader.poses[0].translation[1], 75.6, 1e-12);
    EXPECT_NEAR(old->reader.poses[0].translation[2], -1.2, 1e-12);
    EXPECT_EQ(old->reader.poses[1].index, 2);
    EXPECT_EQ(old->reader.poses[1].score, 4.0);
    EXPECT_EQ(old->reader.poseStopLine, 0);

    // An odd grid: the half is 63 in whole numbers.
    auto odd = parse("127 1.2\n0 0 0\nr 0 0 0\nl 0 0 0\n0 0 0 63 62 0 1\n");
    ASSERT_TRUE(odd->ok);
    EXPECT_NEAR(odd->reader.poses[0].translation[0], -76.8, 1e-12);
    EXPECT_NEAR(odd->reader.poses[0].translation[1], 74.4, 1e-12);

    // New layout with the switch; a truncated last line ends the poses where it stands.
    auto fresh = parse("128 1.2 1\n0.1 0.2 0.3\n0 0 0\nr 0 0 0\nl 0 0 0\n1 1 1 1 1 1 1\n1 1 1 1 1\n");
    ASSERT_TRUE(fresh->ok);
    EXPECT_TRUE(fresh->reader.newLayout);
    EXPECT_EQ(fresh->reader.switchNumber, 1);
    EXPECT_EQ(fresh->reader.receptorRotation[2], 0.3);
    EXPECT_EQ(fresh->reader.poses.size(), 1u);
    EXPECT_EQ(fresh->reader.poseStopLine, 7);

    // Poses stop at a line that is not seven numbers, and at an overlong line.
    auto word = parse("128 1.2\n0 0 0\nr 0 0 0\nl 0 0 0\n1 1 1 1 1 1 1\n1 1 x 1 1 1 1\n2 2 2 2 2 2 2\n");
    EXPECT_EQ(word->reader.poses.size(), 1u);
    EXPECT_EQ(word->reader.poseStopLine, 6);
    auto longLine = parse("128 1.2\n0 0 0\nr 0 0 0\nl 0 0 0\n1 1 1 1 1 1 1\n" +
                          std::string(cZdockDocking::maxLineLength + 10, '1') + "\n2 2 2 2 2 2 2\n");
    EXPECT_EQ(longLine->reader.poses.size(), 1u);
    EXPECT_EQ(longLine->reader.poseStopLine, 6);
    auto blankEnd = parse("128 1.2\n0 0 0\nr 0 0 0\nl 0 0 0\n1 1 1 1 1 1 1\n\n\n");
    EXPECT_EQ(blankEnd->reader.poses.size(), 1u);
    EXPECT_EQ(blankEnd->reader.poseStopLine, 0);

    // Headers that are neither layout.
    struct Bad {
        char const* text;
        char const* reason;
    };
    Bad const bad[] = {{"", "grid size"},
                       {"abc 1.2\n0 0 0\nr 0 0 0\nl 0 0 0\n", "grid size"},
                       {"0 1.2\n0 0 0\nr 0 0 0\nl 0 0 0\n", "grid size"},
                       {"128 -1\n0 0 0\nr 0 0 0\nl 0 0 0\n", "spacing"},
                       {"128 nan\n0 0 0\nr 0 0 0\nl 0 0 0\n", "spacing"},
                       {"128 1.2 x\n0 0 0\n0 0 0\nr 0 0 0\nl 0 0 0\n", "switch"},
                       {"128 1.2\n0 0\nr 0 0 0\nl 0 0 0\n", "ligand rotation"},
                       {"128 1.2\n0 0 0\nr 0 0 inf\nl 0 0 0\n", "receptor file name"},
                       {"128 1.2\n0 0 0\nr 0 0 0\nl 0 0\n", "ligand file name"},
                       {"128 1.2\n0 0 0\nr 1e308 0 0\nl 0 0 0\n", "receptor centre within 10000 A"},
                       {"128 1.2\n0 0 0\nr 0 0 0\nl 0 -10000 0\n", "ligand centre within 10000 A"}};
    for (Bad const& b : bad) {
        auto p = parse(b.text);
        EXPECT_FALSE(p->ok) << b.text;
        EXPECT_NE(p->error.find(b.reason), std::string::npos) << p->error;
    }
}

// Grid steps times the spacing can leave the doubles or every sensible scale: the poses end at the first whose
// translation is 10,000 A or more (inf included), where before the docking trajectory became inf and NaN.
TEST(ZdockTransforms, PosesEndAtATranslationBeyondTheCoordinateColumns) {
    auto far = parse(readFile(std::string(VELK_TEST_DATA) + "/zdock_far_translation.out"));
    ASSERT_TRUE(far->ok) << far->error;
    ASSERT_EQ(far->reader.poses.size(), 1u);
    EXPECT_NEAR(far->reader.poses[0].translation[2], 3 * 1.2, 1e-12);
    EXPECT_EQ(far->reader.poseStopLine, 6);
    EXPECT_TRUE(far->reader.poseTranslationTooLarge);

    struct Case {
        char const* header;  // grid size and spacing
        char const* pose;
        std::size_t poses;
    };
    // Steps at or past half of the 64-point grid wrap: (steps - 64) x spacing.
    Case const cases[] = {{"64 1e300", "0 0 0 1e10 1 1 1", 0},   // 1e310: infinite
                          {"64 1e300", "0 0 0 1 1 1 1", 0},      // 1e300
                          {"64 0.5", "0 0 0 20064 1 1 1", 0},    // 10,000 A exactly
                          {"64 0.5", "0 0 0 1 -20000 1 1", 0},   // -10,000 A
                          {"64 0.5", "0 0 0 20062 1 1 1", 1},    // 9,999 A
                          {"64 0.5", "0 0 0 1 -19998 1 1", 1}};  // -9,999 A
    for (Case const& c : cases) {
        auto p = parse(std::string(c.header) + "\n0 0 0\nr 0 0 0\nl 0 0 0\n" + c.pose + "\n");
        ASSERT_TRUE(p->ok) << p->error;
        EXPECT_EQ(p->reader.poses.size(), c.poses) << c.header << " / " << c.pose;
        EXPECT_EQ(p->reader.poseTranslationTooLarge, c.poses == 0) << c.header << " / " << c.pose;
        EXPECT_EQ(p->reader.poseStopLine, c.poses == 0 ? 5 : 0);
    }
}

TEST(ZdockTransforms, PartnerPaths) {
    struct Case {
        char const* transforms;
        char const* name;
        char const* expected;
    };
    Case const cases[] = {{"zdock.out", "rec.pdb", "rec.pdb"},
                          {"runs/a/zdock.out", "rec.pdb", "runs/a/rec.pdb"},
                          {"/data/zdock.out", "sub/lig.pdb", "/data/sub/lig.pdb"},
                          {"/data/zdock.out", "/elsewhere/lig.pdb", "/elsewhere/lig.pdb"},
                          {"zdock.out", "/elsewhere/lig.pdb", "/elsewhere/lig.pdb"},
                          {"a\\b/zdock.out", "rec.pdb", "a\\b/rec.pdb"},
                          {"a/b\\zdock.out", "rec.pdb", "a/b/rec.pdb"},
                          {"C:\\runs\\zdock.out", "lig.pdb", "C:\\runs/lig.pdb"}};
    for (Case const& c : cases) EXPECT_EQ(cZdockDocking::partnerPath(c.transforms, c.name), c.expected) << c.transforms;
}

TEST(ZdockTransforms, DockingTrajectoryInEachLayout) {
    TempDirectory dir("zdock");
    // Relative partner names, read from the transforms file's directory.
    copyFile(fixturePath("1ubi.pdb"), dir.file("1ubi.pdb"));
    copyFile(fixturePath("1ejg.pdb"), dir.file("1ejg.pdb"));
    struct Case {
        bool newLayout;
        int switchNumber;
        bool absolute;
    };
    for (Case const c : {Case{false, 0, false}, Case{true, 0, true}, Case{true, 1, false}}) {
        std::string const receptor = c.absolute ? fixturePath("1ubi.pdb") : "1ubi.pdb";
        std::string const ligand = c.absolute ? fixturePath("1ejg.pdb") : "1ejg.pdb";
        std::string const path =
            writeFile(dir.file("zdock.out"), transformsText(c.newLayout, c.switchNumber, receptor, ligand, kPoses));
        Driver d;
        cZdockDocking reader(d.vlk->info.get());
        reader.readTransforms(path);
        bool const swapped = c.switchNumber == 1;
        EXPECT_NE(d.log().find(c.newLayout ? "New Zdock format" : "Old Zdock format"), std::string::npos);
        EXPECT_NE(d.log().find(swapped ? "Ligand is fixed" : "Receptor is fixed"), std::string::npos);
        EXPECT_NE(d.log().find("Total number of Zdock poses"), std::string::npos);
        ASSERT_EQ(reader.configurations.size(), kPoses.size());
        // The partner that moves: crambin, or with the switch ubiquitin (the file named first). Crambin has 637
        // atoms without its later alternate locations and their hydrogens (tests/data/reader_counts.py).
        std::vector<cPDBAtom> const& moving = reader.ligand.atoms;
        EXPECT_EQ(moving.size(), swapped ? 602u : 637u);
        EXPECT_EQ(reader.receptor.atoms.size(), swapped ? 637u : 602u);

        arma::mat const x = pointMatrix(moving);
        arma::vec w(moving.size());
        for (size_t i = 0; i < moving.size(); ++i) w[i] = moving[i].mass;
        std::vector<arma::mat> expectedFrames;
        for (size_t k = 0; k < kPoses.size(); ++k) {
            arma::mat33 R;
            arma::vec3 t;
            expectedTransform(kPoses[k], c.newLayout, R, t);
            // With the switch the transform is inverted: the ligand stays, the receptor moves.
            arma::mat const y =
                swapped ? arma::mat(R.t() * (x.each_col() - t)) : arma::mat((R * x).eval().each_col() + t);
            expectedFrames.push_back(y);
            arma::rowvec const d2 = arma::sum(arma::square(y - x), 0);
            EXPECT_NEAR(reader.configurations[k].rmsd, std::sqrt(arma::dot(d2.t(), w) / arma::accu(w)), 1e-6);
            EXPECT_EQ(reader.configurations[k].index, static_cast<int>(k) + 1);
            EXPECT_EQ(reader.configurations[k].score, kPoses[k].score);
        }

        int const frames = d.vlk->readDockingTrajectory(&reader);
        ASSERT_EQ(frames, 5);
        cTrajectory const& traj = *d.vlk->trajectory;
        // Frame 0 is the partner as read; frames 1.. the poses after the first.
        EXPECT_LT(largestDifference(traj.frames[0], x), 1e-12);
        for (size_t k = 1; k < 5; ++k) EXPECT_LT(largestDifference(traj.frames[k], expectedFrames[k]), 1e-9) << k;
        EXPECT_EQ(d.params.nModes, 6u);
        EXPECT_TRUE(std::all_of(d.vlk->blockIds.begin(), d.vlk->blockIds.end(), [](int b) { return b == 0; }));
        EXPECT_TRUE(std::all_of(d.vlk->masses.begin(), d.vlk->masses.end(), [](double m) { return m == 1.0; }));
    }
}

TEST(ZdockTransforms, IdentityPoseAndFrameLimit) {
    TempDirectory dir("zdock");
    // No initial rotation, centres 2.4 A apart along x, the pose translating by those two grid steps: the identity.
    std::string const text = "64 1.2\n0 0 0\n" + fixturePath("1ubi.pdb") + " 11.15 10 -7.5\n" +
                             fixturePath("1ejg.pdb") + " 8.75 10 -7.5\n0 0 0 2 0 0 1\n0 0 0 2 0 0 2\n0.5 0 0 2 0 0 3\n";
    std::string const path = writeFile(dir.file("identity.out"), text);
    for (int limit : {1, 2, 100}) {
        Driver d;
        d.params.maxFrames = limit;
        cZdockDocking reader(d.vlk->info.get());
        reader.readTransforms(path);
        ASSERT_EQ(reader.configurations.size(), 3u);
        EXPECT_LT(reader.configurations[0].rmsd, 1e-6);
        EXPECT_GT(reader.configurations[2].rmsd, 1.0);
        EXPECT_EQ(d.vlk->readDockingTrajectory(&reader), std::min(limit, 3));
        EXPECT_EQ(d.log().find("Frames after the limit left out") != std::string::npos, limit < 3) << limit;
    }
}
