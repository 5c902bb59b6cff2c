// Tests of the DCD reader on well-formed files written by the test: header fields and log lines, titles, fixed
// atoms, unit cells, and record markers that disagree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dcdTestFile.h"

using namespace dcdtest;

namespace {

// A negative n would turn into a huge size in the cast and make the string constructor throw, so
// callers pass counts of 0 or more.
std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

// An item line built by hand: name, dots up to column 65, " : ", value.
std::string itemLine(std::string const& name, std::string const& value) {
    // The dots fill the name up to the 65 columns that Log gives its cInfo: "HDR" gets 62 dots. A
    // name longer than 65 characters would make the count negative.
    return name + repeat('.', 65 - static_cast<int>(name.size())) + " : " + value + "\n";
}

}  // namespace

// Compares the complete log text at the end, so an extra, absent or reordered line fails the test,
// not just a wrong value.
TEST(DcdLayout, HeaderFieldsAndHeaderLines) {
    DcdContent content = plainContent(4, 2);
    // This replaces the whole array, including the frame count that plainContent put in slot 0, so
    // the 2 is given again. Slots 8 and 10 stay 0, which keeps write() from adding a free-atom
    // record or unit cells.
    content.icntrl = {2, 11, 22, 33, 0, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24};
    const float delta = 0.002f;
    // Slot 9 carries the bit pattern of the float. Assigning delta to the int would convert its
    // value instead and store 0.
    std::memcpy(&content.icntrl[9], &delta, 4);
    TempFile file(write(content).bytes);

    Log log;
    log.run([&] {
        DCD_R dcd(file.path.c_str(), &log.info);
        // A failing ASSERT leaves only this lambda; the log comparison after run() is still
        // carried out.
        ASSERT_TRUE(dcd.read_header());
        dcd.printHeader();
        EXPECT_STREQ(dcd.getHDR(), "CORD");
        EXPECT_EQ(dcd.getNFILE(), 2);
        EXPECT_EQ(dcd.getNPRIV(), 11);
        EXPECT_EQ(dcd.getNSAVC(), 22);
        EXPECT_EQ(dcd.getNSTEP(), 33);
        EXPECT_EQ(dcd.getNDEGF(), 77);
        EXPECT_EQ(dcd.getFROZAT(), 0);
        EXPECT_EQ(dcd.getQCRYS(), 0);
        EXPECT_EQ(dcd.getCHARMV(), 24);
        float readDelta;
        const int raw = dcd.getDELTA4();
        std::memcpy(&readDelta, &raw, 4);
        EXPECT_EQ(readDelta, delta);  // the raw word of the float
        for (int s = 0; s < 20; ++s) EXPECT_EQ(dcd.getICNTRL()[s], content.icntrl[s]) << "slot " << s;
        EXPECT_EQ(dcd.getNTITLE(), 2);
        // Two title lines of 80 characters each, joined without a separator.
        EXPECT_EQ(std::strlen(dcd.getTITLE()), 160u);
        // With no fixed atoms all 4 atoms are free, yet the file holds no list of them, so the
        // count is set while the pointer stays null.
        EXPECT_EQ(dcd.getLNFREAT(), 4);
        EXPECT_EQ(dcd.getFREEAT(), nullptr);
        EXPECT_EQ(dcd.completeFrames(), 2);
        for (int c = 0; c < 6; ++c) EXPECT_EQ(dcd.getPbc()[c], 0.0);
    });

    // The writer pads each title line with blanks to 80 characters: 22 + 58 for the first, 21 + 59
    // for the second.
    std::string title = "* SYNTHETIC TRAJECTORY" + repeat(' ', 58) + "* WRITTEN BY THE TEST" + repeat(' ', 59);
    const std::string expected = itemLine("HDR", "CORD") + itemLine("ICNTRL", "") + itemLine("NTITLE", "2") +
                                 itemLine("TITLE", title) + itemLine("FRAMES", "2") + itemLine("NATOM", "4") +
                                 itemLine("LNFREAT", "4");
    EXPECT_EQ(log.text(), expected);
}

