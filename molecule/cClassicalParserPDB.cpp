// PDB and PQR reader working on one in-memory copy of the file, line by line with bounded column access.
#include "cClassicalParserPDB.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "cTrajectory.h"
#include "columnNumbers.h"
#include "hybrid36.h"

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// ASCII-only case handling, independent of the C locale.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// Position of the newline that ends the line starting at pos, or the end of the text.
long findNewline(char const* text, long pos, long textLength) {
    if (pos >= textLength) return textLength;
    void const* newline = std::memchr(text + pos, '\n', static_cast<std::size_t>(textLength - pos));
    return newline ? static_cast<char const*>(newline) - text : textLength;
}

// End of the line's text: a CR before the newline (DOS line ends) is not part of the line.
long findLineEnd(char const* text, long pos, long textLength) {
    const long end = findNewline(text, pos, textLength);
    return end > pos && end < textLength && text[end - 1] == '\r' ? end - 1 : end;
}

// Columns at or past the end of the line read as blanks.
char columnAt(char const* line, long lineLength, int column) {
    return column < lineLength ? line[column] : ' ';
}

void copyColumns(char const* line, long lineLength, int column, int width, char* out) {
    for (int i = 0; i < width; ++i) out[i] = columnAt(line, lineLength, column + i);
    out[width] = '\0';
}

int readInt(char const* line, long lineLength, int column, int width) {
    char field[16];
    copyColumns(line, lineLength, column, width, field);
    return static_cast<int>(std::strtol(field, nullptr, 10));
}

// A serial or residue number: decimal, or hybrid-36 once the decimal digits no longer fit the column.
int readNumberField(char const* line, long lineLength, int column, int width) {
    char field[16];
    copyColumns(line, lineLength, column, width, field);
    int value = 0;
    if (readPlainInteger(field, width, value)) return value;
    char const* start = field;
    while (*start == ' ') ++start;
    // A hybrid-36 number fills its column; anything shorter is read as decimal.
    if (start == field) return readHybrid36(field, width);
    return static_cast<int>(std::strtol(field, nullptr, 10));
}

// A number rounded to single precision; text that is not a finite number reads as 0.
float toFiniteFloat(double value) {
    const float rounded = static_cast<float>(value);
    return std::isfinite(rounded) ? rounded : 0.0f;
}

float readFloat(char const* line, long lineLength, int column, int width) {
    char field[16];
    copyColumns(line, lineLength, column, width, field);
    double value = 0.0;
    if (readPlainDecimal(field, width, value)) return toFiniteFloat(value);
    return toFiniteFloat(std::strtod(field, nullptr));
}

// Largest coordinate magnitude accepted: what an 8-column field holds in plain decimal. Beyond it a value is
// no position of an atom (and one such atom would stretch the neighbour grid over the whole range).
constexpr double kCoordinateLimit = 99999999.0;

bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

// A whole token as one finite decimal number within the coordinate limit (no "nan", "inf", hex or trailing
// text).
bool parseCoordinateText(char const* begin, char const* end, double& value) {
    if (begin == end) return false;
    // The common token, digits with a point, without the general parser.
    if (readPlainDecimal(begin, static_cast<int>(end - begin), value)) return std::fabs(value) <= kCoordinateLimit;
    char text[64];
    if (end - begin >= static_cast<long>(sizeof(text))) return false;
    for (char const* c = begin; c != end; ++c)
        if (!isNumberCharacter(*c)) return false;
    std::memcpy(text, begin, static_cast<std::size_t>(end - begin));
    text[end - begin] = '\0';
    char* stop = nullptr;
    value = std::strtod(text, &stop);
    return stop == text + (end - begin) && std::isfinite(value) && std::fabs(value) <= kCoordinateLimit;
}

// A tab before the last coordinate column: the fields do not stand in their columns.
bool hasTabInColumns(char const* line, long lineLength) {
    return std::memchr(line, '\t', static_cast<std::size_t>(std::min<long>(lineLength, 54))) != nullptr;
}

