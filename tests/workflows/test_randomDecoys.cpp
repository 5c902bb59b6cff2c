// Random decoys of ubiquitin and of an NMR ensemble's principal components, read back from the files: the
// mass-weighted RMSD of every linear decoy from the input against --rmsd, the spread of --dist, repeatable draws,
// modes without a finite frequency, and the file layout in the edge cases.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "driverTestSupport.h"
#include "sharedData.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

// Ubiquitin read, its network built and its modes solved, with the options of setup.
std::unique_ptr<Driver> ubiquitin(std::string const& mask, std::function<void(cParameters&)> const& setup = {}) {
    auto d = std::make_unique<Driver>();
    d->params.outputMask = mask;
    d->params.rmsd = 1.5;
    d->params.nSolutions = 6;
    d->params.linear = true;
    if (setup) setup(d->params);
    d->vlk->readPDB(d->vlk->molecule, fixturePath("1ubi.pdb"));
    d->vlk->constructHessian();
    d->vlk->doNMA();
    return d;
}

// Mass-weighted RMSD of every model of the file from the atoms (same order), with the given masses.
std::vector<double> decoyRMSDs(std::string const& path, std::vector<cPDBAtom> const& atoms,
                               std::vector<double> const& masses) {
    TrajectoryFile const file = readTrajectoryFile(path);
    std::vector<double> values;
    for (std::vector<FileAtom> const& frame : file.frames) {
        EXPECT_EQ(frame.size(), atoms.size());
        double sum = 0.0, total = 0.0;
        for (size_t j = 0; j < frame.size() && j < atoms.size(); ++j) {
            cVector3 const& p = atoms[j].position;
            double const d2 = (frame[j].x - p.x) * (frame[j].x - p.x) + (frame[j].y - p.y) * (frame[j].y - p.y) +
                              (frame[j].z - p.z) * (frame[j].z - p.z);
            sum += masses[j] * d2;
            total += masses[j];
        }
        values.push_back(std::sqrt(sum / total));
    }
    return values;
}

std::vector<double> elementMasses(std::vector<cPDBAtom> const& atoms) {
    std::vector<double> m;
    for (cPDBAtom const& a : atoms) m.push_back(a.mass);
    return m;
}

// The file from its NUMMDL line on (the header holds the time of the run).
std::string body(std::string const& path) {
    std::string const text = readFile(path);
    size_t const at = text.find("NUMMDL");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// Written coordinates carry three decimals: the RMSD of a decoy is known to about this.
constexpr double kWritten = 1e-3;

}  // namespace

