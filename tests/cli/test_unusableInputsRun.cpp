// Runs of the built program with inputs named on the command line that the run cannot use, options out of their
// ranges or that cannot go together, reference chains in another order, output masks naming a directory and the
// messages of those cases: each unusable input ends the run before any analysis, naming the file and the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runVelk.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

// The value after " : " on the first log line that starts with the name, or "<missing>".
std::string item(const std::string& out, const std::string& name) {
    const size_t pos = out.find("\n" + name);
    if (pos == std::string::npos) return "<missing>";
    const size_t end = out.find('\n', pos + 1);
    const std::string line = out.substr(pos + 1, end - pos - 1);
    const size_t colon = line.find(" : ", name.size());  // a name may hold " : " itself
    return colon == std::string::npos ? "<missing>" : line.substr(colon + 3);
}

// The names in a directory (no "." or "..", nor the runner's captured streams).
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const std::string& name : directoryEntries(dir))
        if (name != ".stdout" && name != ".stderr") names.insert(name);
    return names;
}

// The atom lines of a fixture, each with its line end.
std::vector<std::string> atomLines(const std::string& name) {
    std::istringstream in(readFile(fixture(name)));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("ATOM", 0) == 0) lines.push_back(line + "\n");
    return lines;
}

// Displacement frames of n atoms, one line each: frame f moves every coordinate by f / 10.
std::string displacementFrames(std::size_t atoms, int frames) {
    std::string text;
    for (int f = 1; f <= frames; ++f) {
        for (std::size_t i = 0; i < 3 * atoms; ++i) text += (i ? " " : "") + std::to_string(0.1 * f);
        text += "\n";
    }
    return text;
}

class UnusableInputs : public ::testing::Test {
protected:
    void SetUp() override {
        copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
        copyFile(fixture("1ubi.pdb"), dir + "/ubi.pdb");
    }
    TempDirectory temp;
    std::string dir = temp.path();
};

}  // namespace