TEST(DcdLayout, NoTitleLinesGiveAnEmptyTitle) {
    DcdContent content = plainContent(3, 2);
    // The title record shrinks to its 4-byte line count. The frame values checked below show that
    // the reader still finds the records after it.
    content.titleLines.clear();
    TempFile file(write(content).bytes);
    const Reading r = readAll(file.path);
    ASSERT_TRUE(r.headerOk);
    EXPECT_EQ(item(r.log, "NTITLE"), "0");
    EXPECT_NE(r.log.find(itemLine("TITLE", "")), std::string::npos);
    ASSERT_EQ(r.x.size(), 2u);
    EXPECT_EQ(r.z[1], content.frames[1].z);
}

TEST(DcdLayout, TitleBytesOutsidePrintableTextAreReplacedInTheLog) {
    DcdContent content = plainContent(2, 1);
    // The explicit length takes exactly four bytes, the control character included, which fills
    // the header's text field without padding.
    content.hdr = std::string("CO\x01R", 4);
    content.titleLines = {std::string("* tab\there, bell\a, high \xff\xe9 end")};
    TempFile file(write(content).bytes);
    Log log;
    log.run([&] {
        DCD_R dcd(file.path.c_str(), &log.info);
        ASSERT_TRUE(dcd.read_header());
        dcd.printHeader();
        // The getters hand out the raw bytes; the replacement shows only in the log.
        EXPECT_EQ(std::string(dcd.getTITLE()).substr(0, 30), "* tab\there, bell\a, high \xff\xe9 end");
        EXPECT_EQ(std::string(dcd.getHDR()), std::string("CO\x01R"));
    });
    // Each replaced byte becomes one question mark, so the length is kept: 30 characters of text
    // and 50 blanks of padding.
    EXPECT_EQ(item(log.text(), "TITLE"), "* tab?here, bell?, high ?? end" + repeat(' ', 50));
    EXPECT_EQ(item(log.text(), "HDR"), "CO?R");
}

TEST(DcdLayout, FixedAtomsKeepTheirFirstFrameCoordinates) {
    // Five atoms, atoms 1 and 3 fixed: the later frames hold atoms 2, 4 and 5 only.
    DcdContent content;
    content.icntrl[0] = 3;
    content.icntrl[8] = 2;
    content.natom = 5;
    content.freeAtoms = {2, 4, 5};
    content.frames.push_back(makeFrame(0, 5));
    content.frames.push_back(makeFrame(1, 3));
    content.frames.push_back(makeFrame(2, 3));
    TempFile file(write(content).bytes);

    Log log;
    log.run([&] {
        DCD_R dcd(file.path.c_str(), &log.info);
        ASSERT_TRUE(dcd.read_header());
        dcd.printHeader();
        EXPECT_EQ(dcd.getLNFREAT(), 3);
        ASSERT_NE(dcd.getFREEAT(), nullptr);
        EXPECT_EQ(std::vector<int>(dcd.getFREEAT(), dcd.getFREEAT() + 3), content.freeAtoms);
        EXPECT_EQ(dcd.completeFrames(), 3);

        // Frame by frame: the free atoms take the values of the frame in FREEAT order, the fixed ones stay.
        std::vector<float> x = content.frames[0].x, y = content.frames[0].y, z = content.frames[0].z;
        // The expected arrays carry over from one pass to the next, as the reader's own
        // coordinates must. Frame 0 holds all five atoms and needs no merging.
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(dcd.read_oneFrame()) << "frame " << k;
            if (k > 0)
                for (int i = 0; i < 3; ++i) {
                    // Atom numbers in the file count from 1, array entries from 0. In frame 1, i =
                    // 1 is atom 4, so x[3] becomes 101.25, while x[0] and x[2] keep 0.25 and 2.25
                    // from frame 0.
                    x[content.freeAtoms[i] - 1] = content.frames[k].x[i];
                    y[content.freeAtoms[i] - 1] = content.frames[k].y[i];
                    z[content.freeAtoms[i] - 1] = content.frames[k].z[i];
                }
            EXPECT_EQ(std::vector<float>(dcd.getX(), dcd.getX() + 5), x) << "frame " << k;
            EXPECT_EQ(std::vector<float>(dcd.getY(), dcd.getY() + 5), y) << "frame " << k;
            EXPECT_EQ(std::vector<float>(dcd.getZ(), dcd.getZ() + 5), z) << "frame " << k;
        }
        EXPECT_FALSE(dcd.read_oneFrame());
    });
    EXPECT_EQ(item(log.text(), "LNFREAT"), "3");
    // The header's count is right; only the request for a fourth frame is logged.
    EXPECT_EQ(item(log.text(), "Frame not in DCD file"), "4");
    EXPECT_EQ(itemCount(log.text(), "Complete frames in file"), 1);
    EXPECT_EQ(itemCount(log.text(), "Damaged record"), 0);
}

