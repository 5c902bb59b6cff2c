// Tests of the run log: line layouts, sections, timing table, JSON tree and the two log files.
#include "cInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "outputCapture.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

// The count must be zero or more, as a negative one becomes a huge size after the cast. Callers
// that compute it guard against that first.
std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

// An item line built by hand: name, dots up to column 65, " : ", value, optional unit.
std::string itemLine(std::string const& name, std::string const& value, char const* unit) {
    // size() is unsigned, so the length is compared before subtracting; a 70-character name would
    // otherwise wrap around instead of giving 0 dots.
    const int dotsNeeded = name.size() < 65 ? 65 - static_cast<int>(name.size()) : 0;
    std::string line = name + repeat('.', dotsNeeded) + " : " + value;
    // A null unit and an empty one differ: null adds nothing, while "" still adds the separating
    // blank and leaves it at the end of the line.
    if (unit) line += std::string(" ") + unit;
    return line + "\n";
}

const std::string ruleEquals = repeat('=', 65) + "\n";

}  // namespace

// The expected lines come from itemLine, which builds them independently of cInfo. Its fixed 65
// has to match the width passed to the cInfo constructor.
TEST(RunLog, ItemLinesPadNamesToTheWidth) {
    struct Case {
        std::string name;
        std::string value;
        char const* unit;
    };
    const std::vector<Case> cases = {
        {"Input PDB file", "adk_open.pdb", nullptr},
        {"Cutoff", "8", "A"},
        {"Spring constant", "0.001", ""},  // empty unit: one trailing blank
        {repeat('N', 64), "x", nullptr},   // one dot
        {repeat('N', 65), "x", nullptr},   // exactly the width: no dots
        {"", "x", nullptr},                // empty name: 65 dots
        {repeat('L', 70), "x", "u"},       // longer than the width: no dots, nothing extra
        {"Empty value", "", nullptr},
    };
    for (Case const& c : cases) {
        cInfo info(65);
        const std::string out = captureStdout([&] { info.printInfo(c.name.c_str(), c.value.c_str(), c.unit); });
        EXPECT_EQ(out, itemLine(c.name, c.value, c.unit)) << "name length " << c.name.size();
        // The log text is collected alongside the printing, so after a single item on a new object
        // the two must be identical.
        EXPECT_EQ(info.logText, out);
        // Up to the full width the separator starts at index 65. A longer name pushes it to the
        // right, and the fixed position no longer applies.
        if (c.name.size() <= 65) {
            EXPECT_EQ(out.substr(65, 3), " : ");
        }
    }

    // Hand-written lines of the value forms.
    cInfo info(65);
    // Floating-point values are printed in their short form: 273.0f gives "273" with no decimals,
    // and 1e-7 gives "1e-07". These lines are spelled out to check the values without relying on
    // itemLine.
    const std::string out = captureStdout([&] {
        info.printInfo("Number of atoms", 3341, nullptr);
        info.printInfo("Cutoff", 8.5, "A");
        info.printInfo("Temperature", 273.0f, "K");
        info.printInfo("Output mask", std::string("out/adk"), nullptr);
        info.printInfo("Tiny", 1e-7, "");
    });
    EXPECT_EQ(out, "Number of atoms" + repeat('.', 50) +
                       " : 3341\n"
                       "Cutoff" +
                       repeat('.', 59) +
                       " : 8.5 A\n"
                       "Temperature" +
                       repeat('.', 54) +
                       " : 273 K\n"
                       "Output mask" +
                       repeat('.', 54) +
                       " : out/adk\n"
                       "Tiny" +
                       repeat('.', 61) + " : 1e-07 \n");
    EXPECT_EQ(info.logText, out);
}

// The printed text alone cannot tell the string "3" from the integer 3, so the overload that was
// chosen is checked through the type of the JSON value.
TEST(RunLog, OverloadsPickTheValueForm) {
    cInfo info(65);
    info.formatSet = {cInfo::JSON};
    const std::string out = captureStdout([&] {
        info.printInfo("Text", "text", nullptr);
        info.printInfo("Int", 3, nullptr);
        info.printInfo("Double", 2.5, "A");
        info.printInfo("Float", 0.5f, nullptr);
    });
    EXPECT_TRUE(info.json.at("Text").at("value").is_string());
    EXPECT_TRUE(info.json.at("Int").at("value").is_number_integer());
    EXPECT_EQ(info.json.at("Int").at("value").get<int>(), 3);
    EXPECT_TRUE(info.json.at("Double").at("value").is_number_float());
    EXPECT_EQ(info.json.at("Double").at("value").get<double>(), 2.5);
    // 0.5 is exact in both float and double, so the widened value can be compared without a
    // tolerance.
    EXPECT_EQ(info.json.at("Float").at("value").get<double>(), 0.5);
    EXPECT_EQ(out, itemLine("Text", "text", nullptr) + itemLine("Int", "3", nullptr) + itemLine("Double", "2.5", "A") +
                       itemLine("Float", "0.5", nullptr));
}

