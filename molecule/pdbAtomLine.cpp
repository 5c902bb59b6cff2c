// Fixed-column PDB atom lines of an atom record, formatted into growing strings. Serial and residue numbers too
// wide for their columns are written in hybrid-36; coordinates too wide widen the line.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "cPDBAtom.h"
#include "hybrid36.h"
#include "stringFormat.h"

namespace {

// A name of four characters fills columns 13-16; a shorter one starts in column 14.
bool fullWidthName(cPDBAtom const& atom) {
    return std::strlen(atom.name) == 4;
}

}  // namespace

std::string cPDBAtom::linePrefix() const {
    char const* record = hetero == 1 ? "HETATM" : "ATOM  ";
    char const* format = fullWidthName(*this) ? "%s%5s %-4s%c%3s %c%4s%c   " : "%s%5s  %-3s%c%3s %c%4s%c   ";
    std::string text;
    appendFormat(text, format, record, hybrid36Text(serial, 5).c_str(), name, altLoc[0], resName, chainID[0],
                 hybrid36Text(resSeq, 4).c_str(), iCode[0]);
    return text;
}

std::string cPDBAtom::lineSuffix() const {
    std::string text;
    appendFormat(text, "%6.2f%6.2f\n", occupancy, tempFactor);
    return text;
}

namespace {

// One coordinate as "%8.3f" would write it. Trajectory files hold millions of these, so the common case is
// formatted from the value rounded to thousandths; values near a rounding tie, very large ones and
// non-finite ones go through snprintf, whose result this matches digit for digit elsewhere.
void appendCoordinate(std::string& line, double x) {
    double const scaled = x * 1000.0;
    if (!(std::fabs(scaled) < 1e9)) {
        appendFormat(line, "%8.3f", x);
        return;
    }
    double const rounded = std::nearbyint(scaled);
    if (std::fabs(std::fabs(scaled - rounded) - 0.5) < 1e-6) {
        appendFormat(line, "%8.3f", x);  // too close to a tie for the product's rounding to decide
        return;
    }
    long long value = static_cast<long long>(rounded);
    bool const negative = std::signbit(x);
    if (value < 0) value = -value;
    char digits[32];
    int n = 0;
    long long whole = value / 1000;
    int const fraction = static_cast<int>(value % 1000);
    digits[n++] = static_cast<char>('0' + fraction % 10);
    digits[n++] = static_cast<char>('0' + fraction / 10 % 10);
    digits[n++] = static_cast<char>('0' + fraction / 100);
    digits[n++] = '.';
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (negative) digits[n++] = '-';
    for (int pad = n; pad < 8; ++pad) line += ' ';
    while (n > 0) line += digits[--n];
}

}  // namespace

void appendCoordinates(std::string& line, cVector3 const& p) {
    appendCoordinate(line, p.x);
    appendCoordinate(line, p.y);
    appendCoordinate(line, p.z);
}

int cPDBAtom::toFile(FILE* file) const {
    std::string line = linePrefix();
    appendCoordinates(line, position);
    line += lineSuffix();
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return -1;
    return static_cast<int>(line.size());
}

std::string cPDBAtom::listingLine() const {
    // Alternate location and insertion code go in as one-character strings, so a NUL writes nothing.
    char const* format = fullWidthName(*this) ? "ATOM  %5s %-4s%.1s%3s %c%4s%.1s   %8.3f%8.3f%8.3f%6.2f%6.2f"
                                              : "ATOM  %5s  %-3s%.1s%3s %c%4s%.1s   %8.3f%8.3f%8.3f%6.2f%6.2f";
    const char chain = chainID[0] == '\0' ? ' ' : chainID[0];
    std::string line;
    appendFormat(line, format, hybrid36Text(serial, 5).c_str(), name, altLoc, resName, chain,
                 hybrid36Text(resSeq, 4).c_str(), iCode, position.x, position.y, position.z, occupancy, tempFactor);
    return line;
}

std::ostream& operator<<(std::ostream& out, cPDBAtom const* atom) {
    return out << atom->listingLine();
}

int writeLinePDB(FILE* file, cPDBAtom* atom) {
    return atom->toFile(file);
}