// One whole 8-column coordinate field holding one number, rounded to single precision; false when the line ends
// inside the field or the field holds anything else.
bool readCoordinate(char const* line, long lineLength, int column, float& value) {
    if (lineLength < column + 8) return false;
    char const* begin = line + column;
    char const* end = begin + 8;
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    double number = 0.0;
    if (!parseCoordinateText(begin, end, number)) return false;
    value = static_cast<float>(number);
    return true;
}

// Why the coordinate field at the column cannot be read, or an empty text when it holds a number.
std::string coordinateFieldProblem(char const* line, long lineLength, int column, char axis) {
    const int width = 8;
    char field[16];
    copyColumns(line, lineLength, column, width, field);
    char where[64];
    std::snprintf(where, sizeof(where), "the %c coordinate (columns %d-%d)", axis, column + 1, column + width);
    if (std::memchr(field, '\t', width))
        return std::string(where) + " holds a tab: the fields of an atom line stand in fixed columns";
    if (lineLength < column + width)
        return std::string(where) + " is cut off: the line ends at column " + std::to_string(lineLength);
    char const* begin = field;
    char const* end = field + width;
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    if (begin == end) return std::string(where) + " is blank";
    double value = 0.0;
    if (!parseCoordinateText(begin, end, value)) {
        std::string shown;
        for (char const* c = field; c != field + width; ++c) shown += (*c >= ' ' && *c < 127) ? *c : '?';
        return std::string(where) + " \"" + shown + "\" is not a finite number of at most 8 digits";
    }
    return std::string();
}

// The fields of a PQR atom line as the format defines them: separated by whitespace, "record serial name
// residue [chain] residue-number x y z charge radius", the residue number optionally followed by an insertion
// letter.
struct sPqrFields {
    int serial = 0;
    char name[5] = {};
    char resName[4] = {};
    char chain = ' ';
    int resSeq = 0;
    char iCode = ' ';
    float coordinates[3] = {};  // x, y, z, rounded to single precision as the columns are
    double charge = 0.0;
    double radius = 0.0;
};

