// Tests of the DCD reader on real trajectories, checked against coordinates read once by an independent reader
// (tests/data/dcd_make_reference.py), and on the empty file of the shared collection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dcdTestFile.h"
#include "sharedData.h"

using namespace dcdtest;

namespace {

// The text fixture: header counts, complete frames, the sum of all coordinates and a few atoms of the first and
// the last frame.
struct Reference {
    std::map<std::string, long long> counts;
    double sum = 0.0;
    struct Atom {
        int frame, atom;
        float x, y, z;
    };
    std::vector<Atom> atoms;
    std::map<int, std::vector<double>> cells;
};

Reference readReference(std::string const& name) {
    std::ifstream in(fixturePath(name));
    EXPECT_TRUE(in.good()) << name;
    Reference ref;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "SUM") {
            fields >> ref.sum;
        } else if (key == "ATOM") {
            Reference::Atom a;
            fields >> a.frame >> a.atom >> a.x >> a.y >> a.z;
            ref.atoms.push_back(a);
        } else if (key == "CELL") {
            int frame;
            fields >> frame;
            std::vector<double> cell(6);
            for (double& c : cell) fields >> c;
            ref.cells[frame] = cell;
        } else {
            fields >> ref.counts[key];
        }
    }
    return ref;
}

// Reads the whole file as the trajectory step would and compares it with the independent reading.
void checkAgainstReference(std::string const& path, Reference const& ref) {
    Log log;
    std::vector<std::vector<float>> frames;  // x, y, z of the frames the fixture names
    double sum = 0.0;
    int delivered = 0;
    log.run([&] {
        DCD_R dcd(path.c_str(), &log.info);
        ASSERT_TRUE(dcd.read_header());
        dcd.printHeader();
        EXPECT_EQ(dcd.getNFILE(), ref.counts.at("NFILE"));
        EXPECT_EQ(dcd.getNTITLE(), ref.counts.at("NTITLE"));
        EXPECT_EQ(dcd.getNATOM(), ref.counts.at("NATOM"));
        EXPECT_EQ(dcd.getFROZAT(), ref.counts.at("FROZAT"));
        EXPECT_EQ(dcd.getQCRYS(), ref.counts.at("QCRYS"));
        EXPECT_EQ(dcd.completeFrames(), ref.counts.at("COMPLETE"));
        EXPECT_STREQ(dcd.getHDR(), "CORD");
        const int n = dcd.getNATOM();
        const int last = static_cast<int>(ref.counts.at("COMPLETE")) - 1;
        // A caller that reads NFILE frames stops at the last complete one.
        for (int k = 0; k < dcd.getNFILE() && dcd.read_oneFrame(); ++k) {
            ++delivered;
            // Summed in file order, as the independent reader sums.
            for (float const* axis : {dcd.getX(), dcd.getY(), dcd.getZ()})
                for (int i = 0; i < n; ++i) sum += axis[i];
            for (Reference::Atom const& a : ref.atoms) {
                if (a.frame != k) continue;
                // The coordinates are copied bytes, so they agree exactly.
                EXPECT_EQ(dcd.getX()[a.atom], a.x) << "frame " << k << " atom " << a.atom;
                EXPECT_EQ(dcd.getY()[a.atom], a.y) << "frame " << k << " atom " << a.atom;
                EXPECT_EQ(dcd.getZ()[a.atom], a.z) << "frame " << k << " atom " << a.atom;
            }
            auto cell = ref.cells.find(k);
            if (cell != ref.cells.end()) {
                for (int c = 0; c < 6; ++c) EXPECT_EQ(dcd.getPbc()[c], cell->second[c]) << "frame " << k;
            }
        }
        EXPECT_EQ(dcd.framesRead(), last + 1);
        EXPECT_TRUE(dcd.good());
    });
    EXPECT_EQ(delivered, ref.counts.at("COMPLETE"));
    EXPECT_NEAR(sum, ref.sum, 1e-9 * std::fabs(ref.sum));
    EXPECT_EQ(item(log.text(), "NATOM"), std::to_string(ref.counts.at("NATOM")));
    EXPECT_EQ(item(log.text(), "FRAMES"), std::to_string(ref.counts.at("NFILE")));
    EXPECT_EQ(itemCount(log.text(), "Damaged record"), 0);
    EXPECT_EQ(item(log.text(), "Incomplete frame at end of file"), "<absent>");
}

}  // namespace

