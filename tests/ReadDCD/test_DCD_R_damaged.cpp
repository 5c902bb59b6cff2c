// Tests of the DCD reader on damaged files: cut short anywhere, absurd counts, free-atom numbers out of range,
// the other byte order, files that cannot be opened or that shrink while read. Each ends in clear log lines,
// delivers only complete frames and never asks for memory the file cannot account for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "allocationWatch.h"
#include "dcdTestFile.h"

using namespace dcdtest;

namespace {

// No request of the reader on these small files comes near this.
constexpr std::size_t allocationLimit = std::size_t(1) << 20;

// Reads as the trajectory step does, noting the largest heap request meanwhile.
Reading watchedRead(std::string const& bytes, std::size_t& largest) {
    TempFile file(bytes);
    allocationWatch::reset();
    Reading r = readAll(file.path);
    largest = allocationWatch::largest();
    return r;
}

// Four atoms, atom 3 fixed, a unit cell per frame, three frames: every kind of record is present.
DcdContent fullContent() {
    DcdContent content;
    content.icntrl[0] = 3;
    content.icntrl[8] = 1;
    content.icntrl[10] = 1;
    content.titleLines = {"* DAMAGED COPIES"};
    content.natom = 4;
    content.freeAtoms = {1, 2, 4};
    content.frames = {makeFrame(0, 4), makeFrame(1, 3), makeFrame(2, 3)};
    for (int k = 0; k < 3; ++k) content.frames[k].cell = {30.0 + k, 90, 30, 90, 30, 90};
    return content;
}

// The full coordinates of frame k of fullContent, worked out from the layout: free atoms 1, 2, 4 move.
std::vector<float> expectedX(DcdContent const& content, int k) {
    std::vector<float> x = content.frames[0].x;
    if (k > 0)
        for (int i = 0; i < 3; ++i) x[content.freeAtoms[i] - 1] = content.frames[k].x[i];
    return x;
}

std::size_t icntrlSlot(Image const& image, int slot) {
    return image.record("header").lead + 8 + 4 * static_cast<std::size_t>(slot);
}

}  // namespace

TEST(DcdDamaged, FileCutShortKeepsItsCompleteFrames) {
    const DcdContent content = fullContent();
    const Image image = write(content);
    auto end = [&](char const* name) { return image.record(name).trail + 4; };
    const std::size_t frame1End = end("z1");
    struct Case {
        char const* what;
        std::size_t cut;
        char const* brokenRecord;  // null when the header is whole
        int complete;
        std::size_t trailing;
    };
    const std::vector<Case> cases = {
        {"nothing", 0, "header", 0, 0},
        {"inside the first marker", 3, "header", 0, 0},
        {"inside ICNTRL", 50, "header", 0, 0},
        {"after NTITLE", image.record("title").lead + 8, "title", 0, 0},
        {"inside the title's trailing marker", image.record("title").trail + 2, "title", 0, 0},
        {"inside NATOM", image.record("natom").lead + 5, "atom count", 0, 0},
        {"inside the free atoms", image.record("free").lead + 9, "free atoms", 0, 0},
        {"right after the header", end("free"), nullptr, 0, 0},
        {"inside the first unit cell", end("free") + 20, nullptr, 0, 20},
        {"inside x of the first frame", image.record("x0").lead + 10, nullptr, 0,
         image.record("x0").lead + 10 - end("free")},
        {"right after the second frame", frame1End, nullptr, 2, 0},
        {"inside y of the third frame", image.record("y2").lead + 10, nullptr, 2,
         image.record("y2").lead + 10 - frame1End},
        {"one byte short", image.bytes.size() - 1, nullptr, 2, image.bytes.size() - 1 - frame1End},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t largest = 0;
        const Reading r = watchedRead(image.bytes.substr(0, c.cut), largest);
        EXPECT_LT(largest, allocationLimit);
        if (c.brokenRecord) {
            EXPECT_FALSE(r.headerOk);
            EXPECT_EQ(item(r.log, "File ends inside record"), c.brokenRecord);
            EXPECT_EQ(item(r.log, "File size"), std::to_string(c.cut) + " bytes");
            EXPECT_NE(item(r.log, "Error reading DCD file"), "<absent>");
            EXPECT_EQ(item(r.log, "HDR"), "<absent>");
            EXPECT_EQ(r.natom, 0);
            EXPECT_EQ(r.nfile, 0);
            EXPECT_TRUE(r.x.empty());
            continue;
        }
        ASSERT_TRUE(r.headerOk);
        EXPECT_EQ(r.nfile, 3);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(item(r.log, "FRAMES"), "3");
        EXPECT_EQ(item(r.log, "Complete frames in file"), std::to_string(c.complete));
        EXPECT_EQ(item(r.log, "Incomplete frame at end of file"),
                  c.trailing ? std::to_string(c.trailing) + " bytes" : std::string("<absent>"));
        EXPECT_EQ(item(r.log, "Frame not in DCD file"), std::to_string(c.complete + 1));
        ASSERT_EQ(r.x.size(), static_cast<std::size_t>(c.complete));
        for (int k = 0; k < c.complete; ++k) {
            EXPECT_EQ(r.x[k], expectedX(content, k)) << "frame " << k;
            EXPECT_EQ(r.cells[k][0], 30.0 + k);
        }
        EXPECT_EQ(itemCount(r.log, "Damaged record"), 0);
    }
}