// A whole token as a decimal integer of at most 9 digits with an optional sign.
bool parseIntegerToken(char const* begin, char const* end, int& value) {
    char const* digits = begin;
    if (digits != end && (*digits == '-' || *digits == '+')) ++digits;
    if (digits == end || end - digits > 9) return false;
    for (char const* c = digits; c != end; ++c)
        if (*c < '0' || *c > '9') return false;
    value = static_cast<int>(std::strtol(std::string(begin, end).c_str(), nullptr, 10));
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// True when the line splits into the 10 or 11 whitespace-separated fields of that form, every one of the
// right kind; a line in fixed columns whose fields touch does not, and is read by its columns.
bool splitPqrLine(char const* line, long lineLength, sPqrFields& out) {
    char const* begin[12];
    char const* end[12];
    int count = 0;
    long i = 0;
    while (i < lineLength) {
        while (i < lineLength && isBlank(line[i])) ++i;
        if (i >= lineLength) break;
        if (count == 12) return false;
        begin[count] = line + i;
        while (i < lineLength && !isBlank(line[i])) ++i;
        end[count] = line + i;
        ++count;
    }
    if (count != 10 && count != 11) return false;
    const bool hasChain = count == 11;
    auto length = [&](int k) { return static_cast<long>(end[k] - begin[k]); };
    // The record, the serial, the atom name (at most 4 characters) and the residue name (at most 3).
    if (!(length(0) == 4 && std::memcmp(begin[0], "ATOM", 4) == 0) &&
        !(length(0) == 6 && std::memcmp(begin[0], "HETATM", 6) == 0))
        return false;
    if (!parseIntegerToken(begin[1], end[1], out.serial)) return false;
    if (length(2) > 4 || length(3) > 3) return false;
    int k = 4;
    out.chain = ' ';
    if (hasChain) {
        if (length(k) != 1) return false;
        out.chain = *begin[k];
        ++k;
    }
    char const* numberEnd = end[k];
    out.iCode = ' ';
    if (numberEnd - begin[k] > 1 && (isUpperLetter(numberEnd[-1]) || isLowerLetter(numberEnd[-1]))) {
        out.iCode = numberEnd[-1];
        --numberEnd;
    }
    if (!parseIntegerToken(begin[k], numberEnd, out.resSeq)) return false;
    ++k;
    double numbers[5];
    for (int n = 0; n < 5; ++n, ++k)
        if (!parseCoordinateText(begin[k], end[k], numbers[n])) return false;
    for (int n = 0; n < 3; ++n) out.coordinates[n] = static_cast<float>(numbers[n]);
    out.charge = numbers[3];
    out.radius = numbers[4];
    std::memcpy(out.name, begin[2], static_cast<std::size_t>(length(2)));
    out.name[length(2)] = '\0';
    // Residue names stand right-aligned in their three columns (" NA"), as the residue tables expect.
    std::memset(out.resName, ' ', 3);
    std::memcpy(out.resName + 3 - length(3), begin[3], static_cast<std::size_t>(length(3)));
    out.resName[3] = '\0';
    return true;
}

// Columns trimmed of blanks at both ends, inner blanks kept; a NUL byte ends the text, as it ends a C string.
void readTrimmed(char const* line, long lineLength, int column, int width, char* out) {
    char field[16];
    copyColumns(line, lineLength, column, width, field);
    int end = 0;
    while (end < width && field[end] != '\0') ++end;
    while (end > 0 && field[end - 1] == ' ') --end;
    int start = 0;
    while (start < end && field[start] == ' ') ++start;
    std::memcpy(out, field + start, static_cast<std::size_t>(end - start));
    out[end - start] = '\0';
}

const char missingResidueHeaderText[] = "REMARK 465   M RES C SSSEQI";

// The prefix is a string literal or array: its length is known where it is called.
template <std::size_t size>
bool startsWith(char const* line, long lineLength, char const (&prefix)[size]) {
    constexpr std::size_t n = size - 1;
    return lineLength >= static_cast<long>(n) && std::memcmp(line, prefix, n) == 0;
}

// The charge and radius of a PQR line: the two numbers after the coordinates when they stand apart
// (converters write them with varying widths), else the fixed columns 54-59 and 60-65.
void readPqrColumns(char const* line, long lineLength, float& charge, float& radius) {
    char tail[64];
    const long tailLength = std::min<long>(lineLength - 54, static_cast<long>(sizeof(tail)) - 1);
    std::memcpy(tail, line + 54, static_cast<std::size_t>(tailLength));
    tail[tailLength] = '\0';
    char const* p = tail;
    char* endOfNumber = nullptr;
    double values[2] = {0.0, 0.0};
    int found = 0;
    while (found < 3) {
        while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
        if (!*p) break;
        char const* tokenEnd = p;
        while (*tokenEnd && *tokenEnd != ' ' && *tokenEnd != '\t' && *tokenEnd != '\r') ++tokenEnd;
        if (found < 2) {
            values[found] = std::strtod(p, &endOfNumber);
            if (endOfNumber != tokenEnd) break;  // not one plain number: fall back to the columns
        }
        ++found;
        p = tokenEnd;
    }
    if (found == 2) {
        charge = toFiniteFloat(values[0]);
        radius = toFiniteFloat(values[1]);
    } else {
        charge = readFloat(line, lineLength, 54, 6);
        radius = readFloat(line, lineLength, 60, 6);
    }
}

}  // namespace

cClassicalParserPDB::cClassicalParserPDB() = default;

long cClassicalParserPDB::lineEnd(long start) const {
    return findLineEnd(buffer.data(), start, length);
}

long cClassicalParserPDB::nextLine(long start) const {
    const long end = findNewline(buffer.data(), start, length);
    return end < length ? end + 1 : length;
}

int cClassicalParserPDB::deleteSpacesInAString(char* text, int n) {
    int end = static_cast<int>(strnlen(text, static_cast<std::size_t>(n)));
    while (end > 0 && text[end - 1] == ' ') text[--end] = '\0';
    int start = 0;
    while (start < end && text[start] == ' ') ++start;
    if (start > 0) std::memmove(text, text + start, static_cast<std::size_t>(end - start));
    text[end - start] = '\0';
    return end - start;
}

int cClassicalParserPDB::deleteSpacesInAString2(char* text, int n) {
    return deleteSpacesInAString(text, n);
}

