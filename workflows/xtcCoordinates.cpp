// XTC compressed coordinates: a bit stream read most significant bit first, straight from the input (no copy of
// the data is held), mixed-radix triples, and the small-difference runs with their size table.
#include "xtcCoordinates.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes of the small differences: three numbers below magicInts[i] fit in i bits. Index 9 is the first usable one.
constexpr std::int32_t magicInts[] = {
    0,       0,       0,       0,       0,        0,        0,       0,       0,       8,       10,
    12,      16,      20,      25,      32,       40,       50,      64,      80,      101,     128,
    161,     203,     256,     322,     406,      512,      645,     812,     1024,    1290,    1625,
    2048,    2580,    3250,    4096,    5060,     6501,     8192,    10321,   13003,   16384,   20642,
    26007,   32768,   41285,   52015,   65536,    82570,    104031,  131072,  165140,  208063,  262144,
    330280,  416127,  524287,  660561,  832255,   1048576,  1321122, 1664510, 2097152, 2642245, 3329021,
    4194304, 5284491, 6658042, 8388607, 10568983, 13316085, 16777216};
constexpr int kFirstIndex = 9;
constexpr int kLastIndex = static_cast<int>(sizeof(magicInts) / sizeof(magicInts[0])) - 1;
static_assert(kLastIndex == 72, "the size table ends at 2^24");

// Ranges above this are packed integer by integer rather than as one triple.
constexpr std::int64_t kLargestPackedRange = 0xffffff;

__extension__ typedef unsigned __int128 tWide;

// Bits needed to write n (n >= 1): the position of its highest set bit, plus one.
int bitLength(tWide n) {
    int bits = 0;
    while (n != 0) {
        ++bits;
        n >>= 1;
    }
    return bits;
}

// The block's data as bits, most significant first, read byte by byte from the stream and never past the byte
// count.
class cBitStream {
public:
    cBitStream(std::istream& in, std::int64_t bytes, std::int64_t& consumed)
        : in(in), left(bytes), consumed(consumed) {}

    // The next n bits (n <= 32) as an unsigned number; false when the data or the stream end first.
    bool read(int n, std::uint32_t& value) {
        while (buffered < n) {
            if (left == 0) return false;
            int const byte = in.get();
            if (byte == std::char_traits<char>::eof()) {
                streamEnded = true;
                return false;
            }
            --left;
            ++consumed;
            buffer = (buffer << 8) | static_cast<std::uint64_t>(byte);
            buffered += 8;
        }
        buffered -= n;
        value = static_cast<std::uint32_t>((buffer >> buffered) & ((std::uint64_t{1} << n) - 1));
        buffer &= (std::uint64_t{1} << buffered) - 1;
        return true;
    }

    // A number of `bits` bits sent as bytes, least significant first, the last one holding the remaining bits.
    bool readWide(int bits, tWide& value) {
        value = 0;
        for (int shift = 0; bits > 0; shift += 8) {
            int const n = std::min(bits, 8);
            std::uint32_t byte = 0;
            if (!read(n, byte)) return false;
            value |= static_cast<tWide>(byte) << shift;
            bits -= n;
        }
        return true;
    }

    bool ended() const { return streamEnded; }
    std::int64_t unread() const { return left; }

private:
    std::istream& in;
    std::int64_t left;
    std::int64_t& consumed;
    std::uint64_t buffer = 0;
    int buffered = 0;
    bool streamEnded = false;
};

// Three integers packed as one mixed-radix number n = (a * size1 + b) * size2 + c of `bits` bits.
bool readTriple(cBitStream& bits, int bitCount, std::int64_t const sizes[3], std::int64_t out[3]) {
    tWide n = 0;
    if (!bits.readWide(bitCount, n)) return false;
    for (int i = 2; i > 0; --i) {
        tWide const size = static_cast<tWide>(sizes[i]);
        out[i] = static_cast<std::int64_t>(n % size);
        n /= size;
    }
    // Only the first number has no range of its own: a damaged stream can make it wide.
    out[0] = static_cast<std::int64_t>(std::min<tWide>(n, tWide{1} << 40));
    return true;
}

bool skip(std::istream& in, std::int64_t bytes, std::int64_t& consumed) {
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

}  // namespace

