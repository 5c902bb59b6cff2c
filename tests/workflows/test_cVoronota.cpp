// Tessellation input and pocket amplitudes: the reader on texts and files, the solid angles against Girard's
// theorem, the volume gradient against finite differences of volumes computed here, and the pocket-opening
// trajectory of ubiquitin with its real tessellation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <sstream>

#include "runErrorTest.h"
#include "cInfo.h"
#include "cVoronota.h"
#include "driverTestSupport.h"
#include "sharedData.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::string logItem(std::string const& name) {
    return name + std::string(65 - name.size(), '.') + " : ";
}

cMolecule moleculeAt(std::vector<cVector3> const& positions) {
    cMolecule m;
    for (cVector3 const& p : positions) {
        cPDBAtom a;
        a.position = p;
        m.atoms.push_back(a);
    }
    return m;
}

sTetrahedron tetrahedron(int a, int b, int c, int d) {
    sTetrahedron t;
    t.atoms[0] = a;
    t.atoms[1] = b;
    t.atoms[2] = c;
    t.atoms[3] = d;
    return t;
}

// Six times the absolute volume of the tetrahedron on four points.
double sixVolume(cVector3 const& p0, cVector3 const& p1, cVector3 const& p2, cVector3 const& p3) {
    cVector3 const a = p1 - p0, b = p2 - p0, c = p3 - p0;
    return std::fabs(a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x));
}

double summedVolume(std::vector<sTetrahedron> const& tetrahedra, std::vector<cVector3> const& p) {
    double sum = 0.0;
    for (sTetrahedron const& t : tetrahedra)
        sum += sixVolume(p[static_cast<size_t>(t.atoms[0])], p[static_cast<size_t>(t.atoms[1])],
                         p[static_cast<size_t>(t.atoms[2])], p[static_cast<size_t>(t.atoms[3])]) /
               6.0;
    return sum;
}

// Interior angle between the faces (v, a, b) and (v, a, c) along the edge v-a.
double dihedral(cVector3 const& v, cVector3 const& a, cVector3 const& b, cVector3 const& c) {
    cVector3 const axis = (a - v).normalizedVersion();
    cVector3 u = b - v, w = c - v;
    u -= axis * (u | axis);
    w -= axis * (w | axis);
    return std::acos((u | w) / (u.norm() * w.norm()));
}

// Solid angle at vertex v of a tetrahedron by Girard's theorem: the sum of the dihedral angles at the three
// edges from v, minus pi.
double girard(std::vector<cVector3> const& p, int v) {
    cVector3 const& d = p[static_cast<size_t>(v)];
    cVector3 const& e = p[static_cast<size_t>((v + 1) % 4)];
    cVector3 const& f = p[static_cast<size_t>((v + 2) % 4)];
    cVector3 const& g = p[static_cast<size_t>((v + 3) % 4)];
    return dihedral(d, e, f, g) + dihedral(d, f, e, g) + dihedral(d, g, e, f) - kPi;
}

std::unique_ptr<Driver> solvedUbiquitin(std::string const& mask) {
    auto d = std::make_unique<Driver>();
    d->params.outputMask = mask;
    d->vlk->readPDB(d->vlk->molecule, fixturePath("1ubi.pdb"));
    d->vlk->constructHessian();
    d->vlk->doNMA();
    return d;
}

// The positions of the atoms of a written frame, in order.
std::vector<cVector3> pointsOf(std::vector<FileAtom> const& atoms) {
    std::vector<cVector3> points;
    for (FileAtom const& a : atoms) points.emplace_back(a.x, a.y, a.z);
    return points;
}

}  // namespace

