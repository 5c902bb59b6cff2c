// Runs of the built program on trajectories: a DCD file, further models of a structure file, a displacement file
// with weights, a model list on a reference and XTC files (whole, cut short), each with the files and tables the
// principal components give; and the later outputs (linear files, mode files, domains) on principal components.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "runVelk.h"
#include "sharedData.h"

namespace {

std::string logItem(std::string const& name) {
    return name + std::string(65 - name.size(), '.') + " : ";
}

// The value of the first log line of that item, or NaN.
double logValue(std::string const& out, std::string const& name) {
    std::size_t const at = out.find(logItem(name));
    return at == std::string::npos ? NAN : std::atof(out.c_str() + at + 68);
}

int count(std::string const& text, std::string const& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// The values of the list item "Variances".
std::vector<double> variances(std::string const& out) {
    std::vector<double> values;
    std::istringstream in(out.substr(out.find("Variances :")));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.find_first_not_of(' ') == line.find('['))
        values.push_back(std::atof(line.c_str() + line.find(" : ") + 3));
    return values;
}

// Whether the text holds the word "nan" (a printed NaN), not a part of a name such as dcd_nan_frame.
bool printsNaN(std::string const& text) {
    auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t p = text.find("nan"); p != std::string::npos; p = text.find("nan", p + 1))
        if ((p == 0 || !isNamePart(text[p - 1])) && (p + 3 == text.size() || !isNamePart(text[p + 3]))) return true;
    return false;
}

}  // namespace

TEST(TrajectoryRun, DcdTrajectoryOfAdenylateKinase) {
    std::string const pdb = fixturePath("adk_open.pdb");
    std::string const dcd = fixturePath("adk_dims.dcd");
    TempDirectory temp;
    std::string const dir = temp.path();
    // The file's histidines are named HSD (their protonation state): read as histidines, all 3,341 atoms of the
    // structure match the DCD file.
    RunResult const r = runVelk({pdb, "--dcd", dcd, "-s", "3", "-o", dir + "/adk"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(logItem("Number of frames read") + "98\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of frames projected") + "98\n"), std::string::npos);
    std::vector<double> const v = variances(r.out);
    ASSERT_EQ(v.size(), 10u);
    for (std::size_t m = 1; m < v.size(); ++m) EXPECT_LT(v[m], v[m - 1]);
    EXPECT_EQ(r.out.find("Null-space size"), std::string::npos);
    for (int k = 1; k <= 10; ++k) {
        std::string const file = readFile(dir + "/adk_vlk_" + std::to_string(k) + ".pdb");
        // The nonlinear file states the amplitude a sqrt(2 v) of its component.
        std::string const remark = "REMARK Amplitude[" + std::to_string(k) + "]=";
        std::size_t const at = file.find(remark);
        ASSERT_NE(at, std::string::npos) << remark;
        double const expected = std::sqrt(2.0 * v[std::size_t(k - 1)]);
        EXPECT_NEAR(std::atof(file.c_str() + at + remark.size()), expected, 1e-5 * expected);
        EXPECT_EQ(count(file, "\nMODEL "), 3);
        EXPECT_EQ(count(file, "\nATOM  ") + count(file, "\nHETATM"), 3 * 3341);
        EXPECT_EQ(file.find("nan"), std::string::npos);
    }
    // The frames of the DCD file lie 27 A away from the input: their average, the structure analysed, is laid
    // over the input.
    EXPECT_LT(logValue(r.out, "RMSD of the average structure from the input"), 5.0);
    std::string const first = readFile(dir + "/adk_vlk_1.pdb");
    std::string const input = readFile(pdb);
    std::size_t const a = first.find("\nATOM      5 "), b = input.find("\nATOM      5 ");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(std::atof(first.substr(a + 31 + 8 * c, 8).c_str()),
                    std::atof(input.substr(b + 31 + 8 * c, 8).c_str()), 8.0);

    // --frames caps the frames used; an XTC file scanned after the DCD file does not hide its frames.
    std::string const xtc = fixturePath("xtc_test_only_10_frame_10_atoms.xtc");
    RunResult const capped =
        runVelk({pdb, "--dcd", dcd, "--xrd", xtc, "--frames", "20", "-s", "0", "-o", dir + "/cap"}, dir);
    ASSERT_EQ(capped.status, 0) << capped.err;
    EXPECT_NE(capped.out.find(logItem("Frames after the limit left out (--frames)") + "20\n"), std::string::npos);
    EXPECT_NE(capped.out.find(logItem("Number of frames projected") + "20\n"), std::string::npos);
    EXPECT_EQ(capped.out.find("Reading Trajectory"), std::string::npos);
    EXPECT_NE(capped.out.find("frames read: 10\n"), std::string::npos);
}

