// Tests of the command line's standard output: wrapping, usages, version, change log, error report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CmdLine.h"
#include "MultiArg.h"
#include "StdOutput.h"
#include "SwitchArg.h"
#include "ValueArg.h"
#include "outputCapture.h"

using namespace cmdline;

namespace {

// What a writer puts on a stream of its own.
template <class Writer>
std::string written(Writer write) {
    // Whatever the writer prints is read back through the same stream before fclose, because a
    // tmpfile() file is deleted as soon as it is closed.
    FILE* f = tmpfile();
    write(f);
    std::string text = readStream(f);
    fclose(f);
    return text;
}

// The count must not be negative: the cast would turn -1 into a huge size and std::string would
// throw.
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// A small command line; hidden options and an empty description included.
struct SmallCommandLine {
    // The last argument switches on the built-in -h, --version and --log, which is why they end
    // the expected usages below although nothing here adds them. The empty first argument means
    // that no closing message follows the long usage.
    CmdLine cmd{"", ' ', "1.9, April 2020", "Version 1.9 from April 2020:\n\tFirst entry.\n", true};
    ValueArg<std::string> output{"o", "output", "Output file name.", false, "", "output name"};
    SwitchArg minimize{"m", "minimize", "Minimize."};
    MultiArg<int> mode{"", "mode", "Modes used.", false, "unsigned integer"};
    // The trailing true hides the switch: neither --test nor -f, hidden the same way, may show up
    // in the expected usages.
    SwitchArg test{"", "test", "Test option", false, nullptr, true};
    ValueArg<double> cutoff{
        "c",  "cutoff", "Interactions cutoff distance in angstroms, 5 by default. Larger values give more springs.",
        true, 5.0,      "cutoff distance"};
    ValueArg<int> format{"f", "format", "Output modes format.", false, 0, "output modes format", nullptr, true};
    // With an empty description the long usage prints neither a description line nor the blank
    // line after it, so --quiet is directly followed by -h.
    SwitchArg quiet{"", "quiet", ""};

    // The order of the add calls is the order of the usage texts. The parse supplies the program
    // name "prog" that the usages print, and "-c 5" is there because cutoff is required.
    SmallCommandLine() {
        for (Arg* a : std::vector<Arg*>{&output, &minimize, &mode, &test, &cutoff, &format, &quiet}) cmd.add(a);
        std::vector<std::string> words = {"prog", "-c", "5"};
        cmd.parse(words);
    }
};

// Lines hold at most 75 columns. The first one ends at column 68 after "-c"; a blank and "<cutoff"
// would reach 76, so the break falls between the flag and its value. The next line starts after 9
// blanks: 3 of indent, 4 for "prog" and 2 for the gap behind it.
const std::string smallShortUsage =
    "   prog  [-o <output name>] [-m] [--mode <unsigned integer>] ...  -c\n"
    "         <cutoff distance> [--quiet] [-h] [--version] [--log]\n";

// The "(required)" mark counts as part of the description when it is wrapped, so it takes room
// from the first line of the --cutoff text.
const std::string smallLongUsage =
    "   -o <output name>,  --output <output name>\n"
    "     Output file name.\n"
    "\n"
    "   -m,  --minimize\n"
    "     Minimize.\n"
    "\n"
    "   --mode <unsigned integer>  (accepted multiple times)\n"
    "     Modes used.\n"
    "\n"
    "   -c <cutoff distance>,  --cutoff <cutoff distance>\n"
    "     (required)  Interactions cutoff distance in angstroms, 5 by default.\n"
    "     Larger values give more springs.\n"
    "\n"
    "   --quiet\n"
    "   -h,  --help\n"
    "     Displays usage information and exits.\n"
    "\n"
    "   --version\n"
    "     Displays version information and exits.\n"
    "\n"
    "   --log\n"
    "     Displays ChangeLog information and exits.\n"
    "\n";

}  // namespace

