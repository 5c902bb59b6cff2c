// Tests of the command line: registration, matching, groups, required counting, exits and their texts.
#include <gtest/gtest.h>

#include "freshProcessTest.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CmdLine.h"
#include "MultiArg.h"
#include "MultiSwitchArg.h"
#include "SwitchArg.h"
#include "UnlabeledValueArg.h"
#include "ValueArg.h"
#include "cRunError.h"
#include "outputCapture.h"

using namespace cmdline;

namespace {

// A string and not a char, so that "-" + spent joins text. With a char the same expression would
// be pointer arithmetic.
const std::string spent(1, '\a');

// Keeps what the command line reports instead of ending the process, so that errors can be
// checked in this process: a failure that returns lets parse return.
class RecordingOutput : public CmdLineOutput {
public:
    // Each report adds its name and a semicolon, so calls also shows how many there were and in
    // what order. "failure;" means exactly one failure and nothing else.
    void usage(CmdLineInterface&) override { calls += "usage;"; }
    void version(CmdLineInterface&) override { calls += "version;"; }
    void changelog(CmdLineInterface&) override { calls += "changelog;"; }
    void failure(CmdLineInterface&, ArgException& e) override {
        calls += "failure;";
        error = e.error();
        argId = e.argId();
    }
    // An empty error and an empty argId mean that no failure was reported. A failure that concerns
    // no single argument sets argId to one blank instead.
    std::string calls, error, argId;
};

// A small option table shaped like the program's own.
struct Options {
    // The parameters are the message, the delimiter, the version text, the change log text and
    // whether to add the built-in help, version and log switches.
    CmdLine cmd{"", ' ', "1.9, April 2020", "Version 1.9 from April 2020:\n\tText.\n", true};
    ValueArg<std::string> output{"o", "output", "Output file name.", false, "", "output name"};
    ValueArg<unsigned int> modes{"n", "modes", "Number of modes", false, 10u, "number of modes"};
    MultiArg<int> mode{"", "mode", "Modes used.", false, "unsigned integer"};
    ValueArg<double> cutoff{"c", "cutoff", "Cutoff.", false, 5.0, "cutoff distance"};
    SwitchArg minimize{"m", "minimize", "Minimize."};
    SwitchArg json{"j", "json", "JSON log."};
    SwitchArg text{"x", "text", "Text log."};
    ValueArg<std::string> zdock{"", "zdock", "Zdock.", false, "", "Zdock transform filename"};
    // The whole flag is the three letters, so it is written "-xrd". It shares its x with the text
    // switch, which must not claim that letter from the word.
    ValueArg<std::string> xrd{"xrd", "xrd", "XRD file.", false, "", "xrd file name"};
    MultiSwitchArg verbose{"v", "verbose", "More output."};
    RecordingOutput recorder;

    Options() {
        for (Arg* a :
             std::vector<Arg*>{&output, &modes, &mode, &cutoff, &minimize, &json, &text, &zdock, &xrd, &verbose})
            cmd.add(a);
        cmd.setOutput(&recorder);
    }

