// Tests of the covalent-bond rule and of a molecule's connectivity table (bonds and bond angles).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "atomBuilder.h"
#include "cMolecule.h"
#include "cPDBAtom.h"

namespace {

// Kept as float like the radius in an atom, so sums of them carry float rounding.
constexpr float rC = 1.7f, rN = 1.55f, rO = 1.52f, rH = 1.2f, rS = 1.8f;

// The squared form of the limit 0.6 * (r1 + r2), to be compared with squared distances. Two
// carbons give 0.36 * 3.4^2 = 4.1616, a limit of 2.04 A; carbon and nitrogen give 0.36 * 3.25^2 =
// 3.8025, the number written out in several cases.
double limitOf(double radiusSum) {
    return 0.36 * radiusSum * radiusSum;
}

}  // namespace

TEST(covalentBond, RuleTable) {
    // One pair of atoms and what the rule must answer for it. The atoms get no coordinates: the
    // distance is handed to the rule separately, so a case can combine any identity with any
    // distance.
    struct Case {
        char const* what;
        AtomSpec a;
        AtomSpec b;
        // Squared distance in A^2, not the distance itself.
        double d2;
        // For a bonded pair this is the squared distance limit that applied, not the squared
        // distance of the pair.
        double expected;  // 0 for not bonded
    };
    // Equals 1.1^2. The first case expects this fixed limit for two water oxygens of different
    // residues; the radii would have given 0.36 * 3.04^2 = 3.327, which the case of a single water
    // residue at 1.3 A expects.
    double const waterLimit = 1.21;
    // Several cases sit on either side of a limit. For hydrogen 2.1024 is bonded and 1.45^2 =
    // 2.1025 is not, although the radii alone would allow 0.36 * 2.9^2 = 3.0276. A squared
    // distance of 0.01 is rejected and 0.0101 accepted. Two atoms of radius 1 have the limit 1.44,
    // tried with 1.43 and 1.45. The SG-SG pair at 2.04 A lies inside its radius limit of 4.6656
    // and is still expected to be unbonded.
    Case const cases[] = {
        {"two water oxygens 1 A apart, other chains and residues",
         {"O", "HOH", 5, 'A', ' ', ' ', "O", rO},
         {"O", "HOH", 90, 'W', ' ', ' ', "O", rO},
         1.0,
         waterLimit},
        {"water oxygen near a protein atom",
         {"O", "HOH", 5, 'A', ' ', ' ', "O", rO},
         {"N", "ALA", 5, 'A', ' ', ' ', "N", rN},
         1.0,
         0.0},
        {"water far from a protein atom",
         {"O", "HOH", 5, 'A', ' ', ' ', "O", rO},
         {"N", "ALA", 5, 'A', ' ', ' ', "N", rN},
         2.0,
         0.0},
        {"two water atoms of one residue at 1.3 A go on to the distance",
         {"O", "HOH", 5, 'A', ' ', ' ', "O", rO},
         {"O2", "HOH", 5, 'A', ' ', ' ', "O", rO},
         1.69,
         limitOf(2 * 1.52)},
        {"hydrogen 1.0 A from a carbon",
         {"HA", "ALA", 7, 'A', ' ', ' ', "H", rH},
         {"CA", "ALA", 7, 'A', ' ', ' ', "C", rC},
         1.0,
         limitOf(2.9)},
        {"hydrogen 1.11 A from a carbon (C-H of CHARMM-built files)",
         {"HA", "ALA", 7, 'A', ' ', ' ', "H", rH},
         {"CA", "ALA", 7, 'A', ' ', ' ', "C", rC},
         1.11 * 1.11,
         limitOf(2.9)},
        {"hydrogen 1.34 A from a sulphur (S-H)",
         {"HG1", "CYS", 7, 'A', ' ', ' ', "H", rH},
         {"SG", "CYS", 7, 'A', ' ', ' ', "S", rS},
         1.34 * 1.34,
         limitOf(3.0)},
        {"hydrogen just below 1.45 A from a carbon",
         {"HA", "ALA", 7, 'A', ' ', ' ', "H", rH},
         {"CA", "ALA", 7, 'A', ' ', ' ', "C", rC},
         2.1024,
         limitOf(2.9)},
        {"hydrogen 1.45 A from a carbon",
         {"HA", "ALA", 7, 'A', ' ', ' ', "H", rH},
         {"CA", "ALA", 7, 'A', ' ', ' ', "C", rC},
         1.45 * 1.45,
         0.0},
        {"hydrogen-bond partner 1.5 A away in the next residue",
         {"H", "ALA", 8, 'A', ' ', ' ', "H", rH},
         {"O", "ALA", 7, 'A', ' ', ' ', "O", rO},
         1.5 * 1.5,
         0.0},
        {"two hydrogens",
         {"HB1", "ALA", 7, 'A', ' ', ' ', "H", rH},
         {"HB2", "ALA", 7, 'A', ' ', ' ', "H", rH},
         0.5,
         0.0},
        {"peptide bond C(10)-N(11)",
         {"C", "ALA", 10, 'A', ' ', ' ', "C", rC},
         {"N", "GLY", 11, 'A', ' ', ' ', "N", rN},
         1.33 * 1.33,
         3.8025},
        {"peptide atoms in different chains",
         {"C", "ALA", 10, 'A', ' ', ' ', "C", rC},
         {"N", "GLY", 11, 'B', ' ', ' ', "N", rN},
         1.33 * 1.33,
         0.0},
        {"residues 10 and 12",
         {"C", "ALA", 10, 'A', ' ', ' ', "C", rC},
         {"N", "GLY", 12, 'A', ' ', ' ', "N", rN},
         1.33 * 1.33,
         0.0},
        {"52 and 52A",
         {"C", "ALA", 52, 'A', ' ', ' ', "C", rC},
         {"N", "GLY", 52, 'A', 'A', ' ', "N", rN},
         1.33 * 1.33,
         0.0},
        {"52A and 52B",
         {"C", "ALA", 52, 'A', 'A', ' ', "C", rC},
         {"N", "GLY", 52, 'A', 'B', ' ', "N", rN},
         1.33 * 1.33,
         3.8025},
        {"52A and 53",
         {"C", "ALA", 52, 'A', 'A', ' ', "C", rC},
         {"N", "GLY", 53, 'A', ' ', ' ', "N", rN},
         1.33 * 1.33,
         3.8025},
        {"alternate locations A and B of one residue",
         {"CB", "SER", 20, 'A', ' ', 'A', "C", rC},
         {"OG", "SER", 20, 'A', ' ', 'B', "O", rO},
         1.43 * 1.43,
         0.0},
        {"backbone atom at location B and a backbone atom",
         {"CA", "SER", 20, 'A', ' ', 'B', "C", rC},
         {"N", "SER", 20, 'A', ' ', ' ', "N", rN},
         1.46 * 1.46,
         0.0},
        {"side-chain atom at location B and a blank location",
         {"CB", "SER", 20, 'A', ' ', 'B', "C", rC},
         {"CA", "SER", 20, 'A', ' ', ' ', "C", rC},
         1.53 * 1.53,
         limitOf(3.4)},
        {"location A with a blank location",
         {"CA", "SER", 20, 'A', ' ', 'A', "C", rC},
         {"N", "SER", 20, 'A', ' ', ' ', "N", rN},
         1.46 * 1.46,
         3.8025},
        {"disulfide SG-SG",
         {"SG", "CYS", 30, 'A', ' ', ' ', "S", rS},
         {"SG", "CYS", 31, 'A', ' ', ' ', "S", rS},
         2.04 * 2.04,
         0.0},
        {"SG-CB",
         {"SG", "CYS", 30, 'A', ' ', ' ', "S", rS},
         {"CB", "CYS", 30, 'A', ' ', ' ', "C", rC},
         1.8 * 1.8,
         limitOf(3.5)},
        {"coincident atoms",
         {"CA", "ALA", 7, 'A', ' ', ' ', "C", rC},
         {"CB", "ALA", 7, 'A', ' ', ' ', "C", rC},
         0.01,
         0.0},
        {"atoms just above the minimum distance",
         {"CA", "ALA", 7, 'A', ' ', ' ', "C", rC},
         {"CB", "ALA", 7, 'A', ' ', ' ', "C", rC},
         0.0101,
         limitOf(3.4)},
        {"unknown elements (radius 1) bond below 1.2 A",
         {"X1", "UNK", 7, 'A', ' ', ' ', "X", 1.0f},
         {"X2", "UNK", 7, 'A', ' ', ' ', "X", 1.0f},
         1.43,
         1.44},
        {"unknown elements (radius 1) beyond 1.2 A",
         {"X1", "UNK", 7, 'A', ' ', ' ', "X", 1.0f},
         {"X2", "UNK", 7, 'A', ' ', ' ', "X", 1.0f},
         1.45,
         0.0},
        {"carbons farther than their limit",
         {"CA", "ALA", 7, 'A', ' ', ' ', "C", rC},
         {"CB", "ALA", 7, 'A', ' ', ' ', "C", rC},
         4.2,
         0.0},
    };
    for (auto const& c : cases) {
        cPDBAtom const a = makeAtom(c.a);
        cPDBAtom const b = makeAtom(c.b);
        // The rule is symmetric.
        EXPECT_NEAR(cPDBAtom::checkForCovalentBond(a, b, c.d2), c.expected, 1e-6) << c.what;
        // The tolerance of 1e-6 absorbs the float rounding of the radii, which the limits written
        // in double do not have.
        EXPECT_NEAR(cPDBAtom::checkForCovalentBond(b, a, c.d2), c.expected, 1e-6) << c.what << " (swapped)";
        // The molecule's version takes pointers and must return exactly the same number, so this
        // comparison has no tolerance.
        EXPECT_EQ(cMolecule::checkForCovalentBond(&a, &b, c.d2), cPDBAtom::checkForCovalentBond(a, b, c.d2));
    }
}