TEST(DcdDamaged, AbsurdCountsAreRejectedWithoutHugeAllocations) {
    struct Case {
        char const* what;
        bool fixedAtoms;  // patch fullContent (FROZAT 1) instead of a plain file
        std::function<std::size_t(Image const&)> where;
        std::uint32_t value;
        char const* reason;  // log item naming the fault; null when the header is accepted
        std::string reasonValue;
        int complete;  // when accepted
    };
    auto ntitle = [](Image const& i) { return i.record("title").lead + 4; };
    auto natom = [](Image const& i) { return i.record("natom").lead + 4; };
    auto frozat = [](Image const& i) { return icntrlSlot(i, 8); };
    auto nfile = [](Image const& i) { return icntrlSlot(i, 0); };
    const std::uint32_t intMin = 0x80000000u;
    const std::vector<Case> cases = {
        {"NTITLE 2^30", false, ntitle, 1u << 30, "File ends inside record", "title", 0},
        {"NTITLE INT_MAX", false, ntitle, INT_MAX, "File ends inside record", "title", 0},
        {"NTITLE -1", false, ntitle, static_cast<std::uint32_t>(-1), "Bad number of title lines", "-1", 0},
        {"NTITLE INT_MIN", false, ntitle, intMin, "Bad number of title lines", std::to_string(INT_MIN), 0},
        {"NATOM 0", false, natom, 0, "Bad atom count", "0", 0},
        {"NATOM -5", false, natom, static_cast<std::uint32_t>(-5), "Bad atom count", "-5", 0},
        {"NATOM INT_MIN", false, natom, intMin, "Bad atom count", std::to_string(INT_MIN), 0},
        // A valid count that no frame of the file can hold: header accepted, no frame, nothing allocated for it.
        {"NATOM 2^31-1", false, natom, INT_MAX, nullptr, "", 0},
        {"NATOM 2^31-1 with a fixed atom", true, natom, INT_MAX, "File ends inside record", "free atoms", 0},
        {"FROZAT -1", true, frozat, static_cast<std::uint32_t>(-1), "Bad number of fixed atoms", "-1", 0},
        {"FROZAT > NATOM", true, frozat, 5, "Bad number of fixed atoms", "5", 0},
        {"FROZAT INT_MIN", true, frozat, intMin, "Bad number of fixed atoms", std::to_string(INT_MIN), 0},
        {"NFILE INT_MAX", false, nfile, INT_MAX, nullptr, "", 3},
        {"NFILE -4", false, nfile, static_cast<std::uint32_t>(-4), nullptr, "", 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        const DcdContent content = c.fixedAtoms ? fullContent() : plainContent(4, 3);
        Image image = write(content);
        image.putInt(c.where(image), c.value);
        std::size_t largest = 0;
        const Reading r = watchedRead(image.bytes, largest);
        EXPECT_LT(largest, allocationLimit);
        if (c.reason) {
            EXPECT_FALSE(r.headerOk);
            EXPECT_NE(item(r.log, "Error reading DCD file"), "<absent>");
            EXPECT_EQ(item(r.log, c.reason), c.reasonValue);
            EXPECT_EQ(item(r.log, "HDR"), "<absent>");
            EXPECT_EQ(r.natom, 0);
            EXPECT_TRUE(r.x.empty());
            continue;
        }
        ASSERT_TRUE(r.headerOk);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(item(r.log, "Complete frames in file"), std::to_string(c.complete));
        const int expectedFrames = std::max(0, std::min(r.nfile, c.complete));
        ASSERT_EQ(r.x.size(), static_cast<std::size_t>(expectedFrames));
        for (int k = 0; k < expectedFrames; ++k) EXPECT_EQ(r.y[k], content.frames[k].y);
    }
}

TEST(DcdDamaged, FreeAtomNumberOutOfRangeDeliversNoFrame) {
    for (std::uint32_t bad : {0u, 5u, static_cast<std::uint32_t>(-3), 0x80000000u, 0x7fffffffu}) {
        SCOPED_TRACE(static_cast<int>(bad));
        Image image = write(fullContent());
        image.putInt(image.record("free").lead + 4 + 4, bad);  // the second free atom
        TempFile file(image.bytes);
        Log log;
        log.run([&] {
            DCD_R dcd(file.path.c_str(), &log.info);
            EXPECT_FALSE(dcd.read_header());
            dcd.printHeader();
            EXPECT_FALSE(dcd.read_oneFrame());
            EXPECT_EQ(dcd.getFREEAT(), nullptr);
            EXPECT_EQ(dcd.getNATOM(), 0);
            EXPECT_EQ(dcd.getX(), nullptr);
        });
        EXPECT_EQ(item(log.text(), "Error reading DCD file"), file.path);
        EXPECT_EQ(item(log.text(), "Free atom number out of range"), std::to_string(static_cast<int>(bad)));
        EXPECT_EQ(item(log.text(), "LNFREAT"), "<absent>");
    }
}

TEST(DcdDamaged, OtherByteOrderIsReportedNotRead) {
    DcdContent content = fullContent();
    // The same trajectory in native order reads whole: only the byte order differs.
    const Reading native = readAll(TempFile(write(content).bytes).path);
    ASSERT_TRUE(native.headerOk);
    ASSERT_EQ(native.x.size(), 3u);

    content.swapBytes = true;
    TempFile file(write(content).bytes);
    const Reading r = readAll(file.path);
    EXPECT_FALSE(r.headerOk);
    EXPECT_EQ(r.natom, 0);
    EXPECT_TRUE(r.x.empty());
    EXPECT_EQ(item(r.log, "Error reading DCD file"), file.path);
    EXPECT_EQ(item(r.log, "Byte order"), "other than this machine's, file cannot be read");
    // Only these two lines: no header values, no marker complaints.
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 2);
}