    void parse(std::vector<std::string> words) {
        // parse() takes the first word as the program name and removes it, so one is put in front
        // and the tests can list only the arguments. The words come in by value, so the caller's
        // list stays as it was.
        words.insert(words.begin(), "prog");
        cmd.parse(words);
    }
};

// A required argument that takes its flag word every time it appears: the one way to count more
// required words than were declared.
class Repeating : public Arg {
public:
    Repeating() : Arg("z", "zed", "Zed.", true, false, nullptr) {}
    bool processArg(int& index, std::vector<std::string>& words) override {
        if (!argMatches(words[static_cast<std::size_t>(index)])) return false;
        // Marks the argument as used but, unlike the other kinds, it does not refuse the next use,
        // and it goes on counting as required.
        alreadySet = true;
        return true;
    }
};

using CmdLineDeathTest = FreshProcessTest;

::testing::Matcher<const std::string&> exactly(const std::string& text) {
    // Asks for equality with the whole text. A bare string would be read as a regular expression,
    // where the bars and square brackets of the expected output have a meaning.
    return ::testing::Matcher<const std::string&>(text);
}

// How a small program-like command line ended: the status the program would end with (0 when the parse returned)
// and everything printed on standard output and standard error, in order.
struct sSmallRun {
    int status;
    std::string printed;
    // EXPECT_EQ compares whole runs with this, so one check covers both the status and the
    // complete output.
    bool operator==(sSmallRun const& other) const { return status == other.status && printed == other.printed; }
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a run as readable text
// when a comparison fails.
void PrintTo(sSmallRun const& run, std::ostream* os) {
    *os << "status " << run.status << ", printed \"" << run.printed << '"';
}

// Runs a small program-like command line on the words: the parser ends the run, or this reports the parsed values
// on standard error.
sSmallRun runSmallProgram(std::vector<std::string> words) {
    // The optional positional argument of an earlier run is not one of this command line.
    OptionalUnlabeledTracker::alreadyOptionalRef() = false;
    sSmallRun run{0, ""};
    Captured printed(stderr);
    // Anything already waiting in the standard output buffer has to go to its old destination
    // before the redirection, or it would turn up in the captured text.
    fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    // Standard output now goes wherever standard error goes, so both end up in one text. This must
    // follow the start of the capture, because dup2 copies the destination that is current at that
    // moment.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    try {
        CmdLine cmd("", ' ', "1.9, April 2020", "Version 1.9 from April 2020:\n\tFirst entry.\n", true);
        // The required positional argument is declared before the optional one, since no
        // positional argument may follow an optional one.
        UnlabeledValueArg<std::string> input("input", "Input PDB file", true, "", "pdb filename");
        UnlabeledValueArg<std::string> reference("reference", "Reference PDB file.", false, "", "pdb reference file");
        ValueArg<std::string> output("o", "output", "Output file name.", false, "", "output name");
        SwitchArg minimize("m", "minimize", "Minimize obtained structures, off by default.");
        // The last parameter hides this switch from the usage texts. It still works when given on
        // the command line.
        SwitchArg test("", "test", "Test option", false, nullptr, true);
        for (Arg* a : std::vector<Arg*>{&input, &reference, &output, &minimize, &test}) cmd.add(a);
        words.insert(words.begin(), "prog");
        cmd.parse(words);
        fprintf(stderr, "parsed input=%s reference=%s output=%s minimize=%d test=%d\n", input.getValue().c_str(),
                reference.getValue().c_str(), output.getValue().c_str(), minimize.getValue(), test.getValue());
    } catch (cRunError const& end) {
        // A run that the parser ends arrives here as an exception. Its text is printed while the
        // capture is still active, so it becomes part of the result.
        run.status = end.status();
        end.print();
    }
    // Buffered output must be written before the descriptor is restored, or it would escape to the
    // real standard output and be missing from the result.
    fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    run.printed = printed.text();
    return run;
}

// The wrapped line starts below the first argument. The --test switch is absent because it is
// hidden.
const std::string smallShortUsage =
    "   prog  <pdb filename> <pdb reference file> [-o <output name>] [-m] [-h]\n"
    "         [--version] [--log]\n";

// The built-in switches close the list here, although getArgList() holds them first. The input
// argument shows the "(required)" label and the optional ones show none.
const std::string smallUsage = "\nUSAGE: \n\n" + smallShortUsage +
                               "\n\nWhere: \n\n"
                               "   <pdb filename>\n"
                               "     (required)  Input PDB file\n"
                               "\n"
                               "   <pdb reference file>\n"
                               "     Reference PDB file.\n"
                               "\n"
                               "   -o <output name>,  --output <output name>\n"
                               "     Output file name.\n"
                               "\n"
                               "   -m,  --minimize\n"
                               "     Minimize obtained structures, off by default.\n"
                               "\n"
                               "   -h,  --help\n"
                               "     Displays usage information and exits.\n"
                               "\n"
                               "   --version\n"
                               "     Displays version information and exits.\n"
                               "\n"
                               "   --log\n"
                               "     Displays ChangeLog information and exits.\n"
                               "\n";

// Builds the complete report, with the error lined up below the id. An error that concerns no
// single argument passes " " as its id, which leaves blanks after the colon.
std::string smallErrorReport(const std::string& argIdText, const std::string& error) {
    return "PARSE ERROR: " + argIdText + "\n" + "             " + error + "\n\n" + "Brief USAGE: \n" + smallShortUsage +
           "\n" + "For complete USAGE and HELP type: \n" + "   prog --help\n\n";
}

}  // namespace