// A DCD file can store NaN: the frame that holds one is left out and reported, and the run analyses the other
// frames exactly as it analyses the same file without that frame.
TEST(TrajectoryRun, DcdFramesWhoseCoordinatesAreNotNumbersAreLeftOut) {
    std::string const pdb = std::string(VELK_TEST_DATA) + "/utils_two_chains.pdb";
    std::string const dcd = std::string(VELK_TEST_DATA) + "/dcd_nan_frame.dcd";
    TempDirectory temp;
    std::string const dir = temp.path();
    RunResult const r = runVelk({pdb, "--dcd", dcd, "-o", dir + "/left"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(logItem("Frame 3 left out") + "atom 5 has a coordinate that is not a finite number\n"),
              std::string::npos);
    EXPECT_NE(r.out.find(logItem("Frames left out (coordinates not finite)") + "1\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of frames read") + "4\n"), std::string::npos);
    EXPECT_FALSE(printsNaN(r.out));

    // The same file cut to its four other frames (12 atoms: 168 bytes a frame after a 196-byte header).
    std::string bytes = readFile(dcd);
    ASSERT_EQ(bytes.size(), 196u + 5 * 168u);
    bytes.erase(196 + 2 * 168, 168);
    std::string const cut = writeFile(dir + "/four_frames.dcd", bytes);
    RunResult const reference = runVelk({pdb, "--dcd", cut, "-o", dir + "/cut"}, dir);
    ASSERT_EQ(reference.status, 0) << reference.err;
    std::vector<double> const v = variances(r.out);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v, variances(reference.out));
    for (std::size_t k = 1; k <= v.size(); ++k) {
        std::string const file = readFile(dir + "/left_vlk_" + std::to_string(k) + ".pdb");
        EXPECT_FALSE(printsNaN(file));
        std::string const same = readFile(dir + "/cut_vlk_" + std::to_string(k) + ".pdb");
        EXPECT_EQ(file.substr(file.find("\nMODEL")), same.substr(same.find("\nMODEL")));
    }
}