TEST(TessellationReader, RecordsCommentsAndBadLines) {
    // Each line of a file, and what the reader makes of it: a record (its values), a silent skip, or a skip
    // reported with the line number.
    enum Kind { record, silent, reported };
    struct Line {
        std::string text;
        Kind kind;
        int atoms[4];
        double values[5];
    };
    std::vector<Line> const lines = {
        {"i j k l x y z r", silent, {}, {}},  // a header
        {"0 1 2 3 27.6 25.0 3.9 -0.05", record, {0, 1, 2, 3}, {27.6, 25.0, 3.9, -0.05, 0.0}},
        {"4 5 6 7 1 2 3 4 5", record, {4, 5, 6, 7}, {1, 2, 3, 4, 5}},
        {"8\t9 10  11 1e1 -2.5 +3 4 5 6 trailing text", record, {8, 9, 10, 11}, {10, -2.5, 3, 4, 5}},
        {"12 13 14 15 1 2 3 4 not-a-number", record, {12, 13, 14, 15}, {1, 2, 3, 4, 0}},
        {"", silent, {}, {}},
        {"   \t", silent, {}, {}},
        {"# a comment", silent, {}, {}},
        {"  # not a comment after blanks", reported, {}, {}},
        {"1 2 3 4 1 2 3", reported, {}, {}},  // a value missing: the next line is still read as it stands
        {"16 17 18 19 5 6 7 8", record, {16, 17, 18, 19}, {5, 6, 7, 8, 0}},
        {"1 2 x 4 1 2 3 4", reported, {}, {}},
        {"1 2 3 4.5 1 2 3 4", reported, {}, {}},
        {"1 2 3 99999999999 1 2 3 4", reported, {}, {}},
        {"1 2 3 4 1 2 3 1e999", reported, {}, {}},
        {"20 21 22 23 1,5 2 3 4", reported, {}, {}},
        {"24 25 26 27 1 2 3 4\r", record, {24, 25, 26, 27}, {1, 2, 3, 4, 0}},
        {std::string(5000, '7'), reported, {}, {}},
        {"-1 602 2 3 1 2 3 4", record, {-1, 602, 2, 3}, {1, 2, 3, 4, 0}},    // checked against the structure later
        {"28 29 30 31 1 2 3 4", record, {28, 29, 30, 31}, {1, 2, 3, 4, 0}},  // no line end at the end of the file
    };
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i].text + (i + 1 < lines.size() ? "\n" : "");

    cInfo info(65);
    cVoronota v(&info, nullptr);
    std::istringstream in(text);
    v.readTesselation(in);

    size_t next = 0;
    int reportedCount = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line const& l = lines[i];
        int const number = static_cast<int>(i) + 1;
        SCOPED_TRACE(number);
        bool const inLog = info.logText.find(logItem("Skipped line " + std::to_string(number))) != std::string::npos;
        EXPECT_EQ(inLog, l.kind == reported);
        if (l.kind == reported) ++reportedCount;
        if (l.kind != record) continue;
        ASSERT_LT(next, v.tetrahedra.size());
        sTetrahedron const& t = v.tetrahedra[next++];
        EXPECT_EQ(t.line, number);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(t.atoms[k], l.atoms[k]);
        EXPECT_EQ(t.point, cVector3(l.values[0], l.values[1], l.values[2]));
        EXPECT_EQ(t.fourthValue, l.values[3]);
        EXPECT_EQ(t.fifthValue, l.values[4]);
    }
    EXPECT_EQ(next, v.tetrahedra.size());
    EXPECT_NE(info.logText.find(logItem("Skipped line 18") + "line longer than 4096 characters\n"), std::string::npos);
    EXPECT_NE(info.logText.find(logItem("Skipped line 10") + "not four atom numbers and four numbers: 1 2 3 4 1 2 3\n"),
              std::string::npos);
    EXPECT_NE(info.logText.find(logItem("Number of lines skipped") + std::to_string(reportedCount) + "\n"),
              std::string::npos);
    EXPECT_NE(info.logText.find(logItem("Number of tetrahedrons read") + std::to_string(next) + "\n"),
              std::string::npos);

    // A first line that is a record is kept (a file without a header); a header alone gives no tetrahedron.
    struct Case {
        std::string text;
        size_t count;
    };
    for (Case const& c : std::vector<Case>{
             {"0 1 2 3 1 2 3 4\n4 5 6 7 1 2 3 4\n", 2}, {"header\n", 0}, {"", 0}, {"0 1 2 3 1 2 3 4", 1}}) {
        cInfo log(65);
        cVoronota w(&log, nullptr);
        std::istringstream s(c.text);
        w.readTesselation(s);
        EXPECT_EQ(w.tetrahedra.size(), c.count) << c.text;
        EXPECT_EQ(log.logText.find("Skipped"), std::string::npos) << c.text;
        EXPECT_NE(log.logText.find(logItem("Number of tetrahedrons read") + std::to_string(c.count) + "\n"),
                  std::string::npos);
    }

    // Many bad lines: the first ten are named, the total is counted.
    std::string bad = "header\n";
    for (int i = 0; i < 25; ++i) bad += "bad line\n";
    cInfo log(65);
    cVoronota w(&log, nullptr);
    std::istringstream s(bad);
    w.readTesselation(s);
    EXPECT_NE(log.logText.find(logItem("Skipped line 11")), std::string::npos);
    EXPECT_EQ(log.logText.find(logItem("Skipped line 12")), std::string::npos);
    EXPECT_NE(log.logText.find(logItem("Number of lines skipped") + "25\n"), std::string::npos);
}