// When the padding is odd, the extra sign goes to the right: "Reading input PDB file" has 22
// characters, 65 - 22 = 43, split into 21 and 22. The empty title splits all 65 into 32 and 33.
TEST(RunLog, SectionTitlesAreCentredAndOpenTimingEntries) {
    struct Case {
        std::string title;
        int left;
        int right;
    };
    const std::vector<Case> cases = {
        {"Doing NMA", 28, 28},    {"Reading input PDB file", 21, 22},
        {repeat('T', 64), 0, 1},  {repeat('T', 65), 0, 0},
        {repeat('T', 66), 0, 0},  // longer than the width: the title alone
        {repeat('T', 200), 0, 0}, {"", 32, 33},
    };
    for (Case const& c : cases) {
        cInfo info(65);
        const std::string out = captureStdout([&] { info.printInfo(c.title.c_str()); });
        EXPECT_EQ(out, repeat('=', c.left) + c.title + repeat('=', c.right) + "\n") << c.title;
        // The size is asserted, not just expected, because the next two checks index the first
        // entry. A title opens its entry with 0 seconds, and a later saveTimeInterval without a
        // name fills in the time.
        ASSERT_EQ(info.sections.size(), 1u);
        EXPECT_EQ(info.sections[0].name, c.title);
        EXPECT_EQ(info.sections[0].seconds, 0.0);
    }
}

// Width 120 checks that padding is not limited to the usual 65: 118 dots after "ab", and 57 and 58
// signs around the five letters of "Title". Mode 2 of printHeader draws a rule and leaves out its
// text "x".
TEST(RunLog, WidthBeyondTheDefaultRunsIsPaddedFully) {
    cInfo info(120);
    const std::string out = captureStdout([&] {
        info.printInfo("ab", 1, nullptr);
        info.printInfo("Title");
        info.printHeader("x", 2);
    });
    EXPECT_EQ(out, "ab" + repeat('.', 118) + " : 1\n" + repeat('=', 57) + "Title" + repeat('=', 58) + "\n" +
                       repeat('=', 120) + "\n");
}

// On the printed line the unit is repeated after each component, while the JSON record stores it
// once beside the array. An empty unit leaves a blank after each number and is recorded as "".
TEST(RunLog, ThreeVectorItem) {
    cInfo info(65);
    info.formatSet = {cInfo::JSON};
    const std::string out = captureStdout([&] {
        info.printInfo("Centre of mass", cVector3(1.0, -2.5, 1e-7), "A");
        info.printInfo("Axis", cVector3(0.0, 0.0, 1.0), nullptr);
        info.printInfo("Blank unit", cVector3(1.0, 2.0, 3.0), "");
    });
    EXPECT_EQ(out, "Centre of mass" + repeat('.', 51) + " : [1 A, -2.5 A, 1e-07 A]\n" + "Axis" + repeat('.', 61) +
                       " : [0, 0, 1]\n" + "Blank unit" + repeat('.', 55) + " : [1 , 2 , 3 ]\n");
    EXPECT_EQ(info.json.at("Centre of mass"), nlohmann::json::parse(R"({"value": [1.0, -2.5, 1e-7], "unit": "A"})"));
    EXPECT_EQ(info.json.at("Axis"), nlohmann::json::parse(R"({"value": [0.0, 0.0, 1.0]})"));
    EXPECT_EQ(info.json.at("Blank unit").at("unit"), "");
}