TEST(CmdLine, BuiltInSwitchesComeFirst) {
    CmdLine cmd("", ' ', "v", "log", true);
    SwitchArg minimize("m", "minimize", "d");
    cmd.add(minimize);
    std::vector<std::string> names;
    for (const Arg* a : cmd.getArgList()) names.push_back(a->toString());
    EXPECT_EQ(names, (std::vector<std::string>{"-h (--help)", "(--version)", "(--log)", "-m (--minimize)"}));
    // This placeholder stands until parse() has read the program name from the first word.
    EXPECT_EQ(cmd.getProgramName(), "not_set_yet");
    EXPECT_EQ(cmd.getDelimiter(), ' ');
    EXPECT_TRUE(cmd.hasHelpAndVersion());

    // With the last parameter false, no built-in switch is added and the list starts empty.
    CmdLine bare("msg", ' ', "v", "log", false);
    EXPECT_TRUE(bare.getArgList().empty());
    EXPECT_EQ(bare.getMessage(), "msg");
}

TEST(CmdLine, SecondArgumentWithTheSameFlagOrNameIsRefused) {
    CmdLine cmd("", ' ', "v", "log", true);
    // Clashes with the built-in -h by flag, while the next argument clashes with --help by name.
    // The last one, second, shares its flag with first, which was added by the test itself.
    SwitchArg height("h", "height", "d");
    ValueArg<int> help("", "help", "d", false, 0, "n");
    ValueArg<int> first("q", "quality", "d", false, 0, "n");
    SwitchArg second("q", "quiet", "d");
    cmd.add(first);
    struct Case {
        Arg* arg;
        // A refusal by add() identifies the argument by its long text, as in "-h,  --height", and
        // not by the "-h (--height)" form used for parse errors.
        std::string id;
    };
    for (const Case& c : {Case{&height, "Argument: -h,  --height"}, Case{&help, "Argument: --help <n>"},
                          Case{&second, "Argument: -q,  --quiet"}}) {
        try {
            cmd.add(c.arg);
            ADD_FAILURE() << "accepted " << c.id;
        } catch (ArgDeclarationException& e) {
            EXPECT_EQ(e.error(), "Argument with same flag/name already exists!");
            EXPECT_EQ(e.argId(), c.id);
        }
    }
    // Three built-in switches and first: the refused arguments were not left in the list.
    EXPECT_EQ(cmd.getArgList().size(), 4u);
}

TEST(CmdLine, WordsReachTheirArguments) {
    Options o;
    // The "" after "-mj" and the bare "-" belong to no argument and are passed over without an
    // error, whereas the "" after --zdock is its value. The list also mixes values in their own
    // word with values in the same word.
    std::vector<std::string> words = {"prog", "--cutoff", "-5", "--mode",  "1", "-n 7", "--mode 3",
                                      "-mj",  "",         "-",  "--zdock", "",  "-xrd", "traj.xrd"};
    // Called on the command line directly, since Options::parse() works on a copy and the changes
    // made to the words could not be checked afterwards.
    o.cmd.parse(words);
    EXPECT_EQ(o.recorder.calls, "");
    EXPECT_EQ(o.cmd.getProgramName(), "prog");
    EXPECT_DOUBLE_EQ(o.cutoff.getValue(), -5.0);
    EXPECT_EQ(o.mode.getValue(), (std::vector<int>{1, 3}));
    EXPECT_EQ(o.modes.getValue(), 7u);
    EXPECT_TRUE(o.minimize.getValue());
    EXPECT_TRUE(o.json.getValue());
    EXPECT_TRUE(o.zdock.isSet());
    EXPECT_EQ(o.zdock.getValue(), "");
    EXPECT_EQ(o.xrd.getValue(), "traj.xrd");
    EXPECT_FALSE(o.text.isSet());
    EXPECT_FALSE(o.output.isSet());
    EXPECT_EQ(o.output.getValue(), "");
    // The program name is gone and the combination word holds its spent letters.
    ASSERT_EQ(words.size(), 13u);
    EXPECT_EQ(words[0], "--cutoff");
    // "-mj" was at index 7 before the program name was removed.
    EXPECT_EQ(words[6], "-" + spent + spent);
}

TEST(CmdLine, CombinationWordsInAnyOrder) {
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"-jm"}, {"-mj"}, {"-mxj"}, {"-j", "-xm"}, {"-vjvv"}}) {
        Options o;
        o.parse(words);
        SCOPED_TRACE(words[0]);
        EXPECT_EQ(o.recorder.calls, "");
        EXPECT_TRUE(o.json.getValue());
    }
    Options o;
    o.parse({"-vjvv", "-v"});
    // Three letters in "-vjvv" and one more in "-v".
    EXPECT_EQ(o.verbose.getValue(), 4);
    EXPECT_FALSE(o.minimize.isSet());
}

