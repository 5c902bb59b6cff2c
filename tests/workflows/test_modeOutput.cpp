// Output steps of the driver: amplitude profiles, the linear and nonlinear mode trajectories, the file choice
// of each option, the mode text files and the collectivity report, checked against the engine's modes and
// against the formulas worked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "cBondedTerms.h"
#include "driverTestSupport.h"
#include "sharedData.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Ubiquitin read, its network built and its modes solved; options are set by `setup` before reading.
std::unique_ptr<Driver> solvedUbiquitin(std::string const& mask, std::function<void(cParameters&)> const& setup = {}) {
    auto d = std::make_unique<Driver>();
    d->params.outputMask = mask;
    if (setup) setup(d->params);
    d->vlk->readPDB(d->vlk->molecule, fixturePath("1ubi.pdb"));
    d->vlk->constructHessian();
    d->vlk->doNMA();
    return d;
}

cVector3 modeRows(NormalModeEngine const& e, size_t atom, int mode) {
    return cVector3(e.modes(3 * atom, mode), e.modes(3 * atom + 1, mode), e.modes(3 * atom + 2, mode));
}

// Largest coordinate difference between a file frame and positions.
double largestDifference(std::vector<FileAtom> const& frame, std::vector<cVector3> const& positions) {
    double worst = 0.0;
    for (size_t j = 0; j < frame.size() && j < positions.size(); ++j)
        worst = std::max({worst, std::fabs(frame[j].x - positions[j].x), std::fabs(frame[j].y - positions[j].y),
                          std::fabs(frame[j].z - positions[j].z)});
    return worst;
}

std::vector<cVector3> inputPositions(cVLK const& vlk) {
    std::vector<cVector3> p;
    for (cPDBAtom const& a : vlk.molecule.atoms) p.push_back(a.position);
    return p;
}

// An item line of the run log up to its value: the name, dots to column 65, " : ".
std::string logItem(std::string const& name) {
    return name + std::string(65 - name.size(), '.') + " : ";
}

// Printed coordinates carry three decimals: half a unit of the last place, plus rounding of the input.
constexpr double kPrinted = 5.1e-4;

}  // namespace

TEST(AmplitudeProfile, ValuesOfEachShape) {
    struct Case {
        char const* what;
        bool reference;
        bool ramp;
        double amplitude;
        std::vector<double> expected;  // frames 0..9 of ten
    };
    std::vector<Case> const cases = {
        {"periodic",
         false,
         false,
         1.0,
         {0, -0.587785, -0.951057, -0.951057, -0.587785, 0, 0.587785, 0.951057, 0.951057, 0.587785}},
        {"ramp", false, true, 3.0, {-1, -7.0 / 9, -5.0 / 9, -3.0 / 9, -1.0 / 9, 1.0 / 9, 3.0 / 9, 5.0 / 9, 7.0 / 9, 1}},
        {"periodic toward a reference",
         true,
         false,
         1.0,
         {0, 0.116978, 0.413176, 0.75, 0.969846, 0.969846, 0.75, 0.413176, 0.116978, 0}},
        {"ramp toward a reference",
         true,
         true,
         1.0,
         {0, 1.0 / 9, 2.0 / 9, 3.0 / 9, 4.0 / 9, 5.0 / 9, 6.0 / 9, 7.0 / 9, 8.0 / 9, 1}},
        {"ramp toward a reference, doubled",
         true,
         true,
         2.0,
         {-0.5, -0.5 + 2.0 / 9, -0.5 + 4.0 / 9, -0.5 + 6.0 / 9, -0.5 + 8.0 / 9, -0.5 + 10.0 / 9, -0.5 + 12.0 / 9,
          -0.5 + 14.0 / 9, -0.5 + 16.0 / 9, 1.5}},
    };
    for (Case const& c : cases) {
        Driver d;
        d.params.referenceFile = c.reference ? "ref.pdb" : "";
        d.params.equidistant = c.ramp;
        d.params.amplitude = c.amplitude;
        d.params.nSolutions = 10;
        for (int i = 0; i < 10; ++i)
            EXPECT_NEAR(d.vlk->getAmplitude(i, 10), c.expected[static_cast<size_t>(i)], 1e-6) << c.what << " " << i;
    }
    // Exact ends: both ends of the ramp, the first and last frames toward a reference.
    Driver d;
    d.params.equidistant = true;
    EXPECT_EQ(d.vlk->getAmplitude(0, 10), -1.0);
    EXPECT_EQ(d.vlk->getAmplitude(9, 10), 1.0);
    d.params.equidistant = false;
    d.params.referenceFile = "ref.pdb";
    EXPECT_EQ(d.vlk->getAmplitude(0, 10), 0.0);
    EXPECT_EQ(d.vlk->getAmplitude(9, 10), 0.0);

    // The range form maps -1 and +1 onto the ends of the range.
    Driver r;
    double const range[2] = {0.0, 10.0};
    r.params.equidistant = true;
    EXPECT_DOUBLE_EQ(r.vlk->getAmplitude(0, 10, range), 0.0);
    EXPECT_DOUBLE_EQ(r.vlk->getAmplitude(9, 10, range), 10.0);

    // A one-frame trajectory shows its first frame in every form, never a division by zero.
    for (bool reference : {false, true})
        for (bool ramp : {false, true}) {
            Driver one;
            one.params.referenceFile = reference ? "ref.pdb" : "";
            one.params.equidistant = ramp;
            one.params.nSolutions = 1;
            double const p = one.vlk->getAmplitude(0, 1);
            EXPECT_TRUE(std::isfinite(p));
            EXPECT_EQ(p, reference ? 0.0 : (ramp ? -1.0 : std::sin(-kPi)));
        }
}

