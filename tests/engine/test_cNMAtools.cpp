// Collectivity tools: collectivities against hand-worked values, still atoms and mismatched sizes, fluctuations,
// and the layout and failures of the atom collectivity files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "NormalModeEngine.h"
#include "cInfo.h"
#include "cNMAtools.h"
#include "cPDBAtom.h"
#include "engineTestSupport.h"
#include "outputCapture.h"
#include "sharedData.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

// Rows of whitespace-separated numbers.
std::vector<std::vector<double>> numbersOf(std::string const& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        double v;
        while (fields >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// The mode matrix of atom displacements given per atom (one column per entry of the outer list).
arma::mat modeMatrix(std::vector<std::vector<cVector3>> const& columns) {
    arma::mat m(3 * columns.front().size(), columns.size());
    for (size_t c = 0; c < columns.size(); ++c)
        for (size_t j = 0; j < columns[c].size(); ++j) {
            m(3 * j, c) = columns[c][j].x;
            m(3 * j + 1, c) = columns[c][j].y;
            m(3 * j + 2, c) = columns[c][j].z;
        }
    return m;
}

}  // namespace

TEST(cNMAtools, DisplacementCollectivityHandWorked) {
    struct Case {
        char const* what;
        std::vector<cVector3> a;
        std::vector<cVector3> b;
        double expected;
    };
    cVector3 const o(0.0);
    std::vector<Case> const cases = {
        {"all atoms shifted alike",
         {o, cVector3(1, 2, 3), cVector3(-4, 0, 1)},
         {cVector3(0.5, -1, 2), cVector3(1.5, 1, 5), cVector3(-3.5, -1, 3)},
         1.0},
        {"one of four atoms moves", {o, o, o, o}, {o, cVector3(0, 3, 0), o, o}, 0.25},
        // squared displacements 2 : 1 : 1, shares 1/2, 1/4, 1/4: exp(1.5 ln 2) / 3 = 2 sqrt(2) / 3
        {"shares 1/2, 1/4, 1/4",
         {o, o, o},
         {cVector3(1, 1, 0), cVector3(0, 0, 1), cVector3(1, 0, 0)},
         2.0 * std::sqrt(2.0) / 3.0},
        // a still atom has a zero share: shares 1/2, 1/2, 0 give exp(ln 2) / 3
        {"one still atom", {o, o, o}, {cVector3(1, 0, 0), cVector3(0, 1, 0), o}, 2.0 / 3.0},
        {"nothing moves", {o, cVector3(1, 1, 1)}, {o, cVector3(1, 1, 1)}, 0.0},
        {"no atoms", {}, {}, 0.0},
        // the longer list contributes only the atoms both lists hold
        {"b longer than a", {o, o}, {cVector3(1, 0, 0), cVector3(0, 0, 1), cVector3(9, 9, 9)}, 1.0},
        {"b shorter than a", {o, o, cVector3(5, 5, 5)}, {cVector3(1, 0, 0), o}, 0.5},
    };
    for (Case const& c : cases) {
        auto a = atomsAt(c.a);
        auto b = atomsAt(c.b);
        double result = -1.0;
        cNMAtools::computeCollectivity(a, b, result);
        EXPECT_NEAR(result, c.expected, 1e-12) << c.what;
    }
}

TEST(cNMAtools, ModeCollectivityHandWorked) {
    cVector3 const o(0.0);
    arma::vec const frequencies;  // not read
    struct Case {
        char const* what;
        std::vector<std::vector<cVector3>> columns;
        std::vector<double> masses;
        std::vector<double> expected;
    };
    std::vector<Case> const cases = {
        // |c|^2 / m equal for all atoms: 1 / 1, 4 / 4, 9 / 9
        {"equal mass-weighted amplitudes",
         {{cVector3(1, 0, 0), cVector3(0, 2, 0), cVector3(0, 0, 3)}},
         {1.0, 4.0, 9.0},
         {1.0}},
        {"one atom moves", {{o, cVector3(1, 1, 1), o, o, o}}, {1, 1, 1, 1, 1}, {0.2}},
        // |c|^2 / m = 2, 1, 1
        {"shares 1/2, 1/4, 1/4",
         {{cVector3(2, 0, 0), cVector3(0, 1, 0), cVector3(0, 0, 3)}},
         {2.0, 1.0, 9.0},
         {2.0 * std::sqrt(2.0) / 3.0}},
        // the zero rows of set-aside atoms: three equal shares among five atoms
        {"set-aside atoms",
         {{o, cVector3(1, 0, 0), cVector3(0, 1, 0), o, cVector3(0, 0, 1)}},
         {12, 12, 12, 14, 12},
         {0.6}},
        {"a mode that moves nothing, beside a moving one",
         {{o, o}, {cVector3(1, 0, 0), cVector3(0, 1, 0)}},
         {1, 1},
         {0.0, 1.0}},
    };
    for (Case const& c : cases) {
        std::vector<double> result(c.expected.size(), -1.0);
        cNMAtools::computeCollectivity(modeMatrix(c.columns), frequencies, c.masses, result);
        for (size_t m = 0; m < result.size(); ++m) EXPECT_NEAR(result[m], c.expected[m], 1e-12) << c.what;
    }
}

TEST(cNMAtools, ModeCollectivityReadsOnlyWhatEveryInputCovers) {
    arma::vec const frequencies;
    // Three atoms, three modes; mode 1 moves atoms 0 and 1 alike and atom 2 more.
    arma::mat modes(9, 3, arma::fill::zeros);
    modes(0, 0) = modes(3, 0) = modes(6, 0) = 1.0;
    modes(1, 1) = modes(4, 1) = 1.0;
    modes(7, 1) = 5.0;
    modes(2, 2) = 1.0;

    // A result list shorter than the columns gets only its entries.
    std::vector<double> one(1, -1.0);
    cNMAtools::computeCollectivity(modes, frequencies, {1, 1, 1}, one);
    EXPECT_NEAR(one[0], 1.0, 1e-12);

    // A longer one keeps its further entries.
    std::vector<double> five(5, -1.0);
    cNMAtools::computeCollectivity(modes, frequencies, {1, 1, 1}, five);
    EXPECT_NEAR(five[2], 1.0 / 3.0, 1e-12);
    EXPECT_EQ(five[3], -1.0);
    EXPECT_EQ(five[4], -1.0);

    // A mass list shorter than the rows limits the atoms: over atoms 0 and 1 mode 1 is shared equally.
    std::vector<double> r(3, -1.0);
    cNMAtools::computeCollectivity(modes, frequencies, {1, 1}, r);
    EXPECT_NEAR(r[0], 1.0, 1e-12);
    EXPECT_NEAR(r[1], 1.0, 1e-12);
    EXPECT_NEAR(r[2], 0.5, 1e-12);

    // Trailing rows short of a whole atom are not an atom.
    arma::mat ragged(4, 1, arma::fill::zeros);
    ragged(0, 0) = 1.0;
    ragged(3, 0) = 7.0;
    std::vector<double> q(1, -1.0);
    cNMAtools::computeCollectivity(ragged, frequencies, {1, 1}, q);
    EXPECT_NEAR(q[0], 1.0, 1e-12);

    // No atom at all (fewer than three rows, or no masses): 0, not NaN.
    std::vector<double> z(2, -1.0);
    cNMAtools::computeCollectivity(arma::mat(2, 2, arma::fill::ones), frequencies, {1, 1}, z);
    EXPECT_EQ(z, (std::vector<double>{0.0, 0.0}));
    cNMAtools::computeCollectivity(modes, frequencies, {}, z);
    EXPECT_EQ(z, (std::vector<double>{0.0, 0.0}));
}

TEST(cNMAtools, EngineModesWithSetAsideAtoms) {
    // Zero rows inserted for set-aside atoms leave the entropy unchanged and only add atoms to the count:
    // collectivity(all) = collectivity(kept) * kept / all, and never NaN.
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    auto net = networkOf(atoms);
    auto system = std::make_shared<System>(*net.list, massesOf(atoms), 0.001, nullptr, nullptr);
    NormalModeEngine engine(system, positionsOf(atoms), massesOf(atoms), residueBlocks(atoms), 5, 273.0, nullptr);
    std::vector<double> kept(5, 0.0);
    cNMAtools::computeCollectivity(engine.modes, engine.frequencies, massesOf(atoms), kept);

    std::set<int> removed = {0, 200, static_cast<int>(atoms.size()) + 1};
    engine.shiftIndices(removed);
    size_t const all = atoms.size() + removed.size();
    ASSERT_EQ(engine.modes.n_rows, 3 * all);
    std::vector<double> masses = massesOf(atoms);
    for (int p : removed) masses.insert(masses.begin() + p, 14.0);
    std::vector<double> expanded(5, 0.0);
    cNMAtools::computeCollectivity(engine.modes, engine.frequencies, masses, expanded);
    for (size_t m = 0; m < 5; ++m) {
        ASSERT_TRUE(std::isfinite(expanded[m]));
        EXPECT_GT(kept[m], 0.0);
        EXPECT_LE(kept[m], 1.0);
        EXPECT_NEAR(expanded[m], kept[m] * atoms.size() / all, 1e-12);
    }
}

TEST(cNMAtools, FluctuationsHandWorked) {
    // Two atoms, two modes with frequencies 2 and 1, factor 3.
    arma::mat modes(6, 2, arma::fill::zeros);
    modes(0, 0) = 1.0;                              // atom 0: |c|^2 = 1 in mode 0
    modes(4, 0) = 2.0;                              // atom 1: 4 in mode 0
    modes(2, 1) = 1.0;                              // atom 0: 1 in mode 1
    modes(3, 1) = modes(4, 1) = modes(5, 1) = 1.0;  // atom 1: 3 in mode 1
    arma::vec const frequencies = {2.0, 1.0};
    std::vector<double> f(2, -1.0);
    cNMAtools::computeFluctuations(modes, frequencies, f, 3.0);
    EXPECT_NEAR(f[0], 3.0 * (1.0 / 4.0 + 1.0), 1e-12);
    EXPECT_NEAR(f[1], 3.0 * (4.0 / 4.0 + 3.0), 1e-12);

    // Modes without a frequency are left out; a short result list gets only its entries.
    std::vector<double> g(1, -1.0);
    cNMAtools::computeFluctuations(modes, arma::vec{2.0}, g, 3.0);
    EXPECT_NEAR(g[0], 0.75, 1e-12);
    std::vector<double> h(2, -1.0);
    cNMAtools::computeFluctuations(arma::mat(6, 0), frequencies, h, 3.0);
    EXPECT_EQ(h, (std::vector<double>{0.0, 0.0}));
}

TEST(cNMAtools, AtomCollectivityFilesLayoutAndValues) {
    TempDirectory scratch;
    std::string const dir = scratch.path();
    std::string const prefix = dir + "/run_col";
    cVector3 const o(0.0);
    // Five atoms in three blocks (0, 0, 1, 1, 2). Mode 1: block starts move by (1,0,0), (0,2,0), (1,1,0); c.c = 8,
    // s = 5/8. Mode 2: every atom moves by (0,0,1), so the plain diagonal is 1.
    arma::mat const modes =
        modeMatrix({{cVector3(1, 0, 0), cVector3(1, 0, 0), cVector3(0, 2, 0), o, cVector3(1, 1, 0)},
                    {cVector3(0, 0, 1), cVector3(0, 0, 1), cVector3(0, 0, 1), cVector3(0, 0, 1), cVector3(0, 0, 1)}});
    cInfo info(65);
    captureStdout([&] { cNMAtools::computeAtomCollectivity(modes, {0, 0, 1, 1, 2}, prefix, &info); });
    EXPECT_EQ(fileText(prefix + "_1.txt"),
              "    0.625000    0.000000    0.625000\n"
              "    0.000000    2.500000    1.250000\n"
              "    0.625000    1.250000    1.250000\n");
    EXPECT_EQ(fileText(prefix + "-norm_1.txt"),
              "    1.000000    0.000000    0.707107\n"
              "    0.000000    1.000000    0.707107\n"
              "    0.707107    0.707107    1.000000\n");
    std::string const row = "    1.000000    1.000000    1.000000\n";
    EXPECT_EQ(fileText(prefix + "_2.txt"), row + row + row);
    EXPECT_EQ(fileText(prefix + "-norm_2.txt"), row + row + row);
    EXPECT_FALSE(fileExists(prefix + "_3.txt"));
    EXPECT_EQ(info.logText.find("Error"), std::string::npos);
}

TEST(cNMAtools, AtomCollectivityBlockStarts) {
    TempDirectory scratch;
    std::string const dir = scratch.path();
    cVector3 const o(0.0);
    cVector3 const x(1, 0, 0), y(0, 1, 0);
    struct Case {
        char const* what;
        std::vector<cVector3> column;
        std::vector<int> ids;
        std::string norm;
    };
    std::vector<Case> const cases = {
        // a block whose atoms are not adjacent gets one row per run: starts are atoms 0, 2 and 4
        {"runs",
         {x, o, y, o, x},
         {0, 0, 1, 1, 0},
         "    1.000000    0.000000    1.000000\n    0.000000    1.000000    0.000000\n"
         "    1.000000    0.000000    1.000000\n"},
        // set-aside atoms (negative index, zero rows) start no block and do not split one: starts 1 and 5
        {"set-aside atoms",
         {o, x, o, o, x, y},
         {-1, 0, -1, 0, 0, 1},
         "    1.000000    0.000000\n    0.000000    1.000000\n"},
        // a block whose start atom stays still: its cosines are 0, not nan
        {"still block",
         {x, o, y},
         {0, 1, 2},
         "    1.000000    0.000000    0.000000\n    0.000000    0.000000    0.000000\n"
         "    0.000000    0.000000    1.000000\n"},
        // block indices shorter than the atoms: only the atoms they cover
        {"short block list", {x, y, x, y}, {0, 1}, "    1.000000    0.000000\n    0.000000    1.000000\n"},
        {"all atoms set aside", {o, o}, {-1, -1}, ""},
    };
    int n = 0;
    for (Case const& c : cases) {
        std::string const prefix = dir + "/case" + std::to_string(n++);
        cNMAtools::computeAtomCollectivity(modeMatrix({c.column}), c.ids, prefix, nullptr);
        EXPECT_EQ(fileText(prefix + "-norm_1.txt"), c.norm) << c.what;
        EXPECT_EQ(fileText(prefix + "_1.txt").find("nan"), std::string::npos) << c.what;
        // The size told before the files are written (the disk check of --analyze) is the size they have.
        size_t const rows = static_cast<size_t>(std::count(c.norm.begin(), c.norm.end(), '\n'));
        EXPECT_EQ(cNMAtools::atomCollectivityBlockCount(modeMatrix({c.column}), c.ids), rows) << c.what;
        EXPECT_EQ(cNMAtools::atomCollectivityBytes(modeMatrix({c.column}), c.ids),
                  static_cast<double>(readFile(prefix + "_1.txt").size() + readFile(prefix + "-norm_1.txt").size()))
            << c.what;
    }

    // A mode that moves nothing: every entry of both files is 0.
    std::string const still = dir + "/still";
    cNMAtools::computeAtomCollectivity(arma::mat(6, 1, arma::fill::zeros), {0, 1}, still, nullptr);
    std::string const zeros = "    0.000000    0.000000\n    0.000000    0.000000\n";
    EXPECT_EQ(fileText(still + "_1.txt"), zeros);
    EXPECT_EQ(fileText(still + "-norm_1.txt"), zeros);

    // Fewer than three rows: both files exist and are empty.
    std::string const empty = dir + "/empty";
    cNMAtools::computeAtomCollectivity(arma::mat(2, 1, arma::fill::ones), {0}, empty, nullptr);
    EXPECT_EQ(fileText(empty + "_1.txt"), "");
    EXPECT_EQ(fileText(empty + "-norm_1.txt"), "");
}

TEST(cNMAtools, AtomCollectivityOfEngineModes) {
    // The driver's all-atom block list: set-aside atoms carry -1 and zero mode rows.
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    auto net = networkOf(atoms);
    auto system = std::make_shared<System>(*net.list, massesOf(atoms), 0.001, nullptr, nullptr);
    std::vector<int> ids = residueBlocks(atoms);
    NormalModeEngine engine(system, positionsOf(atoms), massesOf(atoms), ids, 1, 273.0, nullptr);
    std::set<int> removed = {0, 5};
    engine.shiftIndices(removed);
    ids.insert(ids.begin(), -1);
    ids.insert(ids.begin() + 5, -1);
    ASSERT_EQ(engine.modes.n_rows, 3 * ids.size());

    TempDirectory scratch;
    std::string const prefix = scratch.path() + "/ubi_col";
    cNMAtools::computeAtomCollectivity(engine.modes, ids, prefix, nullptr);
    auto const plain = numbersOf(fileText(prefix + "_1.txt"));
    auto const norm = numbersOf(fileText(prefix + "-norm_1.txt"));
    ASSERT_EQ(plain.size(), 76u);
    ASSERT_EQ(norm.size(), 76u);
    // Second route: the first atom of each residue in the kept numbering, its displacement from the solved mode.
    std::vector<size_t> starts;
    for (size_t j = 0; j < ids.size(); ++j)
        if (ids[j] >= 0 && (starts.empty() || ids[j] != ids[starts.back()])) starts.push_back(j);
    ASSERT_EQ(starts.size(), 76u);
    arma::vec const c = engine.modes.col(0);
    double const s = static_cast<double>(ids.size()) / arma::dot(c, c);
    for (size_t a = 0; a < 76; a += 15) {
        ASSERT_EQ(plain[a].size(), 76u);
        EXPECT_NEAR(norm[a][a], 1.0, 1e-6);
        for (size_t b = 0; b < 76; b += 7) {
            arma::vec3 const ua = c.subvec(3 * starts[a], 3 * starts[a] + 2);
            arma::vec3 const ub = c.subvec(3 * starts[b], 3 * starts[b] + 2);
            EXPECT_NEAR(plain[a][b], s * arma::dot(ua, ub), 5e-7);
            EXPECT_NEAR(norm[a][b], arma::dot(ua, ub) / (arma::norm(ua) * arma::norm(ub)), 5e-7);
        }
    }
}

TEST(cNMAtools, AtomCollectivityFilesThatFailAreReportedAndTheOthersWritten) {
    TempDirectory scratch;
    std::string const dir = scratch.path();
    arma::mat const modes(6, 3, arma::fill::ones);
    std::vector<int> const ids = {0, 1};
    // How often the run log names the file with the item.
    auto logged = [](cInfo const& info, std::string const& item, std::string const& name) {
        int count = 0;
        std::string const line = item + std::string(65 - item.size(), '.') + " : " + name + "\n";
        for (size_t at = info.logText.find(line); at != std::string::npos; at = info.logText.find(line, at + 1))
            ++count;
        return count;
    };
    auto complete = [](std::string const& name) { return numbersOf(fileText(name)).size() == 2u; };

    {  // no directory: every file is reported, nothing is written
        cInfo info(65);
        std::string const prefix = dir + "/missing/run_col";
        captureStdout([&] { cNMAtools::computeAtomCollectivity(modes, ids, prefix, &info); });
        for (std::string const k : {"1", "2", "3"}) {
            EXPECT_EQ(logged(info, "Error : cannot open for output", prefix + "_" + k + ".txt"), 1) << info.logText;
            EXPECT_EQ(logged(info, "Error : cannot open for output", prefix + "-norm_" + k + ".txt"), 1);
        }
        EXPECT_FALSE(fileExists(prefix + "_1.txt"));
    }
    {  // the second mode's plain file cannot be opened: the five other files are written whole
        cInfo info(65);
        std::string const prefix = dir + "/second";
        ASSERT_EQ(mkdir((prefix + "_2.txt").c_str(), 0755), 0);
        captureStdout([&] { cNMAtools::computeAtomCollectivity(modes, ids, prefix, &info); });
        EXPECT_EQ(logged(info, "Error : cannot open for output", prefix + "_2.txt"), 1) << info.logText;
        for (std::string const name : {"_1.txt", "-norm_1.txt", "-norm_2.txt", "_3.txt", "-norm_3.txt"})
            EXPECT_TRUE(complete(prefix + name)) << name;
    }
    if (fullDeviceAvailable()) {  // a write failure: reported, the file at the name removed, the rest written
        cInfo info(65);
        std::string const prefix = dir + "/full";
        ASSERT_EQ(symlink("/dev/full", (prefix + "-norm_1.txt").c_str()), 0);
        captureStdout([&] { cNMAtools::computeAtomCollectivity(modes, ids, prefix, &info); });
        EXPECT_EQ(logged(info, "Error : cannot write output", prefix + "-norm_1.txt"), 1) << info.logText;
        EXPECT_EQ(logged(info, "Error : cannot open for output", prefix + "-norm_1.txt"), 0);
        EXPECT_FALSE(pathExists(prefix + "-norm_1.txt"));
        for (std::string const name : {"_1.txt", "_2.txt", "-norm_2.txt", "_3.txt", "-norm_3.txt"})
            EXPECT_TRUE(complete(prefix + name)) << name;
    }
    {  // without a run log the failure is silent and harmless
        std::string const prefix = dir + "/missing/quiet";
        cNMAtools::computeAtomCollectivity(modes, ids, prefix, nullptr);
        EXPECT_FALSE(fileExists(prefix + "_1.txt"));
    }
}