TEST(RandomDecoys, LinearDecoysHaveTheAskedRMSD) {
    TempDirectory dir("decoys");
    auto d = ubiquitin(dir.file("ubi"));
    ASSERT_TRUE(d->vlk->disconnectedAtoms.empty());
    d->vlk->writeOtputDecoys();
    std::vector<cPDBAtom> const& atoms = d->vlk->molecule.atoms;

    TrajectoryFile const linear = readTrajectoryFile(dir.file("ubi_linear_decoys.pdb"));
    ASSERT_EQ(linear.frames.size(), 6u);
    EXPECT_EQ(linear.header.back(), "NUMMDL    6");
    EXPECT_EQ(linear.header.front().rfind("HEADER    VELK output, run on ", 0), 0u);
    EXPECT_EQ(linear.modelNumbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(linear.endNumbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    std::vector<double> const rmsds = decoyRMSDs(dir.file("ubi_linear_decoys.pdb"), atoms, elementMasses(atoms));
    for (double r : rmsds) EXPECT_NEAR(r, 1.5, kWritten);
    // Different combinations, not one decoy repeated.
    EXPECT_NE(linear.frames[0][10].x, linear.frames[1][10].x);

    // The nonlinear decoys move the same atoms by block motions: a structure near the input, not the input.
    std::vector<double> const nonlinear = decoyRMSDs(dir.file("ubi_vlk_decoys.pdb"), atoms, elementMasses(atoms));
    ASSERT_EQ(nonlinear.size(), 6u);
    for (double r : nonlinear) {
        EXPECT_GT(r, 0.1);
        EXPECT_LT(r, 3.0);
    }
    EXPECT_NE(d->log().find("Using outputfilename"), std::string::npos);
    EXPECT_NE(d->log().find("Output RMSD"), std::string::npos);
}

TEST(RandomDecoys, SameDrawsWithoutRandAndSpreadWithDist) {
    TempDirectory dir("decoys");
    ubiquitin(dir.file("a"))->vlk->writeOtputDecoys();
    ubiquitin(dir.file("b"))->vlk->writeOtputDecoys();
    EXPECT_FALSE(body(dir.file("a_vlk_decoys.pdb")).empty());
    EXPECT_EQ(body(dir.file("a_vlk_decoys.pdb")), body(dir.file("b_vlk_decoys.pdb")));
    EXPECT_EQ(body(dir.file("a_linear_decoys.pdb")), body(dir.file("b_linear_decoys.pdb")));
    // The nonlinear decoys continue the sequence of draws: other combinations than the linear file's.
    EXPECT_NE(readTrajectoryFile(dir.file("a_vlk_decoys.pdb")).frames[0][5].x,
              readTrajectoryFile(dir.file("a_linear_decoys.pdb")).frames[0][5].x);

    auto spread = ubiquitin(dir.file("c"), [](cParameters& p) {
        p.rmsdDistribution = 1.0;
        p.nSolutions = 12;
    });
    spread->vlk->writeOtputDecoys();
    std::vector<cPDBAtom> const& atoms = spread->vlk->molecule.atoms;
    std::vector<double> const r = decoyRMSDs(dir.file("c_linear_decoys.pdb"), atoms, elementMasses(atoms));
    ASSERT_EQ(r.size(), 12u);
    for (double v : r) EXPECT_LT(v, 1.5 + kWritten);
    double const lowest = *std::min_element(r.begin(), r.end());
    double const highest = *std::max_element(r.begin(), r.end());
    EXPECT_LT(lowest, 0.75);
    EXPECT_GT(highest - lowest, 0.5);
}

TEST(RandomDecoys, ModesWithoutFiniteFrequencyAreLeftOut) {
    TempDirectory dir("decoys");
    auto d = ubiquitin(dir.file("ubi"));
    arma::vec& f = d->vlk->engine->frequencies;
    f[0] = 0.0;
    f[3] = std::numeric_limits<double>::quiet_NaN();
    f[5] = std::numeric_limits<double>::infinity();
    d->vlk->writeOtputDecoys();
    for (char const* name : {"ubi_linear_decoys.pdb", "ubi_vlk_decoys.pdb"}) {
        std::string const text = readFile(dir.file(name));
        EXPECT_EQ(text.find("nan"), std::string::npos) << name;
        EXPECT_EQ(text.find("inf"), std::string::npos) << name;
    }
    std::vector<cPDBAtom> const& atoms = d->vlk->molecule.atoms;
    for (double r : decoyRMSDs(dir.file("ubi_linear_decoys.pdb"), atoms, elementMasses(atoms)))
        EXPECT_NEAR(r, 1.5, kWritten);
    std::string const item = "Mode without a finite positive frequency, left out";
    size_t count = 0;
    for (size_t at = d->log().find(item); at != std::string::npos; at = d->log().find(item, at + 1)) ++count;
    EXPECT_EQ(count, 3u);

    // No usable mode at all: no file that looks like decoys.
    auto none = ubiquitin(dir.file("none"));
    none->vlk->engine->frequencies.zeros();
    none->vlk->writeOtputDecoys();
    EXPECT_FALSE(pathExists(dir.file("none_linear_decoys.pdb")));
    EXPECT_FALSE(pathExists(dir.file("none_vlk_decoys.pdb")));
    EXPECT_NE(none->log().find("No mode to move along, no decoys written"), std::string::npos);
}

TEST(RandomDecoys, PrincipalComponentDecoysUseUnitMasses) {
    TempDirectory dir("decoys");
    Driver d;
    d.params.outputMask = dir.file("neo");
    d.params.rmsd = 2.0;
    d.params.nSolutions = 4;
    d.params.linear = true;
    d.vlk->readPDB(d.vlk->molecule, fixturePath("nmr_neopetrosiamide.pdb"));
    d.vlk->readPDBTrajectory();
    d.params.pcaMode = true;
    d.vlk->alignTrajectory();
    d.vlk->projectTrajectory();
    d.vlk->doNMA();
    d.vlk->writeOtputDecoys();
    // The analysed structure is the average, laid where the input stood; every atom weighs 1.
    std::vector<cPDBAtom> const& atoms = d.vlk->molecule.atoms;
    std::vector<double> const unit(atoms.size(), 1.0);
    std::vector<double> const r = decoyRMSDs(dir.file("neo_linear_decoys.pdb"), atoms, unit);
    ASSERT_EQ(r.size(), 4u);
    for (double v : r) EXPECT_NEAR(v, 2.0, kWritten);
}

TEST(RandomDecoys, FileLayoutEdgeCases) {
    TempDirectory dir("decoys");
    // No decoys asked for: the header, "NUMMDL 0" and END only.
    ubiquitin(dir.file("zero"), [](cParameters& p) { p.nSolutions = 0; })->vlk->writeOtputDecoys();
    for (char const* name : {"zero_linear_decoys.pdb", "zero_vlk_decoys.pdb"}) {
        TrajectoryFile const f = readTrajectoryFile(dir.file(name));
        EXPECT_TRUE(f.exists);
        EXPECT_TRUE(f.frames.empty());
        EXPECT_EQ(f.header.back(), "NUMMDL    0");
        EXPECT_TRUE(f.endsWithEnd);
        EXPECT_TRUE(f.other.empty());
    }

    // More modes asked for than computed: lowered before any draw, with "Using only".
    auto more = ubiquitin(dir.file("more"));
    more->params.nModes = 40;
    more->vlk->writeOtputDecoys();
    EXPECT_EQ(more->params.nModes, more->vlk->engine->frequencies.n_elem);
    EXPECT_NE(more->log().find("Using only"), std::string::npos);

    // An unwritable linear file: no decoy file at all.
    ASSERT_EQ(mkdir(dir.file("blocked_linear_decoys.pdb").c_str(), 0700), 0);
    auto blocked = ubiquitin(dir.file("blocked"));
    blocked->vlk->writeOtputDecoys();
    EXPECT_NE(blocked->log().find("Error : cannot open for output"), std::string::npos);
    EXPECT_FALSE(pathExists(dir.file("blocked_vlk_decoys.pdb")));
}