int cClassicalParserPDB::readPDBLine(char const* text, long pos, long textLength) {
    const int code = classify(text, pos, textLength);
    if (code == recordRemark && textLength - pos >= 27 &&
        startsWith(text + pos, findLineEnd(text, pos, textLength) - pos, missingResidueHeaderText))
        std::printf("Missing Residues:\n");
    return code;
}

int cClassicalParserPDB::classify(char const* text, long pos, long textLength) {
    if (textLength - pos < 6) return recordShort;
    return classifyLine(text + pos, findLineEnd(text, pos, textLength) - pos, textLength - pos);
}

int cClassicalParserPDB::classifyLine(char const* line, long lineLength, long remaining) {
    if (remaining < 6) return recordShort;
    // An atom line whose fields are separated by tabs is an atom line too: a PQR reader takes its fields, and a
    // PDB reader reports it rather than leave the atom out unseen.
    if (startsWith(line, lineLength, "ATOM ") || startsWith(line, lineLength, "ATOM\t")) return recordAtom;
    if (startsWith(line, lineLength, "HETATM")) return recordHetatm;
    if (startsWith(line, lineLength, "TER")) return recordTer;
    if (startsWith(line, lineLength, "ENDMDL")) return recordEndmdl;
    if (startsWith(line, lineLength, "END")) return recordEnd;
    if (!startsWith(line, lineLength, "REMARK")) return recordOther;
    if (startsWith(line, lineLength, missingResidueHeaderText)) {
        missingResidueHeader = true;
        return recordRemark;
    }
    if (missingResidueHeader && startsWith(line, lineLength, "REMARK 465")) return recordMissingResidue;
    return recordRemark;
}

int cClassicalParserPDB::readPDBLine(char const* text, long pos, long textLength, int& resSeq, char& chain,
                                     char* resName, char* name) {
    const int code = classify(text, pos, textLength);
    if (code == recordAtom || code == recordHetatm) {
        char const* line = text + pos;
        const long lineLength = findLineEnd(text, pos, textLength) - pos;
        sPqrFields pqr;
        if (fileType == 1 && splitPqrLine(line, lineLength, pqr)) {
            resSeq = pqr.resSeq;
            chain = pqr.chain;
            if (code == recordAtom) {
                std::memcpy(resName, pqr.resName, 4);
                std::memcpy(name, pqr.name, 5);
            }
            return code;
        }
        resSeq = readNumberField(line, lineLength, 22, 4);
        chain = columnAt(line, lineLength, 21);
        if (code == recordAtom) {
            copyColumns(line, lineLength, 17, 3, resName);
            readTrimmed(line, lineLength, 12, 4, name);
        }
    }
    return code;
}

int cClassicalParserPDB::readPDBCoords(char const* line, cVector3& point, long lineLength) const {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // A tab before the coordinates' last column means the fields do not stand in their columns.
    coordinatesRead = !hasTabInColumns(line, lineLength) && readCoordinate(line, lineLength, 30, x) &&
                      readCoordinate(line, lineLength, 38, y) && readCoordinate(line, lineLength, 46, z);
    if (coordinatesRead) {
        point = cVector3(x, y, z);
    } else {
        point.x = readFloat(line, lineLength, 30, 8);
        point.y = readFloat(line, lineLength, 38, 8);
        point.z = readFloat(line, lineLength, 46, 8);
    }
    return 1;
}