TEST(RunLog, ArrayItemLinesLineUpUnderTheItems) {
    cInfo info(65);
    const double values[3] = {0.5, 12.25, -3e-5};
    // Elements are numbered from 1 although the array is indexed from 0. The name gets a line of
    // its own, and the width adds up to 12 blanks + 4 for "[ 1]" + 49 dots = 65.
    std::string out = captureStdout([&] { info.printInfo("Frequencies", values, 3, ""); });
    // 12 blanks (name length + 1), "[ i]", 49 dots: " : " again in column 66.
    EXPECT_EQ(out, "Frequencies :\n" + repeat(' ', 12) + "[ 1]" + repeat('.', 49) + " : 0.5 \n" + repeat(' ', 12) +
                       "[ 2]" + repeat('.', 49) + " : 12.25 \n" + repeat(' ', 12) + "[ 3]" + repeat('.', 49) +
                       " : -3e-05 \n");

    // Ten elements bring in a two-digit number. It fills the place of the padding blank in "[ 1]",
    // so the dots stay at 49 and the column does not move.
    std::vector<double> ten(10, 1.0);
    out = captureStdout([&] { info.printInfo("Eigenvalues", ten.data(), 10, nullptr); });
    const std::string tenth = repeat(' ', 12) + "[10]" + repeat('.', 49) + " : 1\n";
    EXPECT_EQ(out.substr(out.size() - tenth.size()), tenth);
    // The walk starts behind the heading line and jumps from newline to newline. It relies on the
    // output ending with a newline: the last jump then lands on size() and stops the loop.
    for (std::size_t start = out.find('\n') + 1; start < out.size(); start = out.find('\n', start) + 1)
        EXPECT_EQ(out.substr(start + 65, 3), " : ");

    // Names too long for the indent or the dots stay safe: no padding beyond the runs.
    const std::string longName = repeat('N', 80);
    // The indent stops growing at 62 blanks. With the 4 characters of "[ 1]" that makes 66,
    // already past the width, so no dots are added and the separator sits one column further
    // right.
    out = captureStdout([&] { info.printInfo(longName.c_str(), values, 1, nullptr); });
    EXPECT_EQ(out, longName + " :\n" + repeat(' ', 62) + "[ 1] : 0.5\n");

    // A count of 0 still prints the heading, and nothing after it.
    out = captureStdout([&] { info.printInfo("None", values, 0, nullptr); });
    EXPECT_EQ(out, "None :\n");
}

// Each value is right-aligned in 12 columns: 11 blanks before "1", 9 before "2.5" and 6 before
// "-1e-09". An empty vector prints its heading and an empty line.
TEST(RunLog, VectorItemsPrintOneLineOfValues) {
    cInfo info(65);
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    const std::string out = captureStdout([&] {
        info.printInfo("Amplitudes", std::vector<double>{1.0, 2.5, -1e-9});
        info.printInfo("Blocks", std::vector<int>{3, -40});
        info.printInfo("Nothing", std::vector<double>{});
    });
    EXPECT_EQ(out, "Amplitudes :\n" + repeat(' ', 11) + "1" + repeat(' ', 9) + "2.5" + repeat(' ', 6) + "-1e-09\n" +
                       "Blocks :\n" + repeat(' ', 11) + "3" + repeat(' ', 9) + "-40\n" + "Nothing :\n\n");
    // These overloads take no unit, yet the record carries an empty one, unlike scalar items with
    // a null unit, which have no such member.
    EXPECT_EQ(info.json.at("Amplitudes"), nlohmann::json::parse(R"({"value": [1.0, 2.5, -1e-9], "unit": ""})"));
    EXPECT_EQ(info.json.at("Blocks"), nlohmann::json::parse(R"({"value": [3, -40], "unit": ""})"));
    EXPECT_EQ(info.json.at("Nothing"), nlohmann::json::parse(R"({"value": [], "unit": ""})"));
}

