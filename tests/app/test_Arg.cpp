// Tests of the command-line argument objects on their own: declaration, matching, values, exceptions.
#include <gtest/gtest.h>

#include "freshProcessTest.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ArgException.h"
#include "MultiArg.h"
#include "MultiSwitchArg.h"
#include "SwitchArg.h"
#include "UnlabeledValueArg.h"
#include "ValueArg.h"

using namespace cmdline;

namespace {

// The character a switch writes over its letter in a combination word once that letter is used, so
// "-mj" ends up as a dash followed by two of these. The tests build expected words from it, and
// also check that words which contain it are declined.
const char spent = '\a';

using PositionalArgDeathTest = FreshProcessTest;

// What an expected exception of type E carried; thrown is false when the call raised none.
struct Raised {
    bool thrown = false;
    std::string error;
    // Holds the text of argId(), which is "Argument: " plus the argument's flag and name, or a
    // single blank when the exception names no argument.
    std::string id;
};

// Runs the call and returns the texts of the E it throws. A call that returns normally fails the
// running test but still yields an empty Raised, so the caller's comparisons go on. An exception
// that is neither an E nor derived from it is not caught here.
template <class E, class Call>
Raised raised(Call call) {
    Raised r;
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (E& e) {
        r.thrown = true;
        // The texts are copied out because the exception object does not outlive the handler.
        r.error = e.error();
        r.id = e.argId();
    }
    return r;
}

// Offers words[index] to the argument, as the command line does.
template <class A>
bool offer(A& arg, std::vector<std::string>& words, int& index) {
    // Both index and words go in by reference: a match may move index on to the value word, and a
    // switch may overwrite its letter inside the word.
    return arg.processArg(index, words);
}

// Counts its visits, so a test can tell whether an argument ran its visitor, and how often.
class CountingVisitor : public Visitor {
public:
    void visit() override { ++visits; }
    int visits = 0;
};

// Accepts 0 and above. The description becomes the end of the error text, as in "Value '-3' does
// not meet constraint: a number of at least 0".
class NonNegative : public Constraint<int> {
public:
    std::string description() const override { return "a number of at least 0"; }
    bool check(const int& value) const override { return value >= 0; }
};

}  // namespace

TEST(ArgException, TextsIdsAndTypeDescriptions) {
    // One id is shown in two ways: argId() puts "Argument: " in front of it, while what() joins
    // the bare id and the error with " -- ".
    ArgParseException parse("bad value", "-c (--cutoff)");
    EXPECT_EQ(parse.error(), "bad value");
    EXPECT_EQ(parse.argId(), "Argument: -c (--cutoff)");
    EXPECT_STREQ(parse.what(), "-c (--cutoff) -- bad value");
    EXPECT_EQ(parse.typeDescription(), "Exception found while parsing the value the Arg has been passed.");

    // Without an id, argId() is a single blank and what() says "undefined" where the id would
    // stand.
    CmdLineParseException cmd("Too many arguments!");
    EXPECT_EQ(cmd.argId(), " ");
    EXPECT_STREQ(cmd.what(), "undefined -- Too many arguments!");
    EXPECT_EQ(cmd.typeDescription(),
              "Exception found when the values on the command line do not meet the requirements of the "
              "defined Args.");

    ArgDeclarationException declaration("x", "y");
    EXPECT_EQ(declaration.typeDescription(),
              "Exception found when an Arg object is improperly defined by the developer.");

    ExitException exitRequest(3);
    EXPECT_EQ(exitRequest.getExitStatus(), 3);
}

// what() hands out a raw pointer, so a copied exception must not depend on text owned by the one
// it was copied from. The original lives on the heap so that it can be destroyed before the copy
// is asked.
TEST(ArgException, WhatTextOfACopySurvivesTheOriginal) {
    const char* text = nullptr;
    std::string copied;
    {
        auto* original = new CmdLineParseException("Argument already set!", "-m (--minimize)");
        CmdLineParseException copy(*original);
        delete original;
        text = copy.what();
        // The text is saved while copy still exists, because the pointer must not be read after
        // the block ends.
        copied = text;
        // A second exception's what() does not disturb the first one's text.
        ArgParseException other("other", "id");
        EXPECT_STREQ(other.what(), "id -- other");
        EXPECT_STREQ(copy.what(), "-m (--minimize) -- Argument already set!");
    }
    EXPECT_EQ(copied, "-m (--minimize) -- Argument already set!");
}