int cClassicalParserPDB::readPDBRecordFields(char const* line, cPDBAtom* atom, long lineLength) {
    sPqrFields pqr;
    const bool pqrFields = fileType == 1 && splitPqrLine(line, lineLength, pqr);
    if (pqrFields) {
        atom->serial = pqr.serial;
        std::memcpy(atom->name, pqr.name, sizeof(atom->name));
        atom->altLoc[0] = ' ';
        std::memcpy(atom->resName, pqr.resName, sizeof(atom->resName));
        atom->chainID[0] = pqr.chain;
        atom->resSeq = pqr.resSeq;
        atom->iCode[0] = pqr.iCode;
        atom->position = cVector3(pqr.coordinates[0], pqr.coordinates[1], pqr.coordinates[2]);
        coordinatesRead = true;
    } else {
        atom->serial = readNumberField(line, lineLength, 6, 5);
        readTrimmed(line, lineLength, 12, 4, atom->name);
        atom->altLoc[0] = columnAt(line, lineLength, 16);
        copyColumns(line, lineLength, 17, 3, atom->resName);
        atom->chainID[0] = columnAt(line, lineLength, 21);
        atom->resSeq = readNumberField(line, lineLength, 22, 4);
        atom->iCode[0] = columnAt(line, lineLength, 26);
        readPDBCoords(line, atom->position, lineLength);
    }
    atom->altLoc[1] = '\0';
    atom->chainID[1] = '\0';
    atom->iCode[1] = '\0';

    atom->occupancy = atom->tempFactor = atom->charge = atom->pqrRadius = 0.0f;
    if (pqrFields) {
        atom->charge = toFiniteFloat(pqr.charge);
        atom->pqrRadius = toFiniteFloat(pqr.radius);
    } else if (lineLength > 54) {
        if (fileType == 1) {
            readPqrColumns(line, lineLength, atom->charge, atom->pqrRadius);
        } else {
            atom->occupancy = readFloat(line, lineLength, 54, 6);
            atom->tempFactor = readFloat(line, lineLength, 60, 6);
        }
    }
    // A whitespace-separated PQR line has no segment or element columns.
    const long columnsLength = pqrFields ? 0 : lineLength;
    atom->segID[0] = '\0';
    if (columnsLength > 72) readTrimmed(line, lineLength, 72, 4, atom->segID);

    char* element = atom->element;
    element[0] = element[1] = element[2] = '\0';
    const char c76 = upper(columnAt(line, columnsLength, 76));
    const char c77 = columnAt(line, columnsLength, 77);
    if (columnsLength > 76 && isUpperLetter(c76)) {
        element[0] = c76;
        if (isLowerLetter(lower(c77))) element[1] = lower(c77);
    } else if (columnsLength > 76 && isUpperLetter(upper(c77))) {
        element[0] = upper(c77);
    } else {
        for (char const* c = atom->name; *c; ++c) {
            if (isUpperLetter(upper(*c))) {
                element[0] = upper(*c);
                break;
            }
        }
    }
    return 1;
}

std::string cClassicalParserPDB::coordinateProblem(char const* line, long lineLength) const {
    char const* tab = static_cast<char const*>(std::memchr(line, '\t', static_cast<std::size_t>(lineLength)));
    if (hasTabInColumns(line, lineLength))
        return "a tab in column " + std::to_string(tab - line + 1) +
               ": the fields of an atom line stand in fixed columns, not between tabs";
    static const struct {
        int column;
        char axis;
    } fields[] = {{30, 'x'}, {38, 'y'}, {46, 'z'}};
    for (auto const& f : fields) {
        std::string problem = coordinateFieldProblem(line, lineLength, f.column, f.axis);
        if (!problem.empty()) return problem;
    }
    return "the coordinates cannot be read";
}

void cClassicalParserPDB::readMissResRecordFields(char const* line, long lineLength) {
    const unsigned int chain = static_cast<unsigned char>(columnAt(line, lineLength, 19));
    sequences[chain].missingResidues.push_back(readInt(line, lineLength, 21, 5));
}

cClassicalParserPDB::sResidueName const& cClassicalParserPDB::residueName(char const* resName) {
    sResidueName& last = lastResidueName;
    if (!last.known || std::memcmp(last.name, resName, sizeof(last.name)) != 0) {
        std::memcpy(last.name, resName, sizeof(last.name));
        last.known = true;
        last.type = cPDBAtom::findResType(resName);
        cPDBAtom named;
        std::memcpy(named.resName, resName, sizeof(named.resName));
        last.water = named.isWater();
    }
    return last;
}

void cClassicalParserPDB::readAtom(char const* line, long lineLength, int code, cPDBAtom& atom) {
    readPDBRecordFields(line, &atom, lineLength);
    atom.resType = residueName(atom.resName).type;
    atom.hetero = code == recordHetatm ? 1 : 0;
    atom.atomType = -1;
    auto entry = periodicTable.elements.find(cPeriodicTable::key(atom.element[0], atom.element[1]));
    if (entry != periodicTable.elements.end()) {
        atom.radius = entry->second.radius;
        atom.mass = entry->second.mass;
    } else {
        atom.radius = 1.0f;
        atom.mass = 1.0f;
    }
}