// With as many fixed atoms as atoms, the free-atom record and the coordinate records of the second
// frame are empty: two markers with nothing between them. Such a frame must still count as
// complete and be delivered.
TEST(DcdLayout, AllAtomsFixedDeliversTheFirstFrameAgain) {
    DcdContent content;
    content.icntrl[0] = 2;
    content.icntrl[8] = 2;
    content.natom = 2;
    content.frames.push_back(makeFrame(0, 2));
    content.frames.push_back(makeFrame(1, 0));
    TempFile file(write(content).bytes);
    const Reading r = readAll(file.path);
    ASSERT_TRUE(r.headerOk);
    EXPECT_EQ(r.complete, 2);
    ASSERT_EQ(r.x.size(), 2u);
    EXPECT_EQ(r.x[1], content.frames[0].x);
    EXPECT_EQ(r.z[1], content.frames[0].z);
}

TEST(DcdLayout, UnitCellOfEachFrameReplacesPbc) {
    DcdContent content = plainContent(3, 3);
    content.icntrl[10] = 1;
    // Lengths and one angle differ from frame to frame, so a cell left over from the previous
    // frame would be noticed.
    for (int k = 0; k < 3; ++k) content.frames[k].cell = {50.0 + k, 90.0, 60.5 + k, 90.0, 89.25, 70.0 + k};
    TempFile file(write(content).bytes);

    Log log;
    log.run([&] {
        DCD_R dcd(file.path.c_str(), &log.info);
        ASSERT_TRUE(dcd.read_header());
        // The cell belongs to the frames, so reading the header alone leaves it at zero even
        // though slot 10 announces one.
        for (int c = 0; c < 6; ++c) EXPECT_EQ(dcd.getPbc()[c], 0.0);
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(dcd.read_oneFrame());
            for (int c = 0; c < 6; ++c) EXPECT_EQ(dcd.getPbc()[c], content.frames[k].cell[c]) << k << " " << c;
            EXPECT_EQ(std::vector<float>(dcd.getY(), dcd.getY() + 3), content.frames[k].y);
        }
    });
    EXPECT_EQ(itemCount(log.text(), "Damaged record"), 0);
}

// Drives the reader directly because readAll stops at NFILE and would ask for one frame only.
TEST(DcdLayout, HeaderAnnouncingFewerFramesThanTheFileHolds) {
    DcdContent content = plainContent(2, 3);
    content.icntrl[0] = 1;
    TempFile file(write(content).bytes);
    Log log;
    log.run([&] {
        DCD_R dcd(file.path.c_str(), &log.info);
        ASSERT_TRUE(dcd.read_header());
        dcd.printHeader();
        EXPECT_EQ(dcd.getNFILE(), 1);
        EXPECT_EQ(dcd.completeFrames(), 3);
        // The reader delivers what the caller asks for, up to the frames present.
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(dcd.read_oneFrame());
            EXPECT_EQ(dcd.getX()[1], content.frames[k].x[1]);
        }
    });
    EXPECT_EQ(item(log.text(), "FRAMES"), "1");
    // No read fails here, so this line comes from the disagreement between the announced 1 frame
    // and the 3 present.
    EXPECT_EQ(item(log.text(), "Complete frames in file"), "3");
}

