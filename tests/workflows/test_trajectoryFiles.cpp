// Readers of outside trajectory files: displacement lines and frame weights from text in memory (every kind of bad
// line, with its line number), and XTC frame headers of the real files and of every damaged or cut copy of one,
// against the frame layout written out in this file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "displacementFile.h"
#include "sharedData.h"
#include "xtcScanner.h"

namespace {

std::vector<cPDBAtom> twoAtoms() {
    std::vector<cPDBAtom> atoms(2);
    atoms[0].position = cVector3(1.0, 2.0, 3.0);
    atoms[1].position = cVector3(-1.0, 0.5, 10.0);
    return atoms;
}

std::string wholeFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// XDR words (big-endian) of XTC frames, written from the layout, for files the tests damage at will.
void putWord(std::string& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((word >> shift) & 0xff));
}
void putInt(std::string& out, std::int32_t value) {
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    putWord(out, word);
}
void putFloat(std::string& out, float value) {
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    putWord(out, word);
}

// One frame of `atoms` atoms: plain coordinates (atom i at (i, 2i, 3i) + step/10) up to nine atoms, else a
// compressed block of `bytes` bytes (not valid compressed data: the scanner never decodes it).
std::string xtcFrame(std::int32_t atoms, std::int32_t step, float time, std::int32_t bytes = 5) {
    std::string out;
    putInt(out, 1995);
    putInt(out, atoms);
    putInt(out, step);
    putFloat(out, time);
    for (int i = 0; i < 9; ++i) putFloat(out, i % 4 == 0 ? 4.5f : 0.0f);
    putInt(out, atoms);
    if (atoms <= 9) {
        for (int i = 0; i < atoms; ++i)
            for (int c = 1; c <= 3; ++c) putFloat(out, static_cast<float>(c * i) + static_cast<float>(step) / 10.0f);
    } else {
        putFloat(out, 1000.0f);
        for (int k = 0; k < 7; ++k) putInt(out, k);
        putInt(out, bytes);
        out.append(static_cast<std::size_t>(bytes + 3) / 4 * 4, '\x5a');
    }
    return out;
}

struct Scan {
    int frames = 0;
    cXtcScanner::eStatus status = cXtcScanner::eStatus::ok;
    std::vector<sXtcFrame> headers;
    std::int64_t offset = 0;
};

Scan scan(std::string const& bytes) {
    std::istringstream in(bytes);
    cXtcScanner scanner(in);
    Scan s;
    sXtcFrame frame;
    while (scanner.next(frame) == cXtcScanner::eStatus::ok) s.headers.push_back(frame);
    s.frames = scanner.frames();
    s.status = scanner.status();
    s.offset = scanner.offset();
    // The scanner stays where it stopped.
    EXPECT_EQ(scanner.next(frame), s.status);
    return s;
}

}  // namespace

TEST(DisplacementFile, EveryLineIsAFrameOrIsReportedWithItsNumber) {
    std::vector<cPDBAtom> const atoms = twoAtoms();
    std::string const text =
        "0.1 0.2 0.3 -1 -2 -3\n"           // 1: a frame
        "\n"                               // 2: empty
        "  \t \n"                          // 3: blanks only
        "1 2 3 4 5\n"                      // 4: short, fails at atom 1
        "1 2 x 4 5 6\n"                    // 5: not a number at atom 0
        "1 2 3 4 5 nan\n"                  // 6: not finite
        "1 2 3 4 5 6 7\n"                  // 7: too many numbers
        "+1e-1\t2.5E0  -0 4 5 6\r\n"       // 8: a frame (exponents, '+', tabs, CRLF)
        "1,5 2 3 4 5 6\n"                  // 9: a comma is no decimal point
        + std::string(200000, '7') + "\n"  // 10: longer than any line of two atoms
        + "0 0 0 0 0 0";                   // 11: a frame without a line end
    std::istringstream in(text);
    sDisplacementFrames const read = readDisplacementFrames(in, atoms, 100);
    ASSERT_EQ(read.frames.size(), 3u);
    EXPECT_EQ(read.frames[0][0].x, 1.0 + 0.1);
    EXPECT_EQ(read.frames[0][1].z, 10.0 - 3.0);
    EXPECT_EQ(read.frames[1][0].x, 1.0 + 0.1);
    EXPECT_EQ(read.frames[1][0].y, 2.0 + 2.5);
    EXPECT_EQ(read.frames[1][1].z, 10.0 + 6.0);
    EXPECT_EQ(read.frames[2][1].y, 0.5);
    EXPECT_FALSE(read.limitReached);

    struct Expected {
        int line, atom;
        char const* reason;
    };
    Expected const expected[] = {{2, 0, "empty line"},
                                 {3, 0, "empty line"},
                                 {4, 1, "5 numbers for 6 coordinates"},
                                 {5, 0, "not a finite number: \"x\""},
                                 {6, 1, "not a finite number: \"nan\""},
                                 {7, -1, "more than 6 numbers"},
                                 {9, 0, "not a finite number: \"1,5\""}};
    ASSERT_EQ(read.rejectedLines, 8);
    ASSERT_EQ(read.problems.size(), 8u);
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(read.problems[k].line, expected[k].line) << k;
        EXPECT_EQ(read.problems[k].atom, expected[k].atom) << k;
        EXPECT_EQ(read.problems[k].reason, expected[k].reason) << k;
    }
    EXPECT_EQ(read.problems[7].line, 10);
    EXPECT_EQ(read.problems[7].reason.find("line longer than"), 0u);
}

