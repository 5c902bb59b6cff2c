// Fuzz target of the structure reader: the input as a PDB file and as a PQR file, its first model as the molecule
// and every further model as a trajectory frame, the way a run reads its input structure. Checked: the chains cover
// the kept atoms in order, each atom names its chain, and every coordinate column written as a plain decimal number
// reads as that number rounded to single precision (worked out here digit by digit).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cTrajectory.h"
#include "cVector3.h"
#include "fuzzSupport.h"
#include "structureFile.h"

namespace {

// The value of an 8-column coordinate field (columns past the end of the line are blanks) written as
// [blanks][sign]digits[.digits][blanks] or [blanks][sign].digits[blanks]; false for any other text, blanks alone
// included.
bool plainDecimal(char const* line, std::size_t length, std::size_t column, double& value) {
    char field[8];
    for (std::size_t k = 0; k < 8; ++k) field[k] = column + k < length ? line[column + k] : ' ';
    std::size_t i = 0;
    while (i < 8 && field[i] == ' ') ++i;
    bool negative = false;
    if (i < 8 && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    double mantissa = 0.0;  // at most 8 digits: exact
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < 8 && field[i] != ' '; ++i) {
        if (field[i] == '.' && !point) {
            point = true;
        } else if (field[i] >= '0' && field[i] <= '9') {
            mantissa = 10.0 * mantissa + (field[i] - '0');
            ++digits;
            if (point) ++decimals;
        } else {
            return false;
        }
    }
    while (i < 8 && field[i] == ' ') ++i;
    if (i < 8 || digits == 0) return false;
    double const scale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    // One correctly rounded division (both operands exact), then the rounding to single precision.
    value = static_cast<float>((negative ? -mantissa : mantissa) / scale[decimals]);
    return true;
}

void checkCoordinateColumns(std::uint8_t const* data, std::size_t size) {
    cClassicalParserPDB reader;
    char const* text = reinterpret_cast<char const*>(data);
    for (std::size_t start = 0; start < size;) {
        char const* end = static_cast<char const*>(std::memchr(text + start, '\n', size - start));
        std::size_t const next = end ? static_cast<std::size_t>(end - text) + 1 : size;
        std::size_t length = (end ? static_cast<std::size_t>(end - text) : size) - start;
        char const* line = text + start;
        start = next;
        if (length > 0 && line[length - 1] == '\r') --length;
        if (length < 6 || (std::memcmp(line, "ATOM  ", 6) != 0 && std::memcmp(line, "HETATM", 6) != 0)) continue;
        double expected[3];
        if (!plainDecimal(line, length, 30, expected[0]) || !plainDecimal(line, length, 38, expected[1]) ||
            !plainDecimal(line, length, 46, expected[2]))
            continue;
        cVector3 point;
        reader.readPDBCoords(line, point, static_cast<long>(length));
        if (point.x != expected[0] || point.y != expected[1] || point.z != expected[2])
            fuzzSupport::finding("a coordinate column read as another number");
    }
}

void checkChains(cMolecule const& molecule) {
    int const atoms = static_cast<int>(molecule.atoms.size());
    int covered = 0;
    for (cPDBSegment const& chain : molecule.chains) {
        if (chain.nAtoms == 0) continue;  // counted, but every atom of it left out
        if (chain.nAtoms < 0 || chain.firstAtom < covered || chain.firstAtom + chain.nAtoms > atoms)
            fuzzSupport::finding("a chain outside the kept atoms or before the previous one");
        covered = chain.firstAtom + chain.nAtoms;
    }
    for (cPDBAtom const& atom : molecule.atoms) {
        if (atom.segment < 0 || atom.segment >= static_cast<int>(molecule.chains.size()))
            fuzzSupport::finding("an atom of a chain the molecule does not have");
        if (atom.name[4] != '\0' || atom.resName[3] != '\0' || atom.segID[4] != '\0' || atom.element[2] != '\0')
            fuzzSupport::finding("a text field without its end");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    // The reader's options come from the length, so that every byte of the input is file content.
    bool const aminoNucleicOnly = (size & 1) == 0;
    int const segmentMode = (size >> 1) & 1;
    for (char const* name : {"input.pdb", "input.pqr"}) {
        std::string const path = fuzzSupport::writeFile(name, data, size);
        sStructureFile file = readStructure(path, aminoNucleicOnly, segmentMode);
        // A regular file is read, unless an atom's coordinates cannot be: then the reader names that line.
        if (!file.isRead() && file.reader->unreadableLine == 0) fuzzSupport::finding("a regular file was not read");
        checkChains(file.molecule);
        if (!file.reader->hasMoreModels) continue;

        cTrajectory trajectory(nullptr);
        trajectory.atoms = &file.molecule.atoms;
        trajectory.nAtoms = static_cast<int>(file.molecule.atoms.size());
        long position = file.reader->position;
        bool more = true;
        // Every model but the first starts on a line of its own: more models than bytes means the reader is stuck.
        for (std::size_t models = 0; more; ++models) {
            if (models > size) fuzzSupport::finding("the further models do not end");
            long const before = position;
            trajectory.frames.emplace_back(static_cast<std::size_t>(trajectory.nAtoms), cVector3(0.0, 0.0, 0.0));
            more = file.reader->parseFields(nullptr, trajectory, position, aminoNucleicOnly);
            if (more && position <= before) fuzzSupport::finding("the next model does not start after this one");
        }
    }
    checkCoordinateColumns(data, size);
    return 0;
}