// The room for text is 75 columns minus the indent, and the offset is added to the indent from the
// second line on. Indent 65 with offset 2 therefore leaves 10 characters on the first line and 8
// on later ones.
TEST(PrintWrapped, LinesThatFitAndLinesThatBreak) {
    StdOutput out;
    struct Case {
        std::string name, text;
        int indent, offset;
        std::string expected;
    };
    // With no blank, comma or bar to break at, the text is cut at the full width: at indent 3 that
    // gives 72 characters and then the remaining 8.
    const std::string x80(80, 'x');
    // 70 x, a blank, 60 y, a blank, 11 z: after the first break the remainder is exactly 72 long.
    const std::string exactRemainder = std::string(70, 'x') + " " + std::string(60, 'y') + " " + std::string(11, 'z');
    // A comma or bar stays in the text and starts the next piece. In "ab,cdefgh" with room for 5,
    // the first break leaves ",cdefgh"; the one break point is now at its very start and would
    // give an empty piece, so the cut falls back to 5 characters, ",cdef". A newline in the text
    // is kept and the line's own newline follows it, hence the empty line after "one".
    const std::vector<Case> cases = {
        {"fits exactly", std::string(72, 'a'), 3, 3, blanks(3) + std::string(72, 'a') + "\n"},
        {"empty", "", 5, 0, blanks(5) + "\n"},
        {"hard cut", x80, 3, 0, blanks(3) + std::string(72, 'x') + "\n" + blanks(3) + "xxxxxxxx\n"},
        {"hard cut with offset", x80, 3, 3, blanks(3) + std::string(72, 'x') + "\n" + blanks(6) + "xxxxxxxx\n"},
        // The search for a break starts one past the allowed width, so a blank there ends a
        // piece of exactly the allowed width; the blank itself is dropped.
        {"break at blank drops it", "alpha beta gamma", 65, 2, blanks(65) + "alpha beta\n" + blanks(67) + "gamma\n"},
        {"comma begins the next line", "ab,cdefgh", 70, 0,
         blanks(70) + "ab\n" + blanks(70) + ",cdef\n" + blanks(70) + "gh\n"},
        {"bar begins the next line", "abc|defg", 70, 0, blanks(70) + "abc\n" + blanks(70) + "|defg\n"},
        {"break at the allowed width", "abcde fg", 70, 0, blanks(70) + "abcde\n" + blanks(70) + "fg\n"},
        {"remainder exactly the allowed width still breaks", exactRemainder, 3, 0,
         blanks(3) + std::string(70, 'x') + "\n" + blanks(3) + std::string(60, 'y') + "\n" + blanks(3) +
             std::string(11, 'z') + "\n"},
        {"newline ends a piece", "line one\n" + std::string(70, 'w'), 3, 0,
         blanks(3) + "line\n" + blanks(3) + "one\n\n" + blanks(3) + std::string(70, 'w') + "\n"},
        // The last blank within reach is the break: earlier blanks stay on the line, later ones go.
        {"several blanks at a break", "abcd   efgh", 70, 0, blanks(70) + "abcd \n" + blanks(70) + "efgh\n"},
    };
    for (const Case& c : cases) {
        // The trace adds the case name to a failure message, which would otherwise point at the
        // same line for each row of the table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written([&](FILE* f) { out.printWrapped(f, c.text, c.indent, c.offset); }), c.expected);
    }
}

TEST(PrintWrapped, LongDescriptionWrapsAtSeventyColumns) {
    StdOutput out;
    // 70 columns at indent 5: the break is the last blank within the first 71 characters.
    const std::string text =
        "Maximum amplitude, 1.0 by default. The absolute amplitude value is chosen automatically "
        "according to the system size. This option only adjusts the absolute value.";
    // The first line holds 66 characters of text; " chosen" would make it 73, above the 70
    // allowed. The commas further left are not used, because the break nearest to the limit wins.
    const std::string expected =
        "     Maximum amplitude, 1.0 by default. The absolute amplitude value is\n"
        "     chosen automatically according to the system size. This option only\n"
        "     adjusts the absolute value.\n";
    EXPECT_EQ(written([&](FILE* f) { out.printWrapped(f, text, 5, 0); }), expected);
}

