// PDB and PQR reader working on one in-memory copy of the file, line by line with bounded column access.
#include "cClassicalParserPDB.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>

#include "cTrajectory.h"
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

long findLineEnd(char const* text, long pos, long textLength) {
    if (pos >= textLength) return textLength;
    void const* newline = std::memchr(text + pos, '\n', static_cast<std::size_t>(textLength - pos));
    return newline ? static_cast<char const*>(newline) - text : textLength;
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
    return toFiniteFloat(std::strtod(field, nullptr));
}

// Columns trimmed of blanks at both ends, inner blanks kept.
void readTrimmed(char const* line, long lineLength, int column, int width, char* out) {
    copyColumns(line, lineLength, column, width, out);
    cClassicalParserPDB::deleteSpacesInAString(out, width);
}

const char missingResidueHeaderText[] = "REMARK 465   M RES C SSSEQI";

bool startsWith(char const* line, long lineLength, char const* prefix) {
    const std::size_t n = std::strlen(prefix);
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
    const long end = lineEnd(start);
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
    char const* line = text + pos;
    const long lineLength = findLineEnd(text, pos, textLength) - pos;
    if (startsWith(line, lineLength, "ATOM ")) return recordAtom;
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
    point.x = readFloat(line, lineLength, 30, 8);
    point.y = readFloat(line, lineLength, 38, 8);
    point.z = readFloat(line, lineLength, 46, 8);
    return 1;
}

int cClassicalParserPDB::readPDBRecordFields(char const* line, cPDBAtom* atom, long lineLength) {
    atom->serial = readNumberField(line, lineLength, 6, 5);
    readTrimmed(line, lineLength, 12, 4, atom->name);
    atom->altLoc[0] = columnAt(line, lineLength, 16);
    atom->altLoc[1] = '\0';
    copyColumns(line, lineLength, 17, 3, atom->resName);
    atom->chainID[0] = columnAt(line, lineLength, 21);
    atom->chainID[1] = '\0';
    atom->resSeq = readNumberField(line, lineLength, 22, 4);
    atom->iCode[0] = columnAt(line, lineLength, 26);
    atom->iCode[1] = '\0';
    readPDBCoords(line, atom->position, lineLength);

    atom->occupancy = atom->tempFactor = atom->charge = atom->pqrRadius = 0.0f;
    if (lineLength > 54) {
        if (fileType == 1) {
            readPqrColumns(line, lineLength, atom->charge, atom->pqrRadius);
        } else {
            atom->occupancy = readFloat(line, lineLength, 54, 6);
            atom->tempFactor = readFloat(line, lineLength, 60, 6);
        }
    }
    atom->segID[0] = '\0';
    if (lineLength > 72) readTrimmed(line, lineLength, 72, 4, atom->segID);

    char* element = atom->element;
    element[0] = element[1] = element[2] = '\0';
    const char c76 = upper(columnAt(line, lineLength, 76));
    const char c77 = columnAt(line, lineLength, 77);
    if (lineLength > 76 && isUpperLetter(c76)) {
        element[0] = c76;
        if (isLowerLetter(lower(c77))) element[1] = lower(c77);
    } else if (lineLength > 76 && isUpperLetter(upper(c77))) {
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

void cClassicalParserPDB::readMissResRecordFields(char const* line, long lineLength) {
    const unsigned int chain = static_cast<unsigned char>(columnAt(line, lineLength, 19));
    sequences[chain].missingResidues.push_back(readInt(line, lineLength, 21, 5));
}

void cClassicalParserPDB::readAtom(char const* line, long lineLength, int code, cPDBAtom& atom) {
    readPDBRecordFields(line, &atom, lineLength);
    atom.resType = cPDBAtom::findResType(atom.resName);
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
    if (atom.isWater()) {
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
    const char chain = columnAt(line, lineLength, 21);
    const int resSeq = readNumberField(line, lineLength, 22, 4);
    if (pass.afterTer) {
        pass.chainFirstResSeq = resSeq;
    } else if (segmentMode == 0 && chain != pass.previousChain) {
        closeChain(pass);
        pass.chainFirstResSeq = resSeq;
    }
    cPDBAtom& atom = pass.atom;
    readAtom(line, lineLength, code, atom);
    atom.index = nAtoms;
    atom.segment = nSegments;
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
        pass.atoms[nAtoms] = atom;
        ++nAtoms;
    }
    pass.previousChain = chain;
    pass.previousResSeq = resSeq;
    pass.afterTer = false;
}

void cClassicalParserPDB::parseFields(cPDBSegment* chains, cPDBAtom* atoms, bool aminoNucleicOnly, char skipChain) {
    nAtoms = 0;
    nSegments = 0;
    nWaters = 0;
    sModelPass pass;
    pass.chains = chains;
    pass.atoms = atoms;
    pass.aminoNucleicOnly = aminoNucleicOnly;
    char lastLineChain = '\0';  // chain of the last atom line, skipped ones included

    char const* text = buffer.data();
    long pos = 0;
    bool modelEnded = false;
    while (pos < length && !modelEnded) {
        const int code = classify(text, pos, length);
        char const* line = text + pos;
        const long lineLength = lineEnd(pos) - pos;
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
        pos = nextLine(pos);
    }
    if (!modelEnded && !pass.afterTer) closeChain(pass);
}

bool cClassicalParserPDB::parseFields(char const* /*text*/, cTrajectory& trajectory, long& position,
                                      bool aminoNucleicOnly) {
    nAtoms = 0;
    nWaters = 0;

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

    // A model that does not match the structure atom for atom is not a frame.
    if (frame && (nAtoms != trajectory.nAtoms || nAtoms > writable)) trajectory.frames.pop_back();
    return more;
}