namespace {

// Bonds and angles by brute force over all atom pairs, with the rule itself: the reference for the table.
std::set<std::tuple<int, int>> bruteForceBonds(cMolecule const& m) {
    std::set<std::tuple<int, int>> bonds;
    // Starting j after i visits each pair once and stores it with the smaller index first, the
    // same order the tests expect of the table.
    for (std::size_t i = 0; i < m.atoms.size(); ++i)
        for (std::size_t j = i + 1; j < m.atoms.size(); ++j) {
            double const d2 = (m.atoms[i].position - m.atoms[j].position).norm2();
            // The cutoff is 2.5 A squared. A limit would have to come from radii adding up to more
            // than 2.5 / 0.6 = 4.17 A to reach beyond it; two sulphurs, the largest pair defined
            // here, add up to 3.6 A.
            if (d2 < 6.25 && cPDBAtom::checkForCovalentBond(m.atoms[i], m.atoms[j], d2) > 0.0)
                bonds.insert({int(i), int(j)});
        }
    return bonds;
}

// Derives the angles from the bonds alone: each pair of neighbours of an atom forms one angle with
// that atom in the middle. The indices in the bonds must be below n.
std::set<std::tuple<int, int, int>> anglesOf(std::set<std::tuple<int, int>> const& bonds, int n) {
    std::vector<std::set<int>> adjacent(n);
    // Each bond is stored once, so it is entered for both of its ends.
    for (auto const& [i, j] : bonds) {
        adjacent[i].insert(j);
        adjacent[j].insert(i);
    }
    std::set<std::tuple<int, int, int>> angles;
    // Requiring a < c keeps one of the two directions of an angle. An atom with four neighbours
    // contributes 4 * 3 / 2 = 6 angles, one with a single neighbour none.
    for (int v = 0; v < n; ++v)
        for (int a : adjacent[v])
            for (int c : adjacent[v])
                if (a < c) angles.insert({a, v, c});
    return angles;
}

cMolecule moleculeOf(std::vector<std::pair<AtomSpec, cVector3>> const& specs) {
    cMolecule m;
    for (auto const& [spec, position] : specs) {
        m.atoms.push_back(makeAtom(spec, position));
        // The index must equal the place in the vector, as it does in molecules read from a file,
        // because bonds and angles are compared by these places.
        m.atoms.back().index = static_cast<int>(m.atoms.size()) - 1;
    }
    return m;
}

}  // namespace