// Indent 80 is wider than the 75 columns and would leave a negative room. One character per line
// is still printed, so the text gets shorter with each turn and the loop comes to an end.
TEST(PrintWrapped, IndentBeyondTheLineStillEnds) {
    StdOutput out;
    const std::string text = written([&](FILE* f) { out.printWrapped(f, "ab", 80, 0); });
    EXPECT_EQ(text, blanks(80) + "a\n" + blanks(80) + "b\n");
}

// These two functions take the stream as a parameter, so a temporary file is enough and standard
// output needs no capture.
TEST(StdOutput, ShortAndLongUsage) {
    SmallCommandLine small;
    StdOutput out;
    EXPECT_EQ(written([&](FILE* f) { out._shortUsage(small.cmd, f); }), smallShortUsage);
    EXPECT_EQ(written([&](FILE* f) { out._longUsage(small.cmd, f); }), smallLongUsage);
}

TEST(StdOutput, FullUsageVersionAndChangeLogOnStandardOutput) {
    SmallCommandLine small;
    StdOutput out;

    Captured usage(stdout);
    out.usage(small.cmd);
    // The full usage is the two partial texts inside a fixed frame, so a change in either is
    // caught by the previous test as well.
    EXPECT_EQ(usage.text(), "\nUSAGE: \n\n" + smallShortUsage + "\n\nWhere: \n\n" + smallLongUsage);

    Captured version(stdout);
    out.version(small.cmd);
    EXPECT_EQ(version.text(), "\nprog  version: 1.9, April 2020\n\n");

    Captured changeLog(stdout);
    out.changelog(small.cmd);
    // The change log is printed as it was given, tab included and without wrapping. One newline is
    // added after the one that already ends the text.
    EXPECT_EQ(changeLog.text(), "\nprog  ChangeLog:\nVersion 1.9 from April 2020:\n\tFirst entry.\n\n");
}

TEST(StdOutput, ErrorReportOnStandardErrorThenExitOne) {
    SmallCommandLine small;
    StdOutput out;
    // The header differs by case because an error without an argument name prints a single blank
    // in place of "Argument: --bogus", which makes two blanks after the colon. The message line is
    // indented by 13, the length of "PARSE ERROR: ".
    struct Case {
        ArgException error;
        std::string header;
    };
    const std::vector<Case> cases = {
        {CmdLineParseException("Couldn't find match for argument", "--bogus"),
         "PARSE ERROR: Argument: --bogus\n             Couldn't find match for argument\n\n"},
        {CmdLineParseException("Required argument missing: input"),
         "PARSE ERROR:  \n             Required argument missing: input\n\n"},
    };
    for (Case c : cases) {
        Captured err(stderr);
        // failure() reports its exit status by throwing ExitException instead of ending the
        // process. The start value -1 makes a call that returns normally fail the check for 1.
        int status = -1;
        try {
            out.failure(small.cmd, c.error);
        } catch (ExitException& e) {
            status = e.getExitStatus();
        }
        const std::string text = err.text();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(text, c.header + "Brief USAGE: \n" + smallShortUsage +
                            "\nFor complete USAGE and HELP type: \n   prog --help\n\n");
    }
}

