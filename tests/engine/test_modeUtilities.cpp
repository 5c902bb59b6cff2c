// Mode utility functions: thermal amplitudes and random deformations against hand computations, and the mode
// trajectories' frame numbering and coordinates (linear along mode columns, nonlinear by block screws).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "atomBuilder.h"
#include "modeUtilities.h"

namespace {

struct Frame {
    int number = 0;
    std::vector<cVector3> atoms;
};

struct Trajectory {
    int model = -1;
    int endModel = -1;
    std::vector<Frame> frames;
};

// Splits the printed text into per-mode trajectories; every line must be a MODEL, ENDMDL or atom line.
std::vector<Trajectory> parse(std::string const& text) {
    std::vector<Trajectory> modes;
    std::istringstream in(text);
    std::string line;
    bool inFrame = false;
    while (std::getline(in, line)) {
        if (line.rfind("MODEL ", 0) == 0) {
            int const n = std::stoi(line.substr(6));
            EXPECT_EQ(line, "MODEL " + std::to_string(n));
            // A MODEL line inside an open trajectory starts a frame; otherwise it opens the next trajectory.
            if (!modes.empty() && modes.back().endModel < 0 && !inFrame) {
                modes.back().frames.push_back({n, {}});
                inFrame = true;
            } else {
                modes.push_back({n, -1, {}});
            }
        } else if (line.rfind("ENDMDL ", 0) == 0) {
            int const n = std::stoi(line.substr(7));
            EXPECT_EQ(line, "ENDMDL " + std::to_string(n));
            if (inFrame) {
                EXPECT_EQ(n, modes.back().frames.back().number);
                inFrame = false;
            } else {
                modes.back().endModel = n;
            }
        } else {
            EXPECT_EQ(line.rfind("ATOM  ", 0), 0u) << line;
            EXPECT_TRUE(inFrame) << line;
            if (!inFrame) continue;
            modes.back().frames.back().atoms.emplace_back(std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                                                          std::stod(line.substr(46, 8)));
        }
    }
    return modes;
}

std::vector<cPDBAtom> structure(std::vector<cVector3> const& points) {
    std::vector<cPDBAtom> atoms;
    // Residue numbers from 1, indices from 0.
    for (cVector3 const& p : points) {
        int const k = static_cast<int>(atoms.size());
        atoms.push_back(makeAtom({"CA", "ALA", k + 1, 'A', ' ', ' ', "C", 1.7f}, p, k));
    }
    return atoms;
}

double frameScale(int i) {
    return std::sin(2.0 * M_PI * i / 99.0 - M_PI);
}

void expectNear(cVector3 const& got, cVector3 const& expected, char const* what, int frame, size_t atom) {
    // coordinates are printed with three decimals
    EXPECT_NEAR(got.x, expected.x, 6e-4) << what << " frame " << frame << " atom " << atom;
    EXPECT_NEAR(got.y, expected.y, 6e-4) << what << " frame " << frame << " atom " << atom;
    EXPECT_NEAR(got.z, expected.z, 6e-4) << what << " frame " << frame << " atom " << atom;
}

}  // namespace

TEST(ModeUtilities, ThermalAmplitudes) {
    NormalModeEngine e1(3u), e2(3u);
    e1.nModes = 3;
    e1.temperature = 273.0;
    e1.frequencies = {1.0, 4.0, 0.5};
    e2.temperature = 300.0;
    e2.frequencies = {2.0, 1.0, 0.5};
    double const k = 0.0083144621;
    std::vector<double> const a = getEngineAmplitude(e1, e2);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_DOUBLE_EQ(a[0], std::sqrt(2 * k * 273.0 / 1.0));  // e1 larger
    EXPECT_DOUBLE_EQ(a[1], std::sqrt(2 * k * 300.0 / 1.0));  // e2 larger
    EXPECT_DOUBLE_EQ(a[2], std::sqrt(2 * k * 300.0 / 0.5));
    // Only the modes both engines have a frequency for.
    e2.frequencies = {2.0};
    EXPECT_EQ(getEngineAmplitude(e1, e2).size(), 1u);
    e1.nModes = 0;
    EXPECT_TRUE(getEngineAmplitude(e1, e1).empty());
}

TEST(ModeUtilities, RandomDeformations) {
    NormalModeEngine e(4u);
    e.nModes = 4;
    e.frequencies = {1.0, 2.0, 5.0, 10.0};
    std::srand(99);
    arma::vec v(4);
    for (double& x : v) x = 2.0 * std::rand() / 2147483647.0 - 1.0;
    std::srand(99);
    arma::vec const a = gererateRandomDeformations(e, 9.0);
    ASSERT_EQ(a.n_elem, 4u);
    v *= 3.0 / arma::norm(v);
    double energy = 0.0;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(a[i], v[i] / std::sqrt(e.frequencies[i]), 1e-12);
        energy += e.frequencies[i] * a[i] * a[i];
    }
    EXPECT_NEAR(energy, 9.0, 1e-12);  // sum f_i a_i^2 is the target
    // Modes without a frequency are left out.
    e.frequencies = {1.0, 2.0};
    EXPECT_EQ(gererateRandomDeformations(e, 1.0).n_elem, 2u);
    e.nModes = 0;
    EXPECT_EQ(gererateRandomDeformations(e, 1.0).n_elem, 0u);
}

