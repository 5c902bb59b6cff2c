// Elastic network set-up and the normal-mode step of the driver: block numbering, atoms set aside, the
// all-atom numbering of modes, block ids and masses, mode selection and the DCD trajectory step.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "runErrorTest.h"
#include "cParameters.h"
#include "cVLK.h"
#include "driverTestSupport.h"
#include "sharedData.h"

namespace {

// An atom of a residue (chain, number, insertion code) at (x, x / 2, 0).
cPDBAtom residueAtom(char chain, int resSeq, char iCode, double x, float mass = 12.0f) {
    cPDBAtom a = makeAtom({"C", "GLY", resSeq, chain, iCode, ' ', "C", 1.7f}, cVector3(x, 0.5 * x, 0.0));
    a.mass = mass;
    return a;
}

}  // namespace

TEST(ElasticNetwork, BlockNumbering) {
    // Residue keys A1, A1, A2, A3, B1; the block file groups A2 and B1.
    Driver d;
    std::string const file = writeTempFile("A2 B1\n");
    d.params.blocksFile = file;
    d.vlk->readBlocks();
    std::vector<cPDBAtom> atoms = {residueAtom('A', 1, ' ', 0), residueAtom('A', 1, ' ', 1),
                                   residueAtom('A', 2, ' ', 2), residueAtom('A', 3, ' ', 3),
                                   residueAtom('B', 1, ' ', 4)};
    double total = 0.0;
    for (int pass = 0; pass < 2; ++pass) {  // the same numbers every time
        EXPECT_EQ(d.vlk->computeIndices(atoms, total), 5);
        EXPECT_EQ(d.vlk->blockIds, (std::vector<int>{0, 0, 1, 2, 1}));
    }
    EXPECT_DOUBLE_EQ(total, 60.0);
    std::remove(file.c_str());

    // Without a block file: chain and insertion code are part of the key, and a key that comes back after
    // another residue opens a new block.
    Driver plain;
    std::vector<cPDBAtom> keys = {residueAtom('A', 5, ' ', 0), residueAtom('B', 5, ' ', 1), residueAtom('B', 5, 'A', 2),
                                  residueAtom('B', 5, 'A', 3), residueAtom('A', 5, ' ', 4)};
    plain.vlk->computeIndices(keys, total);
    EXPECT_EQ(plain.vlk->blockIds, (std::vector<int>{0, 1, 2, 2, 3}));
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].index, static_cast<int>(i));
}

TEST(ElasticNetwork, AtomSetAsideKeepsAllAtomNumbering) {
    std::string const path = fixturePath("1ubi.pdb");
    Driver plain;
    plain.vlk->readPDB(plain.vlk->molecule, path);
    plain.vlk->constructHessian();
    plain.vlk->doNMA();

    // The same structure with one atom of its own residue, far from the rest, inserted at position 10.
    Driver far;
    far.vlk->readPDB(far.vlk->molecule, path);
    auto& atoms = far.vlk->molecule.atoms;
    cPDBAtom lone = atoms[10];
    lone.resSeq = 999;
    lone.chainID[0] = 'Z';
    lone.position = cVector3(200.0, 200.0, 200.0);
    lone.mass = 32.0f;
    atoms.insert(atoms.begin() + 10, lone);
    far.vlk->constructHessian();
    EXPECT_NE(far.vlk->info->logText.find("Number of disconnected atoms......."), std::string::npos);
    EXPECT_EQ(far.vlk->disconnectedAtoms, (std::set<int>{10}));
    size_t const n = atoms.size();
    EXPECT_EQ(far.vlk->positions.size(), n - 1);
    EXPECT_EQ(far.vlk->masses.size(), n - 1);
    EXPECT_EQ(atoms[10].index, 10);  // keeps its own index while the others are renumbered
    EXPECT_EQ(atoms[11].index, 10);
    ASSERT_EQ(far.vlk->atomBlockIds.size(), n);
    ASSERT_EQ(far.vlk->atomMasses.size(), n);
    EXPECT_EQ(far.vlk->atomBlockIds[10], -1);
    EXPECT_DOUBLE_EQ(far.vlk->atomMasses[10], 32.0);
    EXPECT_EQ(far.vlk->atomBlockIds[11], far.vlk->blockIds[10]);
    EXPECT_DOUBLE_EQ(far.vlk->molecule.totalMass, plain.vlk->molecule.totalMass);

    far.vlk->doNMA();
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(atoms[i].index, static_cast<int>(i));
    arma::mat const& modes = far.vlk->engine->modes;
    arma::mat const& reference = plain.vlk->engine->modes;
    ASSERT_EQ(modes.n_rows, 3 * n);
    ASSERT_EQ(modes.n_cols, reference.n_cols);
    EXPECT_EQ(arma::abs(modes.rows(30, 32)).max(), 0.0);
    double const scale = arma::abs(reference).max();
    EXPECT_LT(arma::abs(modes.rows(0, 29) - reference.rows(0, 29)).max(), 1e-6 * scale);
    EXPECT_LT(arma::abs(modes.rows(33, 3 * n - 1) - reference.rows(30, reference.n_rows - 1)).max(), 1e-6 * scale);
}

