// Runs of the built program on one structure: the elastic-network and normal-mode items of the run log.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runVelk.h"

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

    // More modes than the reduced problem can give: fewer are computed and the count is lowered.
    RunResult many = runVelk({fixture("1ubi.pdb"), "-n", "2000", "-o", dir + "/m"}, dir);
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_NE(item(many.out, "Using only"), "<missing>");
    const int computed = std::stoi(item(many.out, "Number of computed modes"));
    EXPECT_LE(computed, 456 - 6);
    EXPECT_EQ(item(many.out, "Using only"), std::to_string(computed) + " modes");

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

TEST(NormalModesRun, DcdFramesWithoutProjectionEndNormally) {
    const std::string pdb = std::string(VELK_SHARED_DATA) + "/2k39_truncated.pdb";
    const std::string dcd = std::string(VELK_SHARED_DATA) + "/2k39_truncated.dcd";
    if (!fileExists(pdb) || !fileExists(dcd)) GTEST_SKIP() << "shared structures not present";
    TempDirectory temp;
    const std::string dir = temp.path();
    RunResult r = runVelk({pdb, "--dcd", dcd, "-o", dir + "/t"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Reading DCD Trajectory"), std::string::npos);
    EXPECT_NE(item(r.out, "Number of frames read"), "<missing>");
    EXPECT_NE(item(r.out, "Number of frames read"), "0");
}