TEST(DisplacementFile, FrameLimitAndReportLimit) {
    std::vector<cPDBAtom> const atoms = twoAtoms();
    std::string text;
    for (int k = 0; k < 30; ++k) text += "bad\n";
    for (int k = 0; k < 5; ++k) text += "0 0 0 0 0 0\n";
    std::istringstream in(text);
    sDisplacementFrames const read = readDisplacementFrames(in, atoms, 3);
    EXPECT_EQ(read.frames.size(), 3u);
    EXPECT_TRUE(read.limitReached);
    EXPECT_EQ(read.rejectedLines, 30);
    EXPECT_EQ(read.problems.size(), 10u);  // the first ten are kept for the log
    // Exactly as many frames as the limit: nothing was left out.
    std::istringstream exact("0 0 0 0 0 0\n0 0 0 0 0 0\n");
    EXPECT_FALSE(readDisplacementFrames(exact, atoms, 2).limitReached);
}

TEST(FrameWeights, NumbersInAnyLayoutUpToOnePerFrame) {
    struct Case {
        char const* text;
        size_t frames;
        std::vector<double> weights;
        bool tooMany;
        int stopLine;
    };
    Case const cases[] = {
        {"0.1 0.2\n0.3\n\n 0.4 \n", 4, {0.1, 0.2, 0.3, 0.4}, false, 0},
        {"1 2 3 4", 3, {1, 2, 3}, true, 0},  // a fourth number for three frames
        {"1\n2\nabc 4\n", 5, {1, 2}, false, 3},
        {"1 inf", 5, {1}, false, 1},
        {"", 2, {}, false, 0},
    };
    for (Case const& c : cases) {
        std::istringstream in(c.text);
        sFrameWeights const w = readFrameWeights(in, c.frames);
        EXPECT_EQ(w.weights, c.weights) << c.text;
        EXPECT_EQ(w.tooMany, c.tooMany) << c.text;
        EXPECT_EQ(w.stop.line, c.stopLine) << c.text;
    }
    // A number of a thousand digits is no weight, and is not kept whole.
    std::istringstream longNumber("2 " + std::string(1000, '1'));
    sFrameWeights const w = readFrameWeights(longNumber, 5);
    EXPECT_EQ(w.weights, std::vector<double>{2});
    EXPECT_EQ(w.stop.line, 1);
    EXPECT_LT(w.stop.reason.size(), 100u);
}

TEST(XtcScanner, RealFiles) {
    std::string const cobrotoxin = sharedStructure("cobrotoxin.xtc");
    std::string const small = fixturePath("xtc_test_only_10_frame_10_atoms.xtc");
    if (cobrotoxin.empty()) GTEST_SKIP() << missingShared("cobrotoxin.xtc");
    Scan const a = scan(wholeFile(cobrotoxin));
    EXPECT_EQ(a.status, cXtcScanner::eStatus::endOfFile);
    ASSERT_EQ(a.frames, 3);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(a.headers[static_cast<size_t>(f)].atoms, 19385);
        EXPECT_EQ(a.headers[static_cast<size_t>(f)].step, 25000 * f);
        EXPECT_FALSE(a.headers[static_cast<size_t>(f)].hasCoordinates);
    }
    Scan const b = scan(wholeFile(small));
    EXPECT_EQ(b.status, cXtcScanner::eStatus::endOfFile);
    ASSERT_EQ(b.frames, 10);
    for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(b.headers[static_cast<size_t>(f)].atoms, 10);
        EXPECT_EQ(b.headers[static_cast<size_t>(f)].step, f);
        EXPECT_FLOAT_EQ(b.headers[static_cast<size_t>(f)].time, 0.5f * static_cast<float>(f));
    }
}