TEST(RunLog, TwoIntegerItem) {
    cInfo info(65);
    info.formatSet = {cInfo::JSON};
    // The text between the two numbers is printed exactly as given, so the caller supplies the
    // blanks around "of". In the JSON record that text becomes the unit, and the numbers are
    // joined with a blank into one string.
    std::string out = captureStdout([&] { info.printInfo("Models", 3, " of ", 7); });
    EXPECT_EQ(out, "Models" + repeat('.', 59) + " : 3 of 7\n");
    EXPECT_EQ(info.json.at("Models"), nlohmann::json::parse(R"({"value": "3 7", "unit": " of "})"));

    // Quiet: no line, but the JSON record is still made.
    info.quiet = true;
    out = captureStdout([&] { info.printInfo("Frames", -1, "/", 20); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(info.json.at("Frames"), nlohmann::json::parse(R"({"value": "-1 20", "unit": "/"})"));
}

TEST(RunLog, QuietSuppressesItemsAndTitlesOnly) {
    cInfo info(65);
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    // This entry is opened before quiet is set, so that the unnamed time in the block below has an
    // entry to land on.
    info.saveTimeInterval("Parsing arguments", 1.0);
    info.quiet = true;
    const double values[2] = {1.0, 2.0};
    std::string out = captureStdout([&] {
        info.printInfo("Doing NMA");
        info.printInfo("Text", "x", nullptr);
        info.printInfo("Int", 1, nullptr);
        info.printInfo("Double", 1.0, "A");
        info.printInfo("Float", 1.0f, "A");
        info.printInfo("Vector3", cVector3(1.0, 2.0, 3.0), nullptr);
        info.printInfo("Array", values, 2, "u");
        info.printInfo("Vector", std::vector<double>{1.0});
        info.printInfo("Ints", std::vector<int>{1});
        // The quiet title above opened no entry, so this time goes to "Parsing arguments". It
        // replaces the earlier 1.0 and is not added to it, which is why 2.0 and not 3.0 is
        // expected.
        info.saveTimeInterval(2.0);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(info.logText, "");
    EXPECT_TRUE(info.json.is_null());
    // The title added no entry: the lap landed on the entry opened before.
    ASSERT_EQ(info.sections.size(), 1u);
    EXPECT_EQ(info.sections[0].name, "Parsing arguments");
    EXPECT_EQ(info.sections[0].seconds, 2.0);

    // Named entries, rule lines and the timing table are not suppressed.
    info.saveTimeInterval("Named while quiet", 0.5);
    EXPECT_EQ(info.sections.size(), 2u);
    out = captureStdout([&] {
        info.printHeader("", 2);
        info.printTimings();
    });
    // 66 characters are the 65 signs of the rule and its newline.
    EXPECT_EQ(out.substr(0, 66), ruleEquals);
    EXPECT_NE(out.find("Named while quiet"), std::string::npos);
    EXPECT_EQ(info.logText, out);
}

TEST(RunLog, TimingTableText) {
    cInfo info(65);
    info.formatSet = {cInfo::TEXT};
    // An unnamed time needs an open entry to be stored in; without one it is dropped and no entry
    // is created.
    info.saveTimeInterval(9.0);  // no entry yet: ignored
    EXPECT_TRUE(info.sections.empty());
    std::string out = captureStdout([&] {
        info.saveTimeInterval("Parsing arguments", 0.0021);
        info.printInfo("Reading input PDB file");
        info.saveTimeInterval(0.015);
        info.printInfo("Doing NMA");
        // The second title follows before any time was saved, so the first "Doing NMA" keeps 0 s
        // and the 1.5 s go to the second. Entries are not merged by name in the printed table.
        info.printInfo("Doing NMA");
        info.saveTimeInterval(1.5);
        // The total is stored on its own and is not the sum of the entries: those add up to 1.5171
        // s, while the table has to show 1.73 s.
        info.setTotalTime(1.73);
    });
    out = captureStdout([&] { info.printTimings(); });
    // The title " Timing : " has 10 characters, so the remaining 55 signs split into 27 and 28.
    // "Total time : " counts as a name of 13 characters, which leaves 52 dots before the
    // separator.
    const std::string expected = ruleEquals + repeat('=', 27) + " Timing : " + repeat('=', 28) + "\n" + ruleEquals +
                                 "Parsing arguments" + repeat('.', 48) + " : 0.0021 s\n" + "Reading input PDB file" +
                                 repeat('.', 43) + " : 0.015 s\n" + "Doing NMA" + repeat('.', 56) + " : 0 s\n" +
                                 "Doing NMA" + repeat('.', 56) + " : 1.5 s\n" + repeat('.', 65) + "\n" +
                                 "Total time : " + repeat('.', 52) + " : 1.73 s\n" + ruleEquals;
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(info.json.is_null());  // text format only: nothing recorded
    // Printing the table adds no entry of its own here. With the JSON format it does, as the next
    // test shows.
    EXPECT_EQ(info.sections.size(), 4u);
}

TEST(RunLog, TimingTableWithJsonAddsTheTimingSection) {
    cInfo info(65);
    info.formatSet = {cInfo::JSON};
    captureStdout([&] {
        info.saveTimeInterval("Parsing arguments", 0.25);
        info.printInfo("Doing NMA");
        info.saveTimeInterval(1.0);
        info.printInfo("Doing NMA");
        info.saveTimeInterval(2.0);
        info.setTotalTime(3.5);
    });
    // With JSON on, printTimings first opens a "Timing" section so that its records have a parent.
    // That section is itself an entry and therefore appears in the table with 0 s.
    const std::string out = captureStdout([&] { info.printTimings(); });
    const std::string tail = "Doing NMA" + repeat('.', 56) + " : 2 s\n" + "Timing" + repeat('.', 59) + " : 0 s\n" +
                             repeat('.', 65) + "\n" + "Total time : " + repeat('.', 52) + " : 3.5 s\n" + ruleEquals;
    // The length is asserted first because a shorter output would make the unsigned subtraction
    // wrap around, and substr would throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    // One member per distinct entry name (the last time wins), "Timing" itself and the total.
    EXPECT_EQ(info.json, nlohmann::json::parse(R"({"Timing": {
        "Parsing arguments": {"value": 0.25, "unit": "s"},
        "Doing NMA": {"value": 2.0, "unit": "s"},
        "Timing": {"value": 0.0, "unit": "s"},
        "Total time": {"value": 3.5, "unit": "s"}}})"));
    EXPECT_EQ(info.sections.back().name, "Timing");
}

// Mode 0 puts the centred title between two rules, mode 1 prints the total time between a dotted
// and a double rule, and another number such as 7 gives a single rule. The total has to be set
// before mode 1 is used.
TEST(RunLog, HeaderModes) {
    cInfo info(65);
    info.setTotalTime(12.5);
    EXPECT_EQ(captureStdout([&] { info.printHeader("Doing NMA", 0); }),
              ruleEquals + repeat('=', 28) + "Doing NMA" + repeat('=', 28) + "\n" + ruleEquals);
    EXPECT_EQ(captureStdout([&] { info.printHeader("Total time : ", 1); }),
              repeat('.', 65) + "\nTotal time : " + repeat('.', 52) + " : 12.5 s\n" + ruleEquals);
    EXPECT_EQ(captureStdout([&] { info.printHeader("ignored", 7); }), ruleEquals);
    // Unlike printInfo with a title, printHeader opens no timing entry, so headers do not redirect
    // later items or times.
    EXPECT_TRUE(info.sections.empty());
}

// An item is filed under the section opened last. "Parsing arguments" and "Empty section" receive
// no items and so leave no trace in the tree.
TEST(RunLog, JsonTreeGroupsItemsBySection) {
    cInfo info(65);
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    captureStdout([&] {
        info.printInfo("Hostname", "node1", nullptr);
        info.printInfo("Command-line arguments", "velk adk.pdb ", nullptr);
        info.saveTimeInterval("Parsing arguments", 0.1);
        info.printInfo("Reading input PDB file");
        info.printInfo("Input PDB file", "adk.pdb", nullptr);
        info.printInfo("Number of atoms", 1656, nullptr);
        info.printInfo("Doing NMA");
        info.printInfo("Cutoff", 8.0, "A");
        info.printInfo("Empty section");
        // Reopening the section does not clear it: "Number of atoms" from the first pass stays,
        // and "Input PDB file" is overwritten with "ref.pdb".
        info.printInfo("Reading input PDB file");
        info.printInfo("Input PDB file", "ref.pdb", nullptr);
    });
    // Top-level items before the first section; a recurring section collects both occurrences,
    // the recurring item keeps its last value; a section without items has no member.
    EXPECT_EQ(info.json, nlohmann::json::parse(R"({
        "Hostname": {"value": "node1"},
        "Command-line arguments": {"value": "velk adk.pdb "},
        "Reading input PDB file": {
            "Input PDB file": {"value": "ref.pdb"},
            "Number of atoms": {"value": 1656}},
        "Doing NMA": {"Cutoff": {"value": 8.0, "unit": "A"}}})"));
}

// Records are updated in place, so repeating a name can leave parts of the earlier record behind.
// The item names tell which rule a row checks.
TEST(RunLog, JsonUnitAndArrayRules) {
    cInfo info(65);
    info.formatSet = {cInfo::JSON};
    const double three[3] = {1.0, 2.0, 3.0};
    const double two[2] = {7.0, 8.0};
    captureStdout([&] {
        info.printInfo("NoUnit", 1, nullptr);
        info.printInfo("EmptyUnit", 1, "");
        info.printInfo("KeptUnit", 1.0, "A");
        info.printInfo("KeptUnit", 2.0, nullptr);  // an earlier unit stays
        info.printInfo("Array", three, 3, "cm-1");
        // Two values written over three change the first two elements and leave the third: [1, 2,
        // 3] becomes [7, 8, 3]. The null unit also leaves "cm-1" in place.
        info.printInfo("Array", two, 2, nullptr);  // elements beyond the new count stay
        // For arrays an empty unit is left out of the record, whereas the scalar "EmptyUnit" above
        // keeps it as "".
        info.printInfo("ArrayEmptyUnit", two, 2, "");
        info.printInfo("WasScalar", 5, nullptr);
        info.printInfo("WasScalar", two, 2, nullptr);  // a non-array value is replaced
        info.printInfo("ScalarAfterArray", two, 2, nullptr);
        info.printInfo("ScalarAfterArray", "now text", nullptr);  // a scalar replaces the array
    });
    // printFormat makes the JSON record without printing, so these calls need no capture.
    info.printFormat("VectorOverArray", three, 3, nullptr);
    info.printFormat("VectorOverArray", two, 2, nullptr);
    // The three components cover all three stored elements, so nothing is left of [7, 8, 3], and
    // the unit is added to a record that had none.
    info.printFormat("VectorOverArray", cVector3(4.0, 5.0, 6.0), "A");
    const double five[5] = {1, 2, 3, 4, 5};
    info.printFormat("VectorOverLonger", five, 5, nullptr);
    // The vector writes three elements over five, so 4 and 5 survive at the end.
    info.printFormat("VectorOverLonger", cVector3(0.0, 0.0, 0.0), nullptr);

    EXPECT_EQ(info.json, nlohmann::json::parse(R"({
        "NoUnit": {"value": 1},
        "EmptyUnit": {"value": 1, "unit": ""},
        "KeptUnit": {"value": 2.0, "unit": "A"},
        "Array": {"value": [7.0, 8.0, 3.0], "unit": "cm-1"},
        "ArrayEmptyUnit": {"value": [7.0, 8.0]},
        "WasScalar": {"value": [7.0, 8.0]},
        "ScalarAfterArray": {"value": "now text"},
        "VectorOverArray": {"value": [4.0, 5.0, 6.0], "unit": "A"},
        "VectorOverLonger": {"value": [0.0, 0.0, 0.0, 4.0, 5.0]}})"));
}

TEST(RunLog, JsonRecordingNeedsTheJsonFormat) {
    // An empty set and a text-only set must behave alike, since recording depends on JSON being in
    // the set and not on what else is there.
    for (std::set<cInfo::formats> const& formats :
         {std::set<cInfo::formats>{}, std::set<cInfo::formats>{cInfo::TEXT}}) {
        cInfo info(65);
        info.formatSet = formats;
        const double values[1] = {1.0};
        captureStdout([&] {
            info.printInfo("Item", "x", "u");
            info.printInfo("Array", values, 1, "u");
            info.printInfo("Pair", 1, "-", 2);
            info.printInfo("Section");
            info.printInfo("Vector", cVector3(1.0, 2.0, 3.0), nullptr);
            info.printTimings();
        });
        info.printFormat(L"Wide", L"text");
        EXPECT_TRUE(info.json.is_null());
        // The one entry comes from the title "Section".
        EXPECT_EQ(info.sections.size(), 1u);  // no "Timing" entry without JSON
    }
}

TEST(RunLog, WideCharacterRecords) {
    cInfo info(65);
    info.formatSet = {cInfo::JSON};
    // Wide names are cut to one byte per character: U+0141 becomes 0x41, the letter A. Wide values
    // are stored as an array of character codes, here 0xC5 = 197 and 'b' = 98.
    info.printFormat(L"Name\u0141", L"\u00c5b");  // low byte of U+0141 is 'A'
    info.printFormat("Temperature", 300.0, L"K");
    // The cast selects the wide overload; a bare nullptr converts equally well to char const* and
    // wchar_t const*. A null wide unit adds no "unit" member.
    info.printFormat("Plain", 1.5, static_cast<wchar_t const*>(nullptr));
    info.printFormat("Shift", cVector3(1.0, 2.0, 3.0), L"\u00c5");
    EXPECT_EQ(info.json, nlohmann::json::parse(R"({
        "NameA": {"value": [197, 98]},
        "Temperature": {"value": 300.0, "unit": [75]},
        "Plain": {"value": 1.5},
        "Shift": {"value": [1.0, 2.0, 3.0], "unit": [197]}})"));
}

TEST(RunLog, LogFilesHoldTheTextAndTheTree) {
    TempDirectory temp;
    const std::string dir = temp.path();
    cInfo info(65);
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    // The two write calls are inside the capture on purpose: since the file equals the captured
    // text, a successful write has printed nothing.
    const std::string printed = captureStdout([&] {
        info.printInfo("B", 1, "u");
        info.printInfo("A", "Ångström", nullptr);
        info.printInfo("Sec");
        info.printInfo("n", 2.5, nullptr);
        info.printLog(dir + "/run.log");
        info.printLogJson(dir + "/run.json");
    });
    EXPECT_EQ(readFile(dir + "/run.log"), printed);
    // Indent 4, keys in byte order, non-ASCII as is, no newline after the closing brace.
    EXPECT_EQ(readFile(dir + "/run.json"),
              "{\n"
              "    \"A\": {\n"
              "        \"value\": \"Ångström\"\n"
              "    },\n"
              "    \"B\": {\n"
              "        \"unit\": \"u\",\n"
              "        \"value\": 1\n"
              "    },\n"
              "    \"Sec\": {\n"
              "        \"n\": {\n"
              "            \"value\": 2.5\n"
              "        }\n"
              "    }\n"
              "}");

    // Writing again replaces the files.
    info.logText = "short\n";
    info.json = nlohmann::json::object();
    info.printLog(dir + "/run.log");
    info.printLogJson(dir + "/run.json");
    EXPECT_EQ(readFile(dir + "/run.log"), "short\n");
    EXPECT_EQ(readFile(dir + "/run.json"), "{}");
}

TEST(RunLog, UnwritableLogFilesAreReported) {
    TempDirectory temp;
    const std::string dir = temp.file("missing-directory");
    cInfo info(65);
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    // The table opens the "Timing" section, and the failure reports below are filed under it.
    captureStdout([&] { info.printTimings(); });
    const std::string before = info.logText;
    const std::string out = captureStdout([&] {
        info.printLog(dir + "/run.log");
        info.printLogJson(dir + "/run.json");
    });
    // A report is an ordinary item line with the path as its value: the name has 28 characters and
    // 37 dots fill it up to 65.
    EXPECT_EQ(out, "Cannot open file for writing" + repeat('.', 37) + " : " + dir + "/run.log\n" +
                       "Cannot open file for writing" + repeat('.', 37) + " : " + dir + "/run.json\n");
    // The reports are added to the log text after the failed write, so they are kept in memory
    // even though no file holds them.
    EXPECT_EQ(info.logText, before + out);
    // The missing directory must not be created as a side effect, and no empty file may be left
    // behind.
    EXPECT_FALSE(fileExists(dir + "/run.log"));
    EXPECT_FALSE(fileExists(dir + "/run.json"));
    // Recorded under the last section, "Timing"; the last report wins.
    EXPECT_EQ(info.json.at("Timing").at("Cannot open file for writing"),
              nlohmann::json::parse("{\"value\": \"" + dir + "/run.json\"}"));
}

TEST(RunLog, FailedTextLogIsPartOfTheJsonLog) {
    TempDirectory temp;
    const std::string dir = temp.path();
    cInfo info(65);
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    captureStdout([&] {
        info.printTimings();
        // The text log is written before the JSON log so that its failure is already in the tree
        // when the tree is saved. In the opposite order the JSON file would not mention it.
        info.printLog(dir + "/no/run.log");
        info.printLogJson(dir + "/run.json");
    });
    const nlohmann::json written = nlohmann::json::parse(readFile(dir + "/run.json"));
    EXPECT_EQ(written.at("Timing").at("Cannot open file for writing").at("value"), dir + "/no/run.log");
}

TEST(RunLog, WriteFailureAfterOpenIsReportedAndTheFileRemoved) {
    // /dev/full opens normally and refuses each write with "no space left", which separates this
    // case from a failed open. Systems without the device skip the test.
    if (!fullDeviceAvailable()) GTEST_SKIP() << "/dev/full is not available";
    TempDirectory temp;
    const std::string log = temp.file("run.log");
    const std::string json = temp.file("run.json");
    // The link gives the device a name in the temporary directory, so the code under test can open
    // and remove it like an ordinary output file.
    ASSERT_EQ(symlink("/dev/full", log.c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", json.c_str()), 0);
    cInfo info(65);
    info.formatSet = {cInfo::JSON};
    // There has to be something to write, or no write could fail. So short a text may wait in a
    // buffer, and then the error shows up only on flushing or closing.
    info.logText = "some text\n";
    info.json = {{"Item", {{"value", 1}}}};
    const std::string out = captureStdout([&] {
        info.printLog(log);
        info.printLogJson(json);
    });
    // The message differs from the one for a failed open, so a user can tell a full disk from a
    // wrong path.
    EXPECT_EQ(out, itemLine("Error : cannot write output", log, nullptr) +
                       itemLine("Error : cannot write output", json, nullptr));
    // The link at the output name goes; the device stays.
    EXPECT_FALSE(pathExists(log));
    EXPECT_FALSE(pathExists(json));
    // Removing a symbolic link does not touch its target; this check would notice if the target
    // had been removed instead.
    EXPECT_TRUE(fullDeviceAvailable());
}

TEST(RunLog, InvalidUtf8NeverAbortsTheJsonLog) {
    TempDirectory temp;
    const std::string dir = temp.path();
    cInfo info(65);
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    // The bytes 0xFF and 0xFE never occur in valid UTF-8. The second escape ends at the dot, which
    // is not a hexadecimal digit; a letter from a to f there would become part of it.
    const std::string badName = "model\xff\xfe.pdb";
    captureStdout([&] {
        info.printInfo("Input PDB file", badName, nullptr);
        info.printInfo("Host \xc3", "n\xe2\x82", nullptr);  // truncated sequences, in a key too
        info.printLog(dir + "/run.log");
        // By default nlohmann::json throws when it writes a string that is not valid UTF-8, so the
        // replacement has to be chosen explicitly. A failed ASSERT leaves just this lambda, and
        // the checks after it still run.
        ASSERT_NO_THROW(info.printLogJson(dir + "/run.json"));
    });
    // The text log keeps the bytes; the JSON log holds valid UTF-8 with U+FFFD in their place.
    EXPECT_NE(readFile(dir + "/run.log").find(badName), std::string::npos);
    const std::string json = readFile(dir + "/run.json");
    // EF BF BD is the UTF-8 form of U+FFFD. At least one must follow "model", whatever the number
    // used for the two bad bytes.
    EXPECT_NE(json.find("model\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(json.find('\xff'), std::string::npos);
    nlohmann::json parsed;
    // The parser rejects invalid UTF-8, so a successful parse also covers the broken key "Host",
    // which is not looked up by name.
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(json));
    EXPECT_TRUE(parsed.contains("Input PDB file"));
    EXPECT_EQ(json.find("Cannot open file"), std::string::npos);
}

// Items have no length limit: neither the printed line, the collected log nor the JSON value may
// be cut at a fixed buffer size.
TEST(RunLog, VeryLongItemsPrintWhole) {
    cInfo info(65);
    info.formatSet = {cInfo::JSON};
    // A command line of many thousand file names, and a 2 MB value.
    std::string commandLine = "velk ";
    for (int i = 0; i < 20000; ++i) commandLine += "models/model_" + std::to_string(i) + ".pdb ";
    const std::string huge(2 * 1024 * 1024, 'v');
    const std::string out = captureStdout([&] {
        info.printInfo("Command-line arguments", commandLine, nullptr);
        info.printInfo("Huge", huge.c_str(), "u");
        // As a title the 2 MB text is far wider than 65, so it is printed alone without padding,
        // which is why the expected text ends with just the value and a newline.
        info.printInfo(huge.c_str());
    });
    const std::string expected =
        itemLine("Command-line arguments", commandLine, nullptr) + itemLine("Huge", huge, "u") + huge + "\n";
    EXPECT_EQ(out.size(), expected.size());
    // EXPECT_TRUE on a plain comparison keeps a failure short, where EXPECT_EQ would print both
    // texts of several megabytes. The size check before it gives a first hint of what differs.
    EXPECT_TRUE(out == expected);
    EXPECT_TRUE(info.logText == expected);
    // The item is found at the top level because the title comes after it, so no section was open
    // when it was recorded.
    EXPECT_EQ(info.json.at("Command-line arguments").at("value").get<std::string>().size(), commandLine.size());
}

// One run mixes items, arrays, pairs, vectors, a title and the table, so an output path that
// printed without adding to the log, or the reverse, would break the equality.
TEST(RunLog, TextLogIsExactlyWhatWasPrinted) {
    cInfo info(65);
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    const double values[2] = {1.0, 2.0};
    const std::string out = captureStdout([&] {
        info.printInfo("Hostname", "h", nullptr);
        info.saveTimeInterval("Parsing arguments", 0.5);
        info.printInfo("Doing NMA");
        info.printInfo("Array", values, 2, "u");
        info.printInfo("Vector", std::vector<int>{1, 2});
        info.printInfo("Pair", 1, ":", 2);
        info.printInfo("Shift", cVector3(1.0, 2.0, 3.0), "A");
        info.printTimings();
    });
    EXPECT_EQ(info.logText, out);
    // The first item and the closing rule are checked as well, since equality alone would also
    // hold if both texts were empty or cut short.
    EXPECT_EQ(out.substr(0, itemLine("Hostname", "h", nullptr).size()), itemLine("Hostname", "h", nullptr));
    EXPECT_EQ(out.substr(out.size() - ruleEquals.size()), ruleEquals);
}