TEST(DcdLayout, MarkerMismatchIsLoggedAndReadingGoesOn) {
    struct Case {
        char const* what;
        std::string record;
        bool patchLead;
        std::uint32_t value;
        int mismatches;     // 0 when both markers are patched alike
        char const* named;  // the record as the log names it
    };
    // Record names count frames from 0, the log counts them from 1: "x1" is reported as frame 2.
    const std::vector<Case> cases = {
        {"title trailing marker", "title", false, 1234, 1, "title"},
        {"x of frame 1, leading", "x1", true, 7, 1, "x coordinates of frame 2"},
        {"y of frame 2, trailing", "y2", false, 0xffffffffu, 1, "y coordinates of frame 3"},
        {"free-atom record trailing", "free", false, 99, 1, "free atom numbers"},
        {"cell of frame 0 leading, far past the end", "cell0", true, 0x7fffffffu, 1, "unit cell of frame 1"},
        // Equal markers that claim far more than the file holds: the reader keeps to the layout's sizes.
        {"z of frame 0, both markers huge", "z0", true, 0x40000000u, 0, ""},
    };
    for (Case const& c : cases) {
        DcdContent content;
        content.icntrl[0] = 3;
        content.icntrl[8] = 1;
        content.icntrl[10] = 1;
        content.natom = 4;
        content.freeAtoms = {1, 2, 4};
        content.frames = {makeFrame(0, 4), makeFrame(1, 3), makeFrame(2, 3)};
        for (int k = 0; k < 3; ++k) content.frames[k].cell = {10.0 * (k + 1), 0, 10, 0, 0, 10};
        Image image = write(content);
        Record const& r = image.record(c.record);
        std::uint32_t original;
        // Taken before the patch. Both markers hold the same length at this point, so the leading
        // one serves for either case.
        std::memcpy(&original, &image.bytes[r.lead], 4);
        image.putInt(c.patchLead ? r.lead : r.trail, c.value);
        // The leading marker was patched above; patching the trailing one alike makes the pair
        // agree on a false length, which is not reported as damage.
        if (c.mismatches == 0) image.putInt(r.trail, c.value);
        TempFile file(image.bytes);

        const Reading read = readAll(file.path);
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(read.headerOk);
        EXPECT_EQ(itemCount(read.log, "Damaged record"), c.mismatches);
        if (c.mismatches == 1) {
            // The file and the record are named as a user knows them, with both markers.
            EXPECT_EQ(item(read.log, "Error reading DCD file"), file.path);
            // The log gives the leading marker first, whichever was patched. Patching the title's
            // trailing marker yields 4 and 1234, since a title record without lines is 4 bytes
            // long.
            const std::uint32_t lead = c.patchLead ? c.value : original;
            const std::uint32_t trail = c.patchLead ? original : c.value;
            EXPECT_EQ(item(read.log, "Damaged record"), std::string(c.named) + ": its length markers say " +
                                                            std::to_string(lead) + " and " + std::to_string(trail) +
                                                            " bytes");
            EXPECT_EQ(read.log.find(".cpp"), std::string::npos);
        }
        // Every frame is still read, with the right values.
        ASSERT_EQ(read.x.size(), 3u);
        EXPECT_EQ(read.x[0], content.frames[0].x);
        EXPECT_EQ(read.cells[1][0], 20.0);
        // Atom 4 is the third free atom, so its value is entry 2 of the short frame: 2020.125.
        EXPECT_EQ(read.z[2][3], content.frames[2].z[2]);
        EXPECT_EQ(read.y[2][2], content.frames[0].y[2]);  // atom 3 is fixed
    }
}