TEST(ModeOutput, DefaultRunWritesOneNonlinearFilePerMode) {
    TempDirectory temp;
    std::string const dir = temp.path();
    auto d = solvedUbiquitin(dir + "/ubi");
    cVLK& vlk = *d->vlk;
    vlk.writeOtput();
    NormalModeEngine const& e = *vlk.engine;
    std::vector<cVector3> const input = inputPositions(vlk);
    size_t const n = input.size();
    double const scale = 20.0 * std::sqrt(static_cast<double>(n));

    EXPECT_NE(d->log().find(logItem("Using output mask for nonlinear modes") + dir + "/ubi_vlk_\n"), std::string::npos);
    EXPECT_FALSE(fileExists(dir + "/ubi_vlk_11.pdb"));
    EXPECT_FALSE(fileExists(dir + "/ubi_linear_1.pdb"));
    for (int k = 1; k <= 10; ++k) {
        TrajectoryFile const t = readTrajectoryFile(dir + "/ubi_vlk_" + std::to_string(k) + ".pdb");
        SCOPED_TRACE(k);
        ASSERT_TRUE(t.exists);
        ASSERT_EQ(t.header.size(), 5u);
        EXPECT_EQ(t.header[0].rfind("HEADER    VELK output, run on ", 0), 0u);
        EXPECT_EQ(t.header[1].rfind("REMARK    Command-line arguments: ", 0), 0u);
        char remark[64];
        std::snprintf(remark, sizeof remark, "REMARK Frequency[%d]=%g", k, e.frequencies[k - 1]);
        EXPECT_EQ(t.header[4], remark);
        EXPECT_EQ(t.modelNumbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(t.endNumbers, t.modelNumbers);
        EXPECT_TRUE(t.other.empty());
        // Ubiquitin is one chain: one TER record closes each frame, and END the file.
        for (auto const& ters : t.terLines) EXPECT_EQ(ters, (std::vector<std::string>{"TER     603      GLY A  76 "}));
        EXPECT_TRUE(t.endsWithEnd);
        EXPECT_EQ(t.endRecords, 1);
        ASSERT_EQ(t.frames.size(), 10u);
        for (auto const& frame : t.frames) ASSERT_EQ(frame.size(), n);
        // Frames 1 and 6 are the input structure.
        EXPECT_LT(largestDifference(t.frames[0], input), kPrinted);
        EXPECT_LT(largestDifference(t.frames[5], input), kPrinted);
        // Every frame is the engine's block motion with the profile value times 20 sqrt(N).
        for (int i = 0; i < 10; ++i) {
            std::vector<cPDBAtom> moved = vlk.molecule.atoms;
            e.applyNonLinearTransformation(k - 1, vlk.getAmplitude(i, 10) * scale, moved, vlk.molecule.atoms);
            std::vector<cVector3> expected;
            for (cPDBAtom const& a : moved) expected.push_back(a.position);
            EXPECT_LT(largestDifference(t.frames[static_cast<size_t>(i)], expected), kPrinted);
        }
        // Names, residues, occupancy and B-factors as read.
        for (size_t j = 0; j < n; ++j) {
            std::string const line = vlk.molecule.atoms[j].linePrefix();
            EXPECT_EQ(t.frames[3][j].head, line);
        }
    }

    // Blocks move rigidly: distances inside every residue are those of the input, to the printed precision.
    TrajectoryFile const t = readTrajectoryFile(dir + "/ubi_vlk_1.pdb");
    std::vector<int> const& blocks = vlk.atomBlockIds;
    double worst = 0.0, moved = 0.0;
    for (size_t i = 0; i < n; ++i) {
        moved = std::max(moved, (cVector3(t.frames[2][i].x, t.frames[2][i].y, t.frames[2][i].z) - input[i]).norm());
        for (size_t j = i + 1; j < n && blocks[j] == blocks[i]; ++j)
            worst =
                std::max(worst, std::fabs(fileDistance(t.frames[2][i], t.frames[2][j]) - (input[i] - input[j]).norm()));
    }
    EXPECT_GT(moved, 2.0);
    EXPECT_LT(worst, 2e-3);

    // The project's own reader takes the file back: the first model, and the others as trajectory frames.
    Driver back;
    EXPECT_EQ(back.vlk->readPDB(back.vlk->molecule, dir + "/ubi_vlk_1.pdb"), static_cast<int>(n));
    EXPECT_TRUE(back.params.isTrajectory);
}

TEST(ModeOutput, LinearTrajectoriesFollowTheModeOnStraightLines) {
    TempDirectory temp;
    std::string const dir = temp.path();
    auto d = solvedUbiquitin(dir + "/ubi", [](cParameters& p) {
        p.linear = true;
        p.amplitude = 0.5;
        p.nSolutions = 10;
    });
    cVLK& vlk = *d->vlk;
    vlk.writeOtput();
    NormalModeEngine const& e = *vlk.engine;
    std::vector<cVector3> const input = inputPositions(vlk);
    double const scale = 20.0 * std::sqrt(static_cast<double>(input.size())) * 0.5;
    EXPECT_NE(d->log().find(logItem("Using output mask for linear modes") + dir + "/ubi_linear_\n"), std::string::npos);
    for (int k : {1, 4, 10}) {
        TrajectoryFile const t = readTrajectoryFile(dir + "/ubi_linear_" + std::to_string(k) + ".pdb");
        ASSERT_EQ(t.frames.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            double const p = std::sin(2.0 * kPi * i / 10.0 - kPi);
            std::vector<cVector3> expected;
            for (size_t j = 0; j < input.size(); ++j)
                expected.push_back(input[j] + modeRows(e, j, k - 1) * (p * scale));
            EXPECT_LT(largestDifference(t.frames[static_cast<size_t>(i)], expected), kPrinted) << k << " " << i;
        }
    }
    // Both kinds are written in the same run.
    EXPECT_TRUE(fileExists(dir + "/ubi_vlk_10.pdb"));
}

TEST(ModeOutput, FrameCountAndTestCombinations) {
    // No frame: the header and the REMARK line only.
    TempDirectory temp;
    std::string const dir = temp.path();
    auto none = solvedUbiquitin(dir + "/none", [](cParameters& p) {
        p.nSolutions = 0;
        p.linear = true;
    });
    none->vlk->writeOtput();
    for (char const* name : {"/none_vlk_2.pdb", "/none_linear_2.pdb"}) {
        TrajectoryFile const t = readTrajectoryFile(dir + name);
        EXPECT_EQ(t.header.size(), 5u) << name;
        EXPECT_TRUE(t.frames.empty()) << name;
        EXPECT_EQ(t.header[4].rfind("REMARK Frequency[2]=", 0), 0u);
    }

    // --test: mode 4 minus mode 9 on straight lines, and a nonlinear file whose frames are all the same.
    auto test = solvedUbiquitin(dir + "/test", [](cParameters& p) {
        p.test = true;
        p.linear = true;
    });
    test->vlk->writeOtput();
    EXPECT_FALSE(fileExists(dir + "/test_vlk_1.pdb"));
    NormalModeEngine const& e = *test->vlk->engine;
    std::vector<cVector3> const input = inputPositions(*test->vlk);
    double const scale = 20.0 * std::sqrt(static_cast<double>(input.size()));
    TrajectoryFile const linear = readTrajectoryFile(dir + "/test_linear_test.pdb");
    ASSERT_EQ(linear.frames.size(), 10u);
    EXPECT_EQ(linear.header.size(), 4u);  // no REMARK of a mode
    std::vector<cVector3> expected;
    double const p = std::sin(2.0 * kPi * 3 / 10.0 - kPi);
    for (size_t j = 0; j < input.size(); ++j)
        expected.push_back(input[j] + (modeRows(e, j, 3) - modeRows(e, j, 8)) * (p * scale));
    EXPECT_LT(largestDifference(linear.frames[3], expected), kPrinted);

    TrajectoryFile const nonlinear = readTrajectoryFile(dir + "/test_vlk_test.pdb");
    ASSERT_EQ(nonlinear.frames.size(), 10u);
    EXPECT_EQ(nonlinear.header.size(), 4u);
    std::vector<cPDBAtom> moved = test->vlk->molecule.atoms;
    e.applyNonLinearTransformation(
        std::vector<double>{test->vlk->getAmplitude(5, 10), 0.0, test->vlk->getAmplitude(3, 10)}, moved,
        test->vlk->molecule.atoms);
    std::vector<cVector3> combined;
    for (cPDBAtom const& a : moved) combined.push_back(a.position);
    for (auto const& frame : nonlinear.frames) EXPECT_LT(largestDifference(frame, combined), kPrinted);
    EXPECT_GT(largestDifference(nonlinear.frames[0], input), 0.01);
}

// A structure with fewer modes than a combination needs, and options asking for more modes than were
// computed, write only what the modes cover.
TEST(ModeOutput, NoFileReadsPastTheModes) {
    TempDirectory temp;
    std::string const dir = temp.path();
    auto d = solvedUbiquitin(dir + "/few", [](cParameters& p) {
        p.nModes = 2;
        p.linear = true;
        p.test = true;
    });
    d->vlk->writeOtput();
    EXPECT_FALSE(fileExists(dir + "/few_linear_test.pdb"));
    EXPECT_FALSE(fileExists(dir + "/few_vlk_test.pdb"));
    EXPECT_NE(d->log().find("Warning: mode not computed, file not written"), std::string::npos);

    // The option record says 10 while the engine holds 3 modes (after --mode).
    auto m = solvedUbiquitin(dir + "/sel", [](cParameters& p) {
        p.allModes = false;
        p.usedModes = {3, 1, 40};
    });
    m->vlk->writeOtput();
    EXPECT_TRUE(fileExists(dir + "/sel_vlk_2.pdb"));
    EXPECT_FALSE(fileExists(dir + "/sel_vlk_3.pdb"));
    TrajectoryFile const t = readTrajectoryFile(dir + "/sel_vlk_1.pdb");
    char remark[64];
    std::snprintf(remark, sizeof remark, "REMARK Frequency[1]=%g", m->vlk->engine->frequencies[0]);
    EXPECT_EQ(t.header[4], remark);
    m->params.nModes = 25;  // a later change of the record cannot send a writer past the engine's modes
    m->vlk->writeModes();
    m->params.modesFormat = 2;
    m->vlk->writeRTBOutput();
    m->vlk->writeOtput();
    EXPECT_FALSE(fileExists(dir + "/sel_vlk_3.pdb"));
}

TEST(ModeOutput, UnwritableOutputIsReportedAndTheStepGoesOn) {
    auto d = solvedUbiquitin("/nonexistent-directory/ubi", [](cParameters& p) { p.linear = true; });
    d->vlk->writeOtput();
    size_t count = 0;
    for (size_t pos = 0; (pos = d->log().find("Error : cannot open for output", pos)) != std::string::npos; ++pos)
        ++count;
    EXPECT_EQ(count, 20u);
    EXPECT_NE(d->log().find("/nonexistent-directory/ubi_vlk_10.pdb"), std::string::npos);
}

TEST(ModeOutput, SetAsideAtomsStayInPlace) {
    // A water-free structure with one lone atom far from the protein, inserted after atom 10.
    std::ifstream in(fixturePath("1ubi.pdb"));
    std::string line, text;
    int atoms = 0;
    while (std::getline(in, line)) {
        text += line + "\n";
        if (line.rfind("ATOM", 0) == 0 && ++atoms == 10)
            text += "ATOM     11  CA  ALA X 999     100.000 100.000 100.000  1.00  0.00           C\n";
    }
    TempDirectory temp;
    std::string const dir = temp.path();
    std::ofstream(dir + "/lone.pdb") << text;
    auto d = std::make_unique<Driver>();
    d->params.outputMask = dir + "/lone";
    d->params.linear = true;
    d->params.modesFormat = 1;
    d->vlk->readPDB(d->vlk->molecule, dir + "/lone.pdb");
    d->vlk->constructHessian();
    d->vlk->doNMA();
    ASSERT_EQ(d->vlk->disconnectedAtoms.size(), 1u);
    d->vlk->writeOtput();
    d->vlk->writeModes();
    for (char const* name : {"/lone_vlk_1.pdb", "/lone_linear_1.pdb"}) {
        TrajectoryFile const t = readTrajectoryFile(dir + name);
        ASSERT_EQ(t.frames.size(), 10u);
        for (auto const& frame : t.frames) {
            EXPECT_EQ(frame[10].x, 100.0) << name;
            EXPECT_EQ(frame[10].z, 100.0) << name;
        }
        EXPECT_GT(fileDistance(t.frames[2][11], t.frames[0][11]), 0.01);
    }
    std::istringstream modes(readFile(dir + "/lone_linear_modes.txt"));
    std::getline(modes, line);
    for (int j = 0; j <= 10; ++j) std::getline(modes, line);
    EXPECT_EQ(line, "   0.00000E+00   0.00000E+00   0.00000E+00");
}

TEST(ModeFiles, AllAtomModesMatchTheEngine) {
    TempDirectory temp;
    std::string const dir = temp.path();
    auto d = solvedUbiquitin(dir + "/ubi", [](cParameters& p) { p.modesFormat = 1; });
    d->vlk->writeModes();
    NormalModeEngine const& e = *d->vlk->engine;
    size_t const n = d->vlk->molecule.atoms.size();
    std::istringstream in(readFile(dir + "/ubi_linear_modes.txt"));
    std::string line;
    for (int m = 0; m < 10; ++m) {
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_EQ(line.size(), 19u);
        EXPECT_EQ(std::atoi(line.substr(0, 5).c_str()), m + 7);
        EXPECT_NEAR(std::atof(line.substr(5).c_str()), e.frequencies[m], 1e-5 * e.frequencies[m]);
        for (size_t j = 0; j < n; ++j) {
            ASSERT_TRUE(std::getline(in, line));
            ASSERT_EQ(line.size(), 42u);
            for (int c = 0; c < 3; ++c) {
                double const v = e.modes(3 * j + c, m);
                EXPECT_NEAR(std::atof(line.substr(14 * c, 14).c_str()), v, 5e-6 * std::fabs(v) + 1e-300);
            }
        }
    }
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_NE(d->log().find("Using output filename for linear modes"), std::string::npos);

    // The head layout: 7 in five columns, the value in fourteen.
    char head[32];
    std::snprintf(head, sizeof head, "%5d%14.5E", 7, 0.0123457);
    EXPECT_STREQ(head, "    7   1.23457E-02");

    // No modes: the file exists and is empty.
    d->params.nModes = 0;
    d->vlk->writeModes();
    EXPECT_TRUE(fileExists(dir + "/ubi_linear_modes.txt"));
    EXPECT_EQ(readFile(dir + "/ubi_linear_modes.txt"), "");
}

TEST(ModeFiles, RigidBlockModesAndMapping) {
    TempDirectory temp;
    std::string const dir = temp.path();
    auto d = solvedUbiquitin(dir + "/ubi", [](cParameters& p) { p.modesFormat = 2; });
    d->vlk->writeRTBOutput();
    NormalModeEngine const& e = *d->vlk->engine;
    std::vector<int> const& ids = d->vlk->blockIds;
    std::istringstream mapping(readFile(dir + "/ubi_rtb-mapping.txt"));
    std::istringstream modes(readFile(dir + "/ubi_rtb.txt"));
    std::string line;
    int blocks = 0;
    while (std::getline(mapping, line)) {
        int const b = blocks++;
        EXPECT_EQ(std::atoi(line.substr(0, 10).c_str()), b);
        std::vector<int> listed;
        for (size_t pos = 20; pos + 10 <= line.size(); pos += 10)
            listed.push_back(std::atoi(line.substr(pos, 10).c_str()));
        EXPECT_EQ(std::atoi(line.substr(10, 10).c_str()), static_cast<int>(listed.size()));
        std::vector<int> expected;
        for (size_t j = 0; j < ids.size(); ++j)
            if (ids[j] == b) expected.push_back(static_cast<int>(j));
        EXPECT_EQ(listed, expected);

        ASSERT_TRUE(std::getline(modes, line));
        ASSERT_EQ(line.size(), 10u + 42u + 84u * 10u);
        EXPECT_EQ(std::atoi(line.substr(0, 10).c_str()), b);
        auto field = [&](size_t k) { return std::atof(line.substr(10 + 14 * k, 14).c_str()); };
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(field(c), e.blockCentres[b][c], 1e-5 * std::fabs(e.blockCentres[b][c]));
        for (size_t m = 0; m < 10; ++m) {
            cVector3 const w = e.blockAngularVelocities[b][m], v = e.blockLinearVelocities[b][m];
            double const expected6[6] = {w.x, w.y, w.z, v.x, v.y, v.z};
            for (int c = 0; c < 6; ++c)
                EXPECT_NEAR(field(3 + 6 * m + c), expected6[c], 5e-6 * std::fabs(expected6[c]) + 1e-300);
        }
    }
    EXPECT_EQ(blocks, 76);
    EXPECT_FALSE(std::getline(modes, line));
}

TEST(Collectivity, ModeCollectivitiesAndAtomFiles) {
    TempDirectory temp;
    std::string const dir = temp.path();
    auto d = solvedUbiquitin(dir + "/ubi");
    d->vlk->info->formatSet.insert(cInfo::JSON);
    d->vlk->doAnalysis();
    d->vlk->printCollectivity();
    NormalModeEngine const& e = *d->vlk->engine;
    std::vector<double> const& masses = d->vlk->atomMasses;
    size_t const n = masses.size();
    // exp(-sum p ln p) / N with p_j the share of |u_j|^2 / m_j, computed here.
    std::string const log = d->log();
    size_t analysis = log.find("NMA analysis");
    size_t report = log.find("=NMA collectivities=");
    ASSERT_NE(analysis, std::string::npos);
    ASSERT_NE(report, std::string::npos);
    for (int m = 0; m < 10; ++m) {
        std::vector<double> v(n);
        double sum = 0.0;
        for (size_t j = 0; j < n; ++j) {
            v[j] = modeRows(e, j, m).norm2() / masses[j];
            sum += v[j];
        }
        double entropy = 0.0;
        for (double x : v)
            if (x > 0.0) entropy -= (x / sum) * std::log(x / sum);
        double const expected = std::exp(entropy) / static_cast<double>(n);
        EXPECT_GT(expected, 0.0);
        EXPECT_LE(expected, 1.0);
        char label[16];
        std::snprintf(label, sizeof label, "[%2d]", m + 1);
        for (size_t from : {analysis, report}) {
            size_t const at = log.find(label, from);
            ASSERT_NE(at, std::string::npos);
            size_t const colon = log.find(" : ", at);
            EXPECT_NEAR(std::atof(log.c_str() + colon + 3), expected, 1e-5 * expected);
        }
    }
    EXPECT_NE(log.find("Atom collectivities written to"), std::string::npos);
    // One row and one column per residue; the normalised file's diagonal is 1.
    std::istringstream norm(readFile(dir + "/ubi_col-norm_1.txt"));
    std::string line;
    int rows = 0;
    while (std::getline(norm, line)) {
        ASSERT_EQ(line.size(), 76u * 12u);
        EXPECT_EQ(line.substr(12 * rows, 12), "    1.000000");
        ++rows;
    }
    EXPECT_EQ(rows, 76);
    EXPECT_TRUE(fileExists(dir + "/ubi_col_10.txt"));
    EXPECT_FALSE(fileExists(dir + "/ubi_col_11.txt"));
}

// The measuring forms write the same files and report the covalent geometry of the frames, sorted by RMSD
// and averaged two by two.
TEST(ModeOutput, MeasuringFormsReportTheGeometryOfTheFrames) {
    TempDirectory temp;
    std::string const dir = temp.path();
    auto d = solvedUbiquitin(dir + "/ubi", [](cParameters& p) { p.minimize = true; });
    cVLK& vlk = *d->vlk;
    ASSERT_FALSE(vlk.molecule.bonds.empty());
    cBondedTerms terms(&vlk.molecule.bonds, &vlk.molecule.angles);
    std::vector<sFrameGeometry> const linear = vlk.printAtomPositions(dir + "/measured_linear.pdb", 0, 10, terms);
    vlk.printAtomPositions(dir + "/plain_linear.pdb", 0, 10);
    TrajectoryFile const measured = readTrajectoryFile(dir + "/measured_linear.pdb");
    TrajectoryFile const plain = readTrajectoryFile(dir + "/plain_linear.pdb");
    ASSERT_EQ(measured.frames.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        for (size_t j = 0; j < measured.frames[i].size(); ++j) EXPECT_EQ(measured.frames[i][j].x, plain.frames[i][j].x);

    // RMSD of linear frame i: |p(i)| 20 sqrt(N) |mode| / sqrt(N); the ten values sorted and averaged in pairs.
    NormalModeEngine const& e = *vlk.engine;
    std::vector<double> rmsd;
    for (int i = 0; i < 10; ++i)
        rmsd.push_back(std::fabs(std::sin(2.0 * kPi * i / 10.0 - kPi)) * 20.0 * arma::norm(e.modes.col(0)));
    std::sort(rmsd.begin(), rmsd.end());
    ASSERT_EQ(linear.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(linear[k].rmsd, (rmsd[2 * k] + rmsd[2 * k + 1]) / 2.0, 1e-9);
    // The two frames equal to the input have no strain; the widest frames break bonds.
    EXPECT_NEAR(linear[0].bondEnergy, 0.0, 1e-12);
    EXPECT_NEAR(linear[0].angleEnergy, 0.0, 1e-12);
    EXPECT_EQ(linear[0].bondBreaks, 0);
    EXPECT_GT(linear[4].bondEnergy, linear[2].bondEnergy);

    // Nonlinear frames keep every block rigid, so they stretch bonds far less than straight lines.
    std::vector<cPDBAtom> working = vlk.molecule.atoms;
    std::vector<sFrameGeometry> const nonlinear =
        vlk.printAtomVLKPositions(dir + "/measured_vlk.pdb", 0, 10, working, terms);
    ASSERT_EQ(nonlinear.size(), 5u);
    EXPECT_EQ(nonlinear[0].bondEnergy, 0.0);
    EXPECT_LT(nonlinear[4].bondEnergy, 0.5 * linear[4].bondEnergy);
    for (size_t k = 1; k < 5; ++k) EXPECT_GE(nonlinear[k].rmsd, nonlinear[k - 1].rmsd);
    // No minimisation happens in them, whatever the option says.
    EXPECT_EQ(d->log().find("Current energy"), std::string::npos);
}
