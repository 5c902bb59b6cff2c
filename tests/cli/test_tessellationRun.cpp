// Runs of the built program with a Voronota tessellation: the pocket-opening trajectory and its log items, and
// a tessellation with bad lines that is reported line by line while the run goes on.
#include <gtest/gtest.h>

#include <string>

#include "runVelk.h"
#include "sharedData.h"

namespace {

std::string logItem(std::string const& name) {
    return name + std::string(65 - name.size(), '.') + " : ";
}

int count(std::string const& text, std::string const& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(TessellationRun, UbiquitinPocketOpening) {
    std::string const vertices = fixturePath("1ubi.vertices");
    TempDirectory temp;
    std::string const dir = temp.path();
    RunResult const r = runVelk({fixturePath("1ubi.pdb"), "--voronota", vertices, "-o", dir + "/ubi"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Reading Voronota Tessilation"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of tetrahedrons read") + "3819\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Output filename") + dir + "/ubi_vlk_open.pdb\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Pocket volume gradient"), std::string::npos);
    std::string const file = readFile(dir + "/ubi_vlk_open.pdb");
    EXPECT_EQ(count(file, "\nMODEL "), 10);
    EXPECT_EQ(count(file, "\nATOM  "), 6020);
    EXPECT_EQ(file.find("nan"), std::string::npos);
    EXPECT_FALSE(fileExists(dir + "/ubi_vlk_1.pdb"));

    // With a reference the fit toward it is written, not the pocket.
    RunResult const withReference =
        runVelk({fixturePath("1ubi.pdb"), fixturePath("1ubi.pdb"), "--voronota", vertices, "-o", dir + "/ref"}, dir);
    EXPECT_EQ(withReference.status, 0) << withReference.err;
    EXPECT_TRUE(fileExists(dir + "/ref_vlk.pdb"));
    EXPECT_FALSE(fileExists(dir + "/ref_vlk_open.pdb"));
}

TEST(TessellationRun, BadLinesAreReportedAndTheRunGoesOn) {
    TempDirectory temp;
    std::string const dir = temp.path();
    std::string const vertices = dir + "/bad.vertices";
    writeFile(vertices,
              "10 20 30 40 1 2 3 4\n"          // line 1: a record, no header
              "10 20 30 1 2 3 4\n"             // line 2: a value missing
              "10 20 30 602 1 2 3 4\n"         // line 3: atom 602 of 0 to 601
              "100 200 300 400 1 2 3 4 5\n");  // line 4
    RunResult const r = runVelk({fixturePath("1ubi.pdb"), "--voronota", vertices, "-o", dir + "/ubi"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(logItem("Skipped line 2") + "not four atom numbers and four numbers: 10 20 30 1 2 3 4\n"),
              std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of tetrahedrons read") + "3\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Skipped line 3") + "atom 602 is not in the structure (atoms 0 to 601)\n"),
              std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of tetrahedrons used") + "2\n"), std::string::npos);
    EXPECT_TRUE(fileExists(dir + "/ubi_vlk_open.pdb"));
}