bool cClassicalParserPDB::keepAtom(cPDBAtom const& atom, bool aminoNucleicOnly, sFilterState& state) {
    if (residueName(atom.resName).water) {
        if (!atom.isHydrogen()) ++nWaters;
        return false;
    }
    // A hydrogen belongs to its residue and its location: it passes the same tests as a heavy atom at its place.
    // Of lettered alternate locations only the first one met in a residue is kept; blank and numbered ones always
    // are, and a blank atom between the locations of a residue (a hydrogen of both, say) does not end the choice.
    const bool newResidue = !state.hasResidue || atom.resSeq != state.resSeq || atom.chainID[0] != state.chain ||
                            atom.iCode[0] != state.iCode;
    if (newResidue) {
        state = sFilterState{' ', true, atom.resSeq, atom.chainID[0], atom.iCode[0]};
    }
    const unsigned char altLoc = static_cast<unsigned char>(atom.altLoc[0]);
    const unsigned char keptAltLoc = static_cast<unsigned char>(state.keptAltLoc);
    if (keptAltLoc != ' ' && altLoc > keptAltLoc && altLoc > 'A') return false;
    if (aminoNucleicOnly && !atom.isAMINO() && !atom.isNucleic()) return false;
    if (atom.altLoc[0] != ' ') state.keptAltLoc = atom.altLoc[0];
    return true;
}

bool cClassicalParserPDB::loadBuffer(std::string const& fileName) {
    const std::size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    for (char& c : extension) c = lower(c);
    fileType = extension == "pdb" ? 0 : extension == "pqr" ? 1 : 3;

    // Only a regular file is read: a directory or a FIFO counts as a file that cannot be opened (and a FIFO
    // must not block the run).
    struct stat status;
    if (stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file) return false;

    buffer.clear();
    buffer.reserve(static_cast<std::size_t>(status.st_size) + 1);
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) buffer.insert(buffer.end(), chunk, chunk + n);
    // Old Mac line ends (a CR alone) end lines too; a CR before a newline is left to the line stepping.
    char* const begin = buffer.data();
    char* const end = begin + buffer.size();
    for (char* cr = begin; (cr = static_cast<char*>(std::memchr(cr, '\r', static_cast<std::size_t>(end - cr)))); ++cr)
        if (cr + 1 == end || cr[1] != '\n') *cr = '\n';
    length = static_cast<long>(buffer.size());
    buffer.push_back('\0');
    return true;
}

long cClassicalParserPDB::countFirstModel(int& nChains, int& nAtoms, std::map<unsigned int, sObserved>& observed) {
    char const* text = buffer.data();
    bool afterTer = true;
    char previousChain = '\0';
    long pos = 0;
    bool modelEnded = false;
    while (pos < length && !modelEnded) {
        int resSeq = 0;
        char chain = '\0';
        char resName[4] = "";
        char name[5] = "";
        const int code = readPDBLine(text, pos, length, resSeq, chain, resName, name);
        switch (code) {
            case recordAtom:
            case recordHetatm: {
                ++nAtoms;
                if (segmentMode == 0 && !afterTer && chain != previousChain) ++nChains;
                previousChain = chain;
                afterTer = false;
                sObserved& range = observed[static_cast<unsigned char>(chain)];
                if (code == recordAtom) {
                    if (!range.hasAtom) range.first = resSeq;
                    range.last = resSeq;
                    range.hasAtom = true;
                }
                break;
            }
            case recordTer:
                if (!afterTer && segmentMode != 2) {
                    ++nChains;
                    afterTer = true;
                }
                break;
            case recordEndmdl:
                if (segmentMode == 2) {
                    ++nChains;
                    afterTer = true;
                }
                modelEnded = true;
                break;
            case recordEnd:
                modelEnded = true;
                break;
            case recordMissingResidue:
                readMissResRecordFields(text + pos, lineEnd(pos) - pos);
                break;
            default:
                break;
        }
        pos = nextLine(pos);
    }
    if (!afterTer) ++nChains;
    return pos;
}