TEST(covalentBond, ThreeBondedAtomsGiveTwoBondsAndOneAngle) {
    // N-CA-C with a right angle at CA; the O of another chain 1.3 A from C is not bonded.
    cMolecule m = moleculeOf({
        {{"N", "ALA", 1, 'A', ' ', ' ', "N", rN}, cVector3(1.45, 0.0, 0.0)},
        {{"CA", "ALA", 1, 'A', ' ', ' ', "C", rC}, cVector3(0.0, 0.0, 0.0)},
        {{"C", "ALA", 1, 'A', ' ', ' ', "C", rC}, cVector3(0.0, 1.52, 0.0)},
        {{"O", "ALA", 1, 'B', ' ', ' ', "O", rO}, cVector3(0.0, 2.82, 0.0)},
    });
    // The O at 1.3 A from C has a squared distance of 1.69, well within the carbon-oxygen limit of
    // 3.73, so it is the chain letter that keeps it apart.
    m.computeConnectivityTable();
    ASSERT_EQ(m.bonds.size(), 2u);
    std::set<std::tuple<int, int>> bonds;
    for (auto const& b : m.bonds) {
        // The smaller index comes first, which allows the set below to be compared without sorting
        // the pairs.
        EXPECT_LT(b.i, b.j);
        bonds.insert({b.i, b.j});
        // The length stored with a bond is the one measured in the coordinates at the time of the
        // call.
        EXPECT_NEAR(b.d0, (m.atoms[b.i].position - m.atoms[b.j].position).norm(), 1e-12);
        // Holds the squared limit returned by the rule, here 3.8025 for N-CA and 4.1616 for CA-C,
        // and not the square of the bond's own length.
        EXPECT_NEAR(b.maxDist2, cPDBAtom::checkForCovalentBond(m.atoms[b.i], m.atoms[b.j], b.d0 * b.d0), 1e-12);
    }
    EXPECT_EQ(bonds, (std::set<std::tuple<int, int>>{{0, 1}, {1, 2}}));
    // The sum of both lengths is independent of the order in which the bonds are listed.
    EXPECT_NEAR(m.bonds[0].d0 + m.bonds[1].d0, 1.45 + 1.52, 1e-12);
    ASSERT_EQ(m.angles.size(), 1u);
    // The middle index b is the vertex, and the outer two are in ascending order.
    EXPECT_EQ(m.angles[0].a, 0);
    EXPECT_EQ(m.angles[0].b, 1);
    EXPECT_EQ(m.angles[0].c, 2);
    // Seen from CA, N lies along x and C along y.
    EXPECT_NEAR(m.angles[0].theta0, M_PI / 2, 1e-12);
}