TEST(CmdLine, ErrorsReachTheOutput) {
    struct Case {
        std::vector<std::string> words;
        std::string error, argId;
    };
    // Only switches can be combined. In "-mo" the m is spent before the o finds no taker, so the
    // id shows the word as it then stands, with the mark in place of m. A repeated switch is
    // caught within one word, across two words, and when one use is in a combination.
    const std::vector<Case> cases = {
        {{"--bogus"}, "Couldn't find match for argument", "Argument: --bogus"},
        {{"--cutoff=5"}, "Couldn't find match for argument", "Argument: --cutoff=5"},
        {{"-mo", "x"}, "Couldn't find match for argument", "Argument: -" + spent + "o"},
        {{"-mm"}, "Argument already set!", "Argument: -m (--minimize)"},
        {{"-mjm"}, "Argument already set!", "Argument: -m (--minimize)"},
        {{"-m", "-m"}, "Argument already set!", "Argument: -m (--minimize)"},
        {{"-m", "-jm"}, "Argument already set!", "Argument: -m (--minimize)"},
        {{"--output", "a", "--output", "b"}, "Argument already set!", "Argument: -o (--output)"},
        {{"--cutoff"}, "Missing a value for this argument!", "Argument: -c (--cutoff)"},
        {{"--cutoff", "5x"}, "Couldn't read argument value from string '5x'", "Argument: -c (--cutoff)"},
        {{"--cutoff", "5 6"}, "More than one valid value parsed from string '5 6'", "Argument: -c (--cutoff)"},
        {{"--cutoff", ""}, "Couldn't read argument value from string ''", "Argument: -c (--cutoff)"},
        {{"-c", "inf"}, "Couldn't read argument value from string 'inf'", "Argument: -c (--cutoff)"},
        {{"-c", "1e999"}, "Couldn't read argument value from string '1e999'", "Argument: -c (--cutoff)"},
        {{"-n", "-5"}, "Couldn't read argument value from string '-5'", "Argument: -n (--modes)"},
        {{"--modes", " -1"}, "Couldn't read argument value from string ' -1'", "Argument: -n (--modes)"},
        {{"--mode", "1", "--mode", ""}, "Couldn't read argument value from string ''", "Argument: (--mode)"},
        {{"positional"}, "Couldn't find match for argument", "Argument: positional"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
        Options o;
        o.parse(c.words);
        // A single report, so nothing more is reported after the first error.
        EXPECT_EQ(o.recorder.calls, "failure;");
        EXPECT_EQ(o.recorder.error, c.error);
        EXPECT_EQ(o.recorder.argId, c.argId);
    }
}

TEST(CmdLine, RequiredArgumentsAreCounted) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    // Missing arguments are named in the order in which they were added, and the optional switch
    // is left out. Using --mode three times still satisfies just one requirement and is not taken
    // for too many arguments.
    const std::vector<Case> cases = {
        {{}, "Required arguments missing: cutoff, mode"},
        {{"-c", "1"}, "Required argument missing: mode"},
        {{"--mode", "2"}, "Required argument missing: cutoff"},
        {{"-c", "1", "--mode", "2"}, ""},
        {{"--mode", "2", "-c", "1", "--mode", "3", "--mode", "4"}, ""},
    };
    for (const Case& c : cases) {
        CmdLine cmd("", ' ', "v", "log", true);
        ValueArg<double> cutoff("c", "cutoff", "d", true, 5.0, "x");
        MultiArg<int> mode("", "mode", "d", true, "n");
        SwitchArg optional("s", "switch", "d");
        RecordingOutput recorder;
        cmd.add(cutoff);
        cmd.add(optional);
        cmd.add(mode);
        cmd.setOutput(&recorder);
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "prog");
        cmd.parse(words);
        EXPECT_EQ(recorder.error, c.error);
        // The blank id comes with a failure only. After a successful parse the recorder's argId is
        // still empty.
        if (!c.error.empty()) {
            EXPECT_EQ(recorder.argId, " ");
        }
    }

    CmdLine cmd("", ' ', "v", "log", true);
    Repeating zed;
    RecordingOutput recorder;
    cmd.add(zed);
    cmd.setOutput(&recorder);
    // One required argument is declared and two required uses are counted, which gives the error
    // for too many.
    std::vector<std::string> words = {"prog", "-z", "-z"};
    cmd.parse(words);
    EXPECT_EQ(recorder.error, "Too many arguments!");
    EXPECT_EQ(recorder.argId, " ");
}