TEST(ArgDeclaration, MalformedFlagsAndNamesAreRefused) {
    struct Case {
        // The id is given without its "Argument: " prefix. It is built as one dash plus the flag,
        // then two dashes plus the name in brackets: flag "-" with name "dash" gives "--
        // (--dash)". An empty flag drops the first part, so name "--x" gives "(----x)".
        std::string flag, name, text, id;
    };
    const std::string badFlag = "Argument flag cannot be either '-' or '--' or a space.";
    const std::string badName = "Argument name begin with either '-' or '--' or space.";
    const std::vector<Case> cases = {
        {"-", "dash", badFlag, "-- (--dash)"},   {"--", "dashes", badFlag, "--- (--dashes)"},
        {" ", "blank", badFlag, "-  (--blank)"}, {"x", "-x", badName, "-x (---x)"},
        {"", "--x", badName, "(----x)"},         {"", "two words", badName, "(--two words)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flag '" + c.flag + "' name '" + c.name + "'");
        // The constructor itself does the checking, so building the switch inside the lambda is
        // the whole test.
        const Raised raisedBy = raised<ArgDeclarationException>([&] { SwitchArg arg(c.flag, c.name, "d"); });
        EXPECT_EQ(raisedBy.error, c.text);
        EXPECT_EQ(raisedBy.id, "Argument: " + c.id);
    }
    // Long flags are fine, and the rest-marker name exempts a bare dash flag.
    EXPECT_NO_THROW(ValueArg<std::string>("xrd", "xrd", "d", false, "", "xrd file name"));
    EXPECT_NO_THROW(SwitchArg("-", "ignore_rest", "d"));
}