TEST(covalentBond, ConnectivityMatchesBruteForceOnAFragment) {
    // Two residues of a helix-like fragment with hydrogens, a straight C=O..N arrangement and a water.
    cMolecule m = moleculeOf({
        {{"N", "ALA", 1, 'A', ' ', ' ', "N", rN}, cVector3(-0.525, 1.362, 0.0)},
        {{"H", "ALA", 1, 'A', ' ', ' ', "H", rH}, cVector3(-1.5, 1.4, 0.2)},
        {{"CA", "ALA", 1, 'A', ' ', ' ', "C", rC}, cVector3(0.0, 0.0, 0.0)},
        {{"HA", "ALA", 1, 'A', ' ', ' ', "H", rH}, cVector3(-0.35, -0.5, 0.9)},
        {{"CB", "ALA", 1, 'A', ' ', ' ', "C", rC}, cVector3(-0.529, -0.774, -1.205)},
        {{"C", "ALA", 1, 'A', ' ', ' ', "C", rC}, cVector3(1.526, 0.0, 0.0)},
        {{"O", "ALA", 1, 'A', ' ', ' ', "O", rO}, cVector3(2.152, -1.055, 0.0)},
        {{"N", "GLY", 2, 'A', ' ', ' ', "N", rN}, cVector3(2.14, 1.17, 0.0)},
        {{"CA", "GLY", 2, 'A', ' ', ' ', "C", rC}, cVector3(3.59, 1.3, 0.0)},
        {{"C", "GLY", 2, 'A', ' ', ' ', "C", rC}, cVector3(4.1, 2.73, 0.0)},
        {{"OT1", "GLY", 2, 'A', ' ', ' ', "O", rO}, cVector3(5.33, 2.73, 0.0)},
        {{"OT2", "GLY", 2, 'A', ' ', ' ', "O", rO}, cVector3(3.5, 3.8, 0.0)},
        {{"O", "HOH", 3, 'W', ' ', ' ', "O", rO}, cVector3(0.0, 0.0, 5.0)},
        {{"H1", "HOH", 3, 'W', ' ', ' ', "H", rH}, cVector3(0.96, 0.0, 5.0)},
    });
    m.computeConnectivityTable();
    std::set<std::tuple<int, int>> bonds;
    // A set would silently merge repeated bonds, so the result of each insertion is checked as
    // well.
    for (auto const& b : m.bonds) EXPECT_TRUE(bonds.insert({b.i, b.j}).second) << "bond listed twice";
    auto const expected = bruteForceBonds(m);
    EXPECT_EQ(bonds, expected);
    // Named pairs are looked up in the reference too; otherwise a rule that bonded nothing would
    // leave two empty sets that agree.
    EXPECT_TRUE(expected.count({12, 13}));  // water O-H
    EXPECT_TRUE(expected.count({5, 7}));    // peptide bond

    std::set<std::tuple<int, int, int>> angles;
    for (auto const& a : m.angles) {
        EXPECT_TRUE(angles.insert({a.a, a.b, a.c}).second) << "angle listed twice";
        cVector3 const u = m.atoms[a.a].position - m.atoms[a.b].position;
        cVector3 const v = m.atoms[a.c].position - m.atoms[a.b].position;
        // The arc tangent of cross product length and dot product gives an angle from 0 to pi
        // without a division, and stays accurate near both ends, where an arc cosine loses digits.
        EXPECT_NEAR(a.theta0, std::atan2((u ^ v).norm(), u | v), 1e-9);
    }
    // The expected angles come from the brute-force bonds, so an error in the table's bonds cannot
    // hide a matching error in its angles.
    EXPECT_EQ(angles, anglesOf(expected, static_cast<int>(m.atoms.size())));
}

