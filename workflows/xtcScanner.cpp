// XTC frame headers: atom count, step, time and box of every frame; compressed coordinates skipped by their byte
// count.
#include "xtcScanner.h"

#include <algorithm>
#include <cstring>

#include "stringFormat.h"

namespace {

// Coordinate blocks of at most this many atoms hold plain floats.
constexpr std::int32_t kPlainAtoms = 9;
// Words between the block's atom count and its byte count: precision, three lower and three upper bounds and the
// size index.
constexpr int kCompressedHeaderWords = 8;

}  // namespace

bool cXtcScanner::readWord(std::uint32_t& word) {
    unsigned char bytes[4];
    in.read(reinterpret_cast<char*>(bytes), 4);
    std::streamsize const got = in.gcount();
    consumed += got;
    if (got != 4) return false;
    word = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
    return true;
}

bool cXtcScanner::readInt(std::int32_t& value) {
    std::uint32_t word = 0;
    if (!readWord(word)) return false;
    std::memcpy(&value, &word, sizeof value);
    return true;
}

bool cXtcScanner::readFloat(float& value) {
    std::uint32_t word = 0;
    if (!readWord(word)) return false;
    std::memcpy(&value, &word, sizeof value);
    return true;
}

bool cXtcScanner::skip(std::int64_t bytes) {
    // ignore() discards in chunks of the stream's buffer: nothing of the skipped size is held.
    while (bytes > 0) {
        std::streamsize const chunk = static_cast<std::streamsize>(std::min<std::int64_t>(bytes, 1 << 30));
        in.ignore(chunk);
        std::streamsize const got = in.gcount();
        consumed += got;
        bytes -= got;
        if (got != chunk) return false;
    }
    return true;
}

cXtcScanner::eStatus cXtcScanner::fail(eStatus status, std::int64_t value, std::int64_t wanted) {
    last = status;
    detail = value;
    expected = wanted;
    return last;
}

cXtcScanner::eStatus cXtcScanner::next(sXtcFrame& frame) {
    if (last != eStatus::ok) return last;
    std::int64_t const start = consumed;
    std::int32_t header = 0;
    if (!readInt(header)) return fail(consumed == start ? eStatus::endOfFile : eStatus::truncatedHeader);
    if (header != magic) return fail(eStatus::badMagic, header, magic);

    sXtcFrame f;
    std::int32_t step = 0;
    if (!readInt(f.atoms) || !readInt(step) || !readFloat(f.time)) return fail(eStatus::truncatedHeader);
    f.step = step;
    for (auto& row : f.box)
        for (float& value : row)
            if (!readFloat(value)) return fail(eStatus::truncatedHeader);
    if (f.atoms < 1) return fail(eStatus::badAtomCount, f.atoms);
    if (frameCount > 0 && f.atoms != firstAtoms) return fail(eStatus::atomCountChanged, f.atoms, firstAtoms);

    std::int32_t blockAtoms = 0;
    if (!readInt(blockAtoms)) return fail(eStatus::truncatedCoordinates);
    if (blockAtoms != f.atoms) return fail(eStatus::badCoordinateBlock, blockAtoms, f.atoms);
    if (f.atoms <= kPlainAtoms) {
        for (std::int32_t i = 0; i < f.atoms; ++i)
            for (float& value : f.lastAtom)
                if (!readFloat(value)) return fail(eStatus::truncatedCoordinates);
        f.hasCoordinates = true;
    } else {
        std::int32_t word = 0;
        for (int k = 0; k < kCompressedHeaderWords; ++k)
            if (!readInt(word)) return fail(eStatus::truncatedCoordinates);
        std::int32_t bytes = 0;
        if (!readInt(bytes)) return fail(eStatus::truncatedCoordinates);
        if (bytes < 0) return fail(eStatus::badByteCount, bytes);
        std::int64_t const padded = (static_cast<std::int64_t>(bytes) + 3) / 4 * 4;
        if (!skip(padded)) return fail(eStatus::truncatedCoordinates, padded);
    }
    if (frameCount == 0) firstAtoms = f.atoms;
    ++frameCount;
    frame = f;
    return eStatus::ok;
}

std::string cXtcScanner::describe() const {
    std::string const where = formatString("frame %d (byte %lld)", frameCount + 1, static_cast<long long>(consumed));
    switch (last) {
        case eStatus::ok:
            return "ok";
        case eStatus::endOfFile:
            return "end of file";
        case eStatus::truncatedHeader:
            return "file ends inside the header of " + where;
        case eStatus::badMagic:
            return formatString("magic number %lld instead of %lld in ", static_cast<long long>(detail),
                                static_cast<long long>(expected)) +
                   where;
        case eStatus::badAtomCount:
            return formatString("atom count %lld in ", static_cast<long long>(detail)) + where;
        case eStatus::atomCountChanged:
            return formatString("atom count %lld instead of %lld in ", static_cast<long long>(detail),
                                static_cast<long long>(expected)) +
                   where;
        case eStatus::badCoordinateBlock:
            return formatString("coordinate block of %lld atoms in a frame of %lld atoms, ",
                                static_cast<long long>(detail), static_cast<long long>(expected)) +
                   where;
        case eStatus::badByteCount:
            return formatString("coordinate byte count %lld in ", static_cast<long long>(detail)) + where;
        case eStatus::truncatedCoordinates:
            return "file ends inside the coordinates of " + where;
    }
    return "unknown";
}
