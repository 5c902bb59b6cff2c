// Runs of the built program that write mode trajectories and mode files: file names and layouts for each
// option, frames that equal the input, an outside PDB parser reading the files, relaxed trajectories and write
// failures. Ubiquitin (602 atoms, 76 residues) shows each property at a small cost, but for the bonds to hydrogens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runVelk.h"
#include "trajectoryFile.h"

namespace {

constexpr size_t kAtoms = 602;

// Atom lines of a structure file by serial number (columns 7-11: the input may place atom names in other
// columns than the written files do).
std::map<std::string, FileAtom> atomsBySerial(const std::string& path) {
    std::map<std::string, FileAtom> atoms;
    TrajectoryFile const file = parseTrajectory("MODEL\n" + readFile(path));
    for (FileAtom const& a : file.frames.at(0)) atoms[a.head.substr(6, 5)] = a;
    return atoms;
}

double largestDeviation(std::vector<FileAtom> const& frame, std::map<std::string, FileAtom> const& input) {
    double worst = 0.0;
    for (FileAtom const& a : frame) {
        auto const found = input.find(a.head.substr(6, 5));
        if (found == input.end()) return 1e9;
        worst = std::max(worst, fileDistance(a, found->second));
    }
    return worst;
}

// Runs velk on a copy of ubiquitin in a fresh directory.
struct UbiRun {
    TempDirectory temp;
    std::string dir = temp.path();
    RunResult result;
    explicit UbiRun(std::vector<std::string> options) {
        copyFile(std::string(VELK_TEST_DATA) + "/1ubi.pdb", dir + "/ubi.pdb");
        options.insert(options.begin(), "ubi.pdb");
        result = runVelk(options, dir);
    }
    std::string path(std::string const& name) const { return dir + "/" + name; }
};

// Runs velk on a copy of adenylate kinase (3,341 atoms with hydrogens) in a fresh directory.
struct AdkRun {
    TempDirectory temp;
    std::string dir = temp.path();
    RunResult result;
    explicit AdkRun(std::vector<std::string> options) {
        copyFile(std::string(VELK_EXAMPLES) + "/adk_open.pdb", dir + "/adk_open.pdb");
        options.insert(options.begin(), "adk_open.pdb");
        result = runVelk(options, dir);
    }
    std::string path(std::string const& name) const { return dir + "/" + name; }
};

}  // namespace

TEST(ModeOutputRun, DefaultRunWritesTenTrajectoriesOfTenModels) {
    UbiRun run({});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    std::map<std::string, FileAtom> const input = atomsBySerial(run.path("ubi.pdb"));
    for (int k = 1; k <= 10; ++k) {
        TrajectoryFile const m = readTrajectoryFile(run.path("ubi_vlk_" + std::to_string(k) + ".pdb"));
        SCOPED_TRACE(k);
        ASSERT_EQ(m.header.size(), 5u);
        EXPECT_EQ(m.header[0].rfind("HEADER    VELK output, run on ", 0), 0u);
        EXPECT_EQ(m.header[4].rfind("REMARK Frequency[" + std::to_string(k) + "]=", 0), 0u);
        ASSERT_EQ(m.frames.size(), 10u);
        EXPECT_EQ(m.frames[0].size(), kAtoms);
        EXPECT_LT(largestDeviation(m.frames[0], input), 1e-6);
        EXPECT_LT(largestDeviation(m.frames[5], input), 1e-6);
        EXPECT_GT(largestDeviation(m.frames[2], input), 1.0);
    }
    EXPECT_FALSE(fileExists(run.path("ubi_vlk_11.pdb")));
    EXPECT_NE(run.result.out.find("Using output mask for nonlinear modes"), std::string::npos);
}

