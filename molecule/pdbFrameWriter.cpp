// Writes the frames of a multi-model trajectory of one structure.
#include "pdbFrameWriter.h"

#include <algorithm>
#include <cstring>

#include "fixedPointText.h"
#include "runInterruption.h"

namespace {

// Bytes of atom lines gathered before they go to the file.
constexpr std::size_t kPieceSize = 1 << 18;
// Three coordinates of eight characters each; a wider text shifts the columns after it.
constexpr std::size_t kCoordinateColumns = 24;
// Fixed texts up to this length are copied as one block of this size, which the compiler turns into a few moves;
// the fixed text and the buffer have room for the bytes copied beyond the piece, which the next piece
// overwrites.
constexpr std::size_t kBlock = 32;

char* copyPiece(char* out, char const* from, std::size_t length) {
    std::memcpy(out, from, length <= kBlock ? kBlock : length);
    return out + length;
}

}  // namespace

cPDBFrameWriter::cPDBFrameWriter(std::vector<cPDBAtom> const& atoms) {
    prefixEnds.reserve(atoms.size());
    lineEnds.reserve(atoms.size());
    for (std::size_t j = 0; j < atoms.size(); ++j) {
        cPDBAtom const& atom = atoms[j];
        std::size_t const start = fixedText.size();
        fixedText += atom.linePrefix();
        prefixEnds.push_back(fixedText.size());
        fixedText += atom.lineSuffix();
        // A TER record closes each chain: after the last atom of the structure and before an atom of another chain
        // (another chain of the structure read, or another chain identifier).
        if (j + 1 == atoms.size() || atoms[j + 1].segment != atom.segment || atoms[j + 1].chainID[0] != atom.chainID[0])
            fixedText += atom.terLine();
        lineEnds.push_back(fixedText.size());
        longestFixedText = std::max(longestFixedText, fixedText.size() - start);
    }
    fixedText.append(kBlock, ' ');
    buffer.resize(kPieceSize + longestFixedText + 3 * kFixedTextMax + kBlock);
}

void writeModelRecord(FILE* file, int serial) {
    std::fprintf(file, "MODEL     %4d\n", serial);
}

void writeEndRecord(FILE* file) {
    std::fputs("END\n", file);
}

bool cPDBFrameWriter::write(FILE* file, std::vector<cPDBAtom> const& frame) {
    stopIfInterrupted();
    ++frames;
    bool written = true;
    bool wide = false;
    char const* const fixed = fixedText.data();
    char* const begin = buffer.data();
    char* out = begin;
    std::size_t const n = std::min(frame.size(), lineEnds.size());
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t const start = j == 0 ? 0 : lineEnds[j - 1];
        out = copyPiece(out, fixed + start, prefixEnds[j] - start);
        cVector3 const& p = frame[j].position;
        char* const coordinates = out;
        out += writeCoordinate(out, p.x);
        out += writeCoordinate(out, p.y);
        out += writeCoordinate(out, p.z);
        wide = wide || static_cast<std::size_t>(out - coordinates) != kCoordinateColumns;
        out = copyPiece(out, fixed + prefixEnds[j], lineEnds[j] - prefixEnds[j]);
        if (static_cast<std::size_t>(out - begin) >= kPieceSize) {
            std::size_t const size = static_cast<std::size_t>(out - begin);
            written = std::fwrite(begin, 1, size, file) == size && written;
            out = begin;
        }
    }
    std::size_t const size = static_cast<std::size_t>(out - begin);
    written = std::fwrite(begin, 1, size, file) == size && written;
    if (wide && firstWideFrame == 0) firstWideFrame = frames;
    return written;
}