TEST(CmdLine, ExclusiveGroups) {
    struct Case {
        std::vector<std::string> words;
        std::string error, argId;
    };
    // A group counts as one requirement that any of its members meets. One member may repeat if it
    // accepts several values, as with --many, but two members may not be mixed. For "-d --many 1"
    // the error names the earlier demo. The --mode argument is outside the group and can be added
    // freely.
    const std::vector<Case> cases = {
        {{"-p", "a.pdb"}, "", ""},
        {{"-d"}, "", ""},
        {{}, "Required arguments missing: pdb, demo, many", " "},
        {{"-p", "a.pdb", "-d"}, "Mutually exclusive argument already set!", "Argument: -d (--demo)"},
        {{"-d", "-p", "a.pdb"}, "Mutually exclusive argument already set!", "Argument: -p (--pdb)"},
        {{"--many", "1", "--many", "2"}, "", ""},
        {{"-d", "--many", "1"}, "Mutually exclusive argument already set!", "Argument: -d (--demo)"},
        {{"-p", "a.pdb", "--mode", "1"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.empty() ? std::string("none") : c.words[0]);
        CmdLine cmd("", ' ', "v", "log", true);
        ValueArg<std::string> pdb("p", "pdb", "PDB file.", false, "", "file");
        SwitchArg demo("d", "demo", "Demo.");
        MultiArg<int> many("", "many", "Many.", false, "n");
        MultiArg<int> mode("", "mode", "Modes.", false, "n");
        RecordingOutput recorder;
        std::vector<Arg*> group = {&pdb, &demo, &many};
        // Registers the members as well as the group, so they are not passed to add() again.
        cmd.xorAdd(group);
        cmd.add(mode);
        cmd.setOutput(&recorder);
        // The members were declared optional. Joining the group is what makes them required and
        // gives them this label, so the check has to follow xorAdd().
        EXPECT_EQ(pdb.getDescription(), "(OR required)  PDB file.");
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "prog");
        cmd.parse(words);
        EXPECT_EQ(recorder.error, c.error);
        EXPECT_EQ(recorder.argId, c.argId);
        if (c.error.empty() && !c.words.empty() && c.words[0] == "-p") {
            // Using one member blocks the others but does not mark them as set, so isSet() still
            // tells which one was given.
            EXPECT_TRUE(pdb.isSet());
            EXPECT_FALSE(demo.isSet());
            EXPECT_FALSE(many.isSet());
        }
    }

    CmdLine cmd("", ' ', "v", "log", true);
    SwitchArg a("a", "alpha", "d");
    SwitchArg b("b", "beta", "d");
    // The form with two arguments also creates a single group, hence the size of 1 below.
    cmd.xorAdd(a, b);
    EXPECT_TRUE(cmd.getXorHandler().contains(&a));
    EXPECT_TRUE(cmd.getXorHandler().contains(&b));
    EXPECT_EQ(cmd.getXorHandler().getXorList().size(), 1u);
}

TEST(CmdLine, ResetClearsArgumentsAndProgramName) {
    Options o;
    o.parse({"-m", "-o", "out"});
    o.cmd.reset();
    // After a reset the name is empty and does not return to "not_set_yet".
    EXPECT_EQ(o.cmd.getProgramName(), "");
    EXPECT_FALSE(o.minimize.isSet());
    EXPECT_FALSE(o.minimize.getValue());
    EXPECT_EQ(o.output.getValue(), "");
}

TEST(CmdLine, ParseFromArgcArgv) {
    Options o;
    const char* argv[] = {"prog", "-o", "out.pdb", "-c", "4.5"};
    // The count includes the program name, as in main().
    o.cmd.parse(5, argv);
    EXPECT_EQ(o.recorder.calls, "");
    EXPECT_EQ(o.output.getValue(), "out.pdb");
    EXPECT_DOUBLE_EQ(o.cutoff.getValue(), 4.5);
}

TEST(CmdLineRunEnd, MissingInputIsReportedWithStatusOne) {
    EXPECT_EQ(runSmallProgram({}), (sSmallRun{1, smallErrorReport(" ", "Required argument missing: input")}));
    // An optional switch does not make up for the missing input, so the report is the same as for
    // no words at all.
    EXPECT_EQ(runSmallProgram({"-m"}), (sSmallRun{1, smallErrorReport(" ", "Required argument missing: input")}));
}