TEST(covalentBond, StraightAngleIsPiAndEmptyMoleculeHasNoBonds) {
    cMolecule empty;
    // Without atoms the call must finish and leave both lists empty.
    empty.computeConnectivityTable();
    EXPECT_TRUE(empty.bonds.empty());
    EXPECT_TRUE(empty.angles.empty());

    // Collinear C-C-C whose computed cosine rounds below -1.
    cVector3 const end1(1.7990441087961586, -2.0732404607510664, -1.1636501489260942);
    cVector3 const vertex(2.7657131007284086, -1.7259601133120901, -0.3191679080961507);
    cVector3 const end2(3.7520560899205941, -1.3716117905258476, 0.54250154100344294);
    cVector3 const u = end1 - vertex;
    cVector3 const v = end2 - vertex;
    // Confirms that these coordinates really produce a cosine below -1, for which std::acos
    // returns NaN. The overshoot is a rounding effect, so shortening the digits of the coordinates
    // could remove it and leave the test without its subject.
    ASSERT_LT((u | v) / (u.norm() * v.norm()), -1.0);
    cMolecule m = moleculeOf({
        {{"C1", "UNK", 1, 'A', ' ', ' ', "C", rC}, end1},
        {{"C2", "UNK", 1, 'A', ' ', ' ', "C", rC}, vertex},
        {{"C3", "UNK", 1, 'A', ' ', ' ', "C", rC}, end2},
    });
    m.computeConnectivityTable();
    // The end atoms are about 2.7 A apart, beyond the carbon limit of 2.04 A, so they are not
    // bonded to each other and the vertex has the single angle.
    ASSERT_EQ(m.angles.size(), 1u);
    EXPECT_FALSE(std::isnan(m.angles[0].theta0));
    // Exact, because a cosine limited to -1 has an arc cosine of precisely M_PI.
    EXPECT_EQ(m.angles[0].theta0, M_PI);
}