eXtcDecodeStatus decodeXtcCoordinates(std::istream& in, std::int32_t atoms, sXtcCompressedHeader const& header,
                                      std::vector<float>& xyz, std::int64_t& consumed) {
    xyz.clear();
    std::int64_t const padding = (4 - header.bytes % 4) % 4;
    bool headerOk = std::isfinite(header.precision) && header.precision > 0.0f && header.bytes >= 0 &&
                    header.smallIndex >= kFirstIndex && header.smallIndex <= kLastIndex && atoms > 0;
    std::int64_t sizes[3] = {1, 1, 1};
    bool large = false;
    for (int k = 0; k < 3; ++k) {
        sizes[k] = static_cast<std::int64_t>(header.maxInt[k]) - header.minInt[k] + 1;
        // At least one value; at most 2^32, which the 32 bits an integer is sent in hold.
        if (sizes[k] < 1) headerOk = false;
        if (sizes[k] > kLargestPackedRange) large = true;
    }
    if (!headerOk)
        return skip(in, header.bytes + padding, consumed) ? eXtcDecodeStatus::badHeader : eXtcDecodeStatus::truncated;

    int bitSizes[3] = {0, 0, 0};
    int tripleBits = 0;
    if (large) {
        for (int k = 0; k < 3; ++k) bitSizes[k] = std::min(bitLength(static_cast<tWide>(sizes[k])), 32);
    } else {
        tripleBits =
            bitLength(static_cast<tWide>(sizes[0]) * static_cast<tWide>(sizes[1]) * static_cast<tWide>(sizes[2]));
    }

    int smallIndex = header.smallIndex;
    std::int64_t smaller = magicInts[std::max(kFirstIndex, smallIndex - 1)] / 2;
    std::int64_t smallNum = magicInts[smallIndex] / 2;
    std::int64_t smallSizes[3] = {magicInts[smallIndex], magicInts[smallIndex], magicInts[smallIndex]};
    float const scale = 1.0f / header.precision;
    // Grows with the atoms decoded; the header's count alone reserves a bounded amount.
    xyz.reserve(3 * static_cast<std::size_t>(std::min<std::int32_t>(atoms, 1 << 16)));
    auto put = [&](std::int64_t const c[3]) {
        for (int k = 0; k < 3; ++k) xyz.push_back(static_cast<float>(c[k]) * scale);
    };

    cBitStream bits(in, header.bytes, consumed);
    auto failed = [&] { return bits.ended() ? eXtcDecodeStatus::truncated : eXtcDecodeStatus::badData; };
    std::int32_t done = 0;
    // Atoms in the current run of small differences, times three; a packed atom whose flag bit is 0 keeps it.
    int run = 0;
    while (done < atoms) {
        std::int64_t previous[3];
        if (large) {
            for (int k = 0; k < 3; ++k) {
                std::uint32_t value = 0;
                if (!bits.read(bitSizes[k], value)) return failed();
                previous[k] = value;
            }
        } else if (!readTriple(bits, tripleBits, sizes, previous)) {
            return failed();
        }
        for (int k = 0; k < 3; ++k) previous[k] += header.minInt[k];
        ++done;

        std::uint32_t flag = 0;
        if (!bits.read(1, flag)) return failed();
        int sizeStep = 0;
        if (flag == 1) {
            std::uint32_t value = 0;
            if (!bits.read(5, value)) return failed();
            run = static_cast<int>(value);
            sizeStep = run % 3;
            run -= sizeStep;
            --sizeStep;
        }
        if (run > 0) {
            if (run / 3 > atoms - done) return eXtcDecodeStatus::badData;
            for (int k = 0; k < run; k += 3) {
                std::int64_t current[3];
                if (!readTriple(bits, smallIndex, smallSizes, current)) return failed();
                for (int c = 0; c < 3; ++c) current[c] += previous[c] - smallNum;
                ++done;
                if (k == 0) {
                    // The first atom of a run was stored in place of the packed atom before it.
                    std::swap_ranges(current, current + 3, previous);
                    put(previous);
                } else {
                    std::copy(current, current + 3, previous);
                }
                put(current);
            }
        } else {
            put(previous);
        }

        smallIndex += sizeStep;
        if (smallIndex < kFirstIndex || smallIndex > kLastIndex) return eXtcDecodeStatus::badData;
        if (sizeStep < 0) {
            smallNum = smaller;
            smaller = smallIndex > kFirstIndex ? magicInts[smallIndex - 1] / 2 : 0;
        } else if (sizeStep > 0) {
            smaller = smallNum;
            smallNum = magicInts[smallIndex] / 2;
        }
        std::fill(smallSizes, smallSizes + 3, magicInts[smallIndex]);
    }
    return skip(in, bits.unread() + padding, consumed) ? eXtcDecodeStatus::ok : eXtcDecodeStatus::truncated;
}