TEST(TessellationReader, OnlyRegularFilesAreRead) {
    TempDirectory dir;
    std::string const fifo = dir.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string const good = dir.path() + "/good.vertices";
    writeFile(good, "0 1 2 3 1 2 3 4\n");
    // A missing file, a directory, devices that never end, and a FIFO without a writer (which must not block).
    for (std::string const& name : {dir.path() + "/missing", dir.path(), std::string("/dev/zero"), fifo}) {
        cInfo info(65);
        cVoronota v(&info, nullptr);
        v.readTesselation(name);
        EXPECT_TRUE(v.tetrahedra.empty()) << name;
        EXPECT_NE(info.logText.find(logItem("Error while opening file") + name + "\n"), std::string::npos) << name;
        EXPECT_EQ(info.logText.find("Number of tetrahedrons read"), std::string::npos) << name;
    }
    cInfo info(65);
    cVoronota v(&info, nullptr);
    v.readTesselation(good);
    EXPECT_EQ(v.tetrahedra.size(), 1u);
    EXPECT_NE(info.logText.find("Reading Voronota Tessilation"), std::string::npos);
}

TEST(TessellationInit, RecordsNamingMissingAtomsAreSkipped) {
    cMolecule const m =
        moleculeAt({cVector3(0, 0, 0), cVector3(1, 0, 0), cVector3(0, 1, 0), cVector3(0, 0, 1), cVector3(1, 1, 1)});
    cInfo info(65);
    cVoronota v(&info, nullptr);
    std::istringstream in("0 1 2 3 0 0 0 1\n0 1 2 5 0 0 0 1\n-1 1 2 3 0 0 0 1\n1 2 3 4 0 0 0 1\n");
    v.readTesselation(in);
    v.init(m);
    ASSERT_EQ(v.tetrahedra.size(), 2u);
    EXPECT_EQ(v.tetrahedra[0].line, 1);
    EXPECT_EQ(v.tetrahedra[1].line, 4);
    EXPECT_NE(info.logText.find(logItem("Skipped line 2") + "atom 5 is not in the structure (atoms 0 to 4)\n"),
              std::string::npos);
    EXPECT_NE(info.logText.find(logItem("Skipped line 3") + "atom -1 is not in the structure (atoms 0 to 4)\n"),
              std::string::npos);
    EXPECT_NE(info.logText.find(logItem("Number of tetrahedrons skipped") + "2\n"), std::string::npos);
    EXPECT_NE(info.logText.find(logItem("Number of tetrahedrons used") + "2\n"), std::string::npos);
    // The corner of the first one sees an octant.
    EXPECT_NEAR(v.tetrahedra[0].solidAngles[0], kPi / 2.0, 1e-12);
}

