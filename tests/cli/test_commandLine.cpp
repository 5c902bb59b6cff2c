// Runs of the built program: help, version, change log, parse errors, run log files and exit statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "runVelk.h"

namespace {

const std::string kBannerEnd = std::string(67, '*') + "\n";

// The banner is nine rows of 67 characters when standard output is a file.
std::string afterBanner(const std::string& out) {
    size_t pos = 0;
    for (int row = 0; row < 9; ++row) {
        const size_t end = out.find('\n', pos);
        EXPECT_NE(end, std::string::npos);
        if (end == std::string::npos) return "";
        EXPECT_EQ(end - pos, 67u) << "banner row " << row;
        pos = end + 1;
    }
    return out.substr(pos);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Copies a structure fixture into the run directory under the given name.
void copyFixture(const std::string& fixture, const std::string& target) {
    copyFile(std::string(VELK_TEST_DATA) + "/" + fixture, target);
}

// Every run reads a real input structure: two residues, two rigid blocks with motions between them.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { copyFixture("two_residues.pdb", dir + "/in.pdb"); }
    TempDirectory temp;
    std::string dir = temp.path();
};

}  // namespace

TEST_F(CommandLine, VersionPrintsTheVersionLine) {
    const RunResult r = runVelk({"--version"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(afterBanner(r.out), "\nvelk  version: 1.9, April 2020\n\n");
    EXPECT_EQ(r.err, "");
    // No escape sequences when standard output is not a terminal.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST_F(CommandLine, LogPrintsTheChangeLogOldestFirst) {
    const RunResult r = runVelk({"--log"}, dir);
    EXPECT_EQ(r.status, 0);
    const std::string text = afterBanner(r.out);
    EXPECT_EQ(text.rfind("\nvelk  ChangeLog:\nVersion 0.1 from Feb 2016:\n\tInitial release.\n", 0), 0u);
    const std::string end = "Version 1.9 from April 2020:\n\tFormat of the rigid block file changed.\n\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    size_t count = 0;
    for (size_t p = text.find("Version "); p != std::string::npos; p = text.find("Version ", p + 1)) ++count;
    EXPECT_EQ(count, 19u);
}

TEST_F(CommandLine, VersionBeforeLogPrintsOnlyTheVersion) {
    const RunResult r = runVelk({"--version", "--log"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(afterBanner(r.out), "\nvelk  version: 1.9, April 2020\n\n");
}

TEST_F(CommandLine, HelpListsVisibleOptionsAndEndsWithBuiltIns) {
    const RunResult r = runVelk({"--help"}, dir);
    EXPECT_EQ(r.status, 0);
    const std::string text = afterBanner(r.out);
    EXPECT_EQ(text.rfind("\nUSAGE: \n\n   velk  <pdb filename> <pdb reference file> [-o <output name>]", 0), 0u);
    EXPECT_NE(text.find("\n\nWhere: \n\n   <pdb filename>\n     (required)  Input PDB file, can be a PDB "
                        "multi-model trajectory file\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("   -o <output name>,  --output <output name>\n"), std::string::npos);
    EXPECT_NE(text.find("[-h] [--version] [--log]\n"), std::string::npos);
    for (const char* hidden :
         {"mypdbflag", "--test", "--format", "rmsdName", "nlinMaxNorm", "nlinMultFactor", "nlinScalingOption"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
    const std::string end =
        "   -h,  --help\n     Displays usage information and exits.\n\n"
        "   --version\n     Displays version information and exits.\n\n"
        "   --log\n     Displays ChangeLog information and exits.\n\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    for (const std::string& line : lines(text)) EXPECT_LE(line.size(), 75u) << line;
}

TEST_F(CommandLine, ParseErrorsEndWithStatusOne) {
    struct Case {
        std::vector<std::string> words;
        std::string report;  // the first two lines on standard error
    };
    const std::string pad(13, ' ');
    const std::vector<Case> cases = {
        {{}, "PARSE ERROR:  \n" + pad + "Required argument missing: input\n\n"},
        {{"in.pdb", "--bogus", "-h"},
         "PARSE ERROR: Argument: --bogus\n" + pad + "Couldn't find match for argument\n\n"},
        {{"in.pdb", "-c"}, "PARSE ERROR: Argument: -c (--cutoff)\n" + pad + "Missing a value for this argument!\n\n"},
        {{"in.pdb", "-c", "5x"},
         "PARSE ERROR: Argument: -c (--cutoff)\n" + pad + "Couldn't read argument value from string '5x'\n\n"},
        {{"in.pdb", "-n", "-3"},
         "PARSE ERROR: Argument: -n (--modes)\n" + pad + "Couldn't read argument value from string '-3'\n\n"},
        {{"in.pdb", "-o", "a", "--output", "b"},
         "PARSE ERROR: Argument: -o (--output)\n" + pad + "Argument already set!\n\n"},
        {{"in.pdb", "ref.pdb", "third"},
         "PARSE ERROR: Argument: third\n" + pad + "Couldn't find match for argument\n\n"},
        {{"in.pdb", "-mm"}, "PARSE ERROR: Argument: -m (--minimize)\n" + pad + "Argument already set!\n\n"},
        // Values outside the ranges that mean anything.
        {{"in.pdb", "-s", "-1"},
         "PARSE ERROR: Argument: -s (--solutions)\n" + pad +
             "Value '-1' does not meet constraint: a number, 0 or more\n\n"},
        {{"in.pdb", "--covScaling", "0"},
         "PARSE ERROR: Argument: (--covScaling)\n" + pad +
             "Value '0' does not meet constraint: a positive finite number\n\n"},
        {{"in.pdb", "-d", "2"},
         "PARSE ERROR: Argument: -d (--dynamicsType)\n" + pad +
             "Value '2' does not meet constraint: -1 (Hessian only), 0 (equilibrium) or 1 (nonequilibrium)\n\n"},
        {{"in.pdb", "-d", "-2"},
         "PARSE ERROR: Argument: -d (--dynamicsType)\n" + pad +
             "Value '-2' does not meet constraint: -1 (Hessian only), 0 (equilibrium) or 1 (nonequilibrium)\n\n"},
        {{"in.pdb", "--frames", "0"},
         "PARSE ERROR: Argument: (--frames)\n" + pad + "Value '0' does not meet constraint: a number, 1 or more\n\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = runVelk(c.words, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.substr(0, c.report.size()), c.report);
        EXPECT_NE(r.err.find("Brief USAGE: \n   velk  <pdb filename>"), std::string::npos);
        const std::string tail = "For complete USAGE and HELP type: \n   velk --help\n\n";
        ASSERT_GE(r.err.size(), tail.size());
        EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
        // No run log and no reference texts after a parse error.
        EXPECT_EQ(afterBanner(r.out), "");
    }
}

TEST_F(CommandLine, HelpAfterAValidWordStillPrintsUsage) {
    const RunResult r = runVelk({"-h", "--bogus"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("USAGE: "), std::string::npos);
}

TEST_F(CommandLine, RunWritesHeaderTimingTableAndReferences) {
    const RunResult r = runVelk({"in.pdb", "-x", "-j"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string text = afterBanner(r.out);
    const std::vector<std::string> out = lines(text);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0].rfind("Hostname" + std::string(57, '.') + " : ", 0), 0u);
    EXPECT_EQ(out[1].rfind("Run at" + std::string(59, '.') + " : ", 0), 0u);
    EXPECT_EQ(out[2], "Command-line arguments" + std::string(43, '.') + " : velk in.pdb -x -j ");
    EXPECT_NE(text.find(std::string(27, '=') + " Timing : " + std::string(28, '=') + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nParsing arguments" + std::string(48, '.') + " : "), std::string::npos);
    EXPECT_NE(text.find("\nTiming" + std::string(59, '.') + " : 0 s\n"), std::string::npos);
    EXPECT_NE(text.find("\nTotal time : " + std::string(52, '.') + " : "), std::string::npos);
    EXPECT_NE(text.find("\nMain Reference: "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");

    // The text log is exactly what the run log printed: header to timing table.
    const std::string log = readFile(dir + "/in.log");
    EXPECT_EQ(log.rfind("Hostname", 0), 0u);
    EXPECT_EQ(log.substr(log.size() - 66), std::string(65, '=') + "\n");
    EXPECT_NE(text.find(log), std::string::npos);
    EXPECT_EQ(log.find("Main Reference"), std::string::npos);

    const std::string jsonText = readFile(dir + "/in.json");
    ASSERT_FALSE(jsonText.empty());
    EXPECT_NE(jsonText.back(), '\n');
    const nlohmann::json json = nlohmann::json::parse(jsonText);
    EXPECT_EQ(json["Command-line arguments"]["value"], "velk in.pdb -x -j ");
    EXPECT_TRUE(json.contains("Hostname"));
    EXPECT_TRUE(json.contains("Run at"));
    EXPECT_FALSE(json["Hostname"].contains("unit"));
    EXPECT_EQ(json["Timing"]["Timing"]["value"], 0);
    EXPECT_EQ(json["Timing"]["Total time"]["unit"], "s");
    EXPECT_TRUE(json["Timing"].contains("Parsing arguments"));
    EXPECT_EQ(json["Reading input PDB file"]["Number of atoms read"]["value"], 17);
    EXPECT_TRUE(json.contains("Constructing Hessian"));
    EXPECT_TRUE(json.contains("Doing NMA"));
    EXPECT_TRUE(json.contains("Writing output PDB files"));
    EXPECT_EQ(json.size(), 8u);
    // Indent of four blanks.
    EXPECT_NE(jsonText.find("\n    \"Command-line arguments\": {\n        \"value\""), std::string::npos);
}

TEST_F(CommandLine, NoLogFilesByDefault) {
    const RunResult r = runVelk({"in.pdb"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(fileExists(dir + "/in.log"));
    EXPECT_FALSE(fileExists(dir + "/in.json"));
    EXPECT_EQ(r.out.find("\nTiming" + std::string(59, '.')), std::string::npos);
}

TEST_F(CommandLine, UnwritableLogFilesAreReportedAndFailTheRun) {
    const RunResult r = runVelk({"in.pdb", "-x", "-j", "-o", "missing/dir/out"}, dir);
    EXPECT_EQ(r.status, 1);
    const std::string item = "Cannot open file for writing" + std::string(37, '.') + " : ";
    EXPECT_NE(r.out.find(item + "missing/dir/out.log\n"), std::string::npos);
    EXPECT_NE(r.out.find(item + "missing/dir/out.json\n"), std::string::npos);
}

TEST_F(CommandLine, JsonLogSurvivesTextThatIsNotUtf8) {
    copyFixture("two_residues.pdb", dir + "/in\xff\xfe.pdb");
    const RunResult r = runVelk({"in\xff\xfe.pdb", "-j", "-o", "bad"}, dir);
    EXPECT_EQ(r.status, 0);
    const std::string jsonText = readFile(dir + "/bad.json");
    ASSERT_FALSE(jsonText.empty());
    nlohmann::json parsed;
    EXPECT_NO_THROW(parsed = nlohmann::json::parse(jsonText));
}

TEST_F(CommandLine, StepsThatNeedModesAreSkippedWithoutAnEngine) {
    // The dynamics toward a reference compute no modes.
    copyFixture("1ubi.pdb", dir + "/ubi.pdb");
    const RunResult r =
        runVelk({"ubi.pdb", "ubi.pdb", "-d", "1", "--collectivity", "--analyze", "--nDomains", "2"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("=Skipping domains: no normal modes="), std::string::npos);
    EXPECT_NE(r.out.find("=Skipping analysis: no normal modes="), std::string::npos);
    EXPECT_NE(r.out.find("=Skipping collectivities: no normal modes="), std::string::npos);
}

TEST_F(CommandLine, NegativeDynamicsTypeBuildsTheHessianAndComputesNoMode) {
    // -d -1: the Hessian is built, no mode is computed and the output branch writes nothing; the steps that
    // would read modes (decoys here) say that they are skipped. The run did what was asked: status 0.
    copyFixture("1ubi.pdb", dir + "/ubi.pdb");
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"-r", "1"}}) {
        std::vector<std::string> words = {"ubi.pdb", "-d", "-1"};
        words.insert(words.end(), extra.begin(), extra.end());
        const RunResult r = runVelk(words, dir);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("=Constructing Hessian="), std::string::npos);
        EXPECT_NE(r.out.find("All-atom Hessian size : "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Doing NMA"), std::string::npos);
        EXPECT_EQ(r.out.find("Writing output"), std::string::npos);
        const std::size_t timing = r.out.find("Timing : ");
        ASSERT_NE(timing, std::string::npos);
        const std::size_t hessian = r.out.find("\nConstructing Hessian...", timing);
        ASSERT_NE(hessian, std::string::npos);
        // Without decoys asked, the Hessian is the last step of the timing table.
        if (extra.empty()) {
            EXPECT_EQ(r.out.find('\n', hessian + 1), r.out.find("\n.....", hessian)) << "the last step timed";
        }
        EXPECT_FALSE(pathExists(dir + "/ubi_vlk_1.pdb"));
        if (!extra.empty()) {
            EXPECT_NE(r.out.find("=Skipping decoys: no normal modes="), std::string::npos);
        }
    }
}

TEST_F(CommandLine, ModeFilesAreSkippedWhenNoModeWasComputed) {
    // At a cutoff of 0.5 A no atom has a neighbour: the engine finds no mode, and neither mode-file format
    // writes a file; with nothing to analyse the run ends with status 1.
    copyFixture("1ubi.pdb", dir + "/ubi.pdb");
    for (const std::string format : {"1", "2"}) {
        const RunResult r = runVelk({"ubi.pdb", "-c", "0.5", "-f", format, "--nDomains", "2", "--analyze"}, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("=Error: no normal mode found, nothing to analyse="), std::string::npos);
        EXPECT_NE(r.out.find("=Skipping mode files: no normal modes="), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("=No modes computed, no output written="), std::string::npos);
        EXPECT_NE(r.out.find("=Skipping domains: no normal modes="), std::string::npos);
        EXPECT_NE(r.out.find("=Skipping analysis: no normal modes="), std::string::npos);
        for (const std::string name : {"ubi_linear_modes.txt", "ubi_rtb.txt", "ubi_rtb-mapping.txt", "ubi_vlk_1.pdb",
                                       "ubi_domains_1.pdb", "ubi_col_1.txt"})
            EXPECT_FALSE(pathExists(dir + "/" + name)) << name << " with -f " << format;
    }
}

TEST_F(CommandLine, OutputMaskCutsOnlyTheExtensionOfTheFileName) {
    // Dots in directory names are no extension; "./adk" is not cut down to an empty name.
    ASSERT_EQ(mkdir((dir + "/run.3").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/results.v2").c_str(), 0755), 0);
    const struct {
        std::string output;
        std::string mask;
    } cases[] = {{"run.3/adk", "run.3/adk"}, {"results.v2/adk.pdb", "results.v2/adk"}, {"./adk", "adk"}};
    for (const auto& c : cases) {
        const RunResult r = runVelk({"in.pdb", "-o", c.output, "-n", "1", "-s", "2", "-x"}, dir);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(fileExists(dir + "/" + c.mask + "_vlk_1.pdb")) << c.output;
        EXPECT_TRUE(fileExists(dir + "/" + c.mask + ".log")) << c.output;
    }
    // Nothing was written beside the directories or under a name cut to nothing.
    for (const std::string name :
         {"run.log", "run_vlk_1.pdb", "results.log", "results_vlk_1.pdb", ".log", "_vlk_1.pdb"})
        EXPECT_FALSE(pathExists(dir + "/" + name)) << name;
}

TEST_F(CommandLine, LongCommandLinesAreLoggedWhole) {
    const std::string name(5000, 'm');
    const RunResult r = runVelk({"in.pdb", "-x", "-o", "long", "--blocks", name}, dir);
    // No file has such a name: the block file cannot be read, which fails the run once its log is written.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(readFile(dir + "/long.log").find(" --blocks " + name + " \n"), std::string::npos);
}

TEST_F(CommandLine, StructureInputIsReadAndLogged) {
    const auto line = [](const std::string& name, const std::string& value) {
        return "\n" + name + std::string(65 - name.size(), '.') + " : " + value + "\n";
    };
    // THR 13 with its hydrogens, then an NH2 cap, which is not an amino acid and is dropped with its hydrogens:
    // 14 atoms. Bonds counted by hand: 6 heavy-atom bonds of THR and 7 to its hydrogens; angles: C(2,2) at N,
    // C(4,2) at CA, CB and CG2, C(2,2) at C and OG1. One residue is one rigid block: it has no internal motion,
    // and the run, with nothing to analyse, ends with status 1.
    copyFixture("reader_ligand_hydrogens.pdb", dir + "/thr.pdb");
    RunResult r = runVelk({"thr.pdb", "-m"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("One rigid block only: it has no internal motion"), std::string::npos);
    EXPECT_NE(r.out.find("=Reading input PDB file="), std::string::npos);
    EXPECT_NE(r.out.find(line("Input PDB file", "thr.pdb")), std::string::npos);
    EXPECT_NE(r.out.find(line("Number of chains read", "1")), std::string::npos);
    EXPECT_NE(r.out.find(line("Number of atoms read", "14")), std::string::npos);
    EXPECT_NE(r.out.find(line("Found", "13 covalent bonds")), std::string::npos);
    EXPECT_NE(r.out.find(line("", "21 angles")), std::string::npos);
    EXPECT_EQ(r.out.find("This is a trajectory file"), std::string::npos);

    // With hetero groups the cap is kept, its nitrogen and its two hydrogens.
    r = runVelk({"thr.pdb", "--hetatm"}, dir);
    EXPECT_NE(r.out.find(line("Number of atoms read", "17")), std::string::npos);

    // Two models: the input is a trajectory.
    copyFixture("reader_models.pdb", dir + "/models.pdb");
    r = runVelk({"models.pdb"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(line("This is a trajectory file", "")), std::string::npos);
}

TEST_F(CommandLine, StructureFilesThatCannotBeUsed) {
    // Missing file or a directory: the reader's message on standard output, status 1, the log file kept (the
    // output mask of "." names a directory, and a name of dots alone gives the files the program's name).
    const std::pair<std::string, std::string> inputs[] = {{"absent.pdb", "absent"}, {".", "velk"}};
    for (const auto& [name, mask] : inputs) {
        const RunResult r = runVelk({name, "-x"}, dir);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.out.find("Error: could not open pdb file " + name + "\n"), std::string::npos) << name;
        const std::string log = readFile(dir + "/" + mask + ".log");
        EXPECT_NE(log.find("Input PDB file"), std::string::npos) << name;
    }
    // Only water and an ion: nothing is kept, the run ends with status 1 after writing its log file.
    writeFile(dir + "/water.pdb",
              "HETATM    1  O   HOH A   1       1.000   2.000   3.000  1.00  0.00           O\n"
              "HETATM    2 ZN    ZN A   2       4.000   5.000   6.000  1.00  0.00          ZN\n"
              "END\n");
    const RunResult r = runVelk({"water.pdb", "-x"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("=No atoms read, exiting="), std::string::npos);
    EXPECT_EQ(r.out.find("Main Reference"), std::string::npos);
    EXPECT_NE(readFile(dir + "/water.log").find("=No atoms read, exiting="), std::string::npos);
}

TEST_F(CommandLine, EmptyArgumentVectorIsAParseError) {
    const RunResult r = runVelk({}, dir, false);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("PARSE ERROR:  \n             Required argument missing: input\n", 0), 0u);
}

TEST_F(CommandLine, BlockExclusionAndFixedResidueFilesAreReadInThatOrder) {
    writeFile(dir + "/blocks.txt", "A1:2 B1\n#x\nA3\n");
    writeFile(dir + "/excl.txt", "A1:2 A5\n");
    writeFile(dir + "/fixed.txt", "#\nA1\n");
    // The first block joins both residues: one rigid block, no internal motion, status 1 (as with the old layout's
    // two-chain line below).
    RunResult r = runVelk({"in.pdb", "--blocks", "blocks.txt", "--excl", "excl.txt", "--fixed", "fixed.txt"}, dir);
    EXPECT_EQ(r.status, 1);
    const std::size_t blocks = r.out.find("Reading Rigid Block file");
    const std::size_t excl = r.out.find("Reading Excluded Connections file");
    const std::size_t fixed = r.out.find("Reading Fixed Residues file");
    const std::size_t input = r.out.find("Reading input PDB file");
    ASSERT_NE(blocks, std::string::npos);
    EXPECT_LT(blocks, excl);
    EXPECT_LT(excl, fixed);
    EXPECT_LT(fixed, input);
    EXPECT_NE(r.out.find("Rigid Block 1....."), std::string::npos);
    EXPECT_NE(r.out.find(" : A1:2 B1\n"), std::string::npos);
    EXPECT_NE(r.out.find(" : A1:2 -- A5\n"), std::string::npos);
    EXPECT_NE(r.out.find("Fixed Residues Block 1"), std::string::npos);
    EXPECT_NE(r.out.find("Number of atoms read"), std::string::npos);

    // The old layout on request; binary garbage is reported and skipped, and a missing file ends the run before
    // the structure is read.
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    writeFile(dir + "/garbage.txt", garbage);
    writeFile(dir + "/old.txt", "A1:2 B1\n");
    r = runVelk({"in.pdb", "--oldFormat", "--blocks", "old.txt", "--excl", "garbage.txt", "--fixed", "none.txt"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Number of rigid blocks read"), std::string::npos);
    EXPECT_NE(r.out.find(" : A1:10000 B0:1\n"), std::string::npos);  // the two-chain line of the old layout
    EXPECT_NE(r.out.find("Size of Excluded Connections list"), std::string::npos);
    EXPECT_NE(r.out.find("Cannot open Fixed Residues file"), std::string::npos);
    EXPECT_EQ(r.err, "Error: none.txt: the fixed-residues file cannot be opened\n");
    EXPECT_EQ(r.out.find("Number of atoms read"), std::string::npos);
}
