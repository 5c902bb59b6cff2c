// Fixed-column PDB atom lines of an atom record, formatted into growing strings. Serial and residue numbers too
// wide for their columns are written in hybrid-36; coordinates too wide widen the line.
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

void appendCoordinates(std::string& line, cVector3 const& p) {
    char buffer[96];
    int const n = std::snprintf(buffer, sizeof buffer, "%8.3f%8.3f%8.3f", p.x, p.y, p.z);
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer)
        line.append(buffer, static_cast<size_t>(n));
    else
        appendFormat(line, "%8.3f%8.3f%8.3f", p.x, p.y, p.z);  // a coordinate too wide for the buffer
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
