// Fixed-point text of doubles exactly as printf's "%<width>.<decimals>f" writes it (C locale, rounding to
// nearest), without the C library: atom lines of trajectories hold millions of coordinates, and every printf
// call is slow while a loaded library keeps printf hooks registered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Room writeFixed needs at most for widths up to this value: a sign, the 309 digits of the largest double, the
// point and three decimals.
constexpr std::size_t kFixedTextMax = 320;

// Writes the text of x (decimals 0 to 3, width 0 to kFixedTextMax) to out, which must have room for
// kFixedTextMax characters; returns the number written (no NUL). The decimal value is rounded from the exact
// binary value of x, ties to the even last digit; a negative sign is kept on values that round to zero and on
// negative zero; infinities and NaNs read "inf" and "nan" with their sign.
std::size_t writeFixed(char* out, double x, int width, int decimals);

// The same text appended to a string.
void appendFixed(std::string& text, double x, int width, int decimals);

namespace fixedPointDetail {

// m 2^-shift rounded to an integer, ties to even, for m below 2^63 and shift above 0.
inline std::uint64_t roundedScaled(std::uint64_t m, int shift) {
    if (shift >= 64) return 0;  // m is below 2^63, less than half of 2^shift
    std::uint64_t const rounded = m >> shift;
    std::uint64_t const rest = m & ((std::uint64_t{1} << shift) - 1);
    std::uint64_t const half = std::uint64_t{1} << (shift - 1);
    return rounded + static_cast<std::uint64_t>(rest > half || (rest == half && (rounded & 1) != 0));
}

// Four-character pieces of "%8.3f" texts: whole numbers right-aligned with leading blanks, the same with a minus
// sign before the first digit, and a point with three decimals.
struct sCoordinatePieces {
    char whole[10000][4];
    char negativeWhole[1000][4];
    char thousandths[1000][4];
};
extern const sCoordinatePieces kCoordinatePieces;

// "%8.3f" of the values that fit its eight characters: two table pieces. Returns false, writing nothing, for any
// other value.
inline bool writeCoordinateField(char* out, double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bool const negative = (bits >> 63) != 0;
    int const biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
    // Values of 2^52 and above, infinities and NaNs are far wider than the field.
    if (biasedExponent >= 1075) return false;
    std::uint64_t const fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t const m = biasedExponent != 0 ? fraction | (std::uint64_t{1} << 52) : fraction;
    int const e = (biasedExponent != 0 ? biasedExponent : 1) - 1075;
    std::uint64_t const rounded = roundedScaled(m * 1000, -e);
    if (rounded >= (negative ? 1000000u : 10000000u)) return false;
    std::uint64_t const whole = rounded / 1000;
    std::uint64_t const part = rounded - whole * 1000;
    char const* wholePiece = negative ? kCoordinatePieces.negativeWhole[whole] : kCoordinatePieces.whole[whole];
    std::memcpy(out, wholePiece, 4);
    std::memcpy(out + 4, kCoordinatePieces.thousandths[part], 4);
    return true;
}

}  // namespace fixedPointDetail

// writeFixed(out, x, 8, 3), the coordinate columns of atom lines, with the common case inline.
inline std::size_t writeCoordinate(char* out, double x) {
    return fixedPointDetail::writeCoordinateField(out, x) ? 8 : writeFixed(out, x, 8, 3);
}
