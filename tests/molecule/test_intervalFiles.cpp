// Tests of the block, exclusion and fixed-residue files: both block layouts, the exclusion layout, the
// run-log lines, and damaged lines that must be reported and skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "cInfo.h"
#include "cRigidBlock.h"
#include "intervalTokens.h"
#include "outputCapture.h"
#include "tempDirectory.h"

namespace {

using tInterval = cExclusionList::cSequenceInterval;

// The intervals of a block as (chain, from, to) triples in chain and interval order.
std::vector<std::tuple<char, int, int>> intervalsOf(cRigidBlock const& block) {
    std::vector<std::tuple<char, int, int>> out;
    // Chain letters are gathered and sorted before the intervals are visited, so the result does
    // not depend on the order in which block.intervals yields its chains. Within a chain the
    // container's own order is kept, and the expected lists below rely on both.
    std::vector<char> chains;
    for (auto const& chain : block.intervals) chains.push_back(chain.first);
    std::sort(chains.begin(), chains.end());
    for (char c : chains)
        for (auto const& interval : block.intervals.at(c))
            out.emplace_back(interval.first.chain, interval.first.from, interval.first.to);
    return out;
}

// Owns the log that a list writes to. The lists get a pointer to info, so a Logged object has to
// be declared before the list that uses it and outlive it.
struct Logged {
    cInfo info{65};
    std::string text() const { return info.logText; }
};

// Goes through a real temporary file, so line splitting and line ends are tested too. The returned
// list was built with a pointer to log.info, which is why log comes in by reference. The result of
// readFromFile is dropped here; callers judge the reading by the blocks and the log text.
cBlockList readBlocks(Logged& log, std::string const& content, bool newFormat) {
    cBlockList list(&log.info);
    std::string const name = writeTempFile(content);
    captureStdout([&] { list.readFromFile(name, newFormat); });
    std::remove(name.c_str());
    return list;
}

}  // namespace

