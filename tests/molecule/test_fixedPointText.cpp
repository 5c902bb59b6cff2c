// Tests of the fixed-point text of doubles against the C library's printf on the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fixedPointText.h"

namespace {

std::string printed(double x, int width, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, x);
    return text;
}

std::string written(double x, int width, int decimals) {
    char text[kFixedTextMax];
    return std::string(text, writeFixed(text, x, width, decimals));
}

double fromBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Every format the atom lines use, and the other widths and decimals the function accepts.
void expectAllFormatsAsPrinted(double x) {
    for (int decimals = 0; decimals <= 3; ++decimals)
        for (int width : {0, 6, 8, 12}) {
            ASSERT_EQ(written(x, width, decimals), printed(x, width, decimals))
                << "x = " << std::hexfloat << x << " width " << width << " decimals " << decimals;
        }
}

}  // namespace

// Values where the rounding, the sign, the field width or the size of the number matter.
TEST(FixedPointText, EdgeCasesAsPrintf) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  1.5,
                                  2.5,
                                  -2.5,  // ties of whole numbers
                                  1.0625,
                                  -1.0625,
                                  1.1875,
                                  0.0625,
                                  2.675,
                                  1.005,
                                  0.125,
                                  0.375,  // binary ties and near-ties of decimals
                                  0.0004999,
                                  -0.0004999,
                                  0.0005,
                                  -0.0005,
                                  0.0015,
                                  -0.0001,  // round to zero or up; "-0.000"
                                  9999.999,
                                  9999.9994,
                                  9999.9995,
                                  9999.9996,
                                  10000.0,  // the widest value of "%8.3f" and beyond
                                  -999.999,
                                  -999.9994,
                                  -999.9995,
                                  -999.9996,
                                  -1000.0,  // the same for negative values
                                  99999.999,
                                  -99999.9995,
                                  1234.5675,
                                  1e6 + 0.0625,
                                  1e9,
                                  -3e11,
                                  1e12,
                                  1e15,
                                  4503599627370495.5,
                                  4503599627370496.0,
                                  9007199254740992.0,
                                  9007199254740993.0,  // around 2^52, 2^53
                                  9223372036854775808.0,
                                  18446744073709551616.0,
                                  1e19,
                                  1e20,
                                  1e22,
                                  1e23,
                                  1e300,
                                  -1e308,
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    // Every power of two, and neighbours of it.
    for (int e = -1074; e <= 1023; ++e) {
        double const p = std::ldexp(1.0, e);
        values.push_back(p);
        values.push_back(-1.5 * p);
        values.push_back(std::nextafter(p, 0.0));
    }
    // Decimal ties: n / 2000 (the thousandths' halves) and n / 200, with both neighbours, and the binary ties
    // n / 16 that are exact.
    for (int n = -8000; n <= 8000; ++n) {
        for (double tie : {n / 2000.0, n / 200.0, n / 20.0}) {
            values.push_back(tie);
            values.push_back(std::nextafter(tie, 1e300));
            values.push_back(std::nextafter(tie, -1e300));
        }
        values.push_back(n / 16.0);
    }
    for (double x : values) expectAllFormatsAsPrinted(x);
}

// Random bit patterns cover every exponent; random coordinates cover the values atom lines hold.
TEST(FixedPointText, RandomValuesAsPrintf) {
    std::mt19937_64 random(2024);
    for (int i = 0; i < 30000; ++i) expectAllFormatsAsPrinted(fromBits(random()));
    std::uniform_real_distribution<double> coordinate(-1200.0, 10200.0);
    std::uniform_real_distribution<double> small(-2.0, 2.0);
    for (int i = 0; i < 300000; ++i) {
        double const x = i % 2 == 0 ? coordinate(random) : small(random);
        ASSERT_EQ(written(x, 8, 3), printed(x, 8, 3)) << std::hexfloat << x;
        ASSERT_EQ(written(x, 6, 2), printed(x, 6, 2)) << std::hexfloat << x;
    }
}

TEST(FixedPointText, CoordinateFieldAndAppendAgree) {
    for (double x : {0.0, -0.0, 1.0625, -999.9995, 9999.9995, 123456.789, -1e300}) {
        char field[kFixedTextMax];
        std::string const expected = printed(x, 8, 3);
        EXPECT_EQ(std::string(field, writeCoordinate(field, x)), expected);
        std::string text = "x";
        appendFixed(text, x, 8, 3);
        EXPECT_EQ(text, "x" + expected);
    }
}
