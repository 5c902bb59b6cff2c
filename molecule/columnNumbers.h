// Plain numbers of fixed-width text columns (blanks, a sign, digits and at most one decimal point) read without
// the C library's general parsers: a structure file holds five such numbers per atom line. Any other text is
// left to the general parsers, which see the same field.
#pragma once

#include <cstdint>

namespace columnNumbersDetail {

// Exact powers of ten as doubles.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

}  // namespace columnNumbersDetail

// The value of a field of width characters that reads as blanks, an optional sign, digits with
// at most one decimal point among or around them, and blanks; at least one digit. Gives exactly the double
// strtod gives for the field: the digits form an integer, and that integer divided by a power of ten up to
// 10^18, both exact doubles when the integer is below 2^53, is rounded once by the division, as strtod
// rounds the decimal value. Returns false for any other field (exponents, other characters, no digit, text
// after the number) and for more digits than a double holds exactly.
inline bool readPlainDecimal(char const* field, int width, double& value) {
    int i = 0;
    while (i < width && field[i] == ' ') ++i;
    bool negative = false;
    if (i < width && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = -1;  // digits after the point; -1 without a point
    for (; i < width; ++i) {
        char const c = field[i];
        if (c >= '0' && c <= '9') {
            if (count == 18) return false;  // more digits than 64 bits hold
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (decimals >= 0) ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (count == 0) return false;
    while (i < width && field[i] == ' ') ++i;
    if (i < width) return false;
    if (digits >= (std::uint64_t{1} << 53)) return false;
    double const magnitude = decimals > 0 ? static_cast<double>(digits) / columnNumbersDetail::kPowersOfTen[decimals]
                                          : static_cast<double>(digits);
    value = negative ? -magnitude : magnitude;
    return true;
}

// The value of a field of width characters that reads as blanks, an optional sign, digits and blanks; at least
// one digit and at most nine. Gives the integer strtol gives for the field. Returns false for any other field.
inline bool readPlainInteger(char const* field, int width, int& value) {
    int i = 0;
    while (i < width && field[i] == ' ') ++i;
    bool negative = false;
    if (i < width && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int magnitude = 0;
    int count = 0;
    for (; i < width && field[i] >= '0' && field[i] <= '9'; ++i, ++count) {
        if (count == 9) return false;  // more digits than an int holds
        magnitude = magnitude * 10 + (field[i] - '0');
    }
    if (count == 0) return false;
    while (i < width && field[i] == ' ') ++i;
    if (i < width) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}