// Without built-ins there is no --help to refer to, so the report on standard error stays short
// and the complete usage goes to standard output.
TEST(StdOutput, WithoutBuiltInsTheErrorIsFollowedByTheFullUsage) {
    CmdLine cmd("Closing message, printed after the arguments.", ' ', "v", "log", false);
    SwitchArg minimize("m", "minimize", "Minimize.");
    cmd.add(minimize);
    std::vector<std::string> words = {"p"};
    cmd.parse(words);
    StdOutput out;
    CmdLineParseException error("Too many arguments!");

    Captured err(stderr);
    // A variable named std is legal here: in front of "::" the compiler looks up only namespaces
    // and types, so std::string below still means the library.
    Captured std(stdout);
    int status = -1;
    try {
        out.failure(cmd, error);
    } catch (ExitException& e) {
        status = e.getExitStatus();
    }
    // Both texts are fetched before the first check, since GoogleTest writes its failure messages
    // to standard output, which is one of the captured streams.
    const std::string usageText = std.text();
    const std::string errorText = err.text();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errorText, "PARSE ERROR:  \n             Too many arguments!\n\n");
    EXPECT_EQ(usageText,
              "\nUSAGE: \n\n   p  [-m]\n\n\nWhere: \n\n"
              "   -m,  --minimize\n     Minimize.\n\n"
              "   Closing message, printed after the arguments.\n");
}

// The continuation indent would be 3 + 40 + 2 = 45 columns but is held at 40. The first line ends
// at column 64, and " [--charlie]" would reach 76. The second ends at 68, and " [--log]" would
// again reach 76.
TEST(StdOutput, LongProgramNameCapsTheContinuationIndent) {
    CmdLine cmd("", ' ', "v", "log", true);
    SwitchArg alpha("", "alpha", "A.");
    SwitchArg bravo("", "bravo", "B.");
    SwitchArg charlie("", "charlie", "C.");
    for (Arg* a : std::vector<Arg*>{&alpha, &bravo, &charlie}) cmd.add(a);
    const std::string name(40, 'p');
    std::vector<std::string> words = {name};
    cmd.parse(words);
    StdOutput out;
    EXPECT_EQ(written([&](FILE* f) { out._shortUsage(cmd, f); }), "   " + name + "  [--alpha] [--bravo]\n" +
                                                                      blanks(40) + "[--charlie] [-h] [--version]\n" +
                                                                      blanks(40) + "[--log]\n");
}

TEST(StdOutput, ExclusiveGroupsInBothUsages) {
    CmdLine cmd("", ' ', "v", "log", true);
    ValueArg<std::string> pdb("p", "pdb", "PDB file.", false, "", "file");
    SwitchArg demo("d", "demo", "Demo.");
    SwitchArg minimize("m", "minimize", "Minimize.");
    // The group is satisfied by "-d" in the parse below. In the short usage its members stand in
    // braces with a bar between them, without the square brackets that mark -m as optional.
    cmd.xorAdd(pdb, demo);
    cmd.add(minimize);
    std::vector<std::string> words = {"prog", "-d"};
    cmd.parse(words);
    StdOutput out;
    EXPECT_EQ(written([&](FILE* f) { out._shortUsage(cmd, f); }),
              "   prog  {-p <file>|-d} [-m] [-h] [--version] [--log]\n");
    EXPECT_EQ(written([&](FILE* f) { out._longUsage(cmd, f); }),
              "   -p <file>,  --pdb <file>\n"
              "     (OR required)  PDB file.\n"
              "         -- OR --\n"
              "   -d,  --demo\n"
              "     (OR required)  Demo.\n"
              "\n\n"
              "   -m,  --minimize\n     Minimize.\n\n"
              "   -h,  --help\n     Displays usage information and exits.\n\n"
              "   --version\n     Displays version information and exits.\n\n"
              "   --log\n     Displays ChangeLog information and exits.\n\n");
}

TEST(StdOutput, WideDescriptionIsPrintedAsMultibyteText) {
    // The wide text is set from a derived class because the SwitchArg constructor used here
    // receives just the narrow one. Both are printed, the wide one as a second paragraph with the
    // same indent of 5.
    class WideSwitch : public SwitchArg {
    public:
        WideSwitch() : SwitchArg("w", "wide", "Narrow text.") { wideDescription = L"Wide text."; }
    };
    CmdLine cmd("", ' ', "v", "log", false);
    WideSwitch wide;
    cmd.add(wide);
    StdOutput out;
    EXPECT_EQ(written([&](FILE* f) { out._longUsage(cmd, f); }),
              "   -w,  --wide\n     Narrow text.\n\n     Wide text.\n\n");
}
