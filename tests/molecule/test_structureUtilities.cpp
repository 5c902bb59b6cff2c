// Structure utility functions: conversions, the C-alpha map, loading and writing structures, atom pairing,
// random numbers, residual RMSD and infinitesimal rotations checked against small rotations of the structure.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "atomBuilder.h"
#include "cMatrix33.h"
#include "outputCapture.h"
#include "sharedData.h"
#include "structureUtilities.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

cPDBAtom residueAtom(char const* name, char const* resName, int resSeq, char chain = 'A',
                     cVector3 const& position = cVector3(0.0)) {
    return makeAtom({name, resName, resSeq, chain, ' ', ' ', name[0] == 'N' ? "N" : "C", 1.7f}, position);
}

// N, CA, C of each listed residue (GLY), in order.
std::vector<cPDBAtom> backbone(std::vector<std::pair<char, int>> const& residues) {
    std::vector<cPDBAtom> atoms;
    for (auto const& r : residues)
        for (char const* name : {"N", "CA", "C"}) atoms.push_back(residueAtom(name, "GLY", r.second, r.first));
    return atoms;
}

std::string streamText(FILE* f) {
    std::string text = readStream(f);
    std::fclose(f);
    return text;
}

std::string lineOf(cPDBAtom atom) {
    FILE* f = tmpfile();
    atom.toFile(f);
    return streamText(f);
}

}  // namespace

TEST(StructureUtilities, Conversions) {
    std::vector<cPDBAtom> atoms = {residueAtom("N", "ALA", 1, 'A', cVector3(1, 2, 3)),
                                   residueAtom("CA", "ALA", 1, 'A', cVector3(-4, 5.5, 6)),
                                   residueAtom("CA", " CA", 2, 'A', cVector3(7, 8, -9))};  // calcium, not amino
    arma::vec const expected = {1, 2, 3, -4, 5.5, 6, 7, 8, -9};
    arma::vec coords(2, arma::fill::ones);
    pdbAtoms2armavec(atoms, coords);
    EXPECT_EQ(arma::abs(coords - expected).max(), 0.0);
    EXPECT_EQ(arma::abs(pdbAtoms2armavec(atoms) - expected).max(), 0.0);

    std::vector<std::array<double, 3>> positions(7);
    pdbAtoms2Positions(atoms, positions);
    std::vector<std::array<double, 3>> const expectedPositions = {{1, 2, 3}, {-4, 5.5, 6}, {7, 8, -9}};
    EXPECT_EQ(positions, expectedPositions);
    EXPECT_EQ(pdbAtoms2Positions(atoms), expectedPositions);

    std::vector<bool> flags(5, true);
    pdbAtoms2IsCA(atoms, flags);
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(pdbAtoms2IsCA(atoms), flags);
    EXPECT_TRUE(pdbAtoms2armavec({}).is_empty());
}

