// Runs of the built program on input that is damaged, special or too large: each ends with a clear message, the
// right status, no file that looks whole but is not, and no NaN written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runVelk.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

// The atom lines of a structure fixture, without their line ends.
std::vector<std::string> atomLines(const std::string& name) {
    std::istringstream in(readFile(fixture(name)));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("ATOM", 0) == 0) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text + "END" + end;
}

// The value after " : " on the first log line that starts with the name, or "<missing>".
std::string item(const std::string& out, const std::string& name) {
    const size_t pos = out.find("\n" + name);
    if (pos == std::string::npos) return "<missing>";
    const size_t end = out.find('\n', pos + 1);
    const std::string line = out.substr(pos + 1, end - pos - 1);
    const size_t colon = line.rfind(" : ");
    return colon == std::string::npos ? "<missing>" : line.substr(colon + 3);
}

bool holdsNan(const std::string& text) {
    return text.find("nan") != std::string::npos || text.find("NaN") != std::string::npos;
}

class RobustnessRun : public ::testing::Test {
protected:
    TempDirectory temp;
    std::string dir = temp.path();
};

}  // namespace

TEST_F(RobustnessRun, CoordinatesThatCannotBeReadRefuseTheStructure) {
    const std::vector<std::string> atoms = atomLines("two_residues.pdb");
    struct Case {
        const char* name;
        int line;  // counted from 1, the atom line spoiled
        std::string replacement;
        std::string message;
    };
    std::vector<Case> cases = {
        {"nan", 5, atoms[4].substr(0, 30) + "     nan" + atoms[4].substr(38),
         "line 5: the x coordinate (columns 31-38) \"     nan\" is not a finite number of at most 8 digits"},
        {"inf", 2, atoms[1].substr(0, 46) + "    -inf" + atoms[1].substr(54),
         "line 2: the z coordinate (columns 47-54) \"    -inf\" is not a finite number of at most 8 digits"},
        {"cut", 8, atoms[7].substr(0, 42),
         "line 8: the y coordinate (columns 39-46) is cut off: the line ends at column 42"},
        {"tabs", 3, "ATOM\t3\tC\tMET\tA\t1\t26.997\t26.557\t3.583\t1.00\t6.78",
         "line 3: a tab in column 5: the fields of an atom line stand in fixed columns, not between tabs"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = atoms;
        lines[static_cast<size_t>(c.line - 1)] = c.replacement;
        const std::string name = std::string(c.name) + ".pdb";
        writeFile(dir + "/" + name, joined(lines, "\n"));
        const RunResult r = runVelk({name, "-o", c.name, "-x"}, dir);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.out.find("Error: " + name + ", " + c.message + "\n"), std::string::npos) << r.out;
        EXPECT_FALSE(fileExists(dir + "/" + c.name + "_vlk_1.pdb")) << c.name;
        EXPECT_TRUE(fileExists(dir + "/" + c.name + ".log")) << c.name;
    }
    // One atom far away (the widest number the columns hold) is set aside; the others keep their network.
    std::vector<std::string> lines = atoms;
    lines[3] = lines[3].substr(0, 30) + "99999999" + lines[3].substr(38);
    writeFile(dir + "/far.pdb", joined(lines, "\n"));
    const RunResult far = runVelk({"far.pdb", "-s", "2"}, dir);
    EXPECT_EQ(far.status, 0);
    EXPECT_EQ(item(far.out, "Number of disconnected atoms"), "1");
    EXPECT_EQ(item(far.out, "Number of computed modes"), "6 ");
}

TEST_F(RobustnessRun, LineEndsAndPqrFieldsAreReadAsTheyAreMeant) {
    // Old Mac line ends (CR alone) and DOS line ends read like Unix ones: the same atoms, the same modes.
    const std::vector<std::string> atoms = atomLines("two_residues.pdb");
    std::string frequencies;
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        writeFile(dir + "/ends.pdb", joined(atoms, end));
        const RunResult r = runVelk({"ends.pdb", "-s", "0"}, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(item(r.out, "Number of atoms read"), "17");
        if (frequencies.empty()) frequencies = item(r.out, "Lowest mode frequency");
        EXPECT_EQ(item(r.out, "Lowest mode frequency"), frequencies);
    }
    // A PQR file whose fields are separated by single blanks, as the format defines them, reads as the same atoms
    // as the same file in columns.
    std::string spaced;
    std::string columns;
    for (const std::string& line : atoms) {
        const std::string fields = line.substr(0, 54);
        columns += fields + "  0.1000 1.5000\n";
        std::istringstream words(fields);
        std::string word;
        std::string joinedWords;
        while (words >> word) joinedWords += (joinedWords.empty() ? "" : " ") + word;
        spaced += joinedWords + " 0.1 1.5\n";
    }
    writeFile(dir + "/columns.pqr", columns);
    writeFile(dir + "/spaced.pqr", spaced);
    const RunResult a = runVelk({"columns.pqr", "-s", "0"}, dir);
    const RunResult b = runVelk({"spaced.pqr", "-s", "0"}, dir);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(item(b.out, "Number of atoms read"), "17");
    EXPECT_EQ(item(b.out, "Lowest mode frequency"), item(a.out, "Lowest mode frequency"));
    EXPECT_EQ(item(b.out, "Lowest mode frequency"), frequencies);
}