TEST(XtcScanner, EveryCutOfAFileEndsCleanly) {
    // Frames of 3 atoms (plain), then of 20 atoms are not allowed to mix: one file of each.
    std::string plain;
    for (int f = 0; f < 3; ++f) plain += xtcFrame(3, 10000000 * f, 2.0f * static_cast<float>(f));
    std::string compressed;
    for (int f = 0; f < 3; ++f) compressed += xtcFrame(20, f, 0.0f, 9 + f);
    for (std::string const* file : {&plain, &compressed}) {
        Scan const whole = scan(*file);
        ASSERT_EQ(whole.frames, 3);
        std::size_t const frameBytes0 = xtcFrame(file == &plain ? 3 : 20, 0, 0.0f, 9).size();
        for (std::size_t cut = 0; cut < file->size(); ++cut) {
            Scan const s = scan(file->substr(0, cut));
            EXPECT_LE(s.offset, static_cast<std::int64_t>(cut));
            if (cut == 0 || (file == &plain && cut % frameBytes0 == 0)) {
                EXPECT_EQ(s.status, cXtcScanner::eStatus::endOfFile) << cut;
            } else if (s.status != cXtcScanner::eStatus::endOfFile) {
                EXPECT_TRUE(s.status == cXtcScanner::eStatus::truncatedHeader ||
                            s.status == cXtcScanner::eStatus::truncatedCoordinates)
                    << cut;
            }
        }
    }
    // The plain coordinates of the last atom are read.
    Scan const s = scan(plain);
    ASSERT_TRUE(s.headers[1].hasCoordinates);
    EXPECT_FLOAT_EQ(s.headers[1].lastAtom[0], 2.0f + 1e6f);
    EXPECT_FLOAT_EQ(s.headers[1].lastAtom[2], 6.0f + 1e6f);
    EXPECT_FLOAT_EQ(s.headers[2].time, 4.0f);
}

TEST(XtcScanner, DamagedHeadersAreNamed) {
    std::string const good = xtcFrame(20, 0, 0.0f);
    struct Case {
        std::string bytes;
        cXtcScanner::eStatus status;
        int frames;
        char const* words;
    };
    std::string badMagic = good;
    badMagic[3] = 'x';
    std::string noAtoms = xtcFrame(0, 0, 0.0f);
    std::string otherCount = good + xtcFrame(21, 1, 0.0f);
    std::string blockCount = good;
    blockCount[4 * 13 + 3] = 19;  // the coordinate block's own atom count
    std::string negativeBytes = good.substr(0, 4 * 22);
    putInt(negativeBytes, -8);
    std::string hugeBytes = good.substr(0, 4 * 22);
    putInt(hugeBytes, std::numeric_limits<std::int32_t>::max());
    hugeBytes += "short";
    Case const cases[] = {
        {"", cXtcScanner::eStatus::endOfFile, 0, "end of file"},
        {"abc", cXtcScanner::eStatus::truncatedHeader, 0, "file ends inside the header of frame 1"},
        {badMagic, cXtcScanner::eStatus::badMagic, 0, "magic number"},
        {noAtoms, cXtcScanner::eStatus::badAtomCount, 0, "atom count 0 in frame 1"},
        {otherCount, cXtcScanner::eStatus::atomCountChanged, 1, "atom count 21 instead of 20 in frame 2"},
        {blockCount, cXtcScanner::eStatus::badCoordinateBlock, 0, "coordinate block of 19 atoms"},
        {negativeBytes, cXtcScanner::eStatus::badByteCount, 0, "coordinate byte count -8"},
        {hugeBytes, cXtcScanner::eStatus::truncatedCoordinates, 0, "file ends inside the coordinates of frame 1"},
    };
    for (Case const& c : cases) {
        std::istringstream in(c.bytes);
        cXtcScanner scanner(in);
        sXtcFrame frame;
        while (scanner.next(frame) == cXtcScanner::eStatus::ok) {
        }
        EXPECT_EQ(scanner.status(), c.status) << c.words;
        EXPECT_EQ(scanner.frames(), c.frames) << c.words;
        EXPECT_NE(scanner.describe().find(c.words), std::string::npos) << scanner.describe();
    }
}