// Every input the run cannot use: status 1, the file and the reason on standard error and in the log, the log file
// written, and no other file.
TEST_F(UnusableInputs, EndTheRunBeforeAnyAnalysis) {
    const std::size_t atoms = atomLines("two_residues.pdb").size();
    writeFile(dir + "/frames.txt", displacementFrames(atoms, 3));
    writeFile(dir + "/noframe.txt", "1 2 3\nnot a frame\n");
    writeFile(dir + "/empty.dcd", "");
    copyFile(fixture("dcd_nan_frame.dcd"), dir + "/twelve.dcd");  // 12 atoms, the input has 17
    writeFile(dir + "/shared.txt", "A1:2\nA2\n");
    writeFile(dir + "/notetra.txt", "header\n1 2 3\n");
    writeFile(dir + "/fartetra.txt", "900 901 902 903 0 0 0 1\n");
    copyFile(fixture("reader_models.pdb"), dir + "/models.pdb");
    // Two structures joined by cat: the second one's atoms make a further model of another size.
    struct Case {
        std::vector<std::string> words;
        std::string file;    // the file the message names
        std::string reason;  // a part of the reason
    };
    const std::vector<Case> cases = {
        {{"in.pdb", "--dcd", "missing.dcd"}, "missing.dcd", "the DCD file cannot be opened"},
        {{"in.pdb", "--dcd", "empty.dcd"}, "empty.dcd", "not a DCD file, or its header is damaged or cut"},
        {{"in.pdb", "--dcd", "twelve.dcd"}, "twelve.dcd", "its frames hold 12 atoms, the structure in.pdb has 17"},
        {{"in.pdb", "--coords", "missing.txt"}, "missing.txt", "cannot be opened"},
        {{"in.pdb", "--coords", "noframe.txt"}, "noframe.txt", "no line is a frame"},
        {{"in.pdb", "--coords", "frames.txt", "--weights", "missing.txt"}, "missing.txt", "cannot be opened"},
        {{"in.pdb", "--blocks", "missing.txt"}, "missing.txt", "rigid-block file cannot be opened"},
        {{"in.pdb", "--excl", "missing.txt"}, "missing.txt", "excluded-connections file cannot be opened"},
        {{"in.pdb", "--fixed", "missing.txt"}, "missing.txt", "fixed-residues file cannot be opened"},
        {{"in.pdb", "--blocks", "shared.txt"}, "shared.txt", "rigid blocks 1 and 2 share residues A2"},
        {{"in.pdb", "--voronota", "missing.txt"}, "missing.txt", "tessellation file cannot be opened"},
        {{"in.pdb", "--voronota", "notetra.txt"}, "notetra.txt", "no line is a tetrahedron"},
        {{"in.pdb", "--voronota", "fartetra.txt"}, "fartetra.txt", "no line is a tetrahedron"},
        // Two residues in common, then one: no superposition can be made on them.
        {{"in.pdb", "in.pdb"}, "in.pdb", "it shares 2 matched C-alpha atoms with in.pdb; at least 3 are needed"},
        {{"ubi.pdb", "in.pdb", "-d", "1"}, "in.pdb", "it shares 2 matched C-alpha atoms"},
        {{"models.pdb", "ubi.pdb", "-d", "1"}, "models.pdb", "holds further models (a trajectory); -d 1"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        for (const char* w : {"-o", "run", "-x", "-s", "2"}) words.push_back(w);
        const std::set<std::string> before = namesIn(dir);
        const RunResult r = runVelk(words, dir);
        SCOPED_TRACE(words[1] + " " + words[2]);
        EXPECT_EQ(r.status, 1);
        const std::string message = "Error: " + c.file + ": ";
        ASSERT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason, r.err.find(message)), std::string::npos) << r.err;
        EXPECT_NE(item(readFile(dir + "/run.log"), "Error: input file cannot be used").find(c.file + ": "),
                  std::string::npos);
        // Nothing but the log: no mode, no trajectory, no reference file.
        std::set<std::string> after = namesIn(dir);
        after.erase("run.log");
        EXPECT_EQ(after, before);
        EXPECT_EQ(r.out.find("Number of computed modes"), std::string::npos);
        std::remove((dir + "/run.log").c_str());
    }
}

// Values out of their documented ranges, and options that cannot go together, are command-line errors.
TEST_F(UnusableInputs, OptionsOutOfRangeOrTogetherAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> words;
        std::string report;  // the error line under "PARSE ERROR"
    };
    const std::string large = "1e300";
    const std::vector<Case> cases = {
        {{"--motionType", "99"}, "Value '99' does not meet constraint: 0 (energy tree) or 1 (geometry tree)"},
        {{"-p", "99"}, "Value '99' does not meet constraint: 0 (elastic network) or 1 (Gaussian network)"},
        {{"--nIter", "-1"}, "Value '-1' does not meet constraint: a number, 0 or more"},
        {{"--maxIter", "-1"}, "Value '-1' does not meet constraint: a number, 1 or more"},
        {{"--maxIter", "0"}, "Value '0' does not meet constraint: a number, 1 or more"},
        {{"--alignmentCycles", "-1"}, "Value '-1' does not meet constraint: a number, 0 or more"},
        {{"--alignmentThreashold", "-1"}, "Value '-1' does not meet constraint: a positive finite number"},
        {{"--dist", "-1"}, "Value '-1' does not meet constraint: a finite number, 0 or more"},
        {{"--dist", "inf"}, "Couldn't read argument value from string 'inf'"},
        {{"-a", large}, "Value '1e300' does not meet constraint: a finite number from -10000 to 10000"},
        {{"-a", "-1e5"}, "Value '-1e5' does not meet constraint: a finite number from -10000 to 10000"},
        {{"-a", "nan"}, "Couldn't read argument value from string 'nan'"},
        {{"-r", large}, "Value '1e300' does not meet constraint: a number from 0 to 10000"},
        {{"-d", "2"}, "Value '2' does not meet constraint: -1 (Hessian only), 0 (equilibrium) or 1 (nonequilibrium)"},
        {{"-d", "1"}, "-d 1 moves the input toward a reference structure: name one after the input"},
        {{"ubi.pdb", "-d", "1", "--dcd", "t.dcd"},
         "-d 1 moves a single structure: it cannot be used with a trajectory"},
        {{"ubi.pdb", "-d", "1", "--coords", "c.txt"}, "-d 1 moves a single structure"},
        {{"a.pdb", "b.pdb", "ubi.pdb", "-d", "1"}, "-d 1 moves a single structure"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"in.pdb"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const RunResult r = runVelk(words, dir);
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("PARSE ERROR: Argument: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\n             " + c.report), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Reading input PDB file"), std::string::npos);
    }
    // The edges of the ranges are taken.
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
             {"--motionType", "1"}, {"-p", "1"}, {"--dist", "0"}, {"-a", "-10000"}, {"--maxIter", "1"}}) {
        words.insert(words.begin(), "in.pdb");
        for (const char* w : {"-s", "0", "-n", "1"}) words.push_back(w);
        EXPECT_EQ(runVelk(words, dir).status, 0) << words[1];
    }
}