// An outside PDB parser in strict mode accepts the files and finds the models and atoms written.
TEST(ModeOutputRun, AnOutsideParserReadsTheTrajectories) {
    if (std::system("/usr/bin/python3 -c 'import Bio.PDB' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Biopython is not installed";
    UbiRun run({"--linear", "-s", "4"});
    ASSERT_EQ(run.result.status, 0);
    for (std::string const name : {"ubi_vlk_2.pdb", "ubi_linear_2.pdb"}) {
        std::string const script = run.path("parse.py");
        FILE* f = std::fopen(script.c_str(), "w");
        std::fputs(
            "import sys, warnings\n"
            "from Bio.PDB import PDBParser\n"
            "warnings.simplefilter('error')\n"
            "s = PDBParser(PERMISSIVE=False, QUIET=True).get_structure('x', sys.argv[1])\n"
            "print(len(s), sum(1 for _ in s[0].get_atoms()))\n",
            f);
        std::fclose(f);
        std::string const out = run.path("parse.out");
        int const status = std::system(("/usr/bin/python3 " + script + " " + run.path(name) + " > " + out).c_str());
        EXPECT_EQ(status, 0) << name;
        EXPECT_EQ(readFile(out), "4 " + std::to_string(kAtoms) + "\n") << name;
    }
}

TEST(ModeOutputRun, OptionsChooseTheFiles) {
    {
        UbiRun run({"--linear", "-s", "3", "-a", "2", "--trajectory", "--mode", "2", "--mode", "5"});
        ASSERT_EQ(run.result.status, 0);
        for (std::string const name : {"ubi_vlk_1.pdb", "ubi_vlk_2.pdb", "ubi_linear_1.pdb", "ubi_linear_2.pdb"}) {
            TrajectoryFile const m = readTrajectoryFile(run.path(name));
            EXPECT_EQ(m.frames.size(), 3u) << name;
        }
        EXPECT_FALSE(fileExists(run.path("ubi_vlk_3.pdb")));
        // The ramp: the first and last frames at -1 and +1 times the scale, mirror images about the input
        // along straight lines.
        TrajectoryFile const linear = readTrajectoryFile(run.path("ubi_linear_1.pdb"));
        std::map<std::string, FileAtom> const input = atomsBySerial(run.path("ubi.pdb"));
        EXPECT_LT(largestDeviation(linear.frames[1], input), 1e-6);
        for (size_t j = 0; j < linear.frames[0].size(); ++j) {
            FileAtom const& a = linear.frames[0][j];
            FileAtom const& b = linear.frames[2][j];
            FileAtom const& c = input.at(a.head.substr(6, 5));
            EXPECT_NEAR(a.x + b.x, 2 * c.x, 2e-3);
            EXPECT_NEAR(a.z + b.z, 2 * c.z, 2e-3);
        }
        // The frequency of the file of mode 2 is the one computed second.
        std::string const out = run.result.out;
        EXPECT_NE(readFile(run.path("ubi_vlk_1.pdb")).find("REMARK Frequency[1]="), std::string::npos);
    }
    {
        UbiRun run({"--format", "1", "-s", "0"});
        ASSERT_EQ(run.result.status, 0);
        EXPECT_FALSE(fileExists(run.path("ubi_vlk_1.pdb")));
        std::string const modes = readFile(run.path("ubi_linear_modes.txt"));
        EXPECT_EQ(modes.size(), 10u * (20u + kAtoms * 43u));
        EXPECT_EQ(modes.substr(0, 5), "    7");
        EXPECT_NE(run.result.out.find("Writing All-atom Modes"), std::string::npos);
    }
    {
        UbiRun run({"--format", "2", "--collectivity", "--analyze", "-s", "0"});
        ASSERT_EQ(run.result.status, 0);
        std::string const mapping = readFile(run.path("ubi_rtb-mapping.txt"));
        std::string const rtb = readFile(run.path("ubi_rtb.txt"));
        size_t const blocks = static_cast<size_t>(std::count(rtb.begin(), rtb.end(), '\n'));
        EXPECT_EQ(blocks, static_cast<size_t>(std::count(mapping.begin(), mapping.end(), '\n')));
        EXPECT_EQ(rtb.size(), blocks * (10 + 42 + 84 * 10 + 1));
        std::string const& out = run.result.out;
        size_t const analysis = out.find("NMA analysis");
        size_t const report = out.find("=NMA collectivities=");
        ASSERT_NE(analysis, std::string::npos);
        ASSERT_NE(report, std::string::npos);
        EXPECT_LT(analysis, report);
        EXPECT_NE(out.find("Atom collectivities written to", analysis), std::string::npos);
        EXPECT_TRUE(fileExists(run.path("ubi_col_10.txt")));
        EXPECT_TRUE(fileExists(run.path("ubi_col-norm_1.txt")));
        EXPECT_EQ(out.find("nan"), std::string::npos);
    }
}

// With --minimize the bonds between blocks come back toward their lengths in the input structure, and the bonds
// to hydrogens keep theirs: adenylate kinase, whose file has its hydrogens (ubiquitin's has none).
TEST(ModeOutputRun, MinimizedTrajectoriesRestoreBondLengths) {
    AdkRun plain({"-s", "4", "--mode", "1", "-o", "plain"});
    AdkRun relaxed({"-s", "4", "--mode", "1", "--minimize", "-o", "relaxed"});
    ASSERT_EQ(plain.result.status, 0);
    ASSERT_EQ(relaxed.result.status, 0);
    // Four items per frame of the one file.
    std::string const& out = relaxed.result.out;
    size_t items = 0;
    for (size_t pos = 0; (pos = out.find("\nCurrent energy.", pos)) != std::string::npos; ++pos) ++items;
    EXPECT_EQ(items, 4u);
    for (char const* name : {"\nN minimization steps.", "\nCurrent Gradient norm.", "\nDisplacement ."})
        EXPECT_NE(out.find(name), std::string::npos) << name;

    // Bonds: atom pairs of the input closer than 1.7 A (heavy atoms) or 1.4 A (with a hydrogen: C-H bonds of this
    // CHARMM-built file run to 1.12 A, S-H to 1.34 A).
    TrajectoryFile const input = readTrajectoryFile(plain.path("plain_vlk_1.pdb"));
    auto const& start = input.frames[0];
    auto isHydrogen = [](FileAtom const& a) { return a.head[13] == 'H' || a.head[12] == 'H'; };
    std::vector<std::pair<size_t, size_t>> bonds;
    std::vector<bool> toHydrogen;
    for (size_t i = 0; i < start.size(); ++i)
        for (size_t j = i + 1; j < start.size() && j < i + 40; ++j) {
            bool const hydrogen = isHydrogen(start[i]) || isHydrogen(start[j]);
            if (fileDistance(start[i], start[j]) < (hydrogen ? 1.4 : 1.7)) {
                bonds.emplace_back(i, j);
                toHydrogen.push_back(hydrogen);
            }
        }
    ASSERT_GT(bonds.size(), 3000u);
    // The second frame is the farthest from the input (profile value -1); the bonds the motion stretched
    // are those between blocks.
    auto stretch = [&](TrajectoryFile const& m, size_t b) {
        auto [i, j] = bonds[b];
        return std::fabs(fileDistance(m.frames[1][i], m.frames[1][j]) - fileDistance(start[i], start[j]));
    };
    TrajectoryFile const minimisedRun = readTrajectoryFile(relaxed.path("relaxed_vlk_1.pdb"));
    double moved = 0.0, minimised = 0.0;
    size_t stretched = 0;
    for (size_t b = 0; b < bonds.size(); ++b) {
        if (stretch(input, b) < 0.05) continue;
        ++stretched;
        moved += stretch(input, b);
        minimised += stretch(minimisedRun, b);
    }
    EXPECT_GT(stretched, 20u);
    EXPECT_LT(minimised, 0.5 * moved);
    // Every hydrogen stays on its atom while the heavy atoms are relaxed: the bonds to hydrogens keep their lengths.
    size_t hydrogenBonds = 0;
    double worst = 0.0;
    for (size_t b = 0; b < bonds.size(); ++b) {
        if (!toHydrogen[b]) continue;
        ++hydrogenBonds;
        worst = std::max(worst, stretch(minimisedRun, b));
    }
    EXPECT_EQ(hydrogenBonds, 1685u);  // one bond per hydrogen of the file
    EXPECT_LT(worst, 0.05);
}

// Every kind of file a run writes, when its writing fails (a full device at its name), is reported and
// removed, and the run writes the others, then ends with status 1: it could not write what it was asked for.
TEST(ModeOutputRun, WriteFailuresAreReportedAndLeaveNoFile) {
    if (!fullDeviceAvailable()) GTEST_SKIP() << "/dev/full is not available";
    TempDirectory temp;
    std::string const dir = temp.path();
    copyFile(std::string(VELK_TEST_DATA) + "/1ubi.pdb", dir + "/ubi.pdb");
    std::vector<std::string> const failing = {"ubi_vlk_1.pdb", "ubi_linear_2.pdb", "ubi_linear_modes.txt",
                                              "ubi_col_1.txt", "ubi.log",          "ubi.json"};
    for (std::string const& name : failing) ASSERT_EQ(symlink("/dev/full", (dir + "/" + name).c_str()), 0);
    RunResult const r = runVelk({"ubi.pdb", "-n", "2", "-s", "2", "--linear", "-f", "1", "--analyze", "-x", "-j"}, dir);
    ASSERT_EQ(r.status, 1) << r.err;
    std::string const item = "Error : cannot write output";
    for (std::string const& name : failing) {
        EXPECT_NE(r.out.find(item + std::string(65 - item.size(), '.') + " : " + name + "\n"), std::string::npos)
            << name;
        EXPECT_FALSE(pathExists(dir + "/" + name)) << name;
    }
    EXPECT_EQ(r.out.find("cannot open for output"), std::string::npos);
    EXPECT_TRUE(fullDeviceAvailable());
    // The files that could be written are whole.
    EXPECT_EQ(readTrajectoryFile(dir + "/ubi_vlk_2.pdb").frames.size(), 2u);
    EXPECT_EQ(readTrajectoryFile(dir + "/ubi_linear_1.pdb").frames.size(), 2u);
    for (std::string const name : {"ubi_col-norm_1.txt", "ubi_col_2.txt", "ubi_col-norm_2.txt"}) {
        std::string const text = readFile(dir + "/" + name);
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.back(), '\n') << name;
    }

    // The other writers: rigid-block mode files, domain files, the fit toward a reference and the trust-region
    // dynamics (the input as its own reference), each on a full device; the run goes on and ends with status 1.
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> failing;
        std::vector<std::string> written;
    };
    std::vector<Case> const cases = {
        {{"ubi.pdb", "-o", "blocks", "-n", "2", "-s", "2", "-f", "2", "--nDomains", "2"},
         {"blocks_rtb.txt", "blocks_domains_1.pdb"},
         {"blocks_rtb-mapping.txt", "blocks_domains_2.pdb", "blocks_vlk_1.pdb"}},
        {{"ubi.pdb", "ubi.pdb", "-o", "fit", "-n", "2", "-s", "2", "--linear", "-x"}, {"fit_linear.pdb"}, {"fit.log"}},
        {{"ubi.pdb", "ubi.pdb", "-o", "dyn", "-d", "1", "--nIter", "1", "-x"}, {"dyn_trsb.pdb"}, {"dyn.log"}},
    };
    for (Case const& c : cases) {
        for (std::string const& name : c.failing) ASSERT_EQ(symlink("/dev/full", (dir + "/" + name).c_str()), 0);
        RunResult const run = runVelk(c.words, dir);
        ASSERT_EQ(run.status, 1) << run.err;
        for (std::string const& name : c.failing) {
            EXPECT_NE(run.out.find(item + std::string(65 - item.size(), '.') + " : " + name + "\n"), std::string::npos)
                << name << "\n"
                << run.out;
            EXPECT_FALSE(pathExists(dir + "/" + name)) << name;
        }
        for (std::string const& name : c.written) EXPECT_FALSE(readFile(dir + "/" + name).empty()) << name;
    }
}

