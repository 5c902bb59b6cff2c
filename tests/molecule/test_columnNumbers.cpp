// Tests of the plain column numbers against the C library's strtod and strtol on the same fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "columnNumbers.h"

namespace {

std::uint64_t bitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// A plain decimal field: blanks, a sign, digits with at most one point, blanks; at least one digit.
const std::regex plainDecimal("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+) *$");
const std::regex plainInteger("^ *[+-]?[0-9]+ *$");

// Digits of the field without the point and leading zeros: more than 15 of them may exceed 2^53.
std::size_t significantDigits(std::string const& field) {
    std::string digits;
    for (char c : field)
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    return digits.size();
}

void expectDecimalAsStrtod(std::string const& field) {
    double value = 12345.0;
    const bool read = readPlainDecimal(field.data(), static_cast<int>(field.size()), value);
    const bool plain = std::regex_match(field, plainDecimal);
    if (significantDigits(field) <= 15) {
        ASSERT_EQ(read, plain) << "'" << field << "'";
    }
    if (!read) return;
    ASSERT_TRUE(plain) << "'" << field << "'";
    const double expected = std::strtod(field.c_str(), nullptr);
    ASSERT_EQ(bitsOf(value), bitsOf(expected)) << "'" << field << "'";
}

void expectIntegerAsStrtol(std::string const& field) {
    int value = 12345;
    const bool read = readPlainInteger(field.data(), static_cast<int>(field.size()), value);
    ASSERT_EQ(read, std::regex_match(field, plainInteger)) << "'" << field << "'";
    if (read) {
        ASSERT_EQ(value, std::strtol(field.c_str(), nullptr, 10)) << "'" << field << "'";
    }
}

std::string printed(char const* format, double x) {
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return text;
}

}  // namespace

TEST(ColumnNumbers, DecimalEdgeCasesAsStrtod) {
    char const* fields[] = {
        "   0.000", "  -0.000", "-0", "+0", "0", "5.", ".5", "-.5", "+.5", "-5.", "  12.345", "-999.999", "9999.999",
        "99999999", "0.0000001", "1.0000001", "   1.005", "   2.675", "  0.1   ", "0.30000000000000004",
        "9007199254740993", "9007199254740992", "1234567890123456789", "  1.00", "100.00", "-0.01",
        // Not plain: left to the general parser.
        "", "        ", "-", "+", ".", "-.", " . ", "1e5", "1E-2", "  12.3 4", "12..3", "1.2.3", "--1", "+-1", "nan",
        "inf", "-inf", "0x1p3", "\t1.5", "1.5\t", "1.5\r", "1,5", " 1 ", "1 .5"};
    for (char const* field : fields) expectDecimalAsStrtod(field);
    // The widest plain numbers still give strtod's value or are left to it.
    for (char const* field : {"9007199254740993.5", "18446744073709551615", "0.12345678901234567"})
        expectDecimalAsStrtod(field);
}

TEST(ColumnNumbers, PrintedAndRandomFieldsAsStrtod) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(-999.999, 9999.999);
    std::uniform_real_distribution<double> factor(-99.99, 999.99);
    for (int i = 0; i < 200000; ++i) {
        // The fields structure files hold: what "%8.3f" and "%6.2f" write, and fewer decimals.
        expectDecimalAsStrtod(printed("%8.3f", coordinate(random)));
        expectDecimalAsStrtod(printed("%6.2f", factor(random)));
        expectDecimalAsStrtod(printed("%8.1f", coordinate(random)));
        expectDecimalAsStrtod(printed("%-8.2f", factor(random)));
    }
    // Fields of any of these characters, plain or not.
    const char alphabet[] = " 0123456789.-+eE\tx";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::uniform_int_distribution<int> width(1, 12);
    for (int i = 0; i < 200000; ++i) {
        std::string field(static_cast<std::size_t>(width(random)), ' ');
        for (char& c : field) c = alphabet[pick(random)];
        // Mostly digits, so that plain fields are frequent.
        if (i % 2 == 0)
            for (char& c : field)
                if (c > '9' || c < '0') c = random() % 4 == 0 ? c : static_cast<char>('0' + random() % 10);
        expectDecimalAsStrtod(field);
    }
}

TEST(ColumnNumbers, IntegersAsStrtol) {
    char const* fields[] = {"    1", "99999", "-9999", "+12", "   -0", "0",    " 12 ",
                            "  7  ", "",      "     ", "-",   "A0000", "1 2",  "12a",
                            "\t12",  "1.5",   "1e3",   "--1", "+-3",   "9999", " 123456789"};
    for (char const* field : fields) expectIntegerAsStrtol(field);
    std::mt19937_64 random(13);
    const char alphabet[] = " 0123456789-+A.";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
    std::uniform_int_distribution<int> width(1, 9);
    for (int i = 0; i < 100000; ++i) {
        std::string field(static_cast<std::size_t>(width(random)), ' ');
        for (char& c : field) c = alphabet[pick(random)];
        expectIntegerAsStrtol(field);
        char text[16];
        std::snprintf(text, sizeof text, "%5d", static_cast<int>(random() % 200000) - 100000);
        expectIntegerAsStrtol(text);
    }
}