TEST(CmdLineRunEnd, PositionalWordsInOrder) {
    // The free words fill the positional arguments in the order of declaration, wherever options
    // stand between them. "-out" becomes the output name in spite of its dash, because the word
    // after -o is its value.
    EXPECT_EQ(runSmallProgram({"-m", "a.pdb", "--test", "-o", "-out", "b.pdb"}),
              (sSmallRun{0, "parsed input=a.pdb reference=b.pdb output=-out minimize=1 test=1\n"}));
    // Two positional arguments take two words, so the third finds no taker.
    EXPECT_EQ(runSmallProgram({"a.pdb", "b.pdb", "c.pdb"}),
              (sSmallRun{1, smallErrorReport("Argument: c.pdb", "Couldn't find match for argument")}));
}

TEST(CmdLineRunEnd, HelpPrintsTheUsageWithStatusZero) {
    EXPECT_EQ(runSmallProgram({"--help"}), (sSmallRun{0, smallUsage}));
    // Help ends the run as soon as it is met. The unknown word after it is never reached, and the
    // missing input is not reported either.
    EXPECT_EQ(runSmallProgram({"-h", "--bogus"}), (sSmallRun{0, smallUsage}));
    // The help letter inside a combination word is the help switch too.
    EXPECT_EQ(runSmallProgram({"-mh"}), (sSmallRun{0, smallUsage}));
}

TEST(CmdLineRunEnd, EarlierErrorWinsOverLaterHelp) {
    // Words are handled from left to right, so the run has already ended with an error before -h
    // is looked at.
    EXPECT_EQ(runSmallProgram({"--bogus", "-h"}),
              (sSmallRun{1, smallErrorReport("Argument: --bogus", "Couldn't find match for argument")}));
    EXPECT_EQ(runSmallProgram({"-mo", "x"}),
              (sSmallRun{1, smallErrorReport("Argument: -" + spent + "o", "Couldn't find match for argument")}));
}

TEST(CmdLineRunEnd, VersionAndChangeLog) {
    // --version ends the run, so the change log asked for after it is not printed.
    EXPECT_EQ(runSmallProgram({"--version", "--log"}), (sSmallRun{0, "\nprog  version: 1.9, April 2020\n\n"}));
    EXPECT_EQ(runSmallProgram({"--log"}),
              (sSmallRun{0, "\nprog  ChangeLog:\nVersion 1.9 from April 2020:\n\tFirst entry.\n\n"}));
}

namespace {

// Child-process body: a delimiter other than the blank splits one word and requires it.
void otherDelimiter() {
    // The delimiter is reached through the static Arg::delimiterRef(), which means it is shared by
    // all arguments, so changing it in the test process could upset other tests.
    RecordingOutput recorder;
    CmdLine cmd("", '=', "v", "log", true);
    ValueArg<double> cutoff("c", "cutoff", "Cutoff.", false, 5.0, "cutoff distance");
    cmd.add(cutoff);
    cmd.setOutput(&recorder);
    std::vector<std::string> words = {"prog", "--cutoff=2.5"};
    cmd.parse(words);
    // Kept apart because the recorder is used again below. It stays empty if the first parse went
    // well, and then the printed line starts directly with the value 2.5.
    const std::string first = recorder.calls;

    CmdLine cmd2("", '=', "v", "log", true);
    ValueArg<double> cutoff2("c", "cutoff", "Cutoff.", false, 5.0, "cutoff distance");
    cmd2.add(cutoff2);
    cmd2.setOutput(&recorder);
    // With '=' as the delimiter the value must stand in the same word, so a flag followed by a
    // separate value word is an error here, although it is the normal form with a blank.
    std::vector<std::string> words2 = {"prog", "--cutoff", "2.5"};
    cmd2.parse(words2);
    fprintf(stderr, "%s%g|%s|%s|%s|%c\n", first.c_str(), cutoff.getValue(), cutoff.shortID().c_str(),
            recorder.error.c_str(), recorder.argId.c_str(), Arg::delimiterRef());
    std::exit(0);
}

}  // namespace

TEST_F(CmdLineDeathTest, OtherDelimiter) {
    EXPECT_EXIT(otherDelimiter(), ::testing::ExitedWithCode(0),
                exactly("2.5|[-c=<cutoff distance>]|Couldn't find delimiter for this argument!|"
                        "Argument: -c (--cutoff)|=\n"));
}
