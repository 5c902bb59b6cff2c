// Compressed XTC coordinates: bit strings written by hand from the layout (a packed triple, a run of small
// differences with its swap, a size change, integers too wide to pack), every damaged header and data the decoder
// must refuse without reading past them, and every coordinate of the two real files against MDAnalysis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "sharedData.h"
#include "tempDirectory.h"
#include "testFiles.h"
#include "xtcCoordinates.h"
#include "xtcScanner.h"

namespace {

// Bits written most significant first, packed into bytes (the last one padded with zeros).
class BitWriter {
public:
    void put(std::uint64_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            if (count % 8 == 0) bytes.push_back('\0');
            if ((value >> b) & 1u) bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (count % 8)));
            ++count;
        }
    }
    // A number sent as bytes, least significant first, the last one holding the remaining bits.
    void putWide(std::uint64_t value, int bits) {
        for (; bits > 0; bits -= 8, value >>= 8) put(value & 0xff, bits < 8 ? bits : 8);
    }
    std::string bytes;
    int count = 0;
};

struct Decoded {
    eXtcDecodeStatus status = eXtcDecodeStatus::ok;
    std::vector<float> xyz;
    std::int64_t consumed = 0;
};

// Decodes data given as the block's bytes (the padding is appended here), followed by one more byte that must
// not be read.
Decoded decode(std::int32_t atoms, sXtcCompressedHeader header, std::string data) {
    header.bytes = static_cast<std::int32_t>(data.size());
    data.append((4 - data.size() % 4) % 4, '\0');
    std::istringstream in(data + "!");
    Decoded d;
    d.status = decodeXtcCoordinates(in, atoms, header, d.xyz, d.consumed);
    return d;
}

sXtcCompressedHeader header(std::int32_t lower, std::int32_t upper, std::int32_t smallIndex = 9) {
    sXtcCompressedHeader h;
    h.precision = 1000.0f;
    for (int k = 0; k < 3; ++k) {
        h.minInt[k] = lower;
        h.maxInt[k] = upper;
    }
    h.smallIndex = smallIndex;
    return h;
}

}  // namespace

