// Fixed-point text of doubles from their exact binary value: a double is m 2^e with an integer m below 2^53, so
// for e < 0 the value times 10^decimals is the integer m 10^decimals (below 2^63 for up to three decimals)
// shifted right by -e bits, and the bits shifted out decide the rounding exactly; for e >= 0 the value is an
// integer, written from a multi-word integer when it does not fit 64 bits.
#include "fixedPointText.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000};

// The decimal digits of value, written backwards so that they end at end; returns where they start.
char* digitsBefore(char* end, std::uint64_t value) {
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// The decimal digits of m 2^shift, for m below 2^53 and shift up to 971 (the largest finite double), written
// backwards so that they end at end; returns where they start.
char* largeDigitsBefore(char* end, std::uint64_t m, int shift) {
    // 32-bit words, least significant first: 53 + 971 bits need 32 of them, placed from word shift / 32 on.
    std::uint32_t words[34] = {};
    int const word = shift / 32;
    int const bit = shift % 32;
    std::uint64_t const low = m << bit;                         // bits 0..63 of m 2^bit
    std::uint64_t const high = bit == 0 ? 0 : m >> (64 - bit);  // the bits above
    words[word] = static_cast<std::uint32_t>(low);
    words[word + 1] = static_cast<std::uint32_t>(low >> 32);
    words[word + 2] = static_cast<std::uint32_t>(high);
    int n = word + 3;
    while (n > 0 && words[n - 1] == 0) --n;
    // Nine decimal digits at a time: the remainder of a division of the whole number by 10^9.
    constexpr std::uint64_t kBillion = 1000000000;
    while (n > 0) {
        std::uint64_t remainder = 0;
        for (int i = n - 1; i >= 0; --i) {
            std::uint64_t const current = (remainder << 32) | words[i];
            words[i] = static_cast<std::uint32_t>(current / kBillion);
            remainder = current % kBillion;
        }
        while (n > 0 && words[n - 1] == 0) --n;
        if (n == 0) return digitsBefore(end, remainder);
        for (int i = 0; i < 9; ++i) {
            *--end = static_cast<char>('0' + remainder % 10);
            remainder /= 10;
        }
    }
    return end;
}

// The text of x without padding, written backwards so that it ends at end; returns where it starts. The number
// of decimals is a constant, so that the divisions by its power of ten become multiplications.
template <int decimals>
char* textBefore(char* end, double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bool const negative = (bits >> 63) != 0;
    int const biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t const fraction = bits & ((std::uint64_t{1} << 52) - 1);
    char* start = end;
    if (biasedExponent == 0x7ff) {
        start -= 3;
        std::memcpy(start, fraction != 0 ? "nan" : "inf", 3);
    } else {
        // x = m 2^e exactly; subnormals share the smallest exponent.
        std::uint64_t const m = biasedExponent != 0 ? fraction | (std::uint64_t{1} << 52) : fraction;
        int const e = (biasedExponent != 0 ? biasedExponent : 1) - 1075;
        if (e >= 0) {
            for (int i = 0; i < decimals; ++i) *--start = '0';
            if (decimals > 0) *--start = '.';
            start = e <= 10 ? digitsBefore(start, m << e) : largeDigitsBefore(start, m, e);
        } else {
            constexpr std::uint64_t scale = kPowersOfTen[decimals];
            std::uint64_t const rounded = fixedPointDetail::roundedScaled(m * scale, -e);
            std::uint64_t const whole = rounded / scale;
            auto part = static_cast<std::uint32_t>(rounded - whole * scale);
            for (int i = 0; i < decimals; ++i) {
                *--start = static_cast<char>('0' + part % 10);
                part /= 10;
            }
            if (decimals > 0) *--start = '.';
            start = digitsBefore(start, whole);
        }
    }
    if (negative) *--start = '-';
    return start;
}

}  // namespace

namespace fixedPointDetail {

constexpr sCoordinatePieces makeCoordinatePieces() {
    sCoordinatePieces pieces{};
    for (int value = 0; value < 10000; ++value) {
        int v = value;
        int i = 3;
        for (int k = 0; k < 4; ++k) pieces.whole[value][k] = ' ';
        do {
            pieces.whole[value][i--] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (value < 1000) {
            for (int k = 0; k < 4; ++k) pieces.negativeWhole[value][k] = pieces.whole[value][k];
            pieces.negativeWhole[value][i] = '-';
            pieces.thousandths[value][0] = '.';
            pieces.thousandths[value][1] = static_cast<char>('0' + value / 100);
            pieces.thousandths[value][2] = static_cast<char>('0' + value / 10 % 10);
            pieces.thousandths[value][3] = static_cast<char>('0' + value % 10);
        }
    }
    return pieces;
}

constexpr sCoordinatePieces kCoordinatePieces = makeCoordinatePieces();

}  // namespace fixedPointDetail

std::size_t writeFixed(char* out, double x, int width, int decimals) {
    if (width == 8 && decimals == 3 && fixedPointDetail::writeCoordinateField(out, x)) return 8;
    char text[kFixedTextMax];
    char* const end = text + sizeof text;
    char* start = end;
    switch (decimals) {
        case 0:
            start = textBefore<0>(end, x);
            break;
        case 1:
            start = textBefore<1>(end, x);
            break;
        case 2:
            start = textBefore<2>(end, x);
            break;
        default:
            start = textBefore<3>(end, x);
            break;
    }
    std::size_t const length = static_cast<std::size_t>(end - start);
    std::size_t const pad =
        width > 0 && static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, start, length);
    return pad + length;
}

void appendFixed(std::string& text, double x, int width, int decimals) {
    char field[kFixedTextMax];
    text.append(field, writeFixed(field, x, width, decimals));
}