TEST(StructureUtilities, CalphaMap) {
    std::vector<cPDBAtom> noSecondCA = backbone({{'A', 5}, {'A', 6}});
    noSecondCA.erase(noSecondCA.begin() + 4);
    noSecondCA.push_back(residueAtom("O", "GLY", 6));
    std::vector<cPDBAtom> noCA = backbone({{'A', 5}});
    noCA.erase(noCA.begin() + 1);
    struct Case {
        char const* what;
        std::vector<cPDBAtom> atoms;
        bool ok;
        std::vector<int> ids;  // starting from a list of 7s
        std::string message;
    };
    std::vector<Case> const cases = {
        {"two residues", backbone({{'A', 5}, {'A', 6}}), true, {0, 0, 0, 1, 1, 1}, ""},
        // chains numbered alike are told apart by their order
        {"two chains numbered alike",
         backbone({{'A', 1}, {'A', 2}, {'B', 1}, {'B', 2}}),
         true,
         {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3},
         ""},
        // the fourth atom (index 3) finds no C-alpha of residue 6; the search stood at residue 5's; later entries
        // keep their values
        {"second residue without CA", noSecondCA, false, {0, 0, 0, -1, 7, 7}, "err in CAid -1 3 -1 5\n"},
        // no C-alpha at all: no residue number to show, -1 in its place
        {"no CA at all", noCA, false, {-1, 7}, "err in CAid -1 0 -1 -1\n"},
        {"no atoms", {}, true, {}, ""},
    };
    for (Case const& c : cases) {
        std::vector<int> ids(7, 7);
        bool ok = !c.ok;
        std::string const printed = captureStdout([&] { ok = loadAtomId2CalphaId(c.atoms, ids); });
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(printed, c.message) << c.what;

        // The pointer form gives the same map, silently.
        std::vector<cPDBAtom const*> pointers;
        for (cPDBAtom const& a : c.atoms) pointers.push_back(&a);
        std::vector<int> pointerIds(7, 7);
        std::string const silent = captureStdout([&] { ok = loadAtomId2CalphaId(pointers, pointerIds); });
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(pointerIds, c.ids) << c.what;
        EXPECT_EQ(silent, "") << c.what;
    }
    // Entries added by the resize start at 0.
    std::vector<int> fresh;
    captureStdout([&] { loadAtomId2CalphaId(noSecondCA, fresh); });
    EXPECT_EQ(fresh, (std::vector<int>{0, 0, 0, -1, 0, 0}));
}