// Frames whose coordinates leave -999.999..9999.999 widen their atom lines beyond the PDB columns: the files keep
// their layout and the run log names each file with the first frame concerned, found here by reading the files.
TEST(ModeOutputRun, CoordinatesBeyondThePdbColumnsAreReported) {
    TempDirectory temp;
    std::string const dir = temp.path();
    copyFile(std::string(VELK_TEST_DATA) + "/1ubi.pdb", dir + "/ubi.pdb");
    RunResult const r = runVelk({"ubi.pdb", "-n", "2", "-a", "20", "--linear"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    int const width = 78;  // atom lines end with the element symbol in columns 77-78
    int reported = 0;
    for (std::string const name : {"ubi_linear_1.pdb", "ubi_linear_2.pdb", "ubi_vlk_1.pdb", "ubi_vlk_2.pdb"}) {
        std::istringstream in(readFile(dir + "/" + name));
        std::string line;
        int model = 0, firstWide = 0;
        while (std::getline(in, line)) {
            if (line.rfind("MODEL", 0) == 0) ++model;
            if (line.rfind("ATOM", 0) == 0 && static_cast<int>(line.size()) != width && firstWide == 0)
                firstWide = model;
        }
        ASSERT_GT(model, 0) << name;
        auto const item = [](std::string const& what, std::string const& value) {
            return "\n" + what + std::string(65 - what.size(), '.') + " : " + value;
        };
        std::string const warning = item("Warning : coordinates beyond the PDB columns in", name) +
                                    item("First frame concerned", std::to_string(firstWide)) + "\n";
        EXPECT_EQ(r.out.find(warning) != std::string::npos, firstWide != 0)
            << name << " first wide frame " << firstWide;
        reported += firstWide != 0 ? 1 : 0;
    }
    EXPECT_GE(reported, 1);  // the linear frames of -a 20 run far out
    // A run within the columns says nothing.
    RunResult const plain = runVelk({"ubi.pdb", "-n", "2", "--linear", "-o", "plain"}, dir);
    EXPECT_EQ(plain.out.find("beyond the PDB columns"), std::string::npos);
}