TEST(covalentBond, RealStructuresMatchBruteForce) {
    // Ubiquitin (heavy atoms) and crambin (hydrogens, alternate locations).
    for (char const* name : {"1ubi.pdb", "1ejg.pdb"}) {
        std::string const path = fixturePath(name);
        cMolecule m = readMolecule(path);
        // The sets below hold places in the vector, so the reader must have numbered the atoms the
        // same way.
        for (std::size_t i = 0; i < m.atoms.size(); ++i) ASSERT_EQ(m.atoms[i].index, static_cast<int>(i));
        m.computeConnectivityTable();
        std::set<std::tuple<int, int>> bonds;
        for (auto const& b : m.bonds) EXPECT_TRUE(bonds.insert({b.i, b.j}).second) << name;
        auto const expected = bruteForceBonds(m);
        EXPECT_EQ(bonds, expected) << name;
        bool const heavyAtomsOnly = std::string(name) == "1ubi.pdb";
        // A protein of heavy atoms without alternate locations has about one bond per atom.
        if (heavyAtomsOnly) {
            // An absolute check beside the comparison, since table and reference use the same rule
            // and would lose the same bonds. A chain of n atoms without rings has n - 1 bonds; the
            // bound leaves room for atoms that have none.
            EXPECT_GT(bonds.size(), m.atoms.size() * 9 / 10);
        }
        std::set<std::tuple<int, int, int>> angles;
        for (auto const& a : m.angles) {
            EXPECT_TRUE(angles.insert({a.a, a.b, a.c}).second) << name;
            // Its bond angles lie well above 86 degrees.
            if (heavyAtomsOnly) {
                // Three atoms all bonded to one another would have an angle of at most pi / 3 =
                // 1.05, so a false bond between two neighbours of an atom falls below this bound.
                EXPECT_GT(a.theta0, 1.5);
            }
        }
        EXPECT_EQ(angles, anglesOf(expected, static_cast<int>(m.atoms.size()))) << name;
    }
}

TEST(covalentBond, EveryHydrogenOfRealStructuresHasOneBond) {
    // CHARMM-built adenylate kinase (C-H 1.11 A, S-H 1.34 A), crambin at atomic resolution with alternate
    // locations, ubiquitin with converter-added hydrogens and an NMR model: each hydrogen is bonded to exactly
    // one heavy atom, so a minimisation keeps every hydrogen on its atom.
    for (char const* name : {"adk_open.pdb", "1ejg.pdb", "1ubi.pqr", "2k39_truncated.pdb"}) {
        std::string const path = fixturePath(name);
        cMolecule m = readMolecule(path);
        m.computeConnectivityTable();
        std::vector<int> hydrogenBonds(m.atoms.size(), 0);
        // Counts a bond at both ends, so each entry becomes the number of partners of that atom.
        for (auto const& b : m.bonds) {
            ++hydrogenBonds[b.i];
            ++hydrogenBonds[b.j];
        }
        int hydrogens = 0;
        for (std::size_t i = 0; i < m.atoms.size(); ++i) {
            if (!m.atoms[i].isHydrogen()) continue;
            ++hydrogens;
            // Zero would mean a hydrogen left loose, two a hydrogen also tied to a second atom
            // close by.
            EXPECT_EQ(hydrogenBonds[i], 1) << name << " atom " << m.atoms[i].serial << " " << m.atoms[i].name;
        }
        // Without this check a file in which no atom is recognised as hydrogen would pass, as the
        // loop would have nothing to test.
        EXPECT_GT(hydrogens, 0) << name;
    }
}
