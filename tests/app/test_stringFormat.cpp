// Tests of the printf-style formatting into growing strings.
#include "stringFormat.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringFormat, FormatsLikePrintf) {
    // The precision 3 for %.*s comes from the argument list and cuts the six dots to three, giving
    // "ab" + "..." + " : 42".
    EXPECT_EQ(formatString("%s%.*s : %d", "ab", 3, "......", 42), "ab... : 42");
    EXPECT_EQ(formatString("%g %g %g", 0.5, -2.0, 1e-7), "0.5 -2 1e-07");
    EXPECT_EQ(formatString("[%2d]%12g|", 7, 1.5), "[ 7]         1.5|");
    EXPECT_EQ(formatString("100%%"), "100%");
    EXPECT_EQ(formatString("%s", ""), "");
    EXPECT_EQ(formatString("%.*s", 0, "abc"), "");
}

TEST(StringFormat, LongResultsAreWhole) {
    // Lengths around and far beyond any small internal buffer.
    for (int length : {1, 255, 256, 257, 4095, 4096, 65537, 3 * 1024 * 1024}) {
        // The star takes the width from length, so 7 is padded with zeros: a length of 4 would
        // give "0007", its only nonzero digit at index 3.
        const std::string text = formatString("%0*d", length, 7);
        // Fatal on a mismatch, because back() below must not be called on an empty string.
        ASSERT_EQ(text.size(), static_cast<std::size_t>(length));
        EXPECT_EQ(text.back(), '7');
        EXPECT_EQ(text.find_first_not_of('0'), static_cast<std::size_t>(length - 1));
    }
    const std::string big(2 * 1024 * 1024 + 3, 'x');
    EXPECT_EQ(formatString("<%s>", big.c_str()), "<" + big + ">");
}

TEST(StringFormat, AppendKeepsWhatWasThere) {
    std::string out = "head:";
    appendFormat(out, "%d", 1);
    appendFormat(out, "%s", "");
    appendFormat(out, ",%s,", std::string(5000, 'y').c_str());
    appendFormat(out, "%c", 'z');
    EXPECT_EQ(out, "head:1," + std::string(5000, 'y') + ",z");

    // Spare capacity must not leak into the result.
    std::string reserved;
    // reserve raises the capacity but leaves the size at 0, so the appended text must start at
    // index 0.
    reserved.reserve(1000);
    appendFormat(reserved, "%s", "abc");
    EXPECT_EQ(reserved, "abc");
    EXPECT_EQ(reserved.size(), 3u);
}
