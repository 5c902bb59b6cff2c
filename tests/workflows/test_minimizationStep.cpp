// Minimisation step of the driver: the bonded energy of a real protein against independent computations, and
// the relaxation of moved structures with its four run-log items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cBondedTerms.h"
#include "cParameters.h"
#include "cVLK.h"
#include "driverTestSupport.h"
#include "sharedData.h"

namespace {

// The common driver, with the bond and angle lists that the reader builds when minimisation is asked for.
struct MinimizingDriver : Driver {
    MinimizingDriver() { params.minimize = true; }
    // Ubiquitin (602 atoms) with its covalent bonds and angles.
    cMolecule const& readUbiquitin() {
        vlk->readPDB(vlk->molecule, fixturePath("1ubi.pdb"));
        return vlk->molecule;
    }
};

// Every atom moved by a random vector of each component within +-amplitude: bonds and angles off their rest.
std::vector<cVector3> shaken(std::vector<cVector3> positions, double amplitude, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> shift(-amplitude, amplitude);
    for (cVector3& p : positions) p += cVector3(shift(random), shift(random), shift(random));
    return positions;
}

// The bonded energy written out again: lengths directly, angles by atan2(|u x v|, u.v) rather than acos.
double referenceEnergy(cMolecule const& mol, std::vector<cVector3> const& p) {
    double energy = 0.0;
    for (sBondedPair const& bond : mol.bonds) {
        double const stretch = (p[bond.i] - p[bond.j]).norm() - bond.d0;
        energy += 10.0 * stretch * stretch;
    }
    for (sBondedAngle const& angle : mol.angles) {
        cVector3 const u = p[angle.a] - p[angle.b];
        cVector3 const v = p[angle.c] - p[angle.b];
        double const bend = std::atan2((u ^ v).norm(), u | v) - angle.theta0;
        energy += 1.0 * bend * bend;
    }
    return energy;
}

// Gradient of referenceEnergy by central differences.
std::vector<double> referenceGradient(cMolecule const& mol, std::vector<cVector3> p) {
    double const h = 1e-6;
    std::vector<double> gradient;
    for (cVector3& q : p) {
        for (double* c : {&q.x, &q.y, &q.z}) {
            double const keep = *c;
            *c = keep + h;
            double const plus = referenceEnergy(mol, p);
            *c = keep - h;
            double const minus = referenceEnergy(mol, p);
            *c = keep;
            gradient.push_back((plus - minus) / (2 * h));
        }
    }
    return gradient;
}

double norm(std::vector<double> const& v) {
    double sum = 0.0;
    for (double x : v) sum += x * x;
    return std::sqrt(sum);
}

double rmsDisplacement(std::vector<cVector3> const& a, std::vector<cVector3> const& b) {
    double sum = 0.0;
    for (size_t k = 0; k < a.size(); ++k) sum += (a[k] - b[k]).norm2();
    return std::sqrt(sum / static_cast<double>(a.size()));
}

Eigen::VectorXd flatten(std::vector<cVector3> const& positions) {
    Eigen::VectorXd x(3 * positions.size());
    for (size_t k = 0; k < positions.size(); ++k) x.segment<3>(3 * k) << positions[k].x, positions[k].y, positions[k].z;
    return x;
}

// Lines of the log from character offset `from` on.
std::vector<std::string> linesFrom(std::string const& log, size_t from) {
    std::vector<std::string> lines;
    size_t start = from;
    while (start < log.size()) {
        size_t const end = log.find('\n', start);
        lines.push_back(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The value of the last line of the item `name` ("name.... : value").
double item(std::string const& log, std::string const& name) {
    double value = std::numeric_limits<double>::quiet_NaN();
    bool found = false;
    for (std::string const& line : linesFrom(log, 0)) {
        if (line.compare(0, name.size(), name) != 0 || line.size() <= name.size() || line[name.size()] != '.') continue;
        size_t const colon = line.find(" : ", name.size());
        if (colon == std::string::npos) continue;
        value = std::strtod(line.c_str() + colon + 3, nullptr);
        found = true;
    }
    EXPECT_TRUE(found) << "no item " << name;
    return value;
}

char const* const kNotFinite = "Warning: energy or gradient not finite, structure not minimized";

}  // namespace

TEST(MinimizationStep, BondedEnergyOfARealProtein) {
    MinimizingDriver d;
    cMolecule const& mol = d.readUbiquitin();
    ASSERT_GT(mol.bonds.size(), 600u);
    ASSERT_GT(mol.angles.size(), 800u);
    cBondedTerms terms(&mol.bonds, &mol.angles);
    terms.nAtoms = static_cast<int>(mol.atoms.size());
    Eigen::VectorXd gradient;

    // As read, every bond and angle is at its rest value.
    std::vector<cVector3> const rest = pointsOf(mol.atoms);
    EXPECT_LT(terms.getLinearApprox(flatten(rest), gradient), 1e-20);
    EXPECT_LT(gradient.cwiseAbs().maxCoeff(), 1e-10);

    std::vector<cVector3> const moved = shaken(rest, 0.2, 7);
    double const energy = terms.getLinearApprox(flatten(moved), gradient);
    double const expected = referenceEnergy(mol, moved);
    ASSERT_GT(expected, 100.0);
    EXPECT_NEAR(energy, expected, 1e-10 * expected);
    std::vector<double> const differences = referenceGradient(mol, moved);
    ASSERT_EQ(gradient.size(), static_cast<Eigen::Index>(differences.size()));
    for (size_t k = 0; k < differences.size(); ++k)
        EXPECT_NEAR(gradient[k], differences[k], 1e-5) << "coordinate " << k;

    // The array form of the evaluators gives the same energy and the opposite of the gradient as forces.
    std::vector<cVector3> forces(moved.size());
    double arrayEnergy = 0.0;
    terms.evaluator(moved.data(), terms.nAtoms, arrayEnergy, forces.data());
    EXPECT_NEAR(arrayEnergy, expected, 1e-10 * expected);
    for (size_t k = 0; k < forces.size(); ++k) EXPECT_NEAR(forces[k].x, -differences[3 * k], 1e-5);
}

TEST(MinimizationStep, RelaxesAMovedStructureAndLogsFourItems) {
    MinimizingDriver d;
    cMolecule const& mol = d.readUbiquitin();
    std::vector<cVector3> const start = shaken(pointsOf(mol.atoms), 0.3, 3);
    double const startEnergy = referenceEnergy(mol, start);

    std::vector<cVector3> positions = start;
    size_t const logged = d.log().size();
    d.vlk->minimizeConformation(positions, &mol);
    std::vector<std::string> const lines = linesFrom(d.log(), logged);
    ASSERT_EQ(lines.size(), 4u);
    for (std::string const& line : lines) EXPECT_EQ(line.find("Warning"), std::string::npos);

    double const energy = item(d.log(), "Current energy");
    double const expectedEnergy = referenceEnergy(mol, positions);
    EXPECT_NEAR(energy, expectedEnergy, 1e-5 * expectedEnergy);
    EXPECT_LT(expectedEnergy, 0.05 * startEnergy);

    // The tolerance bounds the squared gradient norm.
    double const gradientNorm = item(d.log(), "Current Gradient norm");
    double const expectedNorm = norm(referenceGradient(mol, positions));
    EXPECT_NEAR(gradientNorm, expectedNorm, 1e-4 * expectedNorm + 1e-6);
    EXPECT_LT(expectedNorm * expectedNorm, d.params.tolerance);

    EXPECT_NEAR(item(d.log(), "Displacement "), rmsDisplacement(start, positions),
                1e-5 * rmsDisplacement(start, positions));

    // "N minimization steps" is the index of the last step that left the tolerance unmet: the step after it
    // met the tolerance. A step limit of N + 2 ends the run in the same way; with N + 1 the tolerance is not met.
    int const steps = static_cast<int>(item(d.log(), "N minimization steps"));
    ASSERT_GT(steps, 0);
    ASSERT_LT(steps, d.params.nSteps - 2);
    d.params.nSteps = steps + 2;
    std::vector<cVector3> again = start;
    d.vlk->minimizeConformation(again, &mol);
    EXPECT_EQ(item(d.log(), "N minimization steps"), steps);
    EXPECT_EQ(again, positions);
    d.params.nSteps = steps + 1;
    std::vector<cVector3> shorter = start;
    d.vlk->minimizeConformation(shorter, &mol);
    EXPECT_EQ(item(d.log(), "N minimization steps"), steps);
    EXPECT_GE(std::pow(norm(referenceGradient(mol, shorter)), 2), d.params.tolerance);

    // The atom-record form moves the positions in the same way and leaves every other field alone.
    d.params.nSteps = 500;
    std::vector<cPDBAtom> atoms = mol.atoms;
    for (size_t k = 0; k < atoms.size(); ++k) atoms[k].position = start[k];
    d.vlk->minimizeConformation(atoms, &mol);
    for (size_t k = 0; k < atoms.size(); ++k) {
        EXPECT_EQ(atoms[k].position, positions[k]) << k;
        EXPECT_EQ(atoms[k].resSeq, mol.atoms[k].resSeq);
        EXPECT_STREQ(atoms[k].name, mol.atoms[k].name);
        EXPECT_EQ(atoms[k].mass, mol.atoms[k].mass);
    }
}

TEST(MinimizationStep, StructuresThatStayPut) {
    MinimizingDriver d;
    cMolecule const& mol = d.readUbiquitin();
    std::vector<cVector3> const rest = pointsOf(mol.atoms);

    // At rest: nothing to relax.
    std::vector<cVector3> positions = rest;
    d.vlk->minimizeConformation(positions, &mol);
    EXPECT_LT(rmsDisplacement(rest, positions), 1e-9);
    EXPECT_LT(item(d.log(), "Current energy"), 1e-12);
    EXPECT_LT(item(d.log(), "Current Gradient norm"), 1e-6);
    EXPECT_LT(item(d.log(), "Displacement "), 1e-9);

    // A molecule without bond and angle lists.
    cMolecule bare = mol;
    bare.bonds.clear();
    bare.angles.clear();
    std::vector<cVector3> const moved = shaken(rest, 0.3, 5);
    positions = moved;
    d.vlk->minimizeConformation(positions, &bare);
    EXPECT_EQ(positions, moved);
    EXPECT_EQ(item(d.log(), "Current energy"), 0.0);

    // An atom in no bond and no angle (here one beyond the molecule's atoms) keeps its place while the rest
    // relaxes.
    positions = moved;
    positions.emplace_back(1.5, -2.5, 3.25);
    d.vlk->minimizeConformation(positions, &mol);
    EXPECT_EQ(positions.back(), cVector3(1.5, -2.5, 3.25));
    EXPECT_GT(rmsDisplacement(moved, std::vector<cVector3>(positions.begin(), positions.end() - 1)), 0.01);
}

TEST(MinimizationStep, StepLimitZeroLogsTheMovedStructure) {
    // A negative --nSteps is taken as 0 rather than as an enormous unsigned limit.
    for (int limit : {0, -5}) {
        MinimizingDriver d;
        cMolecule const& mol = d.readUbiquitin();
        d.params.nSteps = limit;
        std::vector<cVector3> const moved = shaken(pointsOf(mol.atoms), 0.2, 9);
        std::vector<cVector3> positions = moved;
        d.vlk->minimizeConformation(positions, &mol);
        EXPECT_EQ(positions, moved) << limit;
        double const energy = referenceEnergy(mol, moved);
        EXPECT_NEAR(item(d.log(), "Current energy"), energy, 1e-5 * energy);
        EXPECT_EQ(item(d.log(), "N minimization steps"), 0.0);
        // The gradient of the structure returned, not of a solver that never evaluated one.
        double const gradientNorm = norm(referenceGradient(mol, moved));
        ASSERT_GT(gradientNorm, 1.0);
        EXPECT_NEAR(item(d.log(), "Current Gradient norm"), gradientNorm, 1e-4 * gradientNorm);
        EXPECT_EQ(item(d.log(), "Displacement "), 0.0);
    }
}

TEST(MinimizationStep, NonFiniteCoordinatesStopWithTheStructureGiven) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        MinimizingDriver d;
        cMolecule const& mol = d.readUbiquitin();
        std::vector<cVector3> const moved = shaken(pointsOf(mol.atoms), 0.2, 13);
        std::vector<cVector3> positions = moved;
        positions[40].y = bad;
        d.vlk->minimizeConformation(positions, &mol);
        for (size_t k = 0; k < positions.size(); ++k) {
            if (k != 40) {
                EXPECT_EQ(positions[k], moved[k]) << k;
            }
        }
        EXPECT_EQ(positions[40].x, moved[40].x);
        EXPECT_EQ(std::isnan(positions[40].y), std::isnan(bad));
        EXPECT_NE(d.log().find(kNotFinite), std::string::npos) << bad;
        // No item with a number that is not one.
        EXPECT_EQ(d.log().find("Current energy"), std::string::npos) << bad;
        EXPECT_EQ(d.log().find("nan"), std::string::npos) << bad;
    }
}

TEST(MinimizationStep, ListsOfAnotherNumberingAreNotUsed) {
    // Bonds that name atoms beyond the structure given would read and move memory that is not there.
    MinimizingDriver d;
    cMolecule const& mol = d.readUbiquitin();
    std::vector<cVector3> const all = shaken(pointsOf(mol.atoms), 0.2, 17);
    std::vector<cVector3> const part(all.begin(), all.begin() + 100);
    std::vector<cVector3> positions = part;
    size_t const logged = d.log().size();
    d.vlk->minimizeConformation(positions, &mol);
    EXPECT_EQ(positions, part);
    EXPECT_NE(d.log().find("Warning: bonds name atoms beyond the structure, not minimized", logged), std::string::npos);
}

// The RMSD between points and a molecule's atoms, offered for callers outside the run: over the pairs both hold,
// by hand.
TEST(StructureRMSD, PointsAgainstTheMoleculesAtoms) {
    Driver d;
    cMolecule molecule;
    molecule.atoms = atomsAt({cVector3(0.0, 0.0, 0.0), cVector3(1.0, 0.0, 0.0), cVector3(0.0, 2.0, 0.0)});
    // Displacements 3, 0 and 4: sqrt((9 + 0 + 16) / 3).
    std::vector<cVector3> const points = {cVector3(3.0, 0.0, 0.0), cVector3(1.0, 0.0, 0.0), cVector3(0.0, 2.0, 4.0)};
    EXPECT_DOUBLE_EQ(d.vlk->computeRMSD(points, molecule), std::sqrt(25.0 / 3.0));
    // Only the atoms both lists cover; none gives 0.
    EXPECT_DOUBLE_EQ(d.vlk->computeRMSD({cVector3(0.0, 0.0, 2.0)}, molecule), 2.0);
    EXPECT_EQ(d.vlk->computeRMSD({}, molecule), 0.0);
}
