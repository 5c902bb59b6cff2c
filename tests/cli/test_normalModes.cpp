// Runs of the built program on one structure: the elastic-network and normal-mode items of the run log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runVelk.h"
#include "sharedData.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

// The value after the last " : " on the first line that starts with the name, or "<missing>".
std::string item(const std::string& out, const std::string& name) {
    size_t pos = 0;
    while ((pos = out.find(name, pos)) != std::string::npos) {
        if (pos == 0 || out[pos - 1] == '\n') {
            const size_t end = out.find('\n', pos);
            const std::string line = out.substr(pos, end - pos);
            const size_t colon = line.rfind(" : ");
            if (colon != std::string::npos) return line.substr(colon + 3);
        }
        ++pos;
    }
    return "<missing>";
}

}  // namespace

TEST(NormalModesRun, LogsNetworkAndModes) {
    TempDirectory temp;
    const std::string dir = temp.path();
    RunResult r = runVelk({fixture("1ubi.pdb"), "-o", dir + "/ubi"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // Sections and items in the order of the steps.
    std::vector<std::string> const order = {"Reading input PDB file",
                                            "Constructing Hessian",
                                            "Number of disconnected atoms",
                                            "Number of interactions",
                                            "Interaction cutoff distance",
                                            "Memory required for the Hessian matrix",
                                            "All-atom Hessian size : ",
                                            "Doing NMA",
                                            "Memory required for the RTB projection matrix",
                                            "Reduced Hessian size : ",
                                            "Number of computed modes",
                                            "Null-space size",
                                            "Lowest mode frequency",
                                            "Highest mode frequency",
                                            "Frequencies :"};
    size_t pos = 0;
    for (const std::string& text : order) {
        const size_t found = r.out.find(text, pos);
        ASSERT_NE(found, std::string::npos) << text;
        pos = found;
    }
    EXPECT_EQ(item(r.out, "Number of disconnected atoms"), "0");
    EXPECT_EQ(item(r.out, "Interaction cutoff distance"), "5 A");
    EXPECT_EQ(item(r.out, "All-atom Hessian size : "), "1806 x 1806");
    EXPECT_EQ(item(r.out, "Reduced Hessian size : "), "456 x 456");
    EXPECT_EQ(item(r.out, "Number of computed modes"), "10 ");
    EXPECT_EQ(item(r.out, "Null-space size"), "6 ");
    EXPECT_EQ(r.out.find("Using only"), std::string::npos);
}

TEST(NormalModesRun, OptionsChangeTheNetwork) {
    TempDirectory temp;
    const std::string dir = temp.path();
    // Fuzzy springs resist rotations: only the three translations are left at zero.
    RunResult fuzzy = runVelk({fixture("1ubi.pdb"), "--fuzzy", "-o", dir + "/f"}, dir);
    ASSERT_EQ(fuzzy.status, 0) << fuzzy.err;
    EXPECT_EQ(item(fuzzy.out, "Regularizing loose interactions by"), "100");
    EXPECT_EQ(item(fuzzy.out, "Null-space size"), "3 ");

    // More modes than the 76 blocks have motions (6 x 76 - 6 = 450): the count is lowered before the solution.
    RunResult many = runVelk({fixture("1ubi.pdb"), "-n", "2000", "-o", dir + "/m"}, dir);
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(item(many.out, "Modes asked for beyond the motions of the blocks, computing"), "450");
    const int computed = std::stoi(item(many.out, "Number of computed modes"));
    EXPECT_LE(computed, 456 - 6);

    // Modes by number, in the order given.
    RunResult chosen = runVelk({fixture("1ubi.pdb"), "--mode", "3", "--mode", "1", "-o", dir + "/c"}, dir);
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(item(chosen.out, "Number of computed modes"), "2 ");
}

TEST(NormalModesRun, AtomWithoutNeighboursIsSetAside) {
    TempDirectory temp;
    const std::string dir = temp.path();
    std::string pdb = readFile(fixture("1ubi.pdb"));
    const size_t end = pdb.find("\nEND");
    ASSERT_NE(end, std::string::npos);
    pdb.insert(end + 1, "ATOM    999  CA  GLY Z 999     150.000 150.000 150.000  1.00  0.00           C\nTER\n");
    const std::string path = dir + "/lonely.pdb";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(pdb.c_str(), f);
    std::fclose(f);
    RunResult r = runVelk({path, "-o", dir + "/l"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(item(r.out, "Number of atoms read"), "603");
    EXPECT_EQ(item(r.out, "Number of disconnected atoms"), "1");
    EXPECT_EQ(item(r.out, "All-atom Hessian size : "), "1806 x 1806");
    EXPECT_EQ(item(r.out, "Number of computed modes"), "10 ");
}

namespace {

// The values of the "Frequencies :" list of a run log, in order.
std::vector<double> frequencyList(const std::string& out) {
    std::vector<double> values;
    size_t pos = out.find("Frequencies :\n");
    if (pos == std::string::npos) return values;
    pos = out.find('\n', pos) + 1;
    while (pos < out.size() && out.compare(pos, 13, "            [") == 0) {
        const size_t end = out.find('\n', pos);
        const size_t colon = out.rfind(" : ", end);
        values.push_back(std::stod(out.substr(colon + 3, end - colon - 3)));
        pos = end + 1;
    }
    return values;
}

}  // namespace

// An exclusion file that cuts ubiquitin in two leaves two pieces with no spring between them: twelve rigid-body
// motions, found however few modes are asked, and then the lowest motions of the two pieces. The second route is
// a run on each half alone: the cut run's modes are the lowest of both halves' modes together.
TEST(NormalModesRun, PiecesWithoutSpringsBetweenThemHaveTheirNullSpace) {
    TempDirectory temp;
    const std::string dir = temp.path();
    writeFile(dir + "/cut.txt", "A1:38 A39:76\n");
    std::string halves[2];
    std::istringstream lines(readFile(fixture("1ubi.pdb")));
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, 4, "ATOM") == 0) halves[std::stoi(line.substr(22, 4)) <= 38 ? 0 : 1] += line + "\n";
    std::vector<double> separate;
    for (int h = 0; h < 2; ++h) {
        const std::string path = writeFile(dir + "/half" + std::to_string(h) + ".pdb", halves[h]);
        RunResult r = runVelk({path, "-n", "10", "-s", "0", "-o", dir + "/half" + std::to_string(h)}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(item(r.out, "Null-space size"), "6 ");
        const std::vector<double> own = frequencyList(r.out);
        ASSERT_EQ(own.size(), 10u);
        separate.insert(separate.end(), own.begin(), own.end());
    }
    std::sort(separate.begin(), separate.end());
    for (const char* modes : {"1", "2", "10"}) {
        SCOPED_TRACE(std::string("-n ") + modes);
        RunResult r =
            runVelk({fixture("1ubi.pdb"), "--excl", "cut.txt", "-n", modes, "-s", "0", "-o", dir + "/cut"}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(item(r.out, "Null-space size"), "12 ");
        EXPECT_EQ(r.out.find("Null space larger than expected"), std::string::npos);
        // Six rigid-body motions per half, then every mode asked for: the lowest of both halves together.
        const size_t expected = std::stoul(modes);
        const std::vector<double> frequencies = frequencyList(r.out);
        ASSERT_EQ(frequencies.size(), expected);
        for (size_t m = 0; m < expected; ++m) EXPECT_NEAR(frequencies[m], separate[m], 1e-5 * separate[m]) << m;
    }
}

TEST(NormalModesRun, DcdFramesWithoutProjectionEndNormally) {
    const std::string pdb = fixturePath("2k39_truncated.pdb");
    const std::string dcd = fixturePath("2k39_truncated.dcd");
    TempDirectory temp;
    const std::string dir = temp.path();
    RunResult r = runVelk({pdb, "--dcd", dcd, "-o", dir + "/t"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Reading DCD Trajectory"), std::string::npos);
    EXPECT_NE(item(r.out, "Number of frames read"), "<missing>");
    EXPECT_NE(item(r.out, "Number of frames read"), "0");
}