TEST(StructureUtilities, LoadFromPDB) {
    {  // two chains numbered alike; the water is dropped
        std::vector<cPDBAtom> atoms;
        std::vector<double> masses;
        std::vector<int> ids;
        std::string printed;
        bool ok = false;
        printed =
            captureStdout([&] { ok = loadFromPDB(fixturePath("utils_two_chains.pdb").c_str(), atoms, masses, ids); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(printed, "");
        ASSERT_EQ(atoms.size(), 12u);
        EXPECT_EQ(ids, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
        ASSERT_EQ(masses.size(), 12u);
        for (size_t i = 0; i < atoms.size(); ++i) EXPECT_EQ(masses[i], double(atoms[i].mass));
        // element masses: nitrogen and carbon
        EXPECT_NEAR(masses[0], 14.007, 0.01);
        EXPECT_NEAR(masses[1], 12.011, 0.01);
        EXPECT_EQ(atoms[7].chainID[0], 'B');
        EXPECT_NEAR(atoms[4].position.y, 28.934, 1e-5);
    }
    {  // hetero groups are kept: the NH2 cap (residue 14) has no C-alpha
        std::vector<cPDBAtom> atoms;
        std::vector<double> masses;
        std::vector<int> ids;
        bool ok = true;
        std::string const printed = captureStdout(
            [&] { ok = loadFromPDB(fixturePath("reader_ligand_hydrogens.pdb").c_str(), atoms, masses, ids); });
        EXPECT_FALSE(ok);
        ASSERT_EQ(atoms.size(), 17u);
        EXPECT_EQ(std::string(atoms[14].resName), "NH2");
        EXPECT_EQ(printed, "err in CAid -1 14 -1 13\n");
    }
}

TEST(StructureUtilities, WritePDB) {
    std::vector<cPDBAtom> atoms = {residueAtom("N", "ALA", 3, 'A', cVector3(1, 2, 3)),
                                   residueAtom("CA", "ALA", 3, 'A', cVector3(4, 5, 6)),
                                   residueAtom("C", "ALA", 3, 'A', cVector3(7, 8, 9))};
    arma::vec const d = {0.5, 0, 0, 0, -1, 0, 0, 0, 2};
    std::vector<cPDBAtom> moved = atoms;
    moved[0].position.x += 0.5;
    moved[1].position.y -= 1.0;
    moved[2].position.z += 2.0;

    FILE* f = tmpfile();
    writePDB("ignored", atoms.data(), 2, f);
    EXPECT_EQ(streamText(f), lineOf(atoms[0]) + lineOf(atoms[1]));
    f = tmpfile();
    writePDB("ignored", atoms.data(), 3, d, f);
    EXPECT_EQ(streamText(f), lineOf(moved[0]) + lineOf(moved[1]) + lineOf(moved[2]));
    // A displacement shorter than the atoms: only the atoms it covers are written.
    f = tmpfile();
    writePDB("ignored", atoms.data(), 3, arma::vec(d.head(7)), f);
    EXPECT_EQ(streamText(f), lineOf(moved[0]) + lineOf(moved[1]));
    f = tmpfile();
    writePDB("ignored", atoms.data(), 0, f);
    writePDB("ignored", atoms.data(), -3, d, f);
    EXPECT_EQ(streamText(f), "");

    // Without a stream the named file is written (and replaced), and created empty for no atoms.
    TempDirectory temp;
    std::string const dir = temp.path();
    std::string const name = dir + "/out.pdb";
    writePDB(name.c_str(), atoms.data(), 3, d, nullptr);
    EXPECT_EQ(fileText(name), lineOf(moved[0]) + lineOf(moved[1]) + lineOf(moved[2]));
    writePDB(name.c_str(), atoms.data(), 1, nullptr);
    EXPECT_EQ(fileText(name), lineOf(atoms[0]));
    writePDB(name.c_str(), atoms.data(), 0, nullptr);
    EXPECT_EQ(fileText(name), "");
    writePDB((dir + "/missing/out.pdb").c_str(), atoms.data(), 3, nullptr);  // nothing written, no crash
    EXPECT_EQ(fileText(dir + "/missing/out.pdb"), "<missing>");
}

TEST(StructureUtilities, ReorderAtomList) {
    std::vector<cPDBAtom> store;
    store.reserve(256);  // pointers into the store must stay valid
    auto residue = [&](std::vector<char const*> const& names) {
        std::vector<cPDBAtom const*> list;
        for (char const* n : names) {
            store.push_back(residueAtom(n, "GLY", 1));
            list.push_back(&store.back());
        }
        return list;
    };
    using Residues = std::map<unsigned int, std::vector<cPDBAtom const*>>;
    auto names = [](std::vector<cPDBAtom const*> const& list) {
        std::string s;
        for (cPDBAtom const* a : list) s += std::string(a->name) + " ";
        return s;
    };
    struct Case {
        char const* what;
        Residues a, b;
        std::string pairs;  // names of the pairs, in order
    };
    std::vector<Case> const cases = {
        {"outer loop over the longer residue of b",
         {{1, residue({"N", "CA", "C"})}},
         {{1, residue({"N", "CA", "C", "O"})}},
         "N CA C "},
        {"b's order when b is longer",
         {{1, residue({"C", "CA", "N"})}},
         {{1, residue({"N", "CA", "C", "O"})}},
         "N CA C "},
        {"a's order when a is longer",
         {{1, residue({"C", "CA", "N", "O"})}},
         {{1, residue({"N", "CA", "C"})}},
         "C CA N "},
        {"b's order when equally long", {{1, residue({"C", "N"})}}, {{1, residue({"N", "C"})}}, "N C "},
        {"a repeated name gives two pairs", {{1, residue({"N", "CA", "CA"})}}, {{1, residue({"CA", "N"})}}, "N CA CA "},
        {"residues paired by order, not by key",
         {{1, residue({"N"})}, {2, residue({"CA"})}},
         {{10, residue({"N"})}, {20, residue({"CA"})}},
         "N CA "},
        // b with fewer residues than a: only the residues both maps hold are paired
        {"b shorter than a", {{1, residue({"N"})}, {2, residue({"CA"})}}, {{5, residue({"N"})}}, "N "},
    };
    for (Case const& c : cases) {
        std::vector<cPDBAtom const*> outA, outB;
        reorderAtomList(c.a, c.b, outA, outB);
        EXPECT_EQ(names(outA), c.pairs) << c.what;
        EXPECT_EQ(names(outB), c.pairs) << c.what;
        // every pair joins an atom of a with an atom of b
        for (size_t i = 0; i < outA.size(); ++i) EXPECT_NE(outA[i], outB[i]) << c.what;
    }
    // The outputs are appended to.
    std::vector<cPDBAtom const*> outA(1, nullptr), outB(1, nullptr);
    reorderAtomList(cases[0].a, cases[0].b, outA, outB);
    EXPECT_EQ(outA.size(), 4u);
    EXPECT_EQ(outA[0], nullptr);
}

TEST(StructureUtilities, RandomNumbers) {
    static_assert(RAND_MAX == 2147483647, "the generator's largest value");
    // Both ends occur: the generator's 0 gives lo, its largest value hi.
    EXPECT_EQ(scaleRandom(0, 2.0, 4.0), 2.0);
    EXPECT_EQ(scaleRandom(2147483647, 2.0, 4.0), 4.0);
    EXPECT_NEAR(scaleRandom(1073741824, -1.0, 1.0), 1.0 / 2147483647.0, 1e-15);
    // myRand takes the generator's next value: replay a seeded sequence.
    std::srand(4321);
    std::vector<int> r(50);
    for (int& v : r) v = std::rand();
    std::srand(4321);
    for (int v : r) {
        double const x = myRand(2.0, 4.0);
        EXPECT_DOUBLE_EQ(x, 2.0 + 2.0 * v / 2147483647.0);
        EXPECT_GE(x, 2.0);
        EXPECT_LE(x, 4.0);
    }
}

TEST(StructureUtilities, ResidualRMSD) {
    arma::vec const a = {3, 4, 0, 0};
    arma::mat const along = a / 5.0;
    EXPECT_NEAR(getRMSD(a, along), 0.0, 1e-15);  // rounding below zero gives 0, not NaN
    arma::mat orthogonal(4, 2, arma::fill::zeros);
    orthogonal(2, 0) = orthogonal(3, 1) = 1.0;
    EXPECT_NEAR(getRMSD(a, orthogonal), 5.0 / 2.0, 1e-15);  // |a| / sqrt(n)
    arma::mat first(4, 1, arma::fill::zeros);
    first(0, 0) = 1.0;
    EXPECT_NEAR(getRMSD(a, first), std::sqrt(16.0 / 4.0), 1e-15);  // residual (0, 4, 0, 0)
    // Second route: the quadratic form with the full projector.
    arma::mat q;
    arma::mat r;
    arma::qr_econ(q, r, arma::mat(arma::randn<arma::mat>(9, 3)));
    arma::vec const b = arma::randn<arma::vec>(9);
    arma::mat const d = arma::eye<arma::mat>(9, 9) - q * q.t();
    EXPECT_NEAR(getRMSD(b, q), std::sqrt(arma::as_scalar(b.t() * d * b) / 9.0), 1e-12);
    EXPECT_THROW(getRMSD(a, arma::mat(3, 1, arma::fill::ones)), std::logic_error);
}

TEST(StructureUtilities, InfinitesimalRotationsAreTheRotationsAboutTheCentreOfMass) {
    std::vector<std::array<double, 3>> const positions = {
        {1.0, 2.0, 0.5}, {-0.5, 1.5, 2.0}, {3.0, -1.0, 1.0}, {0.0, 0.0, -2.0}, {2.5, 2.5, 2.5}};
    std::vector<double> const masses = {12.0, 14.0, 16.0, 1.0, 32.0};
    arma::mat const rot = buildInfinitesimalRotationMatrix(positions, masses);
    ASSERT_EQ(rot.n_rows, 15u);
    ASSERT_EQ(rot.n_cols, 3u);
    EXPECT_LT(arma::abs(rot.t() * rot - arma::eye<arma::mat>(3, 3)).max(), 1e-12);

    // A small rotation of the structure about its centre of mass, turned by cMatrix33's own rotation: its
    // mass-weighted displacement divided by the angle lies in the span of the three columns.
    arma::vec3 com(arma::fill::zeros);
    double total = 0.0;
    for (size_t e = 0; e < 5; ++e) {
        com += masses[e] * arma::vec3{positions[e][0], positions[e][1], positions[e][2]};
        total += masses[e];
    }
    com /= total;
    double const angle = 1e-6;
    for (cVector3 const& axis : {cVector3(1, 0, 0), cVector3(0, 1, 0), cVector3(0, 0, 1), cVector3(0.6, -0.8, 0)}) {
        cMatrix33 turn;
        turn.fromAxisAngle(axis, angle);
        arma::vec move(15);
        for (size_t e = 0; e < 5; ++e) {
            cVector3 const d(positions[e][0] - com[0], positions[e][1] - com[1], positions[e][2] - com[2]);
            cVector3 const delta = turn * d - d;
            move.subvec(3 * e, 3 * e + 2) = std::sqrt(masses[e]) * arma::vec3{delta.x, delta.y, delta.z} / angle;
        }
        arma::vec const residual = move - rot * (rot.t() * move);
        EXPECT_LT(arma::norm(residual), 1e-5 * arma::norm(move));
    }
    // Rotations about the centre of mass carry no mass-weighted translation.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            double t = 0.0;
            for (size_t e = 0; e < 5; ++e) t += std::sqrt(masses[e]) * rot(3 * e + j, i);
            EXPECT_NEAR(t, 0.0, 1e-12);
        }

    // The coordinate-column forms agree; moving the structure changes nothing.
    arma::vec coords(15);
    for (size_t e = 0; e < 5; ++e)
        for (int c = 0; c < 3; ++c) coords[3 * e + c] = positions[e][c] + (c == 1 ? 10.0 : 0.0);
    arma::mat fromColumn;
    buildInfinitesimalRotationMatrix(coords, masses, fromColumn);
    EXPECT_LT(arma::abs(fromColumn - rot).max(), 1e-12);
    EXPECT_LT(arma::abs(buildInfinitesimalRotationMatrix(coords, masses) - rot).max(), 1e-12);
    // Positions beyond the masses are not atoms.
    std::vector<std::array<double, 3>> more = positions;
    more.push_back({100.0, 100.0, 100.0});
    EXPECT_LT(arma::abs(buildInfinitesimalRotationMatrix(more, masses) - rot).max(), 1e-12);
}

TEST(StructureUtilities, InfinitesimalRotationsOfDegenerateStructures) {
    // Atoms on the x axis: the rotation about x moves nothing and is a zero column; the other two are orthonormal.
    std::vector<std::array<double, 3>> const line = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    arma::mat const rot = buildInfinitesimalRotationMatrix(line, {1.0, 2.0, 3.0});
    ASSERT_TRUE(rot.is_finite());
    arma::vec const g = arma::sort(arma::diagvec(rot.t() * rot));
    EXPECT_NEAR(g[0], 0.0, 1e-12);
    EXPECT_NEAR(g[1], 1.0, 1e-12);
    EXPECT_NEAR(g[2], 1.0, 1e-12);
    for (size_t e = 0; e < 3; ++e) EXPECT_NEAR(rot(3 * e, 0) + rot(3 * e, 1) + rot(3 * e, 2), 0.0, 1e-12);

    arma::mat const one = buildInfinitesimalRotationMatrix(std::vector<std::array<double, 3>>{{1, 2, 3}}, {12.0});
    ASSERT_EQ(one.n_rows, 3u);
    EXPECT_EQ(arma::abs(one).max(), 0.0);
    EXPECT_EQ(buildInfinitesimalRotationMatrix(std::vector<std::array<double, 3>>{}, {}).n_rows, 0u);
}