// Two copies of a ubiquitin piece, the second turned and moved as chain B; the reference lists B first. Chains
// of the same identifiers pair by identifier: the reference is the input itself (RMSD 0). With other
// identifiers the file order stands, and the log says which chains were paired.
TEST_F(UnusableInputs, ReferenceChainsPairByIdentifier) {
    const std::vector<std::string> lines = atomLines("ubiquitin_two_chains.pdb");
    std::string chainA, chainB, renamed;
    for (const std::string& line : lines) (line[21] == 'A' ? chainA : chainB) += line;
    writeFile(dir + "/two.pdb", chainA + "TER\n" + chainB + "TER\nEND\n");
    writeFile(dir + "/bfirst.pdb", chainB + "TER\n" + chainA + "TER\nEND\n");
    for (const std::string& line : lines)
        renamed += line.substr(0, 21) + (line[21] == 'A' ? "D" : "C") + line.substr(22);
    // The same atoms in file order A, B named D, C: no identifier in common.
    writeFile(dir + "/renamed.pdb", renamed + "END\n");

    RunResult r = runVelk({"two.pdb", "bfirst.pdb", "-s", "0", "-n", "2"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(item(r.out, "Chains matched"), "by identifier, the reference's in another order");
    EXPECT_EQ(item(r.out, "Chain pairs (input-reference, residues)"), "A-A 12, B-B 12");
    ASSERT_NE(item(r.out, "Alignment RMSD"), "<missing>");
    EXPECT_LT(std::fabs(std::atof(item(r.out, "Alignment RMSD").c_str())), 1e-3) << item(r.out, "Alignment RMSD");

    r = runVelk({"two.pdb", "renamed.pdb", "-s", "0", "-n", "2"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(item(r.out, "Chains matched"), "in file order");
    EXPECT_EQ(item(r.out, "Chain pairs (input-reference, residues)"), "A-D 12, B-C 12");
    EXPECT_LT(std::fabs(std::atof(item(r.out, "Alignment RMSD").c_str())), 1e-3);

    // Chains in the same order are paired in that order, as they always were.
    r = runVelk({"two.pdb", "two.pdb", "-s", "0", "-n", "2"}, dir);
    EXPECT_EQ(item(r.out, "Chains matched"), "in file order");
    EXPECT_EQ(item(r.out, "Chain pairs (input-reference, residues)"), "A-A 12, B-B 12");
}

// A structure file whose further model is cut short (two files joined by cat) is analysed as one structure.
TEST_F(UnusableInputs, FurtherModelsThatAreNoFramesLeaveTheStructure) {
    const std::vector<std::string> lines = atomLines("two_residues.pdb");
    std::string joined;
    for (const std::string& line : lines) joined += line;
    joined += "ENDMDL\n";
    for (std::size_t i = 0; i < 5; ++i) joined += lines[i];
    joined += "END\n";
    writeFile(dir + "/joined.pdb", joined);
    const RunResult r = runVelk({"joined.pdb", "-s", "2", "-n", "1"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(item(r.out, "Warning : no further model is a frame"), "the first model is analysed alone");
    EXPECT_EQ(std::atoi(item(r.out, "Models left out (atom count differs)").c_str()), 1);
    // The modes of the elastic network (frequencies), not components of a one-frame trajectory.
    EXPECT_NE(item(r.out, "Lowest mode frequency"), "<missing>");
    EXPECT_TRUE(fileExists(dir + "/joined_vlk_1.pdb"));
}

// An output mask that names a directory puts the files inside it under the input's name, never hidden files.
TEST_F(UnusableInputs, MaskNamingADirectoryWritesUnderTheInputName) {
    ASSERT_EQ(mkdir((dir + "/out").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    copyFile(fixture("two_residues.pdb"), dir + "/data/two.pdb");
    const struct {
        std::string output;
        std::string mask;
    } cases[] = {{"out/", "out/two"}, {"out", "out/two"}, {".", "two"}, {"./", "two"}};
    for (const auto& c : cases) {
        const RunResult r = runVelk({"data/two.pdb", "-o", c.output, "-n", "1", "-s", "2", "-x"}, dir);
        EXPECT_EQ(r.status, 0) << c.output;
        EXPECT_TRUE(fileExists(dir + "/" + c.mask + "_vlk_1.pdb")) << c.output;
        EXPECT_TRUE(fileExists(dir + "/" + c.mask + ".log")) << c.output;
        std::remove((dir + "/" + c.mask + "_vlk_1.pdb").c_str());
        std::remove((dir + "/" + c.mask + ".log").c_str());
    }
    for (const std::string& name : namesIn(dir + "/out")) ADD_FAILURE() << "left in out/: " << name;
    for (const std::string& name : namesIn(dir)) EXPECT_NE(name[0], '.') << name;
}

// Messages in the user's terms: the lowest and highest of the modes listed in any order, and the other trajectory
// named when a DCD file is given with a displacement file.
TEST_F(UnusableInputs, MessagesSayWhatTheUserGave) {
    RunResult r = runVelk({"ubi.pdb", "--mode", "3", "--mode", "1", "--mode", "2", "-s", "0"}, dir);
    ASSERT_EQ(r.status, 0);
    // The frequencies in the order of the list, one line each.
    std::vector<double> frequencies;
    for (const char* k : {"1", "2", "3"})
        frequencies.push_back(std::atof(item(r.out, std::string(12, ' ') + "[ " + k + "]").c_str()));
    ASSERT_EQ(frequencies.size(), 3u);
    EXPECT_GT(frequencies[0], frequencies[1]);  // mode 3 above mode 1: the list is not in ascending order
    EXPECT_EQ(std::atof(item(r.out, "Lowest mode frequency").c_str()),
              *std::min_element(frequencies.begin(), frequencies.end()));
    EXPECT_EQ(std::atof(item(r.out, "Highest mode frequency").c_str()),
              *std::max_element(frequencies.begin(), frequencies.end()));
    EXPECT_LT(r.out.find("Lowest mode frequency"), r.out.find("Highest mode frequency"));

    copyFile(fixture("utils_two_chains.pdb"), dir + "/twelve.pdb");
    copyFile(fixture("dcd_nan_frame.dcd"), dir + "/twelve.dcd");
    writeFile(dir + "/frames.txt", displacementFrames(12, 3));
    r = runVelk({"twelve.pdb", "--dcd", "twelve.dcd", "--coords", "frames.txt", "-s", "0"}, dir);
    EXPECT_NE(r.out.find("Error, both DCD trajectory file and displacement file (--coords) given"), std::string::npos);
    EXPECT_EQ(r.out.find("multiframe PDB"), std::string::npos);
}