TEST_F(RobustnessRun, SpecialFilesAreNotReadAsLists) {
    copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
    const std::string fifo = dir + "/list.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* option;
        const char* message;
    };
    const Case cases[] = {{"--blocks", "Cannot open Rigid Block file"},
                          {"--excl", "Cannot open Excluded Connections  file"},
                          {"--fixed", "Cannot open Fixed Residues file"}};
    for (const Case& c : cases) {
        for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/urandom")}) {
            if (!pathExists(path)) continue;
            // A FIFO or a device would block or never end: refused at once, the run ends with status 1 before the
            // analysis.
            const RunResult r = runVelk({"in.pdb", c.option, path, "-s", "0"}, dir);
            EXPECT_EQ(r.status, 1) << c.option << " " << path;
            EXPECT_LT(r.wallSeconds, 20.0);
            EXPECT_NE(r.out.find(c.message), std::string::npos) << c.option << " " << path;
            EXPECT_EQ(r.err.rfind("Error: " + path + ": ", 0), 0u) << r.err;
            EXPECT_EQ(item(r.out, "Number of computed modes"), "<missing>");
        }
    }
}

TEST_F(RobustnessRun, ModeListsSelectOnlyComputedModesOnce) {
    copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
    // No listed mode was computed (two blocks have six motions): no mode is written, rather than all of them.
    RunResult r = runVelk({"in.pdb", "--mode", "40", "-s", "2", "-o", "none"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(item(r.out, "Warning: mode not computed, ignored"), "40");
    EXPECT_NE(r.out.find("=Error: no normal mode found, nothing to analyse="), std::string::npos);
    EXPECT_FALSE(fileExists(dir + "/none_vlk_1.pdb"));
    // A mode listed twice is written once, and the other listed mode is not dropped.
    r = runVelk({"in.pdb", "--mode", "3", "--mode", "3", "--mode", "1", "-s", "2", "-o", "twice"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(item(r.out, "Number of computed modes"), "2 ");
    EXPECT_TRUE(fileExists(dir + "/twice_vlk_1.pdb"));
    EXPECT_TRUE(fileExists(dir + "/twice_vlk_2.pdb"));
    EXPECT_FALSE(fileExists(dir + "/twice_vlk_3.pdb"));
    EXPECT_NE(readFile(dir + "/twice_vlk_1.pdb"), readFile(dir + "/twice_vlk_2.pdb"));
}

TEST_F(RobustnessRun, OutputsNeverReplaceInputs) {
    // The input named like an output of the run, and a link to the input at an output's name.
    const std::string original = readFile(fixture("two_residues.pdb"));
    copyFile(fixture("two_residues.pdb"), dir + "/run_vlk_1.pdb");
    RunResult r = runVelk({"run_vlk_1.pdb", "-o", "run", "-n", "1", "-s", "2"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(item(r.out, "Error : output would overwrite an input file"), "run_vlk_1.pdb");
    EXPECT_EQ(readFile(dir + "/run_vlk_1.pdb"), original);

    copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
    ASSERT_EQ(symlink("in.pdb", (dir + "/link.log").c_str()), 0);
    r = runVelk({"in.pdb", "-o", "link", "-n", "1", "-s", "2", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(item(r.out, "Error : output would overwrite an input file"), "link.log");
    EXPECT_EQ(readFile(dir + "/in.pdb"), original);
    EXPECT_TRUE(fileExists(dir + "/link_vlk_1.pdb"));  // the other outputs are written

    // The Hex transforms file is an input too, though nothing reads it.
    writeFile(dir + "/hex_vlk_1.pdb", "Hex transforms\n");
    r = runVelk({"in.pdb", "--hex", "hex_vlk_1.pdb", "-o", "hex", "-n", "1", "-s", "2"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(item(r.out, "Error : output would overwrite an input file"), "hex_vlk_1.pdb");
    EXPECT_EQ(readFile(dir + "/hex_vlk_1.pdb"), "Hex transforms\n");
}

TEST_F(RobustnessRun, OptionValuesAreNeverStructures) {
    // A block file named .pdb next to an input and a reference: the reference stays the reference.
    copyFile(fixture("1ubi.pdb"), dir + "/in.pdb");
    copyFile(fixture("1ubi.pdb"), dir + "/ref.pdb");
    writeFile(dir + "/b.pdb", "A1\nA2\n");
    const RunResult r = runVelk({"in.pdb", "ref.pdb", "--blocks", "b.pdb", "-o", "out.pdb", "-s", "0"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(item(r.out, "Rigid Block filename"), "b.pdb");
    EXPECT_EQ(item(r.out, "Number of rigid blocks read"), "2");
    EXPECT_EQ(r.out.find("Reading multiple PDB files"), std::string::npos);
    EXPECT_NE(r.out.find("Input PDB file" + std::string(51, '.') + " : ref.pdb\n"), std::string::npos);
}

TEST_F(RobustnessRun, RunsWithoutModesWriteNoNan) {
    // One residue is one rigid block: no internal motion, no mode, and no NaN frequency.
    copyFile(fixture("reader_ligand_hydrogens.pdb"), dir + "/one.pdb");
    RunResult r = runVelk({"one.pdb", "-s", "2", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("One rigid block only: it has no internal motion"), std::string::npos);
    EXPECT_FALSE(holdsNan(r.out));
    EXPECT_FALSE(fileExists(dir + "/one_vlk_1.pdb"));
    EXPECT_FALSE(holdsNan(readFile(dir + "/one.log")));
    // The largest amplitude the command line takes, minimised: the frames are written as the motion left them, and
    // no energy that is not a number is logged.
    copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
    r = runVelk({"in.pdb", "-a", "10000", "-m", "-n", "1", "-s", "3", "-o", "far"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(holdsNan(r.out));
    EXPECT_FALSE(holdsNan(readFile(dir + "/far_vlk_1.pdb")));
}

TEST_F(RobustnessRun, WorkBeyondTheMachineIsRefusedWithTheLogKept) {
    // A hundred thousand atoms at one point (what unreadable coordinates used to become): the network would need
    // terabytes; the pairs are counted only until they no longer fit, and the run ends before any list grows.
    std::string text;
    char line[96];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(line, sizeof(line),
                      "ATOM  %5d  CA  ALA A%4d       0.000   0.000   0.000  1.00  0.00           C\n", i % 100000,
                      (i / 8) % 10000);
        text += line;
    }
    writeFile(dir + "/point.pdb", text);
    RunResult r = runVelk({"point.pdb", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_LT(r.wallSeconds, 60.0);
    EXPECT_NE(r.out.find("=Error: the elastic network does not fit in memory="), std::string::npos);
    EXPECT_NE(r.err.find("Error: the elastic network of at least "), std::string::npos);
    EXPECT_NE(readFile(dir + "/point.log").find("Atom pairs within the cutoff, at least"), std::string::npos);

    // Billions of frames: more than any disk holds; refused before the first file is opened.
    copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
    r = runVelk({"in.pdb", "-s", "2000000000", "-o", "frames", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("=Error: the output trajectories do not fit on the disk="), std::string::npos);
    EXPECT_FALSE(fileExists(dir + "/frames_vlk_1.pdb"));
    EXPECT_TRUE(fileExists(dir + "/frames.log"));

    // A structure text larger than the address space left (ulimit -v) once the BLAS work buffer is mapped: the
    // allocation that fails is an error of the run, with its log kept, not an abort.
    writeFile(dir + "/large.pdb", std::string(64u << 20, ' ') + "\n" + readFile(fixture("two_residues.pdb")));
    r = runVelk({"large.pdb", "-o", "small", "-x"}, dir, true, {}, 220u << 20);
    if (r.status == 127 || r.err.find("Sanitizer") != std::string::npos)
        GTEST_SKIP() << "the program does not start under an address-space limit here";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Error: out of memory, the run needs more memory than is available\n"), std::string::npos);
    EXPECT_NE(readFile(dir + "/small.log").find("Error: out of memory"), std::string::npos);
}

TEST_F(RobustnessRun, RunsThatCouldNotWriteOrHadNothingToAnalyseFail) {
    copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
    // An output directory that does not exist: every trajectory is reported, status 1.
    RunResult r = runVelk({"in.pdb", "-n", "2", "-s", "2", "-o", "missing/out"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(item(r.out, "Error : cannot open for output"), "missing/out_vlk_1.pdb");
    // An exclusion file that removes every spring: nothing to analyse.
    writeFile(dir + "/all.txt", "A1:2 A1:2\n");
    r = runVelk({"in.pdb", "--excl", "all.txt", "-s", "2", "-o", "cut", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fileExists(dir + "/cut_vlk_1.pdb"));
    EXPECT_TRUE(fileExists(dir + "/cut.log"));
    EXPECT_FALSE(holdsNan(r.out));
}

TEST_F(RobustnessRun, NoiseOfBlocksWithoutSpringsIsNeverAMode) {
    // Selected atoms of ubiquitin (residue number, atom names; none: all of the residue).
    auto select = [](std::vector<std::pair<int, std::vector<std::string>>> const& wanted) {
        std::vector<std::string> kept;
        for (const std::string& line : atomLines("1ubi.pdb")) {
            const int residue = std::stoi(line.substr(22, 4));
            std::string name = line.substr(12, 4);
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            for (auto const& [number, names] : wanted)
                if (number == residue && (names.empty() || std::find(names.begin(), names.end(), name) != names.end()))
                    kept.push_back(line);
        }
        return joined(kept, "\n");
    };
    // Valine 5 and glutamine 40, far apart: the reduced Hessian is zero. No mode, no trajectory, status 1.
    writeFile(dir + "/two.pdb", select({{5, {}}, {40, {}}}));
    RunResult r = runVelk({"two.pdb", "-n", "3", "-s", "2", "-o", "two", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no spring joins the rigid blocks: no internal motion"), std::string::npos);
    EXPECT_EQ(item(r.out, "Null-space size"), "12 ");
    EXPECT_EQ(item(r.out, "Number of computed modes"), "0 ");
    EXPECT_FALSE(fileExists(dir + "/two_vlk_1.pdb"));
    EXPECT_TRUE(fileExists(dir + "/two.log"));
    // The C and O of leucine 50, the CA and C of aspartate 52 (the piece-wise solution once crashed on them): with
    // the default cutoff no spring joins the two blocks; at 5.5 A two springs do, two modes come out and eight
    // motions stay without stiffness: six rigid-body motions and two of the blocks about the springs.
    writeFile(dir + "/four.pdb", select({{50, {"C", "O"}}, {52, {"CA", "C"}}}));
    r = runVelk({"four.pdb", "-o", "four", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no spring joins the rigid blocks: no internal motion"), std::string::npos);
    r = runVelk({"four.pdb", "-c", "5.5", "-s", "2", "-o", "four", "-x"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(item(r.out, "Null-space size"), "6 ");
    EXPECT_EQ(item(r.out, "Motions without stiffness, left out"), "2");
    EXPECT_EQ(item(r.out, "Number of computed modes"), "2 ");
    // A trust-region dynamics whose cutoff sets every atom aside: the problem is said to be empty, once, status 1.
    writeFile(dir + "/nine.pdb", select({{1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}, {6, {}}, {7, {}}, {8, {}}}));
    r = runVelk({"nine.pdb", "nine.pdb", "-d", "1", "-c", "0.5", "--nIter", "1", "-o", "trs", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("=Error: no atom is held by a spring, no dynamics computed="), std::string::npos);
    EXPECT_EQ(r.out.find("out of memory"), std::string::npos);
    EXPECT_EQ(r.err.find("out of memory"), std::string::npos);
}

// A chain alignment the aligner cannot make ends the run in the user's terms, with the aligner's status, and keeps
// the log files asked for: an input and a reference of nucleic acids only (no C-alpha atom), named as given.
TEST_F(RobustnessRun, ChainsWithoutResiduesToAlignEndTheRunWithTheirLogs) {
    writeFile(dir + "/in.pdb", readFile(fixture("aligner_dna_only.pdb")));
    writeFile(dir + "/ref.pdb", readFile(fixture("aligner_dna_only.pdb")));
    const RunResult r = runVelk({"in.pdb", "ref.pdb", "-o", "o", "-j", "-x"}, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Error: the chains of in.pdb and ref.pdb have no residues to align: no C-alpha atoms\n");
    EXPECT_EQ(item(r.out, "Reason"), "have no residues to align: no C-alpha atoms");
    const std::string log = readFile(dir + "/o.log");
    EXPECT_NE(log.find("Error: the chains cannot be aligned"), std::string::npos) << log;
    EXPECT_NE(readFile(dir + "/o.json").find("no C-alpha atoms"), std::string::npos);
    EXPECT_FALSE(fileExists(dir + "/o_vlk_1.pdb"));
}
