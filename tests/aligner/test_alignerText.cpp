// Tests of the aligner's small text functions and the texts of its numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "alignerNumberText.h"
#include "alignerText.h"
#include "alignerTypes.h"

namespace {

// Runs the in-place text functions through a table of function pointers, the classifiers and path
// cutter on literal input, and the number formatters against exact text. Applied gives each
// in-place function a writable copy and returns what it left up to the terminator. The formatters
// return pointers into reused buffers, so most results are compared at once; the last test holds
// sixteen together to fix how long they last.
std::string Applied(void (*f)(char*), const std::string& in) {
    std::string buffer = in;
    f(&buffer[0]);
    // Built from c_str() because the buffer keeps its old size: "-A-C--G-" stays 8 long while the
    // text in it is now "ACG".
    return std::string(buffer.c_str());
}

TEST(AlignerText, TrimmingAndStrippingInPlace) {
    struct Case {
        void (*f)(char*);
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {TrimBlanks, "  ab c  ", "ab c"},
        {TrimBlanks, "    ", ""},
        {TrimBlanks, "", ""},
        {TrimLeadingBlanks, "  ab  ", "ab  "},
        {TrimTrailingBlanks, "  ab  ", "  ab"},
        {StripWhitespace, " a\tb\nc\rd e", "abcde"},
        {StripGaps, "-A-C--G-", "ACG"},
        {StripGaps, "A.C", "A.C"},
    };
    for (const Case& c : cases) EXPECT_EQ(Applied(c.f, c.in), c.out) << "input \"" << c.in << "\"";
}

TEST(AlignerText, ValidityTests) {
    EXPECT_TRUE(IsValidInteger("0123"));
    EXPECT_FALSE(IsValidInteger(""));
    EXPECT_FALSE(IsValidInteger("+1"));
    EXPECT_FALSE(IsValidInteger("12a"));
    // The signed form allows one sign, and at least one digit must follow it.
    EXPECT_TRUE(IsValidSignedInteger("+1"));
    EXPECT_TRUE(IsValidSignedInteger("-42"));
    EXPECT_FALSE(IsValidSignedInteger("-"));
    EXPECT_FALSE(IsValidSignedInteger("+-1"));
    EXPECT_TRUE(IsValidIdentifier("_a1"));
    EXPECT_TRUE(IsValidIdentifier("Weight2"));
    EXPECT_FALSE(IsValidIdentifier("2a"));
    EXPECT_FALSE(IsValidIdentifier(""));
    EXPECT_FALSE(IsValidIdentifier("a-b"));
    for (char c : std::string("0123456789.+-eE")) EXPECT_TRUE(IsValidFloatChar(c)) << c;
    for (char c : std::string("xf ,")) EXPECT_FALSE(IsValidFloatChar(c)) << c;
}

TEST(AlignerText, NameFromPathDropsDirectoryAndLastExtensionAndCuts) {
    char out[32];
    NameFromPath("/data/run/chains.v2.fa", out, sizeof(out));
    EXPECT_STREQ(out, "chains.v2");
    NameFromPath("C:\\seqs\\input.fasta", out, sizeof(out));
    EXPECT_STREQ(out, "input");
    NameFromPath("noext", out, sizeof(out));
    EXPECT_STREQ(out, "noext");
    // A name longer than the output is cut to size - 1 characters, never written past it.
    char small[8];
    // The filler makes a write beyond the size passed below visible.
    memset(small, '#', sizeof(small));
    NameFromPath("/x/abcdefghijklmnop.txt", small, 6);
    EXPECT_STREQ(small, "abcde");
    // Size 6 covers indices 0 to 5, five letters and the terminator, so index 6 is the first byte
    // outside.
    EXPECT_EQ(small[6], '#');
}

TEST(AlignerText, HeapCopyAndNumbers) {
    char* copy = strsave("leaf name");
    EXPECT_STREQ(copy, "leaf name");
    // The caller owns the copy and must release it with the array form of delete.
    delete[] copy;
    EXPECT_FLOAT_EQ(StrToScore("-2.9"), -2.9f);
    EXPECT_TRUE(Verbose());
}

TEST(AlignerNumberText, Texts) {
    EXPECT_STREQ(SecsToStr(0), "00:00:00");
    EXPECT_STREQ(SecsToStr(3 * 3600 + 25 * 60 + 7), "03:25:07");
    // Hours do not wrap into days and may take more than two digits.
    EXPECT_STREQ(SecsToStr(120L * 3600), "120:00:00");
    EXPECT_STREQ(BoolToStr(true), "True");
    EXPECT_STREQ(BoolToStr(false), "False");
    EXPECT_STREQ(ScoreToStr(-1e37f), "       *");
    EXPECT_STREQ(ScoreToStr(-2e37f), "       *");
    EXPECT_STREQ(ScoreToStr(2.5f), "     2.5");
    EXPECT_STREQ(ScoreToStrL(MINUS_INFINITY), "*");
    EXPECT_STREQ(ScoreToStrL(1.23456f), "1.23");
    EXPECT_STREQ(WeightToStr(0.25f), "    0.25");
    // The eight columns are a minimum width: this text has 12 characters and is not cut.
    EXPECT_STREQ(ScoreToStr(-1.17549e-38f), "-1.17549e-38");
}

TEST(AlignerNumberText, SixteenResultsStayValidTogether) {
    const char* texts[16];
    for (int i = 0; i < 16; ++i) texts[i] = ScoreToStr(static_cast<float>(i));
    std::set<std::string> distinct;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(std::stoi(texts[i]), i);
        distinct.insert(texts[i]);
    }
    EXPECT_EQ(distinct.size(), 16u);
    // The seventeenth reuses the oldest buffer.
    const char* oldest = texts[0];
    // Both score formatters draw on the same buffers, so this call overwrites the text that
    // texts[0] points to.
    ScoreToStrL(99.0f);
    EXPECT_STREQ(oldest, "99");
}

}  // namespace