TEST(ArgIdentity, IdentificationTextsOfEveryKind) {
    ValueArg<std::string> output("o", "output", "Output file name.", false, "", "output name");
    ValueArg<double> cutoff("c", "cutoff", "Cutoff.", true, 5.0, "cutoff distance");
    MultiArg<int> mode("", "mode", "Modes.", false, "unsigned integer");
    SwitchArg minimize("m", "minimize", "Minimize.");
    SwitchArg linear("", "linear", "Linear.");
    MultiSwitchArg verbose("v", "verbose", "More output.");

    struct Case {
        const Arg* arg;
        std::string toString, shortID, longID;
    };
    // Square brackets in the short text mark an optional argument, so only the required cutoff
    // goes without them, and a trailing " ... " marks one that may be repeated. The short text
    // uses the flag where there is one and the name otherwise, as for mode and linear.
    const std::vector<Case> cases = {
        {&output, "-o (--output)", "[-o <output name>]", "-o <output name>,  --output <output name>"},
        {&cutoff, "-c (--cutoff)", "-c <cutoff distance>", "-c <cutoff distance>,  --cutoff <cutoff distance>"},
        {&mode, "(--mode)", "[--mode <unsigned integer>] ... ", "--mode <unsigned integer>  (accepted multiple times)"},
        {&minimize, "-m (--minimize)", "[-m]", "-m,  --minimize"},
        {&linear, "(--linear)", "[--linear]", "--linear"},
        {&verbose, "-v (--verbose)", "[-v] ... ", "-v,  --verbose  (accepted multiple times)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toString);
        EXPECT_EQ(c.arg->toString(), c.toString);
        // The "val" passed in shows up in none of the expected texts: the value arguments print
        // their own type text, such as "output name", and the switches print no value at all.
        EXPECT_EQ(c.arg->shortID("val"), c.shortID);
        EXPECT_EQ(c.arg->longID("val"), c.longID);
    }
    // A plain argument uses the value identifier it is given.
    class Plain : public Arg {
    public:
        // The two booleans make it optional and value-taking, which is why its short text has both
        // the brackets and a <val>.
        Plain() : Arg("p", "plain", "Plain.", false, true, nullptr) {}
        bool processArg(int&, std::vector<std::string>&) override { return false; }
    } plain;
    // Called with nothing, shortID() falls back to "val" as the value identifier.
    EXPECT_EQ(plain.shortID(), "[-p <val>]");
    EXPECT_EQ(plain.longID("file"), "-p <file>,  --plain <file>");
}

TEST(ArgIdentity, DescriptionCarriesTheRequiredLabel) {
    ValueArg<double> cutoff("c", "cutoff", "Cutoff.", true, 5.0, "cutoff distance");
    ValueArg<double> amp("a", "amp", "Amplitude.", false, 1.0, "maximum amplitude");
    EXPECT_EQ(cutoff.getDescription(), "(required)  Cutoff.");
    EXPECT_EQ(amp.getDescription(), "Amplitude.");
    // The label is put in front when the description is read, so changing it also affects an
    // argument that already exists. Optional arguments such as amp get no label.
    cutoff.setRequireLabel("OR required");
    EXPECT_EQ(cutoff.getDescription(), "(OR required)  Cutoff.");

    class WideArg : public ValueArg<int> {
    public:
        // Sets the wide text apart from the narrow one, so the check shows which of them
        // getWDescription() returns, and that the required label is added to it as well.
        WideArg() : ValueArg<int>("w", "wide", "Narrow.", true, 0, "n") { wideDescription = L"Wide \u00e9."; }
    } wide;
    EXPECT_EQ(wide.getWDescription(), L"(required)  Wide \u00e9.");
}

// One shared part is enough for equality: sameFlag has only "m" in common with the first switch,
// and sameName only "minimize".
TEST(ArgIdentity, EqualityByFlagOrName) {
    SwitchArg m("m", "minimize", "d");
    SwitchArg sameFlag("m", "other", "d");
    SwitchArg sameName("q", "minimize", "d");
    SwitchArg different("q", "quiet", "d");
    SwitchArg noFlagA("", "a", "d");
    SwitchArg noFlagB("", "b", "d");
    EXPECT_TRUE(sameFlag == m);
    EXPECT_TRUE(sameName == m);
    EXPECT_FALSE(different == m);
    // Two empty flags do not make two arguments the same.
    EXPECT_FALSE(noFlagA == noFlagB);
}

TEST(ArgMatching, WholeWordsOnly) {
    ValueArg<double> cutoff("c", "cutoff", "d", false, 5.0, "x");
    EXPECT_TRUE(cutoff.argMatches("-c"));
    EXPECT_TRUE(cutoff.argMatches("--cutoff"));
    // Near misses: the name behind one dash, the flag behind two, the other letter case, extra
    // characters, missing dashes, an empty word and an attached value. argMatches() compares
    // complete words, so a value has to be split off before it is asked.
    for (const char* word : {"-cutoff", "--c", "-C", "--cutoff5", "c", "", "--cutoff=5"})
        EXPECT_FALSE(cutoff.argMatches(word)) << word;

    SwitchArg linear("", "linear", "d");
    // A dash followed by an empty flag would spell just "-", so an argument without a flag must
    // not match that word.
    EXPECT_FALSE(linear.argMatches("-"));
    EXPECT_TRUE(linear.argMatches("--linear"));
}

TEST(ArgMatching, TrimFlagSplitsAtTheDelimiterFromPositionTwo) {
    // trimFlag() does not look at the argument's own flag or name, so one switch serves for all
    // the words below.
    SwitchArg any("a", "any", "d");
    struct Case {
        std::string word, flag, value;
    };
    // The cut is made at the first blank only, so "-c 5 6" leaves "5 6" as the value. A blank at
    // position 0 or 1 cannot follow a dash and a flag letter, and such a word stays whole.
    const std::vector<Case> cases = {
        {"--cutoff 5", "--cutoff", "5"},
        {"-c 5 6", "-c", "5 6"},
        {"--cutoff=5", "--cutoff=5", "keep"},
        {"- 5", "- 5", "keep"},  // delimiter at position 1
        {" -c", " -c", "keep"},  // delimiter at position 0
        {"-c ", "-c", ""},
    };
    for (const Case& c : cases) {
        // Both strings are changed in place. Starting value as "keep" tells a value left alone
        // from one that was set to empty, which is what "-c " does.
        std::string flagPart = c.word, value = "keep";
        any.trimFlag(flagPart, value);
        EXPECT_EQ(flagPart, c.flag) << c.word;
        EXPECT_EQ(value, c.value) << c.word;
    }
}

TEST(ValueExtraction, NumbersAreReadExactlyOnce) {
    struct Case {
        std::string text;
        bool ok;
        // A double, so that one Case type serves all three number types. It holds 4294967295 and
        // 2147483647 exactly, so the casts in the checks lose nothing.
        double expected;
        // The checks append the tested text and a closing quote. It is nullptr where ok is true,
        // and is not read there.
        const char* error;  // start of the error text when !ok
    };
    const char* unreadable = "Couldn't read argument value from string '";
    const char* several = "More than one valid value parsed from string '";
    // The upper limit is tried on both sides: 2147483647 is read and 2147483648 is refused.
    // Leading blanks are accepted but the trailing one in "5 " is not. "5 6" gets its own message
    // because a second complete number follows the first.
    const std::vector<Case> intCases = {
        {"5", true, 5, nullptr},
        {"-5", true, -5, nullptr},
        {"+7", true, 7, nullptr},
        {" 12", true, 12, nullptr},
        {"2147483647", true, 2147483647.0, nullptr},
        {"5x", false, 0, unreadable},
        {"5 ", false, 0, unreadable},
        {"", false, 0, unreadable},
        {"2147483648", false, 0, unreadable},
        {"0x1A", false, 0, unreadable},
        {"1.5", false, 0, unreadable},
        {"5 6", false, 0, several},
    };
    for (const Case& c : intCases) {
        SCOPED_TRACE("int '" + c.text + "'");
        // 99 is none of the expected results, so a success that wrote nothing and a failure that
        // wrote something both show up.
        int value = 99;
        if (c.ok) {
            valueExtraction::extractValue(value, c.text);
            EXPECT_EQ(value, static_cast<int>(c.expected));
        } else {
            const Raised raisedBy = raised<ArgParseException>([&] { valueExtraction::extractValue(value, c.text); });
            EXPECT_EQ(raisedBy.error, c.error + c.text + "'");
            // extractValue() does not know which argument it reads for, so its exception names
            // none. The argument's own id appears only when the value is read through
            // processArg().
            EXPECT_EQ(raisedBy.id, " ");
            EXPECT_EQ(value, 99) << "destination changed by a failed read";
        }
    }

    // Stream extraction into an unsigned type takes a minus sign and wraps the number round, so
    // "-5" would turn into 4294967291. The minus is therefore refused even in "-0", and in "3 -1"
    // it counts as unreadable rather than as a second value.
    const std::vector<Case> unsignedCases = {
        {"0", true, 0, nullptr},
        {"10", true, 10, nullptr},
        {"4294967295", true, 4294967295.0, nullptr},
        {"-5", false, 0, unreadable},
        {" -1", false, 0, unreadable},
        {"-0", false, 0, unreadable},
        {"4294967296", false, 0, unreadable},
        {"", false, 0, unreadable},
        {"3 -1", false, 0, unreadable},
        {"3 4", false, 0, several},
    };
    for (const Case& c : unsignedCases) {
        SCOPED_TRACE("unsigned '" + c.text + "'");
        unsigned int value = 99;
        if (c.ok) {
            valueExtraction::extractValue(value, c.text);
            EXPECT_EQ(value, static_cast<unsigned int>(c.expected));
        } else {
            const Raised raisedBy = raised<ArgParseException>([&] { valueExtraction::extractValue(value, c.text); });
            EXPECT_EQ(raisedBy.error, c.error + c.text + "'");
            EXPECT_EQ(value, 99u);
        }
    }

    // Only finite numbers with a decimal point pass. "nan" and "inf" are refused by name, and
    // 1e999, too large for a double, is an error instead of becoming infinity.
    const std::vector<Case> doubleCases = {
        {"5", true, 5, nullptr},        {"-5", true, -5, nullptr},       {"0.5", true, 0.5, nullptr},
        {"1e-3", true, 0.001, nullptr}, {"-2.5E2", true, -250, nullptr}, {".25", true, 0.25, nullptr},
        {"1,5", false, 0, unreadable},  {"nan", false, 0, unreadable},   {"inf", false, 0, unreadable},
        {"-inf", false, 0, unreadable}, {"1e999", false, 0, unreadable}, {"-1e999", false, 0, unreadable},
        {"", false, 0, unreadable},     {"0.5 0.6", false, 0, several},
    };
    for (const Case& c : doubleCases) {
        SCOPED_TRACE("double '" + c.text + "'");
        double value = 99;
        if (c.ok) {
            valueExtraction::extractValue(value, c.text);
            EXPECT_DOUBLE_EQ(value, c.expected);
        } else {
            const Raised raisedBy = raised<ArgParseException>([&] { valueExtraction::extractValue(value, c.text); });
            EXPECT_EQ(raisedBy.error, c.error + c.text + "'");
            // Compared exactly, because the destination must be untouched and not merely close.
            EXPECT_EQ(value, 99.0);
        }
    }
}

// A string is not parsed, so blanks at either end and the empty text are kept, although the number
// types refuse "" and a trailing blank.
TEST(ValueExtraction, StringsAreTakenWhole) {
    for (const std::string text : {"", "a b ", " -5", "file.pdb"}) {
        // Starts as "old" so that the empty text has to overwrite something.
        std::string value = "old";
        valueExtraction::extractValue(value, text);
        EXPECT_EQ(value, text);
    }
}

TEST(ValueArg, ValueInTheNextWordOrInTheSameWord) {
    struct Case {
        std::vector<std::string> words;
        // The index of the last word the argument used: 1 when the value was the next word, 0 when
        // flag and value shared one word. The caller's own increment then lands on the first
        // unused word.
        int indexAfter;
        double value;
    };
    const std::vector<Case> cases = {
        {{"--cutoff", "7.5"}, 1, 7.5},
        {{"-c", "-5"}, 1, -5},  // a value word may begin with a dash
        {{"--cutoff 5"}, 0, 5},
        {{"-c 0.25", "next"}, 0, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        ValueArg<double> cutoff("c", "cutoff", "d", false, 1.0, "x");
        CountingVisitor visitor;
        // A second argument that matches none of the words. Offering it the same word shows that a
        // declined word does not run the visitor.
        ValueArg<double> visited("v", "visited", "d", false, 1.0, "x", &visitor);
        std::vector<std::string> words = c.words;
        int index = 0;
        EXPECT_TRUE(offer(cutoff, words, index));
        EXPECT_EQ(index, c.indexAfter);
        EXPECT_DOUBLE_EQ(cutoff.getValue(), c.value);
        EXPECT_TRUE(cutoff.isSet());
        // A value argument leaves the words as they were, unlike a switch, which overwrites its
        // letters in a combination word.
        EXPECT_EQ(words, c.words);
        index = 0;
        EXPECT_FALSE(offer(visited, words, index));
        EXPECT_EQ(visitor.visits, 0);
    }

    CountingVisitor visitor;
    ValueArg<int> frames("", "frames", "d", false, 100, "n", &visitor);
    EXPECT_EQ(frames.getValue(), 100);
    std::vector<std::string> words = {"--frames", "20"};
    int index = 0;
    EXPECT_TRUE(offer(frames, words, index));
    EXPECT_EQ(frames.getValue(), 20);
    EXPECT_EQ(visitor.visits, 1);
    // After reset() the argument has its default of 100 again and counts as unused.
    frames.reset();
    EXPECT_EQ(frames.getValue(), 100);
    EXPECT_FALSE(frames.isSet());
}

TEST(ValueArg, DeclinedWords) {
    ValueArg<double> cutoff("c", "cutoff", "d", false, 1.0, "x");
    // Declining means returning false with index and argument untouched, and without an exception,
    // so that another argument can be offered the word. "-c5" lacks the delimiter, and "--cut 5"
    // has it but shortens the name, which is not accepted.
    for (const std::string& word :
         std::vector<std::string>{"--cutoff=5", "-cutoff", "-c5", "5", std::string("-c") + spent, "--cut 5"}) {
        // A usable value follows each word, so the word itself must be the reason for declining.
        std::vector<std::string> words = {word, "3"};
        int index = 0;
        EXPECT_FALSE(offer(cutoff, words, index)) << word;
        EXPECT_EQ(index, 0);
        EXPECT_FALSE(cutoff.isSet());
    }
}

TEST(ValueArg, ErrorsNameTheArgument) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    // A flag as the last word has no value to take. The remaining cases fail while the number is
    // read, whether it stands in the next word or, as in "--cutoff nan", in the same one.
    const std::vector<Case> cases = {
        {{"--cutoff"}, "Missing a value for this argument!"},
        {{"-c", "5x"}, "Couldn't read argument value from string '5x'"},
        {{"-c", "5 6"}, "More than one valid value parsed from string '5 6'"},
        {{"-c", ""}, "Couldn't read argument value from string ''"},
        {{"--cutoff nan"}, "Couldn't read argument value from string 'nan'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ValueArg<double> cutoff("c", "cutoff", "d", false, 1.0, "x");
        std::vector<std::string> words = c.words;
        int index = 0;
        const Raised raisedBy = raised<ArgParseException>([&] { offer(cutoff, words, index); });
        EXPECT_EQ(raisedBy.error, c.error);
        // The texts match those of extractValue(), but the id now names the argument.
        EXPECT_EQ(raisedBy.id, "Argument: -c (--cutoff)");
        EXPECT_DOUBLE_EQ(cutoff.getValue(), 1.0);
    }

    ValueArg<unsigned int> modes("n", "modes", "d", false, 10u, "number of modes");
    // "-5" is taken as the value word despite its dash and is refused only when it is read as an
    // unsigned number.
    std::vector<std::string> words = {"-n", "-5"};
    int index = 0;
    const Raised raisedBy = raised<ArgParseException>([&] { offer(modes, words, index); });
    EXPECT_EQ(raisedBy.error, "Couldn't read argument value from string '-5'");
    EXPECT_EQ(raisedBy.id, "Argument: -n (--modes)");
    EXPECT_EQ(modes.getValue(), 10u);
}

TEST(ValueArg, SecondUseIsAnError) {
    ValueArg<std::string> output("o", "output", "d", false, "", "output name");
    std::vector<std::string> words = {"--output", "a", "-o", "b"};
    int index = 0;
    EXPECT_TRUE(offer(output, words, index));
    EXPECT_EQ(output.getValue(), "a");
    // Moves on to the second use, "-o b". The first use left index at 1, on its value word.
    index = 2;
    // The word is well formed and only its repetition is wrong, so this is a CmdLineParseException
    // and not an ArgParseException. The first value stays in place.
    const Raised raisedBy = raised<CmdLineParseException>([&] { offer(output, words, index); });
    EXPECT_EQ(raisedBy.error, "Argument already set!");
    EXPECT_EQ(raisedBy.id, "Argument: -o (--output)");
    EXPECT_EQ(output.getValue(), "a");

    // Marked by another member of its exclusive group.
    ValueArg<std::string> other("q", "other", "d", false, "", "x");
    // Blocks the argument without marking it as used: isSet() stays false, yet the next use fails,
    // with the group's message instead of "Argument already set!".
    other.markXorSet();
    EXPECT_FALSE(other.isSet());
    std::vector<std::string> words2 = {"-q", "v"};
    index = 0;
    const Raised exclusive = raised<CmdLineParseException>([&] { offer(other, words2, index); });
    EXPECT_EQ(exclusive.error, "Mutually exclusive argument already set!");
    EXPECT_EQ(exclusive.id, "Argument: -q (--other)");
}

TEST(ValueArg, EmptyStringValueIsValid) {
    // The default differs from the empty text, so reading "" back proves that the empty word was
    // taken as the value.
    ValueArg<std::string> zdock("", "zdock", "d", false, "unset", "Zdock transform filename");
    std::vector<std::string> words = {"--zdock", ""};
    int index = 0;
    EXPECT_TRUE(offer(zdock, words, index));
    EXPECT_EQ(zdock.getValue(), "");
    EXPECT_TRUE(zdock.isSet());
}

TEST(ValueArg, ConstraintRejectsAValue) {
    NonNegative nonNegative;
    ValueArg<int> frames("f", "frames", "d", false, 100, "n");
    // The constraint is handed over as a pointer, so nonNegative is declared first and outlives
    // both arguments.
    frames.setConstraint(&nonNegative);
    std::vector<std::string> words = {"-f", "0", "-f", "-3"};
    int index = 0;
    EXPECT_TRUE(offer(frames, words, index));
    EXPECT_EQ(frames.getValue(), 0);

    // A fresh argument is needed because frames has been used, and a second use of it would be
    // refused for that reason.
    ValueArg<int> frames2("f", "frames", "d", false, 100, "n");
    frames2.setConstraint(&nonNegative);
    index = 2;
    const Raised raisedBy = raised<CmdLineParseException>([&] { offer(frames2, words, index); });
    EXPECT_EQ(raisedBy.error, "Value '-3' does not meet constraint: a number of at least 0");
    EXPECT_EQ(raisedBy.id, "Argument: -f (--frames)");

    // A null pointer removes the constraint. That the same -3 is then accepted also shows that the
    // refused attempt did not leave frames2 marked as set.
    frames2.setConstraint(nullptr);
    index = 2;
    EXPECT_TRUE(offer(frames2, words, index));
    EXPECT_EQ(frames2.getValue(), -3);
}

TEST(MultiArg, EveryUseAppendsInOrder) {
    MultiArg<int> mode("", "mode", "d", false, "unsigned integer");
    EXPECT_TRUE(mode.acceptsMultipleValues());
    std::vector<std::string> words = {"--mode", "1", "--mode 3", "--mode", "-2"};
    // Each accepted use leaves index on its last word, so the loop's increment reaches the next
    // flag word. The uses start at words 0, 2 and 3.
    for (int index = 0; index < static_cast<int>(words.size()); ++index) EXPECT_TRUE(offer(mode, words, index));
    EXPECT_EQ(mode.getValue(), (std::vector<int>{1, 3, -2}));
    EXPECT_TRUE(mode.isSet());

    std::vector<std::string> bad = {"--mode", ""};
    int index = 0;
    const Raised raisedBy = raised<ArgParseException>([&] { offer(mode, bad, index); });
    EXPECT_EQ(raisedBy.error, "Couldn't read argument value from string ''");
    EXPECT_EQ(raisedBy.id, "Argument: (--mode)");
    // The failed read appended nothing and the three earlier values are kept.
    EXPECT_EQ(mode.getValue().size(), 3u);

    std::vector<std::string> last = {"--mode"};
    index = 0;
    EXPECT_THROW(offer(mode, last, index), ArgParseException);

    mode.reset();
    EXPECT_TRUE(mode.getValue().empty());
    EXPECT_FALSE(mode.isSet());

    MultiArg<std::string> pdbs("", "mypdbflag", "d", false, "input PDB(s)", nullptr, true);
    // The names are out of alphabetical order on purpose, to show that values keep the order of
    // use and are not sorted.
    std::vector<std::string> names = {"--mypdbflag", "b.pdb", "--mypdbflag", "a.pdb"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(offer(pdbs, names, i));
    EXPECT_EQ(pdbs.getValue(), (std::vector<std::string>{"b.pdb", "a.pdb"}));
    EXPECT_TRUE(pdbs.isHidden());
}

TEST(MultiArg, RequiredUntilTwoValuesAndAllowMoreAfterFirstCall) {
    MultiArg<int> mode("", "mode", "d", true, "n");
    std::vector<std::string> words = {"--mode", "1", "--mode", "2"};
    EXPECT_TRUE(mode.isRequired());
    int index = 0;
    offer(mode, words, index);
    EXPECT_TRUE(mode.isRequired());
    index = 2;
    offer(mode, words, index);
    // From its second value on the argument no longer reports itself as required, so further uses
    // do not add to the command line's count of required arguments.
    EXPECT_FALSE(mode.isRequired());

    // Asking changes the answer: the first call returns false and later ones true, until reset()
    // starts this over. The order of these lines therefore matters.
    EXPECT_FALSE(mode.allowMore());
    EXPECT_TRUE(mode.allowMore());
    EXPECT_TRUE(mode.allowMore());
    mode.reset();
    EXPECT_TRUE(mode.isRequired());
    EXPECT_FALSE(mode.allowMore());

    NonNegative nonNegative;
    MultiArg<int> checked("", "checked", "d", false, "n");
    checked.setConstraint(&nonNegative);
    std::vector<std::string> neg = {"--checked", "-1"};
    index = 0;
    const Raised raisedBy = raised<CmdLineParseException>([&] { offer(checked, neg, index); });
    EXPECT_EQ(raisedBy.error, "Value '-1' does not meet constraint: a number of at least 0");
    EXPECT_EQ(raisedBy.id, "Argument: (--checked)");
}

// A use sets the opposite of the default, so a switch that is on by default is turned off by
// naming it. Like a value argument, a switch may be used once.
TEST(SwitchArg, ExactUseTogglesTheDefaultOnce) {
    CountingVisitor visitor;
    SwitchArg minimize("m", "minimize", "d", false, &visitor);
    SwitchArg onByDefault("", "on", "d", true);
    EXPECT_FALSE(minimize.getValue());
    std::vector<std::string> words = {"--minimize", "-m", "--on"};
    int index = 0;
    EXPECT_TRUE(offer(minimize, words, index));
    EXPECT_TRUE(minimize.getValue());
    EXPECT_EQ(visitor.visits, 1);
    index = 1;
    const Raised raisedBy = raised<CmdLineParseException>([&] { offer(minimize, words, index); });
    EXPECT_EQ(raisedBy.error, "Argument already set!");
    EXPECT_EQ(raisedBy.id, "Argument: -m (--minimize)");
    index = 2;
    EXPECT_TRUE(offer(onByDefault, words, index));
    EXPECT_FALSE(onByDefault.getValue());
    // Goes back to the default, which is true here, and not simply to false.
    onByDefault.reset();
    EXPECT_TRUE(onByDefault.getValue());
    EXPECT_FALSE(onByDefault.isSet());
}

TEST(SwitchArg, CombinationWordsSpendOneLetterPerSwitch) {
    // Both orders are tried so that the letter spent first stands once at the front of the word
    // and once at the end.
    for (const std::string order : {"mj", "jm"}) {
        SCOPED_TRACE(order);
        SwitchArg m("m", "minimize", "d");
        SwitchArg j("j", "json", "d");
        std::vector<std::string> words = {"-" + order};
        int index = 0;
        // The first switch leaves a letter unspent, so the word goes on.
        EXPECT_FALSE(offer(m, words, index));
        EXPECT_TRUE(m.getValue());
        // This spends the last letter, so the word is finished and the switch reports it as taken.
        EXPECT_TRUE(offer(j, words, index));
        EXPECT_TRUE(j.getValue());
        EXPECT_EQ(words[0], std::string("-") + spent + spent);
    }

    SwitchArg m("m", "minimize", "d");
    // The first m sets the switch and the second is found in the same word, which counts as a
    // repeated use.
    std::vector<std::string> twice = {"-mm"};
    int index = 0;
    const Raised raisedBy = raised<CmdLineParseException>([&] { offer(m, twice, index); });
    EXPECT_EQ(raisedBy.error, "Argument already set!");
    EXPECT_EQ(raisedBy.id, "Argument: -m (--minimize)");
}

TEST(SwitchArg, CombinationMatchingDeclines) {
    SwitchArg m("m", "minimize", "d");
    SwitchArg noFlag("", "linear", "d");
    // None of these is a combination word containing m: the empty word, words without a dash or
    // with two, one with the delimiter in it, and one without the letter.
    for (const std::string word : {"", "m", "mj", "--mj", "-j m", "-jk"}) {
        // A copy, because a match would overwrite the letter in the string passed in.
        std::string w = word;
        EXPECT_FALSE(m.combinedSwitchesMatch(w)) << word;
        EXPECT_EQ(w, word);
    }
    std::string w = "-jm";
    EXPECT_FALSE(noFlag.combinedSwitchesMatch(w));
    // Only the first letter of a longer flag takes part.
    SwitchArg xrd("xr", "xr", "d");
    std::string combo = "-jrx";
    EXPECT_TRUE(xrd.combinedSwitchesMatch(combo));
    EXPECT_EQ(combo, std::string("-jr") + spent);
}

TEST(MultiSwitchArg, CountsEveryUseAndNeverComplains) {
    CountingVisitor visitor;
    MultiSwitchArg verbose("v", "verbose", "d", 1, &visitor);
    std::vector<std::string> words = {"-v", "--verbose", "-vqv"};
    int index = 0;
    EXPECT_TRUE(offer(verbose, words, index));
    index = 1;
    EXPECT_TRUE(offer(verbose, words, index));
    index = 2;
    // The letters are spent, but the word is left to the command line.
    EXPECT_FALSE(offer(verbose, words, index));
    EXPECT_EQ(words[2], std::string("-") + spent + "q" + spent);
    // The count starts at the given 1 and gains one each from "-v" and "--verbose" and two from
    // "-vqv". The visitor runs once for each word, not for each letter, hence the three visits
    // below.
    EXPECT_EQ(verbose.getValue(), 1 + 4);
    EXPECT_EQ(visitor.visits, 3);
    EXPECT_TRUE(verbose.isSet());

    verbose.reset();
    // reset() goes back to the starting count of 1, not to 0.
    EXPECT_EQ(verbose.getValue(), 1);
    EXPECT_FALSE(verbose.isSet());
}

namespace {

// Child-process bodies of the positional tests: each reports on standard error and exits with 0.

void positionalTakesFreeWords() {
    UnlabeledValueArg<std::string> input("input", "Input.", true, "", "pdb filename");
    std::vector<std::string> words = {"-x", std::string("a") + spent + "b", "first.pdb", "second.pdb", ""};
    std::string taken;
    // Adds one digit for each word. "-x" begins with a dash, the second word holds a spent mark,
    // "first.pdb" is taken, and after that the argument is set and declines the rest, which gives
    // "00100".
    for (int i = 0; i < static_cast<int>(words.size()); ++i) taken += input.processArg(i, words) ? "1" : "0";
    fprintf(stderr, "%s %s %d|%s|%s|%s\n", taken.c_str(), input.getValue().c_str(), input.isSet(),
            input.toString().c_str(), input.shortID().c_str(), input.longID().c_str());
    std::exit(0);
}

// An empty word counts as an empty value and replaces "unset". A positional number is read with
// the same checks as any other, so "x" is refused with an error that names count.
void positionalEmptyWordAndNumbers() {
    UnlabeledValueArg<std::string> input("input", "Input.", true, "unset", "pdb filename");
    UnlabeledValueArg<int> count("count", "Count.", true, 3, "n");
    std::vector<std::string> words = {"", "x"};
    int i = 0;
    const bool took = input.processArg(i, words);
    std::string error;
    i = 1;
    try {
        count.processArg(i, words);
    } catch (ArgParseException& e) {
        error = e.error() + "|" + e.argId();
    }
    fprintf(stderr, "%d '%s' %s\n", took, input.getValue().c_str(), error.c_str());
    std::exit(0);
}

// An optional positional argument has to be the last one. Any number of required ones may come
// before it, but declaring another afterwards throws in the constructor, even if that one is
// required.
void positionalAfterOptional() {
    UnlabeledValueArg<std::string> input("input", "Input.", true, "", "pdb filename");
    UnlabeledValueArg<std::string> second("second", "Second.", true, "", "pdb filename");
    // The tracker is shared by the whole process. It reads false here and true once reference has
    // been declared, which prints as "01".
    const bool markedBefore = OptionalUnlabeledTracker::alreadyOptionalRef();
    UnlabeledValueArg<std::string> reference("reference", "Reference.", false, "", "pdb reference file");
    const bool markedAfter = OptionalUnlabeledTracker::alreadyOptionalRef();
    try {
        UnlabeledValueArg<std::string> late("late", "Late.", true, "", "pdb filename");
        fprintf(stderr, "accepted\n");
    } catch (ArgDeclarationException& e) {
        fprintf(stderr, "%d%d %s|%s\n", markedBefore, markedAfter, e.error().c_str(), e.argId().c_str());
    }
    std::exit(0);
}

void positionalEquality() {
    UnlabeledValueArg<std::string> input("input", "Input file.", true, "", "pdb filename");
    UnlabeledValueArg<std::string> sameName("input", "Other.", true, "", "pdb filename");
    UnlabeledValueArg<std::string> labelled("other", "(required)  Input file.", true, "", "x");
    UnlabeledValueArg<std::string> plainText("other2", "Input file.", true, "", "x");
    // A positional argument equals another by name, or when its own unlabelled description is the
    // same as the other's labelled one. input describes itself as "(required)  Input file.", which
    // is the raw text of labelled but not of plainText, so the result is "110".
    fprintf(stderr, "%d%d%d\n", sameName == input, labelled == input, plainText == input);
    std::exit(0);
}

::testing::Matcher<const std::string&> exactly(const std::string& text) {
    // A string matcher demands equality of the whole text. A bare string passed to EXPECT_EXIT
    // would be a regular expression that may match anywhere, and the bars and brackets in these
    // texts would take on a special meaning.
    return ::testing::Matcher<const std::string&>(text);
}

}  // namespace

TEST_F(PositionalArgDeathTest, TakesOnlyFreeWordsWithoutADash) {
    // EXPECT_EXIT runs the body in a child process and checks its exit status and standard error,
    // so whatever the body does to the shared tracker ends with that child.
    EXPECT_EXIT(positionalTakesFreeWords(), ::testing::ExitedWithCode(0),
                exactly("00100 first.pdb 1|(--input)|<pdb filename>|<pdb filename>\n"));
}

TEST_F(PositionalArgDeathTest, EmptyWordIsAnEmptyValueAndNumbersAreChecked) {
    EXPECT_EXIT(positionalEmptyWordAndNumbers(), ::testing::ExitedWithCode(0),
                exactly("1 '' Couldn't read argument value from string 'x'|Argument: (--count)\n"));
}

TEST_F(PositionalArgDeathTest, NoPositionalAfterTheOptionalOne) {
    EXPECT_EXIT(positionalAfterOptional(), ::testing::ExitedWithCode(0),
                exactly("01 You can't specify ANY Unlabeled Arg following an optional Unlabeled Arg|"
                        "Argument: (--late)\n"));
}

TEST_F(PositionalArgDeathTest, EqualityByNameOrFullDescription) {
    EXPECT_EXIT(positionalEquality(), ::testing::ExitedWithCode(0), exactly("110\n"));
}