TEST(SolidAngles, RegularGenericAndFlatTetrahedra) {
    // Regular: arccos(23/27) at every vertex.
    {
        std::vector<cVector3> const p = {cVector3(1, 1, 1), cVector3(1, -1, -1), cVector3(-1, 1, -1),
                                         cVector3(-1, -1, 1)};
        sTetrahedron t = tetrahedron(0, 1, 2, 3);
        t.computeAngles(moleculeAt(p));
        for (double omega : t.solidAngles) EXPECT_NEAR(omega, std::acos(23.0 / 27.0), 1e-12);
    }
    // Generic, including an obtuse vertex, in both vertex orders: Girard's theorem at every vertex.
    for (std::vector<cVector3> const& p :
         {std::vector<cVector3>{cVector3(0.3, -1.2, 0.5), cVector3(2.1, 0.4, -0.7), cVector3(-0.8, 1.9, 0.2),
                                cVector3(0.6, 0.1, 2.4)},
          std::vector<cVector3>{cVector3(-1, 0, 0), cVector3(1, 0, 0), cVector3(0, 3, 0), cVector3(0, 0.2, 0.1)}}) {
        for (bool reversed : {false, true}) {
            sTetrahedron t = reversed ? tetrahedron(3, 2, 1, 0) : tetrahedron(0, 1, 2, 3);
            t.computeAngles(moleculeAt(p));
            for (int v = 0; v < 4; ++v) EXPECT_NEAR(t.solidAngles[v], girard(p, t.atoms[v]), 1e-10) << v;
        }
    }
    // Flat: a square's corners see nothing; the centre of a triangle sees a half-space.
    {
        sTetrahedron t = tetrahedron(0, 1, 2, 3);
        t.computeAngles(moleculeAt({cVector3(0, 0, 0), cVector3(1, 0, 0), cVector3(1, 1, 0), cVector3(0, 1, 0)}));
        for (double omega : t.solidAngles) EXPECT_NEAR(omega, 0.0, 1e-12);
        t.computeAngles(moleculeAt({cVector3(0, 0, 0), cVector3(3, 0, 0), cVector3(0, 3, 0), cVector3(1, 1, 0)}));
        EXPECT_NEAR(t.solidAngles[3], 2.0 * kPi, 1e-12);
        for (int v = 0; v < 3; ++v) EXPECT_NEAR(t.solidAngles[v], 0.0, 1e-12);
    }
    // Two vertices on one atom: finite angles.
    sTetrahedron t = tetrahedron(0, 0, 1, 2);
    t.computeAngles(moleculeAt({cVector3(0, 0, 0), cVector3(1, 0, 0), cVector3(0, 1, 0)}));
    for (double omega : t.solidAngles) EXPECT_TRUE(std::isfinite(omega));
}