TEST(DcdDamaged, FileThatCannotBeOpenedFailsEveryLaterCall) {
    TempDirectory temp;
    const std::vector<std::string> names = {temp.file("no_such_file.dcd"), temp.path()};
    for (std::string const& name : names) {
        SCOPED_TRACE(name);
        Log log;
        log.run([&] {
            DCD_R dcd(name.c_str(), &log.info);
            EXPECT_FALSE(dcd.good());
            EXPECT_FALSE(dcd.read_header());
            EXPECT_FALSE(dcd.read_header());
            dcd.printHeader();
            EXPECT_FALSE(dcd.read_oneFrame());
            EXPECT_EQ(dcd.getX(), nullptr);
            EXPECT_EQ(dcd.getNATOM(), 0);
            EXPECT_STREQ(dcd.getTITLE(), "");
        });
        EXPECT_EQ(item(log.text(), "Error opening/reading file"), name);
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1);
    }
    // A null name and a null run log are no cause for a crash either.
    DCD_R quiet(nullptr, nullptr);
    EXPECT_FALSE(quiet.read_header());
    EXPECT_FALSE(quiet.read_oneFrame());
}

TEST(DcdDamaged, FileShrinkingWhileReadKeepsTheLastWholeFrame) {
    // Frames larger than the stream's buffer, so that the cut is met by a real read.
    const int atoms = 3000;
    const DcdContent content = plainContent(atoms, 3);
    const Image image = write(content);
    TempFile file(image.bytes);
    Log log;
    log.run([&] {
        DCD_R dcd(file.path.c_str(), &log.info);
        ASSERT_TRUE(dcd.read_header());
        ASSERT_TRUE(dcd.read_oneFrame());
        ASSERT_EQ(truncate(file.path.c_str(), static_cast<off_t>(image.record("y1").lead + 100)), 0);
        EXPECT_FALSE(dcd.read_oneFrame());
        EXPECT_FALSE(dcd.good());
        EXPECT_EQ(dcd.framesRead(), 1);
        // Frame 0 stays whole: nothing of the broken frame 1 got in.
        EXPECT_EQ(std::vector<float>(dcd.getX(), dcd.getX() + atoms), content.frames[0].x);
        EXPECT_EQ(std::vector<float>(dcd.getZ(), dcd.getZ() + atoms), content.frames[0].z);
        EXPECT_FALSE(dcd.read_oneFrame());
    });
    EXPECT_EQ(item(log.text(), "Error opening/reading file"), file.path);
    EXPECT_EQ(itemCount(log.text(), "Error opening/reading file"), 1);
}