TEST(XtcCoordinates, HandWrittenBitStrings) {
    // Bounds of one value: a packed atom is one bit (0). Ten atoms; the first packed atom opens a run (flag 1, run
    // field 4: one small atom, size kept), whose differences at size index 9 are below 8 and centred on 4:
    // (5, 4, 3) -> (+1, 0, -1), packed as (5 * 8 + 4) * 8 + 3 = 355 in 9 bits. The small atom comes first (it was
    // stored swapped with the packed one). The third packed atom ends the run (run field 1), the rest are "00".
    BitWriter w;
    w.put(0, 1);
    w.put(1, 1);
    w.put(4, 5);
    w.putWide(355, 9);
    w.put(0, 1);
    w.put(1, 1);
    w.put(1, 5);
    for (int atom = 3; atom < 10; ++atom) w.put(0, 2);
    Decoded const d = decode(10, header(0, 0), w.bytes);
    ASSERT_EQ(d.status, eXtcDecodeStatus::ok);
    ASSERT_EQ(d.xyz.size(), 30u);
    EXPECT_FLOAT_EQ(d.xyz[0], 0.001f);
    EXPECT_FLOAT_EQ(d.xyz[1], 0.0f);
    EXPECT_FLOAT_EQ(d.xyz[2], -0.001f);
    for (std::size_t i = 3; i < 30; ++i) EXPECT_EQ(d.xyz[i], 0.0f) << i;
    EXPECT_EQ(d.consumed, 8);  // 37 bits, padded to 8 bytes; the byte after the block is not read

    // A size change: run field 5 is one small atom and the size one step up (index 10, sizes 10, centre 5), so
    // the next run, kept by a flag bit 0, packs its differences (7, 5, 5) -> (+2, 0, 0) in 10 bits:
    // (7 * 10 + 5) * 10 + 5 = 755, and its small atom again comes before its packed atom.
    BitWriter v;
    v.put(0, 1);
    v.put(1, 1);
    v.put(5, 5);
    v.putWide(355, 9);  // (+1, 0, -1) at index 9
    v.put(0, 1);
    v.put(0, 1);         // the run of one small atom holds
    v.putWide(755, 10);  // (+2, 0, 0) from the packed atom at index 10
    for (int atom = 4; atom < 10; ++atom) {
        v.put(0, 1);
        v.put(1, 1);
        v.put(1, 5);
    }
    Decoded const e = decode(10, header(100, 100), v.bytes);
    ASSERT_EQ(e.status, eXtcDecodeStatus::ok);
    std::vector<float> const expected = {0.101f, 0.1f, 0.099f, 0.1f, 0.1f, 0.1f, 0.102f, 0.1f, 0.1f,
                                         0.1f,   0.1f, 0.1f,   0.1f, 0.1f, 0.1f, 0.1f,   0.1f, 0.1f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(e.xyz[i], expected[i]) << i;

    // A range wider than 2^24 is sent integer by integer: 25 bits for x (0 to 2^24), one bit each for y and z.
    sXtcCompressedHeader wide = header(0, 0);
    wide.maxInt[0] = 1 << 24;
    BitWriter u;
    u.put(1 << 24, 25);
    u.put(0, 3);
    for (int atom = 1; atom < 10; ++atom) u.put(12344, 28);  // x 1543, y and z 0, flag 0
    Decoded const f = decode(10, wide, u.bytes);
    ASSERT_EQ(f.status, eXtcDecodeStatus::ok);
    EXPECT_FLOAT_EQ(f.xyz[0], 16777.216f);
    EXPECT_FLOAT_EQ(f.xyz[3], 1.543f);
}

TEST(XtcCoordinates, DamageIsRefusedWithinTheData) {
    std::string const zeros(5, '\0');  // 40 bits: twenty atoms of bounds of one value
    struct Case {
        char const* what;
        std::int32_t atoms;
        sXtcCompressedHeader header;
        std::string data;
        eXtcDecodeStatus status;
    };
    sXtcCompressedHeader nanPrecision = header(0, 0);
    nanPrecision.precision = std::numeric_limits<float>::quiet_NaN();
    sXtcCompressedHeader zeroPrecision = header(0, 0);
    zeroPrecision.precision = 0.0f;
    sXtcCompressedHeader reversed = header(5, 4);
    // The last atom opens a run of one small atom: there is no atom left for it.
    BitWriter pastTheEnd;
    for (int atom = 0; atom < 9; ++atom) pastTheEnd.put(0, 2);
    pastTheEnd.put(0, 1);
    pastTheEnd.put(1, 1);
    pastTheEnd.put(4, 5);
    pastTheEnd.putWide(0, 9);
    // Run field 0: no small atom and the size one step down, below the first size of the table.
    BitWriter belowTable;
    belowTable.put(0, 1);
    belowTable.put(1, 1);
    belowTable.put(0, 5);
    belowTable.put(0, 20);
    Case const cases[] = {
        {"precision not a number", 20, nanPrecision, zeros, eXtcDecodeStatus::badHeader},
        {"precision 0", 20, zeroPrecision, zeros, eXtcDecodeStatus::badHeader},
        {"bounds reversed", 20, reversed, zeros, eXtcDecodeStatus::badHeader},
        {"size index 8", 20, header(0, 0, 8), zeros, eXtcDecodeStatus::badHeader},
        {"size index 73", 20, header(0, 0, 73), zeros, eXtcDecodeStatus::badHeader},
        {"data too short for the atoms", 21, header(0, 0), zeros, eXtcDecodeStatus::badData},
        // A header claiming two billion atoms reads the five bytes and stops: no allocation for the count.
        {"two billion atoms", std::numeric_limits<std::int32_t>::max(), header(0, 0), zeros, eXtcDecodeStatus::badData},
        {"a run past the last atom", 10, header(0, 0), pastTheEnd.bytes, eXtcDecodeStatus::badData},
        {"size index below the table", 10, header(0, 0), belowTable.bytes, eXtcDecodeStatus::badData},
    };
    for (Case const& c : cases) {
        Decoded const d = decode(c.atoms, c.header, c.data);
        EXPECT_EQ(d.status, c.status) << c.what;
        // Never past the block: its data and padding at most.
        EXPECT_LE(d.consumed, static_cast<std::int64_t>((c.data.size() + 3) / 4 * 4)) << c.what;
        EXPECT_LE(d.xyz.size(), 3u * 20u) << c.what;
    }

    // A stream that ends inside the data or its padding, and a byte count far beyond the stream.
    for (std::size_t cut = 0; cut < 8; ++cut) {
        sXtcCompressedHeader h = header(0, 0);
        h.bytes = 5;
        std::istringstream in(std::string(8, '\0').substr(0, cut));
        std::vector<float> xyz;
        std::int64_t consumed = 0;
        EXPECT_EQ(decodeXtcCoordinates(in, 20, h, xyz, consumed), eXtcDecodeStatus::truncated) << cut;
        EXPECT_EQ(consumed, static_cast<std::int64_t>(cut));
    }
    sXtcCompressedHeader huge = header(0, 0);
    huge.bytes = std::numeric_limits<std::int32_t>::max();
    std::istringstream in(zeros);
    std::vector<float> xyz;
    std::int64_t consumed = 0;
    EXPECT_EQ(decodeXtcCoordinates(in, 20, huge, xyz, consumed), eXtcDecodeStatus::truncated);
    EXPECT_EQ(consumed, 5);
}

namespace {

// Every frame of each file as MDAnalysis reads it, into the output file after it: "frame <step> <precision>
// <atoms>", then x y z per atom (nm). One interpreter for both files: importing MDAnalysis takes seconds.
char const* const kMdanalysisScript =
    "import sys, warnings\n"
    "warnings.simplefilter('ignore')\n"
    "from MDAnalysis.lib.formats.libmdaxdr import XTCFile\n"
    "for path, output in zip(sys.argv[1::2], sys.argv[2::2]):\n"
    "    with XTCFile(path) as f, open(output, 'w') as out:\n"
    "        for frame in f:\n"
    "            out.write('frame %d %r %d\\n' % (frame.step, float(frame.prec), len(frame.x)))\n"
    "            out.writelines('%.9g %.9g %.9g\\n' % (x, y, z) for x, y, z in frame.x)\n";

bool mdanalysisAvailable() {
    // Found without importing it (which takes seconds).
    return std::system(
               "/usr/bin/python3 -c \"import importlib.util as u, sys; "
               "sys.exit(u.find_spec('MDAnalysis') is None)\" >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(XtcCoordinates, EveryCoordinateOfTheRealFilesAsMDAnalysisReadsIt) {
    if (!mdanalysisAvailable())
        GTEST_SKIP() << "MDAnalysis (Debian package python3-mdanalysis, for /usr/bin/python3) is not installed";
    TempDirectory temp;
    std::string const script = writeFile(temp.path() + "/read_xtc.py", kMdanalysisScript);
    char const* const names[] = {"cobrotoxin.xtc", "xtc_test_only_10_frame_10_atoms.xtc"};
    std::string command = "/usr/bin/python3 " + script;
    for (char const* name : names) command += " '" + fixturePath(name) + "' " + temp.path() + "/" + name + ".txt";
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    for (char const* name : names) {
        std::istringstream reference(readFile(temp.path() + "/" + name + ".txt"));
        std::ifstream file(fixturePath(name), std::ios::binary);
        cXtcScanner scanner(file);
        sXtcFrame frame;
        int frames = 0;
        while (scanner.next(frame) == cXtcScanner::eStatus::ok) {
            std::string word;
            int step = 0;
            int atoms = 0;
            float precision = 0.0f;
            ASSERT_TRUE(reference >> word >> step >> precision >> atoms) << name << " frame " << frames;
            EXPECT_EQ(step, frame.step);
            ASSERT_EQ(atoms, frame.atoms);
            // To the file's precision: the same integers give the same coordinates up to single-precision
            // rounding; one integer apart is a whole step of 1 / precision.
            float const tolerance = precision > 0.0f ? 0.5f / precision : 1e-6f;
            int far = 0;
            for (std::size_t i = 0; i < frame.coordinates.size(); ++i) {
                double value = 0.0;
                ASSERT_TRUE(reference >> value);
                if (!(std::fabs(frame.coordinates[i] - value) <= tolerance) && far++ < 5)
                    ADD_FAILURE() << name << " frame " << frames << " atom " << i / 3 << " component " << i % 3 << ": "
                                  << frame.coordinates[i] << " against " << value;
            }
            EXPECT_EQ(far, 0) << name << " frame " << frames;
            ++frames;
        }
        EXPECT_EQ(scanner.status(), cXtcScanner::eStatus::endOfFile) << scanner.describe();
        std::string rest;
        EXPECT_FALSE(reference >> rest) << name << ": MDAnalysis read more frames";
        EXPECT_EQ(frames, std::string(name) == "cobrotoxin.xtc" ? 3 : 10);
    }
}