TEST(intervalTokens, ScannersFindTheFirstMatchOfTheirPattern) {
    using namespace intervalTokens;
    struct Case {
        char const* text;
        bool found;
        // The expected groups count only when found is true; rows without a match leave them empty
        // and they are not compared.
        char const *g1, *g2, *g3, *g4;
    };
    // The block-token form: letter, non-letters, letters, non-letters; the last two may be empty.
    for (Case const& c : std::vector<Case>{{"C299:304", true, "C", "299:304", "", ""},
                                           {"A437 B500", true, "A", "437 ", "B", "500"},
                                           {"xyz", false, "", "", "", ""},
                                           {"AB12:C5x", true, "B", "12:", "C", "5"},
                                           {"A10:A20", true, "A", "10:", "A", "20"},
                                           {"12 A", false, "", "", "", ""}}) {
        // With false the scanner looks for the block form. In "AB12:C5x" the A cannot start a
        // match because a letter follows it, so the match begins at B and gives "B", "12:", "C",
        // "5", stopping before the x.
        sLetterMatch m = searchLetterGroups(c.text, false);
        EXPECT_EQ(m.found, c.found) << c.text;
        if (!c.found) continue;
        EXPECT_EQ(m.group1, c.g1) << c.text;
        EXPECT_EQ(m.group2, c.g2) << c.text;
        EXPECT_EQ(m.group3, c.g3) << c.text;
        EXPECT_EQ(m.group4, c.g4) << c.text;
    }
    // The exclusion form needs exactly one letter of second chain followed by at least one non-letter.
    for (Case const& c : std::vector<Case>{{"A12:45 B7:9", true, "A", "12:45 ", "B", "7:9"},
                                           {"A12:45", false, "", "", "", ""},
                                           {"A12 BC7 D3 E4", true, "C", "7 ", "D", "3 "},
                                           {"A1 B", false, "", "", "", ""}}) {
        // With true the scanner looks for the exclusion form. In "A12 BC7 D3 E4" the start at A
        // fails because B is followed by another letter, and B itself has no non-letter after it;
        // C is the first start that works, giving "C", "7 ", "D", "3 ". "A1 B" fails since nothing
        // follows the B.
        sLetterMatch m = searchLetterGroups(c.text, true);
        EXPECT_EQ(m.found, c.found) << c.text;
        if (!c.found) continue;
        EXPECT_EQ(m.group1, c.g1) << c.text;
        EXPECT_EQ(m.group2, c.g2) << c.text;
        EXPECT_EQ(m.group3, c.g3) << c.text;
        EXPECT_EQ(m.group4, c.g4) << c.text;
    }
    // The pair holds bare digit runs: the minus before 5 is skipped like other non-digits. A
    // missing second number leaves second empty while found stays true, and only a text without
    // digits gives found false.
    sNumberPair p = searchNumberPair("-5:10 ");
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.first, "5");
    EXPECT_EQ(p.second, "10");
    p = searchNumberPair("7 ");
    EXPECT_EQ(p.second, "");
    EXPECT_FALSE(searchNumberPair(":- ").found);

    int v = 0;
    // 2147483647 is the largest 32-bit int and has to pass, while one more has to fail. The
    // 23-digit text exceeds 64 bits as well, so converting to a wider integer and comparing
    // afterwards would not catch it. The content of v after a failure is not checked.
    EXPECT_TRUE(digitsToInt("2147483647", v));
    EXPECT_EQ(v, 2147483647);
    EXPECT_FALSE(digitsToInt("2147483648", v));
    EXPECT_FALSE(digitsToInt("99999999999999999999999", v));

    // Runs of separators count as one, and those at either end produce no empty tokens; "\r" is
    // among them, so lines with Windows line ends split like others.
    EXPECT_EQ(split("  a\tb \r\nc  ", " \t\n\r"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(split(" \t ", " \t").empty());
}

TEST(intervalTokens, ScannersAgreeWithRegularExpressionsOnRandomShortTexts) {
    // The scanners replace these patterns (recursive regex engines overflow the stack on long lines);
    // on short texts the library's engine is a second route to the same groups.
    std::regex const block("([a-zA-Z])([^a-zA-Z]+)([a-zA-Z]*)([^a-zA-Z]*)");
    std::regex const exclusion("([a-zA-Z])([^a-zA-Z]+)([a-zA-Z])([^a-zA-Z]+)");
    std::regex const numbers("([\\d]+)\\D*([\\d]*)");
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(17);
    // Few characters, but with letters of both cases, digits and separators, so that matches and
    // near-misses are both frequent. Lengths run from 0 to 12, which includes the empty text.
    std::string const alphabet = "ABz19:- #";
    for (int trial = 0; trial < 20000; ++trial) {
        std::string text;
        int const length = static_cast<int>(random() % 13);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        for (bool pair : {false, true}) {
            std::smatch m;
            bool const found = std::regex_search(text, m, pair ? exclusion : block);
            intervalTokens::sLetterMatch const mine = intervalTokens::searchLetterGroups(text, pair);
            // An assertion that ends the test, because comparing groups makes no sense once the
            // two routes disagree on whether there is a match.
            ASSERT_EQ(mine.found, found) << "'" << text << "' " << pair;
            if (!found) continue;
            EXPECT_EQ(mine.group1, m.str(1)) << text;
            EXPECT_EQ(mine.group2, m.str(2)) << text;
            EXPECT_EQ(mine.group3, m.str(3)) << text;
            EXPECT_EQ(mine.group4, m.str(4)) << text;
        }
        std::smatch m;
        bool const found = std::regex_search(text, m, numbers);
        intervalTokens::sNumberPair const mine = intervalTokens::searchNumberPair(text);
        ASSERT_EQ(mine.found, found) << text;
        if (!found) continue;
        EXPECT_EQ(mine.first, m.str(1)) << text;
        EXPECT_EQ(mine.second, m.str(2)) << text;
    }
}

TEST(intervalTokens, ScanningAVeryLongTextNeitherRecursesNorSlowsDown) {
    // A long run of letter/non-letter alternations that never completes the exclusion form.
    std::string text;
    // Each A is followed by a letter and so cannot start a match. Each B gets as far as "B1A" and
    // then meets another B where a non-letter is needed, or the end of the text. The scanner
    // therefore has to give up at all 600000 positions.
    for (int i = 0; i < 200000; ++i) text += "AB1";
    EXPECT_FALSE(intervalTokens::searchLetterGroups(text, true).found);
    // The opposite shape: a million characters before the first letter and a million inside the
    // second group. The block form accepts this because its last two groups may be empty. Only the
    // results are compared, so deep recursion would show as a crash and slow scanning as a long
    // run.
    EXPECT_TRUE(
        intervalTokens::searchLetterGroups(std::string(1000000, '1') + "A" + std::string(1000000, ':'), false).found ==
        true);
}

TEST(cBlockList, NewLayoutReadsOneBlockPerLine) {
    Logged log;
    cBlockList list = readBlocks(log,
                                 "C299:304 B452:458\r\n"
                                 "A10 A11 A12\n"
                                 "# a comment A1:5\n"
                                 "   \t \n"
                                 "xyz\n"
                                 "A5: A20:10 A-5:10\n"
                                 "A500:B20 A30:A40\n",
                                 true);
    // Seven lines give five blocks: the comment line and the blank line make none, whereas "xyz"
    // still does, so later blocks keep their numbers.
    ASSERT_EQ(list.blocks.size(), 5u);
    EXPECT_EQ(intervalsOf(list.blocks[0]), (std::vector<std::tuple<char, int, int>>{{'B', 452, 458}, {'C', 299, 304}}));
    // Neighbouring residues are joined even though they do not overlap: 10, 11 and 12 become 10 to
    // 12.
    EXPECT_EQ(intervalsOf(list.blocks[1]), (std::vector<std::tuple<char, int, int>>{{'A', 10, 12}}));
    EXPECT_TRUE(list.blocks[2].intervals.empty());  // "xyz" makes an empty block
    // A5: is residue 5; A20:10 adds nothing; a minus sign is no part of a number.
    EXPECT_EQ(intervalsOf(list.blocks[3]), (std::vector<std::tuple<char, int, int>>{{'A', 5, 10}}));
    // A two-chain token becomes two intervals: A500:B20 covers A from 500 to 10000, the upper end
    // used for a chain, and B from 0 to 20. A30:A40 repeats the same chain and is one plain
    // interval, listed first although it comes later in the line.
    EXPECT_EQ(intervalsOf(list.blocks[4]),
              (std::vector<std::tuple<char, int, int>>{{'A', 30, 40}, {'A', 500, 10000}, {'B', 0, 20}}));
    std::string const text = log.text();
    EXPECT_NE(text.find("Number of rigid blocks read"), std::string::npos);
    // The logged count includes the empty block.
    EXPECT_NE(text.find(": 5\n"), std::string::npos);
    EXPECT_NE(text.find("Rigid Block 1"), std::string::npos);
    // The log lists chains by letter, B before C, although the file names C first.
    EXPECT_NE(text.find(": B452:458 C299:304\n"), std::string::npos);
    EXPECT_NE(text.find(": A10:12\n"), std::string::npos);
    // Tokens that name nothing are reported with their line.
    EXPECT_NE(text.find("Skipped token on line 5"), std::string::npos);
    EXPECT_NE(text.find("no residue interval: xyz"), std::string::npos);
    EXPECT_NE(text.find("Skipped token on line 6"), std::string::npos);
    EXPECT_NE(text.find("last residue before first: A20:10"), std::string::npos);
}

TEST(cBlockList, OldLayoutReadsOneIntervalPerLine) {
    Logged log;
    cBlockList list = readBlocks(log,
                                 "# new block\n"
                                 "B558:633\n"
                                 "C437:442\n"
                                 "A437\n"
                                 "# second block\n"
                                 "A437 B500\n",
                                 false);
    // A '#' line opens a block, and the one at the top leaves no empty block in front of it.
    ASSERT_EQ(list.blocks.size(), 2u);
    EXPECT_EQ(intervalsOf(list.blocks[0]),
              (std::vector<std::tuple<char, int, int>>{{'A', 437, 437}, {'B', 558, 633}, {'C', 437, 442}}));
    // In this layout a line is one interval, so the space in "A437 B500" joins the two ends of a
    // two-chain form. In the new layout the same space would separate two tokens.
    EXPECT_EQ(intervalsOf(list.blocks[1]), (std::vector<std::tuple<char, int, int>>{{'A', 437, 10000}, {'B', 0, 500}}));
    // Intervals before any '#' line form the first block.
    Logged log2;
    cBlockList noMark = readBlocks(log2, "A1:5\nA7\n# next\nB1\n", false);
    ASSERT_EQ(noMark.blocks.size(), 2u);
    // Residue 6 is missing between the two intervals, so they stay apart, unlike the adjacent
    // residues of the new-layout test.
    EXPECT_EQ(intervalsOf(noMark.blocks[0]), (std::vector<std::tuple<char, int, int>>{{'A', 1, 5}, {'A', 7, 7}}));
    // The text form separates intervals with a space and writes a single residue without a colon.
    EXPECT_EQ(noMark.blocks[0].str(), "A1:5 A7");
}

TEST(cBlockList, FixedResiduesUseTheOldLayoutAndTheirOwnLogItems) {
    Logged log;
    cBlockList list(&log.info);
    std::string const name = writeTempFile("# b1\nA1:5\nA3:9\n# b2\nB5\n");
    // No layout flag is passed: this reader takes the '#'-separated layout by itself.
    captureStdout([&] { list.readFromFixedFile(name); });
    std::remove(name.c_str());
    ASSERT_EQ(list.blocks.size(), 2u);
    std::string const text = log.text();
    for (char const* item :
         {"Reading Fixed Residues file", "Fixed Residues filename", "Number of fixed residues blocks read",
          "Fixed Residues Block 1", "Fixed Residues Block 2"})
        EXPECT_NE(text.find(item), std::string::npos) << item;
    EXPECT_NE(text.find(": A1:9\n"), std::string::npos);  // merged
}

TEST(cBlockList, DamagedFilesAreReportedLineByLineAndNeverStopTheRun) {
    Logged log;
    // Longer than the 65536 characters at which a line is refused as a whole.
    std::string const longLine(70000, '7');
    cBlockList list = readBlocks(log,
                                 "A1:5 A99999999999:5\n"
                                 "A" +
                                     longLine +
                                     "\n"
                                     "B3 A5:A2 C:\n"
                                     "A20000:B5\n",
                                 true);
    // Three blocks: the overlong line makes none; its neighbours keep their good tokens.
    ASSERT_EQ(list.blocks.size(), 3u);
    EXPECT_EQ(intervalsOf(list.blocks[0]), (std::vector<std::tuple<char, int, int>>{{'A', 1, 5}}));
    EXPECT_EQ(intervalsOf(list.blocks[1]), (std::vector<std::tuple<char, int, int>>{{'B', 3, 3}}));
    // A20000:B5 is refused entirely: its B half, 0 to 5, is not kept either. The line still counts
    // as a block, an empty one.
    EXPECT_TRUE(list.blocks[2].intervals.empty());
    std::string const text = log.text();
    EXPECT_NE(text.find("residue number out of range: A99999999999:5"), std::string::npos);
    // The overlong line is reported as a skipped line, not as a skipped token, since it is never
    // split into tokens.
    EXPECT_NE(text.find("Skipped line 2"), std::string::npos);
    EXPECT_NE(text.find("line longer than 65536 characters"), std::string::npos);
    EXPECT_NE(text.find("last residue before first: A5:A2"), std::string::npos);
    EXPECT_NE(text.find("no residue number: C:"), std::string::npos);
    // A two-chain form whose first residue lies past the end of the first chain's range covers nothing.
    EXPECT_NE(text.find("first residue beyond 10000: A20000:B5"), std::string::npos);
    // The long line is shortened in the log.
    EXPECT_EQ(text.find(longLine.substr(0, 100)), std::string::npos);
}

TEST(cBlockList, MissingFileIsReportedAndLeavesTheListEmpty) {
    for (bool fixed : {false, true}) {
        Logged log;
        cBlockList list(&log.info);
        // Starts as true so that the false checked below can only come from the reader's return
        // value.
        bool read = true;
        captureStdout([&] {
            read = fixed ? list.readFromFixedFile("/nonexistent/blocks.txt")
                         : list.readFromFile("/nonexistent/blocks.txt", true);
        });
        EXPECT_FALSE(read);
        EXPECT_TRUE(list.blocks.empty());
        EXPECT_NE(log.text().find(fixed ? "Cannot open Fixed Residues file" : "Cannot open Rigid Block file"),
                  std::string::npos);
        // After a failed open the reader must stop before its summary, or the log would show a
        // block count for a file that was not read.
        EXPECT_EQ(log.text().find("Number of"), std::string::npos);
    }
}

// Text that looks like an interval but names something an interval cannot hold is refused with the reason, not
// read as another interval: a chain identifier of two letters, a residue's insertion code, text after the interval.
TEST(cBlockList, TokensAreReadWholeOrRefused) {
    struct Case {
        std::string token;
        std::vector<std::tuple<char, int, int>> intervals;  // empty: refused
        std::string reason;
    };
    std::vector<Case> const cases = {
        {"A0:4", {{'A', 0, 4}}, ""},
        {"AA000:AA004", {}, "a chain identifier of more than one letter"},
        {"A000:AA004", {}, "a chain identifier of more than one letter"},
        {"AB12", {}, "a chain identifier of more than one letter"},
        {"A2A:3", {}, "a residue with an insertion code (intervals name residue numbers only)"},
        {"A2A", {}, "a residue with an insertion code"},
        {"A2:A3B", {}, "text after the residue interval"},
        {"A2:3x", {}, "a residue with an insertion code"},
        {"A2:A3", {{'A', 2, 3}}, ""},
        {"A12-45", {{'A', 12, 45}}, ""},
        {"A5:B7", {{'A', 5, 10000}, {'B', 0, 7}}, ""},
    };
    for (Case const& c : cases) {
        Logged log;
        cBlockList list = readBlocks(log, c.token + "\n", true);
        SCOPED_TRACE(c.token);
        // A refused token still leaves its line's block in the list, so one block is expected in
        // all the cases.
        ASSERT_EQ(list.blocks.size(), 1u);
        EXPECT_EQ(intervalsOf(list.blocks[0]), c.intervals);
        if (c.reason.empty()) continue;
        // Cuts off the log before the message, so earlier lines cannot satisfy the searches below.
        // If the message is absent, find returns npos and substr throws, which fails the test.
        std::string const line = log.text().substr(log.text().find("Skipped token on line 1"));
        // A search, not an equality, so a case may give only the beginning of the reason, as "A2A"
        // does.
        EXPECT_NE(line.find(" : " + c.reason), std::string::npos) << line;
        EXPECT_NE(line.find(": " + c.token + "\n"), std::string::npos) << line;
    }
}

// A residue in two blocks cannot move with both: the first residues two blocks share are named, whichever way
// they meet (equal intervals, one inside the other, overlapping ends, a two-chain form); the fixed-residue layout
// of the same text is read the same way.
TEST(cBlockList, BlocksSharingResiduesAreNamed) {
    struct Case {
        std::string file;
        std::string shared;  // empty: every residue in one block at most
    };
    std::vector<Case> const cases = {
        {"A1:5\nA6:9\nB1:5\n", ""},
        {"A1:5 A6\nA7:9\n", ""},
        {"A1:5\nA1:5\n", "rigid blocks 1 and 2 share residues A1:5"},
        {"A1:20\nB1\nA5:8\n", "rigid blocks 1 and 3 share residues A5:8"},
        {"A1:10\nA8:12\n", "rigid blocks 1 and 2 share residues A8:10"},
        {"C3\nA500:B20\nB7\n", "rigid blocks 2 and 3 share residues B7"},
    };
    for (Case const& c : cases) {
        Logged log;
        cBlockList list = readBlocks(log, c.file, true);
        // An empty string means nothing is shared. Blocks are numbered from 1 in file order, and
        // the named range is the overlap alone: A1:10 with A8:12 gives A8:10. For A500:B20 the
        // clash with B7 comes from its second half, B0 to 20.
        EXPECT_EQ(list.sharedResidues(), c.shared) << c.file;
    }
}

TEST(cExclusionList, FileLinesBecomeNormalisedPairs) {
    Logged log;
    cExclusionList list(&log.info);
    std::string const name = writeTempFile(
        "A12:45 B7:9\r\n"
        "A12-45 B7\n"
        "A12:45\n"
        "# B1 C2\n"
        "A1:9 A20:30\n"
        "B30:40 A1:2\n"
        "A50:40 B1\n"
        "A1:99999999999 B2\n"
        "\n");
    captureStdout([&] { list.readFromFile(name); });
    std::remove(name.c_str());
    // Pairs are filed under their first chain. A single key shows that "B30:40 A1:2" was turned
    // round so that chain A leads, in the stored pair as in its log line.
    ASSERT_EQ(list.pairs.size(), 1u);
    std::vector<std::tuple<char, int, int, char, int, int>> stored;
    for (auto const& p : list.pairs.at('A')) stored.emplace_back(p.chain1, p.from1, p.to1, p.chain2, p.from2, p.to2);
    EXPECT_EQ(
        stored,
        (std::vector<std::tuple<char, int, int, char, int, int>>{
            {'A', 1, 2, 'B', 30, 40}, {'A', 1, 9, 'A', 20, 30}, {'A', 12, 45, 'B', 7, 7}, {'A', 12, 45, 'B', 7, 9}}));
    std::string const text = log.text();
    EXPECT_NE(text.find("Excluded connections filename"), std::string::npos);
    EXPECT_NE(text.find("Size of Excluded Connections list"), std::string::npos);
    EXPECT_NE(text.find("            [ 1]"), std::string::npos);
    EXPECT_NE(text.find(": A1:2 -- B30:40\n"), std::string::npos);
    EXPECT_NE(text.find(": A12:45 -- B7\n"), std::string::npos);
    EXPECT_NE(text.find("Skipped line 3"), std::string::npos);
    EXPECT_NE(text.find("Skipped line 7"), std::string::npos);
    EXPECT_NE(text.find("Skipped line 8"), std::string::npos);
    EXPECT_EQ(text.find("Skipped line 4"), std::string::npos);  // comments are not reported
    EXPECT_EQ(text.find("Skipped line 9"), std::string::npos);  // nor blank lines

    Logged missing;
    cExclusionList empty(&missing.info);
    captureStdout([&] { empty.readFromFile("/nonexistent/excl.txt"); });
    EXPECT_EQ(empty.size(), 0);
    // The two blanks before "file" are part of the logged text and have to match exactly.
    EXPECT_NE(missing.text().find("Cannot open Excluded Connections  file"), std::string::npos);
}