TEST(TrajectoryRun, FurtherModelsAndTheOutputsOnPrincipalComponents) {
    std::string const pdb = fixturePath("nmr_neopetrosiamide.pdb");
    TempDirectory temp;
    std::string const dir = temp.path();
    RunResult const table = runVelk({pdb, "-s", "0", "-o", dir + "/table"}, dir);
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find(logItem("This is a trajectory file")), std::string::npos);
    EXPECT_NE(table.out.find(logItem("Number of frames read") + "24\n"), std::string::npos);
    std::size_t const header = table.out.find("\n  frame  ");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(count(table.out, "\nmode="), 10);
    EXPECT_NE(table.out.find("          23\nmode=   0"), std::string::npos);

    // Every later output works on the components: linear and nonlinear files, mode files, domains, collectivity.
    RunResult const r =
        runVelk({pdb, "--linear", "-n", "4", "-f", "1", "--nDomains", "2", "--collectivity", "-o", dir + "/pc"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    for (std::string const name : {"pc_linear_1.pdb", "pc_linear_4.pdb", "pc_vlk_1.pdb", "pc_vlk_4.pdb",
                                   "pc_linear_modes.txt", "pc_domains_1.pdb"}) {
        std::string const file = readFile(dir + "/" + name);
        EXPECT_FALSE(file.empty()) << name;
        EXPECT_EQ(file.find("nan"), std::string::npos) << name;
    }
    std::string const linear = readFile(dir + "/pc_linear_1.pdb");
    EXPECT_NE(linear.find("REMARK Amplitude[1]="), std::string::npos);
    // 374 atoms a frame: the first model without its SME residue and that residue's hydrogens
    // (tests/data/reader_counts.py).
    EXPECT_EQ(count(linear, "\nATOM  ") + count(linear, "\nHETATM"), 10 * 374);
    EXPECT_FALSE(fileExists(dir + "/pc_vlk_5.pdb"));
}

TEST(TrajectoryRun, DisplacementFileWithWeights) {
    TempDirectory temp;
    std::string const dir = temp.path();
    // 1ubi.pdb: 602 atoms. Three frames, then a short line and a line that is not numbers.
    std::string text;
    for (int f = 1; f <= 3; ++f) {
        for (int i = 0; i < 3 * 602; ++i) text += (i % 7 == f ? "0.5 " : "-0.1 ");
        text += "\n";
    }
    text += "1 2 3\nx y z\n";
    std::string const coords = writeFile(dir + "/frames.txt", text);
    std::string const weights = writeFile(dir + "/weights.txt", "0.5 0.25\n0.25 0.1\n");
    RunResult const r =
        runVelk({fixturePath("1ubi.pdb"), "--coords", coords, "--weights", weights, "-s", "0", "-o", dir + "/d"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(logItem("Error Line") + "4\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Error Line") + "5\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Error") + "3 numbers for 1806 coordinates\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Lines without a frame, left out") + "2\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of frames read") + "3\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Error Reading Weigths at position") + "3\n"), std::string::npos);
    EXPECT_EQ(count(r.out, "\nmode="), 3);

    // A displacement file that cannot be read: said so, and the run ends before any analysis.
    RunResult const missing = runVelk({fixturePath("1ubi.pdb"), "--coords", dir + "/none.txt", "-s", "0"}, dir);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find(logItem("Error opening/reading file") + dir + "/none.txt\n"), std::string::npos);
    EXPECT_EQ(missing.err, "Error: " + dir + "/none.txt: the displacement file cannot be opened\n");
    EXPECT_EQ(missing.out.find("Constructing Hessian"), std::string::npos);
}

TEST(TrajectoryRun, ModelListOnAReference) {
    std::string const ensemble = fixturePath("2k39_truncated.pdb");
    std::string const reference = fixturePath("1ubi.pdb");
    TempDirectory temp;
    std::string const dir = temp.path();
    std::vector<std::string> words;
    std::ifstream in(ensemble);
    std::string line, text;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "ENDMDL") == 0) {
            words.push_back(writeFile(dir + "/m" + std::to_string(words.size() + 1) + ".pdb", text));
            text.clear();
        } else if (line.compare(0, 4, "ATOM") == 0) {
            text += line + "\n";
        }
    }
    words.push_back(reference);
    words.insert(words.end(), {"--linear", "-o", dir + "/ml"});
    RunResult const r = runVelk(words, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.out, "Reading input PDB file="), 5);  // three models, the input again, the reference
    EXPECT_NE(r.out.find(logItem("Models superposed") + "3\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of computed modes") + "2 \n"), std::string::npos);
    EXPECT_EQ(r.out.find("Constructing Hessian"), std::string::npos);
    int const atoms = int(logValue(r.out, "Atoms of the analysis (aligned atoms of the first model)"));
    EXPECT_EQ(atoms, 40);  // backbone atoms (with their hydrogens) of the ten residues in common
    for (std::string const name : {"ml_vlk.pdb", "ml_linear.pdb"}) {
        std::string const file = readFile(dir + "/" + name);
        EXPECT_EQ(count(file, "\nMODEL "), 10) << name;
        EXPECT_EQ(count(file, "\nATOM  "), 10 * atoms) << name;
        EXPECT_EQ(file.find("nan"), std::string::npos) << name;
    }
}

