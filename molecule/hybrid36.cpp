// Hybrid-36 numbers of fixed-width PDB columns.
#include "hybrid36.h"

#include <cstdlib>
#include <string>

namespace {

// Exact integer power; an exponent of 0 gives 1, so a field of width 1 has its letters start at
// 10.
long long power(long long base, int exponent) {
    long long result = 1;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

// Digit value of a base-36 character of one case; -1 for any other character.
int digitValue(char c, bool upperCase) {
    if (c >= '0' && c <= '9') return c - '0';
    if (upperCase && c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (!upperCase && c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

}  // namespace

int readHybrid36(char const* field, int width) {
    const char first = field[0];
    const bool upperCase = first >= 'A' && first <= 'Z';
    const bool lowerCase = first >= 'a' && first <= 'z';
    if (!upperCase && !lowerCase) {
        // The copy ends at the field's width, so strtol cannot run on into the digits of the next
        // column.
        std::string text(field, static_cast<std::size_t>(width));
        return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    }
    long long value = 0;
    for (int i = 0; i < width; ++i) {
        const int digit = digitValue(field[i], upperCase);
        // The first character fixes the case, so a blank or a letter of the other case, as in
        // "A00a0", makes the whole field 0.
        if (digit < 0) return 0;
        value = value * 36 + digit;
    }
    // "A000..." (upper case) follows the largest decimal number; "a000..." follows "ZZZ...".
    const long long decimalLimit = power(10, width);
    const long long letterStart = 10 * power(36, width - 1);
    const long long upperCount = 26 * power(36, width - 1);
    // With width 5, "A0000" is 16796160 in base 36 and becomes 100000; "a0000" has the same digit
    // values and becomes 43770016, one past "ZZZZZ".
    value += upperCase ? decimalLimit - letterStart : decimalLimit + upperCount - letterStart;
    return static_cast<int>(value);
}

std::string hybrid36Text(int value, int width) {
    const long long decimalLimit = power(10, width);
    const long long letterStart = 10 * power(36, width - 1);
    const long long letterCount = 26 * power(36, width - 1);
    const long long v = value;
    // Negative numbers also leave here as plain decimals.
    if (v < decimalLimit || v >= decimalLimit + 2 * letterCount) return std::to_string(value);
    const bool upperCase = v < decimalLimit + letterCount;
    // Inverse of the shift in readHybrid36. The code lies from letterStart to 36^width - 1, so the
    // leading digit is at least 10 and prints as a letter, which marks the field as hybrid-36 when
    // read back.
    long long code = v - decimalLimit + letterStart - (upperCase ? 0 : letterCount);
    std::string text(static_cast<std::size_t>(width), '0');
    const char letterBase = upperCase ? 'A' : 'a';
    for (int i = width - 1; i >= 0; --i) {
        const int digit = static_cast<int>(code % 36);
        text[static_cast<std::size_t>(i)] = static_cast<char>(digit < 10 ? '0' + digit : letterBase + digit - 10);
        code /= 36;
    }
    return text;
}