void cClassicalParserPDB::findNextModel(long pos) {
    char const* text = buffer.data();
    while (pos < length) {
        const int code = classify(text, pos, length);
        if (code == recordAtom || code == recordHetatm) {
            hasMoreModels = true;
            break;
        }
        if (code == recordMissingResidue) readMissResRecordFields(text + pos, lineEnd(pos) - pos);
        pos = nextLine(pos);
    }
    position = pos;
}

void cClassicalParserPDB::settleSequenceRanges(std::map<unsigned int, sObserved> const& observed) {
    for (auto const& entry : observed) sequences[entry.first];
    for (auto& entry : sequences) {
        cSequence& sequence = entry.second;
        auto range = observed.find(entry.first);
        const bool seen = range != observed.end() && range->second.hasAtom;
        int first = seen ? range->second.first : 1;
        int last = seen ? range->second.last : 0;
        bool firstObserved = seen;
        bool lastObserved = seen;
        for (int missing : sequence.missingResidues) {
            if (!seen && missing == sequence.missingResidues.front()) first = last = missing;
            if (missing < first) first = missing, firstObserved = false;
            if (missing > last) last = missing, lastObserved = false;
        }
        sequence.firstResSeq = first;
        sequence.lastResSeq = last;
        sequence.offset = 1 - first;
        sequence.firstObserved = firstObserved;
        sequence.lastObserved = lastObserved;
    }
}

bool cClassicalParserPDB::readFile(std::string const& fileName, int& nChains, int& nAtoms, int segmentMode,
                                   int /*extra*/) {
    nChains = 0;
    nAtoms = 0;
    if (!loadBuffer(fileName)) return false;

    this->segmentMode = segmentMode;
    missingResidueHeader = false;
    hasMoreModels = false;
    position = 0;
    sequences.clear();

    std::map<unsigned int, sObserved> observed;
    const long end = countFirstModel(nChains, nAtoms, observed);
    findNextModel(end);
    settleSequenceRanges(observed);

    countedChains = nChains;
    countedAtoms = nAtoms;
    return true;
}

void cClassicalParserPDB::closeChain(sModelPass& pass) {
    // Chains are written only within the counted number, which sized the caller's array.
    if (nSegments < countedChains) {
        cPDBSegment& segment = pass.chains[nSegments];
        segment.firstAtom = pass.chainStart;
        segment.nAtoms = nAtoms - pass.chainStart;
        segment.firstResSeq = pass.chainFirstResSeq;
        segment.lastResSeq = pass.previousResSeq;
        ++nSegments;
    }
    pass.chainStart = nAtoms;
}

void cClassicalParserPDB::takeAtomLine(sModelPass& pass, char const* line, long lineLength, int code) {
    cPDBAtom& atom = pass.atom;
    readAtom(line, lineLength, code, atom);
    const char chain = atom.chainID[0];
    const int resSeq = atom.resSeq;
    if (pass.afterTer) {
        pass.chainFirstResSeq = resSeq;
    } else if (segmentMode == 0 && chain != pass.previousChain) {
        closeChain(pass);
        pass.chainFirstResSeq = resSeq;
    }
    atom.index = nAtoms;
    atom.segment = nSegments;
    // A line whose fields stand between tabs cannot be told kept or dropped: its columns mean nothing.
    if (!coordinatesRead && hasTabInColumns(line, lineLength)) noteUnreadableCoordinates(line, lineLength);
    if (keepAtom(atom, pass.aminoNucleicOnly, pass.filter) && nAtoms < countedAtoms) {
        // A residue is a run of consecutive kept atoms, hydrogens included, of one residue; the counter runs over
        // all chains and the first residue gets 1.
        if (nAtoms == 0 || !sameResidue(atom, pass.atoms[nAtoms - 1])) {
            ++pass.residueCounter;
            pass.residueHasCA = false;
        }
        if (atom.isCA() && !pass.residueHasCA) {
            pass.residueHasCA = true;
            if (nSegments < countedChains)
                pass.chains[nSegments].residues.emplace(pass.residueCounter, atom.getResCode());
        }
        if (!coordinatesRead) noteUnreadableCoordinates(line, lineLength);
        pass.atoms[nAtoms] = atom;
        ++nAtoms;
    }
    pass.previousChain = chain;
    pass.previousResSeq = resSeq;
    pass.afterTer = false;
}