TEST(TrajectoryRun, XtcFilesAreScannedAndDamageIsReported) {
    std::string const pdb = fixturePath("cobrotoxin.pdb");
    std::string const xtc = fixturePath("cobrotoxin.xtc");
    TempDirectory temp;
    std::string const dir = temp.path();
    RunResult const r = runVelk({pdb, "--xrd", xtc, "-s", "0", "-n", "3", "-o", dir + "/cob"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(logItem("Number of atoms") + "19385\n"), std::string::npos);
    // Only step 0 is a multiple of ten million. The last atom as MDAnalysis reads it: 3.425, 3.242, 2.916 nm.
    EXPECT_NE(r.out.find("Step 0, Time 0, atom 19384:\t3.425\t3.242\t2.916\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Step 25000"), std::string::npos);
    // The reading library's end-of-file status, 11, on a line of its own.
    EXPECT_NE(r.out.find("frames read: 3\nfinal status 11\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of frames scanned") + "3\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Warning, problem reading trajectory"), std::string::npos);
    EXPECT_NE(r.out.find("Constructing Hessian"), std::string::npos);

    // Cut inside the second frame: one frame counted, the damage named, the run goes on.
    std::string const cut = writeFile(dir + "/cut.xtc", readFile(xtc).substr(0, 100000));
    RunResult const damaged = runVelk({pdb, "--xrd", cut, "-s", "0", "-n", "3", "-o", dir + "/cut"}, dir);
    ASSERT_EQ(damaged.status, 0) << damaged.err;
    EXPECT_NE(damaged.out.find("frames read: 1\nfinal status 7"), std::string::npos);
    EXPECT_NE(damaged.out.find(logItem("Warning, problem reading trajectory") +
                               "file ends inside the coordinates of frame 2 (byte 100000)\n"),
              std::string::npos);
    EXPECT_NE(damaged.out.find("Doing NMA"), std::string::npos);
}

namespace {

// Per chain letter of a domain file's first model, the residue numbers it holds.
std::map<char, std::set<int>> domainResidues(std::string const& text) {
    std::map<char, std::set<int>> residues;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line) && line.compare(0, 6, "ENDMDL") != 0;)
        if (line.compare(0, 4, "ATOM") == 0 && line.size() > 26)
            residues[line[21]].insert(std::stoi(line.substr(22, 4)));
    return residues;
}

// The share of the residues first..last that lie in the domain holding most of them.
double sharedDomain(std::map<char, std::set<int>> const& domains, int first, int last) {
    std::size_t best = 0;
    for (auto const& [chain, residues] : domains) {
        std::size_t inside = 0;
        for (int r = first; r <= last; ++r) inside += residues.count(r);
        best = std::max(best, inside);
    }
    return static_cast<double>(best) / (last - first + 1);
}

}  // namespace

TEST(TrajectoryRun, MotionTreeOnPrincipalComponentsWeighsThemAsModes) {
    std::string const pdb = fixturePath("adk_open.pdb");
    std::string const dcd = fixturePath("adk_dims.dcd");
    TempDirectory temp;
    std::string const dir = temp.path();
    // The first three components weighted by their variances as modes by their inverse squared frequencies: the
    // energies are those of a few kT, and the tree cuts the LID (residues 122-159) and NMP (30-59) domains off the
    // core, the domains the modes of the structure show as well.
    RunResult const pca = runVelk({pdb, "--dcd", dcd, "--nDomains", "3", "-n", "3", "-o", dir + "/pca"}, dir);
    RunResult const nma = runVelk({pdb, "--nDomains", "3", "-n", "3", "-o", dir + "/nma"}, dir);
    ASSERT_EQ(pca.status, 0) << pca.err;
    ASSERT_EQ(nma.status, 0) << nma.err;
    for (RunResult const* r : {&pca, &nma}) {
        double const leaves = logValue(r->out, "Energy of leaf nodes");
        EXPECT_GT(leaves, 0.01);
        EXPECT_LT(leaves, 3.0);
        double const constraint = logValue(r->out, "constraint energy");
        EXPECT_GT(constraint, 0.0);
        EXPECT_LT(constraint, 100.0);
    }
    auto const fromComponents = domainResidues(readFile(dir + "/pca_domains_1.pdb"));
    auto const fromModes = domainResidues(readFile(dir + "/nma_domains_1.pdb"));
    EXPECT_GT(sharedDomain(fromComponents, 122, 159), 0.8);
    EXPECT_GT(sharedDomain(fromModes, 122, 159), 0.8);
    EXPECT_GT(sharedDomain(fromComponents, 30, 59), 0.9);
}
