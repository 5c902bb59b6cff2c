// XTC frames: atom count, step, time, box and coordinates of every frame, with every count checked against the
// first frame and the stream before it is used.
#include "xtcScanner.h"

#include <cstring>
#include <utility>

#include "stringFormat.h"
#include "xtcCoordinates.h"

namespace {

// Coordinate blocks of at most this many atoms hold plain floats.
constexpr std::int32_t kPlainAtoms = 9;

}  // namespace

// Counts whatever arrived before checking it, so a short read still moves consumed to the byte
// where the data ended; word is left unset then. The bytes 00 00 07 CB give 7 * 256 + 203 = 1995.
bool cXtcScanner::readWord(std::uint32_t& word) {
    unsigned char bytes[4];
    in.read(reinterpret_cast<char*>(bytes), 4);
    std::streamsize const got = in.gcount();
    consumed += got;
    if (got != 4) return false;
    // Shifting by value makes the result independent of the host's byte order. Each byte is
    // widened to unsigned first, since a byte of 0x80 or more shifted by 24 as a plain int would
    // not fit.
    word = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
    return true;
}

// Copies the bit pattern instead of converting the number, so the word FFFFFFFF becomes -1.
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

// Makes a failure sticky through last and keeps the numbers describe() prints. Statuses without
// numbers leave both at 0.
cXtcScanner::eStatus cXtcScanner::fail(eStatus status, std::int64_t value, std::int64_t wanted) {
    last = status;
    detail = value;
    expected = wanted;
    return last;
}

// Builds the frame in a local and hands it over only at the end: on failure the caller's frame,
// frameCount and firstAtoms stay as they were, though consumed has advanced.
cXtcScanner::eStatus cXtcScanner::next(sXtcFrame& frame) {
    // After a failure the stream may stand in the middle of a frame, where the next word would be
    // no magic number, so nothing more is read.
    if (last != eStatus::ok) return last;
    std::int64_t const start = consumed;
    std::int32_t header = 0;
    // Not a single byte read means the file ended between frames; one to three bytes mean a cut
    // header.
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
    // Before the first complete frame firstAtoms is still 0 and there is nothing to compare with.
    if (frameCount > 0 && f.atoms != firstAtoms) return fail(eStatus::atomCountChanged, f.atoms, firstAtoms);

    std::int32_t blockAtoms = 0;
    if (!readInt(blockAtoms)) return fail(eStatus::truncatedCoordinates);
    if (blockAtoms != f.atoms) return fail(eStatus::badCoordinateBlock, blockAtoms, f.atoms);
    // The resize is bounded by the branch: nine atoms make 27 floats. Precision stays 0 here,
    // which marks plain coordinates.
    if (f.atoms <= kPlainAtoms) {
        f.coordinates.resize(3 * static_cast<std::size_t>(f.atoms));
        for (float& value : f.coordinates)
            if (!readFloat(value)) return fail(eStatus::truncatedCoordinates);
    } else {
        sXtcCompressedHeader block;
        if (!readFloat(block.precision)) return fail(eStatus::truncatedCoordinates);
        // The file holds all three minima before the three maxima, so this order must stay.
        for (std::int32_t* bounds : {block.minInt, block.maxInt})
            for (int k = 0; k < 3; ++k)
                if (!readInt(bounds[k])) return fail(eStatus::truncatedCoordinates);
        if (!readInt(block.smallIndex) || !readInt(block.bytes)) return fail(eStatus::truncatedCoordinates);
        if (block.bytes < 0) return fail(eStatus::badByteCount, block.bytes);
        f.precision = block.precision;
        // The decoder reads on from the same stream and adds to consumed itself, which keeps
        // offset() right for the next frame.
        switch (decodeXtcCoordinates(in, f.atoms, block, f.coordinates, consumed)) {
            case eXtcDecodeStatus::ok:
                break;
            case eXtcDecodeStatus::badHeader:
                return fail(eStatus::badCompressedHeader);
            case eXtcDecodeStatus::truncated:
                return fail(eStatus::truncatedCoordinates);
            case eXtcDecodeStatus::badData:
                return fail(eStatus::badCompressedData);
        }
    }
    // Set only once the first frame is complete; later frames are measured against it.
    if (frameCount == 0) firstAtoms = f.atoms;
    ++frameCount;
    frame = std::move(f);
    return eStatus::ok;
}

// The frame number counts from 1, so a failure after two complete frames names frame 3. The byte
// is where reading stopped, not where the frame starts.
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
        case eStatus::badCompressedHeader:
            return "compressed coordinates with an impossible precision, bounds or size index in " + where;
        case eStatus::badCompressedData:
            return "compressed coordinates that do not decode into the frame's atoms in " + where;
    }
    return "unknown";
}

int cXtcScanner::libraryStatus() const {
    switch (last) {
        case eStatus::ok:
            return libraryOk;
        case eStatus::endOfFile:
            return libraryEndOfFile;
        case eStatus::badMagic:
            return libraryMagic;
        case eStatus::truncatedHeader:
            return libraryInt;
        // Covers the coordinate failures and also both atom count failures, badAtomCount and
        // atomCountChanged, although these are found before the coordinate block is read.
        default:
            return libraryCoordinates;
    }
}