TEST(ElasticNetwork, ModeListSelectsAndReports) {
    Driver d;
    d.params.allModes = false;
    d.params.usedModes = {3, 1};
    d.params.nModes = 3;
    d.vlk->readPDB(d.vlk->molecule, fixturePath("1ubi.pdb"));
    d.vlk->constructHessian();
    d.vlk->doNMA();
    EXPECT_EQ(d.params.nModes, 2u);
    EXPECT_EQ(d.vlk->engine->frequencies.n_elem, 2u);
    EXPECT_GT(d.vlk->engine->frequencies[0], d.vlk->engine->frequencies[1]);
    std::string const& log = d.vlk->info->logText;
    EXPECT_NE(log.find("Number of computed modes...."), std::string::npos);
    EXPECT_NE(log.find(" : 2 \n"), std::string::npos);
    EXPECT_NE(log.find("Using only"), std::string::npos);

    // A listed mode beyond the solution is reported and left out.
    Driver beyond;
    beyond.params.allModes = false;
    beyond.params.usedModes = {2, 5000};
    beyond.params.nModes = 5000;
    beyond.vlk->readPDB(beyond.vlk->molecule, fixturePath("1ubi.pdb"));
    beyond.vlk->constructHessian();
    beyond.vlk->doNMA();
    EXPECT_NE(beyond.vlk->info->logText.find("Warning: mode not computed, ignored"), std::string::npos);
    EXPECT_EQ(beyond.vlk->engine->frequencies.n_elem, 1u);
}

TEST(TrajectoryInputs, DcdFramesOfTheInputAtoms) {
    std::string const pdb = fixturePath("2k39_truncated.pdb");
    std::string const dcd = fixturePath("2k39_truncated.dcd");
    Driver d;
    d.params.dcdFile = dcd;
    d.vlk->readPDB(d.vlk->molecule, pdb);
    d.params.isTrajectory = false;
    int const frames = d.vlk->readDCDTrajectory();
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(d.params.isTrajectory);
    EXPECT_EQ(static_cast<int>(d.vlk->trajectory->frames.size()), frames);
    EXPECT_EQ(d.vlk->trajectory->nAtoms, static_cast<int>(d.vlk->molecule.atoms.size()));
    for (double m : d.vlk->masses) EXPECT_EQ(m, 1.0);
    for (double w : d.vlk->trajectory->frameWeights) EXPECT_DOUBLE_EQ(w, 1.0 / frames);
    EXPECT_NE(d.vlk->info->logText.find("Number of frames read"), std::string::npos);

    // Another structure's atom count: the DCD file cannot be used, and the run ends naming both counts.
    std::string const other = fixturePath("adk_open.pdb");
    if (other.empty()) return;
    Driver mismatch;
    mismatch.params.dcdFile = dcd;
    mismatch.params.inputFile = other;
    mismatch.vlk->readPDB(mismatch.vlk->molecule, other);
    EXPECT_RUN_ERROR(mismatch.vlk->readDCDTrajectory(), 1,
                     "2k39_truncated.dcd: its frames hold 167 atoms, the structure .*adk_open.pdb has 3341");
}

TEST(ElasticNetwork, ExcludedIntervalsHaveNoSprings) {
    Driver d;
    std::string const file = writeTempFile("A1:10 A60:76\n");
    d.params.exclFile = file;
    d.vlk->readExList();
    std::remove(file.c_str());
    d.vlk->readPDB(d.vlk->molecule, fixturePath("1ubi.pdb"));
    d.vlk->constructHessian();

    // Brute force: ordered atom pairs closer than the cutoff between the two intervals.
    auto const& atoms = d.vlk->molecule.atoms;
    auto inFirst = [](cPDBAtom const& a) { return a.resSeq >= 1 && a.resSeq <= 10; };
    auto inSecond = [](cPDBAtom const& a) { return a.resSeq >= 60 && a.resSeq <= 76; };
    int excluded = 0;
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i < atoms.size(); ++i)
        for (size_t j = 0; j < atoms.size(); ++j) {
            if (!((inFirst(atoms[i]) && inSecond(atoms[j])) || (inSecond(atoms[i]) && inFirst(atoms[j])))) continue;
            double const dx = atoms[i].position.x - atoms[j].position.x;
            double const dy = atoms[i].position.y - atoms[j].position.y;
            double const dz = atoms[i].position.z - atoms[j].position.z;
            if (dx * dx + dy * dy + dz * dz < 25.0) {
                ++excluded;
                pairs.emplace_back(i, j);
            }
        }
    ASSERT_GT(excluded, 0);
    std::string const& log = d.vlk->info->logText;
    char expected[96];
    std::snprintf(expected, sizeof expected, "Number of excluded interactions%.*s : %d\n", 34,
                  "..................................", excluded);
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    arma::sp_mat const k = d.vlk->system->assembleHessian();
    for (auto const& [i, j] : pairs)
        for (size_t u = 0; u < 3; ++u) EXPECT_EQ(k(3 * i + u, 3 * j + u), 0.0);

    // An exclusion list without pairs filters nothing and logs no count.
    Driver empty;
    std::string const blank = writeTempFile("# nothing\n");
    empty.params.exclFile = blank;
    empty.vlk->readExList();
    std::remove(blank.c_str());
    empty.vlk->readPDB(empty.vlk->molecule, fixturePath("1ubi.pdb"));
    empty.vlk->constructHessian();
    EXPECT_EQ(empty.vlk->info->logText.find("Number of excluded interactions"), std::string::npos);
}
