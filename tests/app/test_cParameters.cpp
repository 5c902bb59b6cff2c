// Tests of the option record: model-list rewriting, derived names, fixed texts and whole parses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cParameters.h"
#include "outputCapture.h"
#include "runErrorTest.h"

namespace {

// Runs preprocess on a word list as it would arrive in main and returns the rewritten words. The
// list is taken by value because argv needs pointers to writable characters, and those point
// straight into the strings of words, which live until this function returns. The result is a
// copy, so it outlives both the record and the local argv.
std::vector<std::string> rewrite(std::vector<std::string> words) {
    std::vector<char*> argv;
    // The loop variable must be a reference: a copy would die at the end of each pass and leave
    // its pointer dangling. An empty word is fine, since &w[0] then points at the terminating
    // null.
    for (std::string& w : words) argv.push_back(&w[0]);
    cParameters p;
    p.preprocess(static_cast<int>(argv.size()), argv.data());
    return p.arguments;
}

// Cuts at each newline and drops the newline itself. Empty lines in the middle are kept, but a
// closing newline adds no extra entry: "a\n\nb\n" gives "a", "" and "b", and an empty text gives
// no lines. The row and line counts checked below depend on this.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may have no newline. It then runs to the end of the text, and start
        // becomes size + 1, which ends the loop.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Removes colour sequences, each taken to run from the escape character up to and including the
// next 'm', so that coloured text can be compared with plain text character by character.
std::string stripEscapes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            while (i < text.size() && text[i] != 'm') ++i;
            // At this point i stands on the 'm', and the loop's own ++i steps past it. If no 'm'
            // follows, i has already reached the end and the rest of the text is dropped.
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

// Only free words count, that is, words that are structures and not the value of an option. With
// three or more of them, each one but the last gets --mypdbflag in front, and the first is also
// kept once without the flag, so a positional word still leads. For a, b, c, d this gives a, flag
// a, flag b, flag c, d.
TEST(ParametersPreprocess, RewritesThreeOrMorePdbWords) {
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    // The unchanged cases all have just two countable words: upper-case .PDB is no match, and
    // neither is the word after -o or --blocks. In the -dcd case t.pdb is skipped, yet a, b and c
    // still make three, so the flags go in where those words stand, and a closing -o without a
    // value is copied as it is. In the last case the bare word pdb is the third structure.
    const std::vector<Case> cases = {
        {{"prog", "a.pdb", "b.pdb", "c.pdb", "d.pdb", "-n", "5"},
         {"prog", "a.pdb", "--mypdbflag", "a.pdb", "--mypdbflag", "b.pdb", "--mypdbflag", "c.pdb", "d.pdb", "-n", "5"}},
        {{"prog", "a.pdb", "b.pdb"}, {"prog", "a.pdb", "b.pdb"}},
        {{"prog", "a.PDB", "b.pdb", "c.pdb"}, {"prog", "a.PDB", "b.pdb", "c.pdb"}},
        // The value of an option is never a structure: an output name, a block file named .pdb.
        {{"prog", "-o", "out.pdb", "a.pdb", "b.pdb"}, {"prog", "-o", "out.pdb", "a.pdb", "b.pdb"}},
        {{"prog", "a.pdb", "b.pdb", "--blocks", "blocks.pdb"}, {"prog", "a.pdb", "b.pdb", "--blocks", "blocks.pdb"}},
        {{"prog", "a.pdb", "--mode", "3", "-dcd", "t.pdb", "b.pdb", "c.pdb", "-o"},
         {"prog", "a.pdb", "--mypdbflag", "a.pdb", "--mode", "3", "-dcd", "t.pdb", "--mypdbflag", "b.pdb", "c.pdb",
          "-o"}},
        {{"prog", "x.pdb", "dir.old/model", "y.pdb", "pdb"},
         {"prog", "x.pdb", "--mypdbflag", "x.pdb", "dir.old/model", "--mypdbflag", "y.pdb", "pdb"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rewrite(c.in), c.out);
}

// With a count of zero the pointer is null, so not even the program name may be read.
TEST(ParametersPreprocess, EmptyArgumentVectorDoesNothing) {
    cParameters p;
    p.preprocess(0, nullptr);
    EXPECT_TRUE(p.arguments.empty());
}

// The match is case-sensitive and takes no account of slashes. A word without a dot is compared
// whole, so "pdb" passes, while "x.pdb/x" fails because the text after its last dot is "pdb/x".
TEST(ParametersWords, PdbWordIsTheTextAfterTheLastDot) {
    EXPECT_TRUE(isPDBWord("a.pdb"));
    EXPECT_TRUE(isPDBWord("pdb"));
    EXPECT_TRUE(isPDBWord("dir/x.y.pdb"));
    EXPECT_FALSE(isPDBWord("a.PDB"));
    EXPECT_FALSE(isPDBWord("dir.old/model"));
    EXPECT_FALSE(isPDBWord("x.pdb/x"));
    EXPECT_FALSE(isPDBWord("a.pdbx"));
    EXPECT_FALSE(isPDBWord(""));
}

// The mask comes from the output name or, when that is empty, from the input file, and both log
// names are built from the mask. An output that names a directory is joined with the input's base
// name: "results/" with data/run1.pdb gives results/run1.
TEST(ParametersDefaults, OutputNamesAndCorrections) {
    struct Case {
        std::string input, output, mask;
    };
    // Only the last path component loses its extension, and never down to an empty name.
    for (const Case& c : std::vector<Case>{{"data/run1.pdb", "", "data/run1"},
                                           {"in.pdb", "out", "out"},
                                           {"in.pdb", "dir.v2/run", "dir.v2/run"},
                                           {"in.pdb", "/tmp/run.3/adk", "/tmp/run.3/adk"},
                                           {"in.pdb", "/tmp/run.3/adk.pdb", "/tmp/run.3/adk"},
                                           {"in.pdb", "./adk", "./adk"},
                                           {"../adk_open.pdb", "", "../adk_open"},
                                           {"in.pdb", "out/.pdb", "out/.pdb"},
                                           {"in.pdb", ".hidden", ".hidden"},
                                           // A directory holds files named after the input.
                                           {"in.pdb", "..", "../in"},
                                           {"data/run1.pdb", ".", "./run1"},
                                           {"data/run1.pdb", "results/", "results/run1"},
                                           {"data/run1.pdb", "results.v2/", "results.v2/run1"},
                                           {"in.pdb", "run.", "run"},
                                           {"a.b.pdb", "", "a.b"}}) {
        // A fresh record for each case keeps names derived in one case from leaking into the next.
        cParameters p;
        p.inputFile = c.input;
        p.outputName = c.output;
        p.setDefaults();
        EXPECT_EQ(p.outputMask, c.mask);
        EXPECT_EQ(p.logFileName, c.mask + ".log");
        EXPECT_EQ(p.jsonFileName, c.mask + ".json");
    }
    // One record goes through setDefaults three times, which shows that the corrections can be
    // applied repeatedly. Zero modes is raised to 1. The formats 5 and -1 both fall back to 0,
    // while 2 is kept.
    cParameters p;
    p.nModes = 0;
    p.modesFormat = 5;
    p.setDefaults();
    EXPECT_EQ(p.nModes, 1u);
    EXPECT_EQ(p.modesFormat, 0);
    p.modesFormat = -1;
    p.setDefaults();
    EXPECT_EQ(p.modesFormat, 0);
    p.modesFormat = 2;
    p.setDefaults();
    EXPECT_EQ(p.modesFormat, 2);
}

TEST(ParametersTexts, ChangeLogAndVersion) {
    // The change log is a static member shared by the whole process. Clearing it first makes the
    // count of 19 independent of tests that ran earlier, and the clear at the end leaves nothing
    // behind for later ones.
    cParameters::changeLog.clear();
    cParameters::setChangeLog();
    ASSERT_EQ(cParameters::changeLog.size(), 19u);
    const std::string text = cParameters::getChangeLog();
    // rfind with position 0 can match only at the very start, so a result of 0 means "starts
    // with". The same idiom is used for other prefixes in this file.
    EXPECT_EQ(text.rfind("Version 0.1 from Feb 2016:\n\tInitial release.\nVersion 0.2 from March 2016:\n", 0), 0u);
    EXPECT_NE(text.find("\tFirt version of domain identification added. Please use the \"--nDomains\" option\n"),
              std::string::npos);
    const std::string tail = "Version 1.9 from April 2020:\n\tFormat of the rigid block file changed.\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    const sChangeLog& last = cParameters::changeLog.back();
    EXPECT_EQ(last.version + ", " + last.date, "1.9, April 2020");
    cParameters::changeLog.clear();
}

// The record is changed in steps to see which settings bring in which text. The clustering
// reference appears with rmsd at 0.5 while clust is untouched, and again with rmsd back at 0 and
// clust set. The transitions reference is absent without a reference file and present once one is
// named.
TEST(ParametersTexts, ReferenceTextsFollowTheRun) {
    cParameters p;
    const std::string plain = p.referenceTexts();
    EXPECT_EQ(plain.rfind("\nMain Reference: ", 0), 0u);
    EXPECT_EQ(plain.find("Reference for clustering"), std::string::npos);
    EXPECT_EQ(plain.find("Reference for structural transitions"), std::string::npos);
    EXPECT_EQ(plain.substr(plain.size() - 2), "\n\n");

    p.rmsd = 0.5;
    p.referenceFile = "ref.pdb";
    const std::string all = p.referenceTexts();
    const size_t main = all.find("\nMain Reference: ");
    const size_t clust = all.find("\n\nReference for clustering and decoy generation: ");
    const size_t trans = all.find("\n\nReference for structural transitions: ");
    // These must stop the test before the order is compared: npos is the largest size_t, so a
    // missing text would pass EXPECT_LT as if it came last.
    ASSERT_NE(clust, std::string::npos);
    ASSERT_NE(trans, std::string::npos);
    EXPECT_LT(main, clust);
    EXPECT_LT(clust, trans);
    EXPECT_NE(all.find("Unpublished.\n\n"), std::string::npos);
    // No percent sign may survive in the finished text, such as a printf placeholder that was
    // never filled in.
    EXPECT_EQ(all.find('%'), std::string::npos);

    p.rmsd = 0.0;
    p.clust = true;
    EXPECT_NE(p.referenceTexts().find("Reference for clustering and decoy generation: "), std::string::npos);
}

TEST(ParametersTexts, PdbHeaderHasFourLines) {
    cParameters p;
    // The closing blank is deliberate: a parsed command line has a blank after each word, and the
    // header must repeat it unchanged.
    p.commandLine = "velk in.pdb -n 5 ";
    // A temporary file gives addPDBHeader a real stream to write to and vanishes when it is
    // closed.
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_GT(p.addPDBHeader(f), 0);
    const std::vector<std::string> lines = splitLines(readStream(f));
    fclose(f);
    ASSERT_EQ(lines.size(), 4u);
    // The run time differs on each run, so only the text before it is compared, and the check
    // after this one measures the length of the rest.
    EXPECT_EQ(lines[0].rfind("HEADER    VELK output, run on " + hostName() + " on ", 0), 0u);
    // The calendar-time text is the fixed 24-character form.
    EXPECT_EQ(lines[0].size(), std::string("HEADER    VELK output, run on " + hostName() + " on ").size() + 24);
    EXPECT_EQ(lines[1], "REMARK    Command-line arguments: velk in.pdb -n 5 ");
    EXPECT_EQ(lines[2].rfind("REMARK    Please cite: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("REMARK    visit ", 0), 0u);
    EXPECT_NE(lines[3].back(), ' ');
}

// The width passed in is that of the inside of a row; the star on each side makes 65 into 67.
TEST(Banner, PlainRowsCloseAtColumn67) {
    const std::vector<std::string> rows = splitLines(bannerText(65, false));
    ASSERT_EQ(rows.size(), 9u);
    for (const std::string& row : rows) {
        EXPECT_EQ(row.size(), 67u) << row;
        EXPECT_EQ(row.front(), '*');
        EXPECT_EQ(row.back(), '*');
        EXPECT_EQ(row.find('\x1b'), std::string::npos);
    }
    EXPECT_EQ(rows[0], std::string(67, '*'));
    EXPECT_EQ(rows[1], "*" + std::string(65, '-') + "*");
    EXPECT_EQ(rows[7], "*" + std::string(65, '-') + "*");
    EXPECT_EQ(rows[8], std::string(67, '*'));
    // The title line is 42 characters: 11 dashes left, 12 right.
    EXPECT_EQ(rows[2].substr(0, 13), "*" + std::string(11, '-') + "V");
    // 65 - 42 leaves 23 dashes, an odd number, and the extra one goes to the right. The 13
    // characters taken here are those 12 dashes and the closing star.
    EXPECT_EQ(rows[2].substr(67 - 13), std::string(12, '-') + "*");
    // The authors' line is 45 characters: 10 dashes each side.
    EXPECT_EQ(rows[3].substr(0, 12), "*" + std::string(10, '-') + "W");
    EXPECT_EQ(rows[3].substr(67 - 11), std::string(10, '-') + "*");
}

TEST(Banner, ColouredRowsShowTheSameTextUpToCase) {
    const std::vector<std::string> plain = splitLines(bannerText(65, false));
    const std::vector<std::string> coloured = splitLines(bannerText(65, true));
    // Both this and the size check inside the loop are ASSERTs because the code after them indexes
    // the two texts with the same counter.
    ASSERT_EQ(plain.size(), coloured.size());
    int escapes = 0;
    for (const std::string& row : coloured)
        for (char c : row) escapes += c == '\x1b';
    // Each coloured piece takes two sequences, one to switch the colour on and one to switch it
    // off, which makes 10 in all.
    EXPECT_EQ(escapes, 3 * 2 + 2 + 2);  // three letters, contact and web address
    for (size_t i = 0; i < plain.size(); ++i) {
        const std::string visible = stripEscapes(coloured[i]);
        ASSERT_EQ(visible.size(), plain[i].size()) << i;
        // Letters are compared without regard to case, since the coloured banner may write some of
        // them differently; everything else must agree exactly.
        for (size_t k = 0; k < visible.size(); ++k) EXPECT_EQ(tolower(visible[k]), tolower(plain[i][k])) << i;
    }
}

// Whole parses run in a child process: the parser's positional-argument state is
// process-wide and a parse may end the process.
namespace {

// Builds an argument vector and runs a complete parse on it. The words and the pointers are static
// so that they stay valid after the return, in case the record is read while anything still refers
// to them. A second call in the same process replaces both, so pointers from an earlier call must
// not be used.
cParameters* parseWords(std::vector<std::string> words) {
    static std::vector<std::string> storage;
    storage = std::move(words);
    static std::vector<char*> argv;
    // The pointers of an earlier call refer to strings that have just been replaced, so they go
    // before new ones are added.
    argv.clear();
    for (std::string& w : storage) argv.push_back(&w[0]);
    // Freed when the parse ends the run; a parsed record is left to the caller's process.
    auto p = std::make_unique<cParameters>();
    p->parseInputArguments(static_cast<int>(argv.size()), argv.data());
    return p.release();
}

// A failed EXPECT inside the child process would not be counted by the parent, which sees only the
// exit status and the error stream. A failed check therefore prints its own condition and leaves
// with status 3, which the expected status 0 rejects. _Exit skips exit handlers and static
// destructors, and the do-while makes the macro a single statement.
#define CHECK_OR_EXIT(cond)                               \
    do {                                                  \
        if (!(cond)) {                                    \
            fprintf(stderr, "check failed: %s\n", #cond); \
            _Exit(3);                                     \
        }                                                 \
    } while (0)

}  // namespace

TEST(ParametersParse, DefaultsWithOnlyTheInput) {
    // The child closes stdout so that nothing the parse prints there mixes with the test report.
    // It reaches _Exit(0) only if each check held, and the empty pattern accepts any error output.
    // The expected command line ends in a blank.
    EXPECT_EXIT(
        {
            fclose(stdout);
            cParameters* p = parseWords({"velk", "data/run1.pdb"});
            CHECK_OR_EXIT(p->inputFile == "data/run1.pdb");
            CHECK_OR_EXIT(p->outputMask == "data/run1");
            CHECK_OR_EXIT(p->nModes == 10u && p->nSolutions == 10 && p->cutoff == 5.0);
            CHECK_OR_EXIT(p->amplitude == 1.0 && p->maxFrames == 100 && p->covScaling == 100.0);
            CHECK_OR_EXIT(p->nSteps == 500 && p->tolerance == 0.1 && p->maxIter == 100);
            CHECK_OR_EXIT(p->alignmentThreashold == 2.0 && p->blossumThreashold == 1.0);
            CHECK_OR_EXIT(p->nlinMaxNorm == 0.1 && p->nlinMultFactor == 0.1 && p->nlinScalingOption == 1);
            CHECK_OR_EXIT(p->newFormat && p->allModes && p->usedModes.empty() && p->modelFiles.empty());
            CHECK_OR_EXIT(!p->useZdock && !p->useHex && !p->isTrajectory && !p->pcaMode);
            CHECK_OR_EXIT(p->springConstant == 0.001 && p->temperature == 273.0);
            CHECK_OR_EXIT(p->commandLine == "velk data/run1.pdb ");
            _Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The modes listed with --mode win over -n: 3 and 7 give nModes 7, not 20, and allModes is off. An
// empty --zdock value still turns useZdock on, so giving the option is what counts, not its text.
// The bundled -mj sets both minimize and jsonLog, and -f -1 comes out as format 0, the same
// correction setDefaults makes.
TEST(ParametersParse, ValuesAreCopiedWithTheirRules) {
    EXPECT_EXIT(
        {
            fclose(stdout);
            cParameters* p = parseWords(
                {"velk", "in.pdb",  "--mode", "3",           "--mode",    "7",   "-n",   "20",    "--blossumThreashold",
                 "2",    "--zdock", "",       "--oldFormat", "--analyze", "-mj", "-dcd", "t.dcd", "-f",
                 "-1",   "-c",      "7.5"});
            CHECK_OR_EXIT(p->usedModes == std::vector<int>({3, 7}));
            CHECK_OR_EXIT(!p->allModes && p->nModes == 7u);
            CHECK_OR_EXIT(p->blossumThreashold == 2.0);
            CHECK_OR_EXIT(p->useZdock && p->zdockFile.empty());
            CHECK_OR_EXIT(!p->newFormat && p->analyze == 1 && p->minimize && p->jsonLog && !p->textLog);
            CHECK_OR_EXIT(p->dcdFile == "t.dcd" && p->modesFormat == 0 && p->cutoff == 7.5);
            _Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// If out.pdb were counted, there would be three structures and the list rewriting would start,
// filling modelFiles. As the value of -o it is left out, two remain, and they stay plain
// positional words.
TEST(ParametersParse, PdbWordsThatAreOptionValuesAreNoStructures) {
    EXPECT_EXIT(
        {
            fclose(stdout);
            cParameters* p = parseWords({"velk", "-o", "out.pdb", "a.pdb", "b.pdb"});
            // The output name is no structure: the two structures are the input and the reference.
            CHECK_OR_EXIT(p->outputName == "out.pdb" && p->outputMask == "out");
            CHECK_OR_EXIT(p->modelFiles.empty());
            CHECK_OR_EXIT(p->inputFile == "a.pdb" && p->referenceFile == "b.pdb");
            // The command line keeps the words as typed, before the rewriting.
            CHECK_OR_EXIT(p->commandLine == "velk -o out.pdb a.pdb b.pdb ");
            _Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Two kinds of failure are told apart. Text that cannot be read as the option's type gives
// "Couldn't read", which covers nan, inf, an empty word and -5 for the unsigned mode count. A
// number that reads well but lies outside its range gives "does not meet constraint", as -1 does
// for the cutoff.
TEST(ParametersParse, BadNumbersAreCommandLineErrors) {
    struct Case {
        std::vector<std::string> words;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"velk", "in.pdb", "-n", "-5"}, "Couldn't read argument value from string '-5'"},
        {{"velk", "in.pdb", "--mode", "0"}, "Value '0' does not meet constraint"},
        {{"velk", "in.pdb", "-c", "0"}, "Value '0' does not meet constraint"},
        {{"velk", "in.pdb", "-c", "-1"}, "Value '-1' does not meet constraint"},
        {{"velk", "in.pdb", "-c", "nan"}, "Couldn't read argument value from string 'nan'"},
        {{"velk", "in.pdb", "-c", "inf"}, "Couldn't read argument value from string 'inf'"},
        {{"velk", "in.pdb", "-s", ""}, "Couldn't read argument value from string ''"},
        {{"velk"}, "Required argument missing: input"},
        // Values outside the ranges that mean anything.
        {{"velk", "in.pdb", "-s", "-1"}, "Value '-1' does not meet constraint: a number, 0 or more"},
        {{"velk", "in.pdb", "--nSteps", "0"}, "Value '0' does not meet constraint: a number, 1 or more"},
        {{"velk", "in.pdb", "--frames", "0"}, "Value '0' does not meet constraint: a number, 1 or more"},
        {{"velk", "in.pdb", "-t", "0"}, "Value '0' does not meet constraint: a positive finite number"},
        {{"velk", "in.pdb", "-t", "-0.1"}, "Value '-0.1' does not meet constraint: a positive finite number"},
        {{"velk", "in.pdb", "-r", "-2"}, "Value '-2' does not meet constraint: a number from 0 to 10000"},
        {{"velk", "in.pdb", "--nDomains", "-1"}, "Value '-1' does not meet constraint: a number, 0 or more"},
        {{"velk", "in.pdb", "-d", "2"}, "Value .2. does not meet constraint: -1 "},
        {{"velk", "in.pdb", "-d", "-2"}, "Value .-2. does not meet constraint: -1 "},
        {{"velk", "in.pdb", "--covScaling", "0"}, "Value '0' does not meet constraint: a positive finite number"},
        {{"velk", "in.pdb", "--covScaling", "-5"}, "Value '-5' does not meet constraint: a positive finite number"},
    };
    for (const Case& c : cases) {
        // parseWords gets its own copy of the words, so the case is intact for the label. The last
        // word is the rejected value, or the program name when the input is missing.
        EXPECT_RUN_ERROR(parseWords(c.words), 1, c.message) << c.words.back();
    }
}