TEST(PocketAmplitudes, VolumeGradientAgainstFiniteDifferences) {
    TempDirectory dir;
    auto d = solvedUbiquitin(dir.path() + "/ubi");
    cVLK const& vlk = *d->vlk;
    NormalModeEngine const& e = *vlk.engine;
    std::vector<cVector3> const input = pointsOf(vlk.molecule.atoms);
    int const n = static_cast<int>(input.size());
    // Tetrahedra over atoms of different residues, in both orientations.
    std::vector<sTetrahedron> tetrahedra;
    for (int i = 0; i < 40; ++i) tetrahedra.push_back(tetrahedron(i, (i + 37) % n, (i + 101) % n, (i + 211) % n));
    for (int i = 0; i < 40; ++i) tetrahedra.push_back(tetrahedron((i + 13) % n, (i + 5) % n, (i + 300) % n, i + 400));

    std::vector<double> const g = pocketVolumeGradient(tetrahedra, e, vlk.molecule);
    ASSERT_EQ(g.size(), 10u);
    double const h = 1e-3;
    for (int k = 0; k < 10; ++k) {
        std::vector<cVector3> plus = input, minus = input;
        for (int j = 0; j < n; ++j) {
            cVector3 const m(e.modes(3 * j, k), e.modes(3 * j + 1, k), e.modes(3 * j + 2, k));
            plus[static_cast<size_t>(j)] += m * h;
            minus[static_cast<size_t>(j)] -= m * h;
        }
        double const rate = 6.0 * (summedVolume(tetrahedra, plus) - summedVolume(tetrahedra, minus)) / (2.0 * h);
        EXPECT_NEAR(g[static_cast<size_t>(k)], rate, 1e-6 * (1.0 + std::fabs(rate))) << k;
    }

    // Reversed vertex order: the same gradient.
    std::vector<sTetrahedron> reversed;
    for (sTetrahedron const& t : tetrahedra)
        reversed.push_back(tetrahedron(t.atoms[3], t.atoms[2], t.atoms[1], t.atoms[0]));
    std::vector<double> const r = pocketVolumeGradient(reversed, e, vlk.molecule);
    for (size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(r[k], g[k], 1e-10 * (1.0 + std::fabs(g[k])));

    // The amplitudes: the unit vector along the gradient, zeros past the modes.
    double norm = 0.0;
    for (double x : g) norm += x * x;
    norm = std::sqrt(norm);
    std::vector<double> amplitudes(12, 7.0);
    EXPECT_TRUE(computeBestAmplitudesForPocket(pocketMethod::volumeGradient, tetrahedra, amplitudes, &e, vlk.molecule));
    for (size_t k = 0; k < 10; ++k) EXPECT_NEAR(amplitudes[k], g[k] / norm, 1e-14);
    EXPECT_EQ(amplitudes[10], 0.0);
    EXPECT_EQ(amplitudes[11], 0.0);
}

TEST(PocketAmplitudes, NoDirectionGivesZeros) {
    TempDirectory dir;
    auto d = solvedUbiquitin(dir.path() + "/ubi");
    cVLK const& vlk = *d->vlk;
    // Atoms 0 to 7 are MET 1, one rigid block: its modes move them rigidly, which keeps volumes.
    ASSERT_EQ(vlk.atomBlockIds[0], vlk.atomBlockIds[7]);
    struct Case {
        char const* what;
        std::vector<sTetrahedron> tetrahedra;
        NormalModeEngine const* engine;
    };
    std::vector<Case> const cases = {
        {"no tetrahedra", {}, vlk.engine.get()},
        {"inside one block",
         {tetrahedron(0, 1, 2, 4), tetrahedron(1, 3, 5, 7), tetrahedron(7, 2, 6, 0)},
         vlk.engine.get()},
        {"a vertex twice", {tetrahedron(10, 10, 50, 90)}, vlk.engine.get()},
        {"no engine", {tetrahedron(10, 30, 50, 90)}, nullptr},
    };
    for (Case const& c : cases) {
        std::vector<double> amplitudes(10, 7.0);
        EXPECT_FALSE(computeBestAmplitudesForPocket(pocketMethod::volumeGradient, c.tetrahedra, amplitudes, c.engine,
                                                    vlk.molecule))
            << c.what;
        for (double a : amplitudes) EXPECT_EQ(a, 0.0) << c.what;
    }
    // A method it does not know leaves the amplitudes as they are.
    std::vector<double> amplitudes(10, 7.0);
    EXPECT_FALSE(
        computeBestAmplitudesForPocket(3, {tetrahedron(10, 30, 50, 90)}, amplitudes, vlk.engine.get(), vlk.molecule));
    for (double a : amplitudes) EXPECT_EQ(a, 7.0);
}

TEST(PocketAmplitudes, EdgeStretchIsTheLargestStretchDirection) {
    // Four atoms, three modes: a translation of all atoms (no edge changes), atom 3 along x, atoms 2 and 3
    // along x. Edge differences: mode 2 changes the edges 0-3, 1-3 and 2-3 by (1, 0, 0); mode 3 the edges 0-2,
    // 0-3, 1-2 and 1-3 by (1, 0, 0) and 2-3 not at all. So A = [[0, 0, 0], [0, 3, 2], [0, 2, 4]]: the largest
    // eigenvalue (7 + sqrt(17)) / 2 has the eigenvector (0, 1, (1 + sqrt(17)) / 4), normalised.
    cMolecule const m = moleculeAt({cVector3(0, 0, 0), cVector3(1, 0, 0), cVector3(0, 1, 0), cVector3(0, 0, 1)});
    NormalModeEngine e(3);
    e.modes.zeros(12, 3);
    for (int j = 0; j < 4; ++j) e.modes(3 * j + 1, 0) = 0.5;
    e.modes(3 * 3, 1) = 1.0;
    e.modes(3 * 2, 2) = e.modes(3 * 3, 2) = 1.0;
    std::vector<double> amplitudes(4, 7.0);
    EXPECT_TRUE(
        computeBestAmplitudesForPocket(pocketMethod::edgeStretch, {tetrahedron(0, 1, 2, 3)}, amplitudes, &e, m));
    double const phi = (1.0 + std::sqrt(17.0)) / 4.0, length = std::sqrt(1.0 + phi * phi);
    double const sign = amplitudes[1] < 0.0 ? -1.0 : 1.0;
    EXPECT_NEAR(amplitudes[0], 0.0, 1e-12);
    EXPECT_NEAR(sign * amplitudes[1], 1.0 / length, 1e-12);
    EXPECT_NEAR(sign * amplitudes[2], phi / length, 1e-12);
    EXPECT_EQ(amplitudes[3], 0.0);
}

TEST(PocketOutput, UbiquitinTessellationOpensThePocket) {
    std::string const vertices = fixturePath("1ubi.vertices");
    TempDirectory dir;
    auto d = std::make_unique<Driver>();
    d->params.outputMask = dir.path() + "/ubi";
    d->params.voronotaFile = vertices;
    d->params.test = true;  // the pocket file takes the place of the test file
    cVLK& vlk = *d->vlk;
    vlk.readPDB(vlk.molecule, fixturePath("1ubi.pdb"));
    ASSERT_EQ(vlk.molecule.atoms.size(), 602u);
    vlk.readVoronota();
    ASSERT_TRUE(vlk.voronota);
    EXPECT_EQ(vlk.voronota->tetrahedra.size(), 3819u);
    EXPECT_NE(d->log().find(logItem("Number of tetrahedrons read") + "3819\n"), std::string::npos);
    EXPECT_EQ(d->log().find("Skipped"), std::string::npos);
    vlk.constructHessian();
    vlk.doNMA();
    vlk.writeOtput();

    EXPECT_NE(d->log().find(logItem("Output filename") + dir.path() + "/ubi_vlk_open.pdb\n"), std::string::npos);
    EXPECT_FALSE(fileExists(dir.path() + "/ubi_vlk_test.pdb"));
    EXPECT_FALSE(fileExists(dir.path() + "/ubi_vlk_1.pdb"));
    TrajectoryFile const t = readTrajectoryFile(dir.path() + "/ubi_vlk_open.pdb");
    ASSERT_EQ(t.frames.size(), 10u);
    EXPECT_EQ(t.header.size(), 4u);  // no REMARK line of one mode

    // Frame 1 is the input; frames 5 and 6 have the largest amplitude, 0.5 - 0.5 cos(2 pi 4 / 9), along the
    // unit vector of the gradient: the summed volume grows by about that times |gradient| / 6.
    std::vector<sTetrahedron> const& tetrahedra = vlk.voronota->tetrahedra;
    std::vector<double> const g = pocketVolumeGradient(tetrahedra, *vlk.engine, vlk.molecule);
    double norm = 0.0;
    for (double x : g) norm += x * x;
    norm = std::sqrt(norm);
    double const w = 0.5 - 0.5 * std::cos(2.0 * kPi * 4.0 / 9.0);
    double const first = summedVolume(tetrahedra, pointsOf(t.frames[0]));
    double const largest = summedVolume(tetrahedra, pointsOf(t.frames[4]));
    EXPECT_NEAR(first, summedVolume(tetrahedra, pointsOf(vlk.molecule.atoms)), 1.0);
    EXPECT_GT(largest, first);
    EXPECT_NEAR(largest - first, w * norm / 6.0, 0.15 * w * norm / 6.0);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_GT(summedVolume(tetrahedra, pointsOf(t.frames[i])), summedVolume(tetrahedra, pointsOf(t.frames[i - 1])));
}

TEST(PocketOutput, UnusableTessellationEndsTheRunAndSaysWhy) {
    // A file that cannot be opened, and one without a tetrahedron of the structure's atoms: there is no pocket to
    // open, and a trajectory of unmoved frames would pass for one.
    TempDirectory dir;
    std::string const far = writeFile(dir.path() + "/far.vertices", "700 701 702 703 0 0 0 1\n");
    struct Case {
        std::string file;
        char const* reason;
    };
    for (Case const& c : {Case{dir.path() + "/missing.vertices", "the tessellation file cannot be opened"},
                          Case{far, "no line is a tetrahedron of the structure's atoms"}}) {
        Driver d;
        d.params.voronotaFile = c.file;
        d.vlk->readPDB(d.vlk->molecule, fixturePath("1ubi.pdb"));
        EXPECT_RUN_ERROR(d.vlk->readVoronota(), 1, "Error: " + c.file + ": " + c.reason);
    }
}
