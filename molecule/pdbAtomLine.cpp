// Fixed-column PDB atom lines of an atom record, formatted into growing strings. Serial and residue numbers too
// wide for their columns are written in hybrid-36; coordinates too wide widen the line.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "cPDBAtom.h"
#include "fixedPointText.h"
#include "hybrid36.h"
#include "stringFormat.h"

namespace {

// A name of four characters fills columns 13-16; a shorter one starts in column 14.
bool fullWidthName(cPDBAtom const& atom) {
    return std::strlen(atom.name) == 4;
}

}  // namespace

namespace {

// printf's "%<width>s" (right) and "%-<width>s" (left): the whole text, padded with blanks to the width.
void appendPadded(std::string& line, char const* text, std::size_t width, bool left) {
    std::size_t const length = std::strlen(text);
    if (!left && length < width) line.append(width - length, ' ');
    line.append(text, length);
    if (left && length < width) line.append(width - length, ' ');
}

}  // namespace

// "%s%5s %-4s%c%3s %c%4s%c   " for a name of four characters, "%s%5s  %-3s%c%3s %c%4s%c   " otherwise; a NUL
// character goes in as the byte it is, as "%c" writes it.
std::string cPDBAtom::linePrefix() const {
    std::string text(hetero == 1 ? "HETATM" : "ATOM  ");
    // Serials and residue numbers too large for their columns are written in hybrid-36, as they are read: "%5d"
    // would widen the line and shift every column after them.
    appendPadded(text, hybrid36Text(serial, 5).c_str(), 5, false);
    if (fullWidthName(*this)) {
        text += ' ';
        appendPadded(text, name, 4, true);
    } else {
        text += "  ";
        appendPadded(text, name, 3, true);
    }
    text += altLoc[0];
    appendPadded(text, resName, 3, false);
    text += ' ';
    text += chainID[0];
    appendPadded(text, hybrid36Text(resSeq, 4).c_str(), 4, false);
    text += iCode[0];
    text += "   ";
    return text;
}

// "%6.2f%6.2f", blank columns 67-76 and the element symbol right-justified in columns 77-78 (upper case, as
// the PDB format writes it: "FE", " C"), then the line end.
std::string cPDBAtom::lineSuffix() const {
    std::string text;
    appendFixed(text, occupancy, 6, 2);
    appendFixed(text, tempFactor, 6, 2);
    text.append(10, ' ');
    char symbol[3] = {};
    for (std::size_t k = 0; k < 2 && element[k] != '\0'; ++k)
        symbol[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(element[k])));
    appendPadded(text, symbol, 2, false);
    text += '\n';
    return text;
}

// "TER   %5s      %3s %c%4s%c": the serial after this atom's, then its residue name, chain, residue number and
// insertion code.
std::string cPDBAtom::terLine() const {
    std::string text("TER   ");
    appendPadded(text, hybrid36Text(serial + 1, 5).c_str(), 5, false);
    text.append(6, ' ');
    appendPadded(text, resName, 3, false);
    text += ' ';
    text += chainID[0] == '\0' ? ' ' : chainID[0];
    appendPadded(text, hybrid36Text(resSeq, 4).c_str(), 4, false);
    text += iCode[0] == '\0' ? ' ' : iCode[0];
    text += '\n';
    return text;
}

void appendCoordinates(std::string& line, cVector3 const& p) {
    char field[3 * kFixedTextMax];
    std::size_t n = writeCoordinate(field, p.x);
    n += writeCoordinate(field + n, p.y);
    n += writeCoordinate(field + n, p.z);
    line.append(field, n);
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