TEST(ModeUtilities, LinearTrajectoriesNumberingAndCoordinates) {
    std::vector<cPDBAtom> const atoms = structure({cVector3(1, 2, 3), cVector3(-1, 0, 4), cVector3(9, 9, 9)});
    NormalModeEngine e(2u);
    e.nModes = 2;
    e.modes = arma::mat(9, 2, arma::fill::zeros);
    e.modes(0, 0) = 1.0;  // mode 0: atom 0 along x, atom 1 along -z
    e.modes(5, 0) = -1.0;
    e.modes(4, 1) = 2.0;  // mode 1: atom 1 along y
    std::vector<double> const amplitudes = {3.0, 0.5};
    std::ostringstream out;
    printAtomPositions(amplitudes, static_cast<NormalModeEngine const&>(e), 2, 2, atoms, 0.0, out);
    auto const modes = parse(out.str());
    ASSERT_EQ(modes.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(modes[j].model, 100 * j);
        EXPECT_EQ(modes[j].endModel, 100 * j);
        ASSERT_EQ(modes[j].frames.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            Frame const& f = modes[j].frames[i];
            EXPECT_EQ(f.number, 100 * j + i + 1);
            ASSERT_EQ(f.atoms.size(), 2u);  // the first A atoms only
            double const s = frameScale(i) * amplitudes[j];
            cVector3 const a0 = j == 0 ? cVector3(1 + s, 2, 3) : cVector3(1, 2, 3);
            cVector3 const a1 = j == 0 ? cVector3(-1, 0, 4 - s) : cVector3(-1, 2 * s, 4);
            expectNear(f.atoms[0], a0, "linear", f.number, 0);
            expectNear(f.atoms[1], a1, "linear", f.number, 1);
        }
    }
    // First and last frames are the input (one full sine period); the peak is near frame 74.
    EXPECT_EQ(modes[0].frames[0].atoms[0], cVector3(1, 2, 3));
    EXPECT_EQ(modes[0].frames[99].atoms[0], cVector3(1, 2, 3));
    EXPECT_GT(modes[0].frames[74].atoms[0].x, 3.99);

    // Counts beyond the inputs are cut to what every input covers; none writes nothing.
    struct Case {
        int atoms, modes;
        std::vector<double> amplitudes;
        size_t trajectories, atomsPerFrame;
    };
    for (Case const& c : std::vector<Case>{{5, 7, {1.0, 1.0}, 2, 3},
                                           {2, 2, {1.0}, 1, 2},
                                           {2, 0, {1.0, 1.0}, 0, 0},
                                           {2, -1, {1.0, 1.0}, 0, 0},
                                           {0, 1, {1.0}, 1, 0}}) {
        std::ostringstream o;
        printAtomPositions(c.amplitudes, static_cast<NormalModeEngine const&>(e), c.atoms, c.modes, atoms, 0.0, o);
        auto const t = parse(o.str());
        ASSERT_EQ(t.size(), c.trajectories) << c.atoms << " " << c.modes;
        if (!t.empty()) {
            EXPECT_EQ(t.back().frames.back().atoms.size(), c.atomsPerFrame);
        }
    }
}

TEST(ModeUtilities, NonlinearTrajectoriesMoveBlocksOnTheirScrews) {
    // Atoms 0, 1 in block 0 (centre at the origin), atom 2 in block 1, atom 3 in no block (set aside).
    std::vector<cPDBAtom> const atoms =
        structure({cVector3(1, 0, 0), cVector3(0, 2, 1), cVector3(5, 5, 5), cVector3(-3, -3, -3)});
    NormalModeEngine e(2u);
    e.nModes = 2;
    e.loadCAlphaId2AtomId({0, 0, 1, -1});
    e.blockCentres = {{0, 0, 0}, {5, 5, 5}};
    double const quarter = M_PI / 2.0;
    // Mode 0: block 0 turns about z through its centre by a quarter turn per unit amplitude, block 1 slides along x.
    // Mode 1: block 0 slides along z, block 1 stays.
    e.blockAngularVelocities = {{cVector3(0, 0, quarter), cVector3(0, 0, 0)}, {cVector3(0, 0, 0), cVector3(0, 0, 0)}};
    e.blockLinearVelocities = {{cVector3(0, 0, 0), cVector3(0, 0, 2)}, {cVector3(1, 0, 0), cVector3(0, 0, 0)}};
    std::vector<double> const amplitudes = {1.0, 0.5};
    std::ostringstream out;
    printAtomPositions(amplitudes, e, 4, 2, atoms, 0.0, out);
    auto const modes = parse(out.str());
    ASSERT_EQ(modes.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(modes[j].model, 100 * j);
        EXPECT_EQ(modes[j].endModel, 100 * j);
        ASSERT_EQ(modes[j].frames.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            Frame const& f = modes[j].frames[i];
            EXPECT_EQ(f.number, 100 * j + i + 1);
            ASSERT_EQ(f.atoms.size(), 4u);
            double const s = frameScale(i) * amplitudes[j];
            std::vector<cVector3> expected(4);
            if (j == 0) {
                double const t = s * quarter;
                expected = {cVector3(std::cos(t), std::sin(t), 0), cVector3(-2 * std::sin(t), 2 * std::cos(t), 1),
                            cVector3(5 + s, 5, 5), cVector3(-3, -3, -3)};
            } else {
                expected = {cVector3(1, 0, 2 * s), cVector3(0, 2, 1 + 2 * s), cVector3(5, 5, 5), cVector3(-3, -3, -3)};
            }
            for (size_t k = 0; k < 4; ++k) expectNear(f.atoms[k], expected[k], "nonlinear", f.number, k);
        }
    }
    // More modes asked for than the engine or the amplitudes hold: only those that exist.
    std::ostringstream o;
    printAtomPositions({1.0}, e, 4, 5, atoms, 0.0, o);
    EXPECT_EQ(parse(o.str()).size(), 1u);
    std::ostringstream none;
    printAtomPositions(amplitudes, e, 4, 0, atoms, 0.0, none);
    EXPECT_EQ(none.str(), "");
}