TEST(DcdRealFiles, AdenylateKinaseHeaderAnnouncesMoreFramesThanTheFileHolds) {
    const std::string path = fixturePath("adk_dims.dcd");
    const Reference ref = readReference("dcd_adk_dims_reference.txt");
    ASSERT_EQ(ref.counts.at("NFILE"), 500);
    ASSERT_EQ(ref.counts.at("COMPLETE"), 98);
    checkAgainstReference(path, ref);

    // The run log says how many frames are really there, and a request past them is logged once.
    Log log;
    log.run([&] {
        DCD_R dcd(path.c_str(), &log.info);
        ASSERT_TRUE(dcd.read_header());
        dcd.printHeader();
        for (int k = 0; k < 98; ++k) ASSERT_TRUE(dcd.read_oneFrame());
        const float lastX = dcd.getX()[0];
        EXPECT_FALSE(dcd.read_oneFrame());
        EXPECT_FALSE(dcd.read_oneFrame());
        EXPECT_EQ(dcd.getX()[0], lastX);  // the last frame stays in place
    });
    EXPECT_EQ(item(log.text(), "Complete frames in file"), "98");
    EXPECT_EQ(item(log.text(), "Frame not in DCD file"), "99");
    EXPECT_EQ(itemCount(log.text(), "Frame not in DCD file"), 1);
    EXPECT_EQ(item(log.text(), "NTITLE"), "3");
    EXPECT_EQ(item(log.text(), "TITLE").substr(0, 36), "* DIMS ADK SEQUENCE FOR PORE PROGRAM");
}

TEST(DcdRealFiles, SmallTrajectoryWithUnitCells) {
    const std::string path = fixturePath("2k39_truncated.dcd");
    const Reference ref = readReference("dcd_2k39_truncated_reference.txt");
    checkAgainstReference(path, ref);

    // The title lines are padded with NUL bytes: the log shows the text up to the first of them, the raw title
    // keeps both lines.
    Log log;
    log.run([&] {
        DCD_R dcd(path.c_str(), &log.info);
        ASSERT_TRUE(dcd.read_header());
        dcd.printHeader();
        EXPECT_EQ(std::memcmp(dcd.getTITLE() + 80, "REMARKS Created", 15), 0);
    });
    EXPECT_EQ(item(log.text(), "TITLE"), "Created by DCD plugin");
    EXPECT_EQ(item(log.text(), "Complete frames in file"), "<absent>");  // NFILE is right
}

TEST(DcdRealFiles, CutCopyKeepsItsCompleteFrames) {
    const std::string path = fixturePath("adk_dims.dcd");
    const Reference ref = readReference("dcd_adk_dims_reference.txt");
    // Header: 92 bytes, title record 8 + 4 + 3 * 80, atom count 12; a frame: three records of 8 + 4 * 3341 bytes.
    const long long header = 92 + 252 + 12;
    const long long frame = 3 * (8 + 4 * 3341);
    const long long cut = header + 2 * frame + frame / 2;
    TempFile copy(readFile(path).substr(0, static_cast<std::size_t>(cut)));
    const Reading r = readAll(copy.path);
    ASSERT_TRUE(r.headerOk);
    EXPECT_EQ(r.nfile, 500);
    EXPECT_EQ(r.complete, 2);
    ASSERT_EQ(r.x.size(), 2u);
    for (Reference::Atom const& a : ref.atoms) {
        if (a.frame == 0) {
            EXPECT_EQ(r.x[0][a.atom], a.x);
            EXPECT_EQ(r.z[0][a.atom], a.z);
        }
    }
    EXPECT_EQ(item(r.log, "Complete frames in file"), "2");
    EXPECT_EQ(item(r.log, "Incomplete frame at end of file"), std::to_string(frame / 2) + " bytes");
    EXPECT_EQ(item(r.log, "Frame not in DCD file"), "3");
}

TEST(DcdRealFiles, EmptyFileEndsInClearLogLines) {
    const std::string path = fixturePath("empty.dcd");
    Log log;
    log.run([&] {
        DCD_R dcd(path.c_str(), &log.info);
        EXPECT_FALSE(dcd.read_header());
        dcd.printHeader();
        EXPECT_FALSE(dcd.read_oneFrame());
        EXPECT_FALSE(dcd.good());
        EXPECT_EQ(dcd.getNATOM(), 0);
        EXPECT_EQ(dcd.getNFILE(), 0);
        EXPECT_EQ(dcd.completeFrames(), 0);
        EXPECT_EQ(dcd.getX(), nullptr);
    });
    EXPECT_EQ(item(log.text(), "Error reading DCD file"), path);
    EXPECT_EQ(item(log.text(), "File ends inside record"), "header");
    EXPECT_EQ(item(log.text(), "File size"), "0 bytes");
    EXPECT_EQ(item(log.text(), "HDR"), "<absent>");  // no header lines for a header that is not there
}