void cClassicalParserPDB::noteUnreadableCoordinates(char const* line, long lineLength) {
    if (unreadableLine != 0) return;
    char const* text = buffer.data();
    unreadableLine = 1 + std::count(text, line, '\n');
    unreadableReason = coordinateProblem(line, lineLength);
}

void cClassicalParserPDB::parseFields(cPDBSegment* chains, cPDBAtom* atoms, bool aminoNucleicOnly, char skipChain) {
    nAtoms = 0;
    nSegments = 0;
    nWaters = 0;
    unreadableLine = 0;
    unreadableReason.clear();
    sModelPass pass;
    pass.chains = chains;
    pass.atoms = atoms;
    pass.aminoNucleicOnly = aminoNucleicOnly;
    char lastLineChain = '\0';  // chain of the last atom line, skipped ones included

    char const* text = buffer.data();
    long pos = 0;
    bool modelEnded = false;
    while (pos < length && !modelEnded) {
        // One search for the line's end serves its record code, its fields and the step to the next line.
        const long newline = findNewline(text, pos, length);
        const long end = newline > pos && newline < length && text[newline - 1] == '\r' ? newline - 1 : newline;
        char const* line = text + pos;
        const long lineLength = end - pos;
        const int code = classifyLine(line, lineLength, length - pos);
        if (code == recordAtom || code == recordHetatm) {
            lastLineChain = columnAt(line, lineLength, 21);
            if (skipChain == ' ' || lastLineChain != skipChain) takeAtomLine(pass, line, lineLength, code);
        } else if (code == recordTer) {
            const bool skipped = skipChain != ' ' && lastLineChain == skipChain;
            if (!skipped && !pass.afterTer && segmentMode != 2) {
                closeChain(pass);
                pass.afterTer = true;
            }
        } else if (code == recordEndmdl) {
            if (segmentMode == 2 || !pass.afterTer) closeChain(pass);
            modelEnded = true;
        } else if (code == recordEnd) {
            if (!pass.afterTer) closeChain(pass);
            modelEnded = true;
        }
        pos = newline < length ? newline + 1 : length;
    }
    if (!modelEnded && !pass.afterTer) closeChain(pass);
}

bool cClassicalParserPDB::parseFields(char const* /*text*/, cTrajectory& trajectory, long& position,
                                      bool aminoNucleicOnly) {
    nAtoms = 0;
    nWaters = 0;
    unreadableLine = 0;
    unreadableReason.clear();

    std::vector<cVector3>* frame = trajectory.frames.empty() ? nullptr : &trajectory.frames.back();
    long writable = 0;
    if (frame) writable = std::min(static_cast<long>(trajectory.nAtoms), static_cast<long>(frame->size()));

    // The same filter as the first model, so that atom i of every frame is atom i of the structure.
    sFilterState filter;
    cPDBAtom atom;
    char const* text = buffer.data();
    long pos = position < 0 ? 0 : position;
    bool modelEnded = false;
    while (pos < length && !modelEnded) {
        const int code = readPDBLine(text, pos, length);
        if (code == recordAtom || code == recordHetatm) {
            const long lineLength = lineEnd(pos) - pos;
            readAtom(text + pos, lineLength, code, atom);
            if (keepAtom(atom, aminoNucleicOnly, filter)) {
                if (!coordinatesRead) noteUnreadableCoordinates(text + pos, lineLength);
                if (nAtoms < writable) (*frame)[static_cast<std::size_t>(nAtoms)] = atom.position;
                ++nAtoms;
            }
        } else if (code == recordEnd || code == recordEndmdl) {
            modelEnded = true;
        }
        pos = nextLine(pos);
    }

    bool more = false;
    while (pos < length) {
        const int code = readPDBLine(text, pos, length);
        if (code == recordAtom || code == recordHetatm) {
            more = true;
            break;
        }
        pos = nextLine(pos);
    }
    position = pos;

    // A model that does not match the structure atom for atom, or whose coordinates cannot all be read, is not a
    // frame.
    if (frame && (nAtoms != trajectory.nAtoms || nAtoms > writable || unreadableLine != 0))
        trajectory.frames.pop_back();
    return more;
}
