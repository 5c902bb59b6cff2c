// Tests of the harmonic bond and angle energy: hand-worked terms, finite differences, break counts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "cBondedTerms.h"

// Checks the bonded energy against references worked out apart from it: hand values, central
// differences, and bond and angle parts computed separately. The evaluator is built on pointers to
// bond and angle lists that the test owns, and nAtoms is set by hand before any call that uses
// coordinates. Atoms go in either as an array of cVector3 or as one flat Eigen vector with three
// entries per atom. Energies, forces or gradients, and broken-bond counts come back and are
// compared.
TEST(cBondedTerms, AngleAtTheVertex) {
    cVector3 const origin(0.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(cBondedTerms::computeAngle(cVector3(1.0, 0.0, 0.0), origin, cVector3(0.0, 1.0, 0.0)), M_PI / 2);
    // Lengths of the sides do not matter; the vertex is the middle argument.
    EXPECT_DOUBLE_EQ(
        cBondedTerms::computeAngle(cVector3(3.0, 1.0, 1.0), cVector3(1.0, 1.0, 1.0), cVector3(1.0, 1.5, 1.5)),
        M_PI / 2);
    EXPECT_DOUBLE_EQ(cBondedTerms::computeAngle(cVector3(2.0, 0.0, 0.0), origin, cVector3(1.0, 1.0, 0.0)), M_PI / 4);
    EXPECT_DOUBLE_EQ(cBondedTerms::computeAngle(cVector3(2.0, 0.0, 0.0), origin, cVector3(5.0, 0.0, 0.0)), 0.0);
}

TEST(cBondedTerms, StraightAngleIsPiEvenWhenTheCosineRoundsPastMinusOne) {
    cVector3 const origin(0.0, 0.0, 0.0);
    // The cosine is exactly -2 / (1 * 2) = -1 here, so exact equality with M_PI is a fair demand.
    EXPECT_EQ(cBondedTerms::computeAngle(cVector3(1.0, 0.0, 0.0), origin, cVector3(-2.0, 0.0, 0.0)), M_PI);

    // Three collinear points whose cosine, computed as the routine does, comes out as -1 - 2^-52.
    cVector3 const a(1.7990441087961586, -2.0732404607510664, -1.1636501489260942);
    cVector3 const v(2.7657131007284086, -1.7259601133120901, -0.3191679080961507);
    cVector3 const c(3.7520560899205941, -1.3716117905258476, 0.54250154100344294);
    cVector3 const u = a - v;
    cVector3 const w = c - v;
    // Guards the test itself: if the arithmetic of a build rounded this quotient to -1 or above,
    // the checks below would pass without reaching the out-of-range case, where a bare acos
    // returns NaN. The coordinates therefore need all their digits.
    ASSERT_LT((u | w) / (u.norm() * w.norm()), -1.0);
    double const angle = cBondedTerms::computeAngle(a, v, c);
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_EQ(angle, M_PI);
}

namespace {

// Three atoms and the terms on them, with the energy and forces worked out by hand.
struct sTermCase {
    char const* what;
    std::vector<cVector3> positions;
    // Fields are the two atom indices, the limit used when counting breaks, and the rest length.
    // The third value is not a stiffness: a bond with 4.0 there, stretched by 0.1, is expected to
    // cost 0.1, which means a stiffness of 10.
    std::vector<sBondedPair> bonds;
    // The vertex is the second index and the last value is the rest angle in radians. No stiffness
    // is given per angle; 0.01 for a deviation of 0.1 means a factor of 1.
    std::vector<sBondedAngle> angles;
    double energy;
    std::vector<cVector3> forces;
};

void expectNear(cVector3 const& actual, cVector3 const& expected, double tolerance, char const* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

Eigen::VectorXd flatten(std::vector<cVector3> const& positions) {
    Eigen::VectorXd x(3 * positions.size());
    for (size_t k = 0; k < positions.size(); ++k) x.segment<3>(3 * k) << positions[k].x, positions[k].y, positions[k].z;
    return x;
}

// A zigzag chain of n atoms with bonds (k, k+1) and angles (k, k+1, k+2) whose rest values are off the
// current geometry, so that every term carries energy and force.
struct sChain {
    std::vector<cVector3> positions;
    std::vector<sBondedPair> bonds;
    std::vector<sBondedAngle> angles;
};

// Neighbours differ by at least 0.7 in x, so no bond has zero length. Odd atoms keep y at 0.5 or
// more and even ones at 0.3 or less, so no three successive atoms are collinear and the gradient
// is defined everywhere. The exact numbers may vary with the standard library, so tests should
// compare computed quantities, not fixed values.
sChain randomChain(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    sChain chain;
    for (int k = 0; k < n; ++k)
        chain.positions.emplace_back(1.3 * k + jitter(random), (k % 2 ? 0.8 : 0.0) + jitter(random), jitter(random));
    // Writing k + 1 < n rather than shortening the bound by hand shows the count: nine atoms give
    // eight bonds and, below, seven angles.
    for (int k = 0; k + 1 < n; ++k) chain.bonds.push_back({k, k + 1, 3.0, 1.4 + jitter(random)});
    for (int k = 0; k + 2 < n; ++k) chain.angles.push_back({k, k + 1, k + 2, 1.9 + jitter(random)});
    return chain;
}

// Has just the members getCABondBreakNumber needs from an atom type, so residue and backbone flags
// can be set freely without building a molecule.
struct sFakeAtom {
    cVector3 position;
    int resSeq;
    bool backbone;
    bool isBackbone() const { return backbone; }
};

}  // namespace

TEST(cBondedTerms, SingleTermsMatchHandValues) {
    double const theta = 2.0;  // angle c-b-a of the angle cases, 0.1 above the rest angle
    // Unit vector at right angles to the third atom's arm, pointing the way that closes the angle.
    // That arm has length 1, giving a force of 0.2; the first atom's arm has length 2, giving 0.1.
    // The vertex takes minus their sum, so the net force is zero.
    cVector3 const towardC(std::sin(theta), -std::cos(theta), 0.0);
    std::vector<sTermCase> const cases = {
        {"bond at rest",
         {{0, 0, 0}, {1.5, 0, 0}, {5, 5, 5}},
         {{0, 1, 4.0, 1.5}},
         {},
         0.0,
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        // kb (0.1)^2 = 0.1; force 2 kb 0.1 = 2 pulling the atoms together.
        {"bond stretched by 0.1",
         {{0, 0, 0}, {0, 1.6, 0}, {5, 5, 5}},
         {{0, 1, 4.0, 1.5}},
         {},
         0.1,
         {{0, 2, 0}, {0, -2, 0}, {0, 0, 0}}},
        {"bond compressed by 0.1",
         {{0, 0, 0}, {0, 0, 1.4}, {5, 5, 5}},
         {{0, 1, 4.0, 1.5}},
         {},
         0.1,
         {{0, 0, -2}, {0, 0, 2}, {0, 0, 0}}},
        // ka (0.1)^2 = 0.01; each end is pushed round the vertex toward the other with 2 ka 0.1 / arm length.
        {"angle 0.1 above rest",
         {{2, 0, 0}, {0, 0, 0}, {std::cos(theta), std::sin(theta), 0}},
         {},
         {{0, 1, 2, theta - 0.1}},
         0.01,
         {{0, 0.1, 0}, -(cVector3(0, 0.1, 0) + towardC * 0.2), towardC * 0.2}},
        // A straight angle has an energy, and no force direction: its force is left out rather than NaN.
        {"straight angle",
         {{-1, 0, 0}, {0, 0, 0}, {1.5, 0, 0}},
         {},
         {{0, 1, 2, 2.0}},
         (M_PI - 2.0) * (M_PI - 2.0),
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"bond of zero length",
         {{1, 1, 1}, {1, 1, 1}, {5, 5, 5}},
         {{0, 1, 4.0, 1.0}},
         {},
         10.0,
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (sTermCase const& c : cases) {
        cBondedTerms terms(&c.bonds, &c.angles);
        terms.nAtoms = 3;
        double energy = -1.0;
        // Filled with 7 so that a force merely added to, or an unbonded atom left untouched, shows
        // up as a mismatch.
        std::vector<cVector3> forces(3, cVector3(7.0));
        terms.evaluator(c.positions.data(), 3, energy, forces.data());
        EXPECT_NEAR(energy, c.energy, 1e-12) << c.what;
        for (int k = 0; k < 3; ++k) expectNear(forces[k], c.forces[k], 1e-12, c.what);

        Eigen::VectorXd gradient;
        EXPECT_NEAR(terms.getLinearApprox(flatten(c.positions), gradient), c.energy, 1e-12) << c.what;
        ASSERT_EQ(gradient.size(), 9);
        // The gradient is the negative of the force, hence the sign.
        for (int k = 0; k < 3; ++k) expectNear(-cVector3(gradient.data() + 3 * k), c.forces[k], 1e-12, c.what);
    }
}

TEST(cBondedTerms, NearlyStraightAngleRoundedPastMinusOneStaysFinite) {
    // Collinear atoms whose cosine rounds to just below -1 (see StraightAngleIsPi...).
    std::vector<cVector3> const positions = {{1.7990441087961586, -2.0732404607510664, -1.1636501489260942},
                                             {2.7657131007284086, -1.7259601133120901, -0.3191679080961507},
                                             {3.7520560899205941, -1.3716117905258476, 0.54250154100344294}};
    std::vector<sBondedPair> const bonds;
    std::vector<sBondedAngle> const angles = {{0, 1, 2, 1.9}};
    cBondedTerms terms(&bonds, &angles);
    terms.nAtoms = 3;
    Eigen::VectorXd gradient;
    double const energy = terms.getLinearApprox(flatten(positions), gradient);
    EXPECT_NEAR(energy, (M_PI - 1.9) * (M_PI - 1.9), 1e-12);
    // Only finiteness is asked of the gradient, since a straight angle has no defined force
    // direction.
    EXPECT_TRUE(gradient.allFinite());
}

TEST(cBondedTerms, EmptyListsAndDimension) {
    std::vector<sBondedPair> const bonds;
    std::vector<sBondedAngle> const angles;
    cBondedTerms terms(&bonds, &angles);
    terms.nAtoms = 100;
    EXPECT_EQ(terms.getDimension(), 300);
    Eigen::VectorXd const x = Eigen::VectorXd::LinSpaced(300, -4.0, 7.0);
    // Starts with the wrong size and nonzero content: the call must both resize it to 300 and
    // clear it, even with no terms to add.
    Eigen::VectorXd gradient = Eigen::VectorXd::Constant(5, 3.0);
    EXPECT_EQ(terms.getLinearApprox(x, gradient), 0.0);
    ASSERT_EQ(gradient.size(), 300);
    EXPECT_EQ(gradient.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(terms(x), 0.0);
}

TEST(cBondedTerms, GradientMatchesCentralDifferences) {
    sChain const chain = randomChain(9, 11);
    cBondedTerms terms(&chain.bonds, &chain.angles);
    terms.nAtoms = 9;
    Eigen::VectorXd const x = flatten(chain.positions);
    Eigen::VectorXd gradient;
    double const energy = terms.getLinearApprox(x, gradient);
    // A chain near rest would have tiny gradients and make the comparison below prove little.
    ASSERT_GT(energy, 0.1);
    // Small enough that the truncation error, of order h squared, is negligible, yet large enough
    // that rounding in the energy difference, divided by 2h, stays well under the 1e-6 tolerance.
    double const h = 1e-6;
    for (Eigen::Index k = 0; k < x.size(); ++k) {
        Eigen::VectorXd plus = x, minus = x;
        plus[k] += h;
        minus[k] -= h;
        EXPECT_NEAR(gradient[k], (terms(plus) - terms(minus)) / (2 * h), 1e-6) << "coordinate " << k;
    }
}

TEST(cBondedTerms, ArrayFormSetsAndVectorFormAdds) {
    sChain const chain = randomChain(6, 5);
    cBondedTerms terms(&chain.bonds, &chain.angles);
    terms.nAtoms = 6;

    // The sum of the two kinds of term, each evaluated on its own into zeroed forces.
    double bondEnergy = 0.0, angleEnergy = 0.0;
    std::vector<cVector3> bondForces(6, cVector3(0.0)), angleForces(6, cVector3(0.0));
    terms.harmonicBondEvaluator(chain.positions.data(), 6, bondEnergy, bondForces.data());
    terms.harmonicAngleEvaluator(chain.positions.data(), 6, angleEnergy, angleForces.data());
    // Both parts must be nonzero, or leaving one out of the sum would go unnoticed.
    ASSERT_GT(bondEnergy, 0.0);
    ASSERT_GT(angleEnergy, 0.0);

    // The array form has to discard this 123 and the -9 in the forces.
    double energy = 123.0;
    std::vector<cVector3> forces(6, cVector3(-9.0));
    terms.evaluator(chain.positions.data(), 6, energy, forces.data());
    EXPECT_NEAR(energy, bondEnergy + angleEnergy, 1e-12);
    for (int k = 0; k < 6; ++k) expectNear(forces[k], bondForces[k] + angleForces[k], 1e-12, "array form");

    // The vector form has to keep what it is given: 2.5 stays in the energy and 1.0 in each force
    // component, which is why 1.0 is added to the expected forces.
    double added = 2.5;
    Eigen::VectorXd vectorForces = Eigen::VectorXd::Constant(18, 1.0);
    terms.evaluator(flatten(chain.positions), 6, added, vectorForces);
    EXPECT_NEAR(added, 2.5 + bondEnergy + angleEnergy, 1e-12);
    for (int k = 0; k < 6; ++k)
        expectNear(cVector3(vectorForces.data() + 3 * k), forces[k] + cVector3(1.0), 1e-12, "vector form");
}

TEST(cBondedTerms, NoHessian) {
    std::vector<sBondedPair> const bonds;
    std::vector<sBondedAngle> const angles;
    cBondedTerms terms(&bonds, &angles);
    terms.nAtoms = 1;
    Eigen::VectorXd gradient;
    Eigen::MatrixXd hessian;
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    try {
        terms.getQuadraticApprox(Eigen::VectorXd::Zero(3), gradient, hessian);
        FAIL() << "no exception";
    } catch (std::logic_error const& e) {
        EXPECT_STREQ(e.what(), "Function not implemented");
    }
}

TEST(cBondedTerms, BrokenBondCounts) {
    // Squared lengths 1, 4, 9 against break distances 1 (at the limit: not broken), 3.9 and 8.
    std::vector<cVector3> const positions = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}};
    // The limit is compared with the squared length: 4 exceeds 3.9 and 9 exceeds 8, giving two
    // breaks. Plain lengths 2 and 3 would give none.
    std::vector<sBondedPair> const bonds = {{0, 1, 1.0, 1.0}, {1, 2, 3.9, 1.5}, {2, 3, 8.0, 1.5}};
    std::vector<sBondedAngle> const angles;
    cBondedTerms terms(&bonds, &angles);
    terms.nAtoms = 4;
    EXPECT_EQ(terms.getBondBreakNumber(positions.data()), 2);

    // Only broken bonds between backbone atoms of different residues count.
    struct sCase {
        int resSeq[4];
        bool backbone[4];
        int expected;
    };
    // Bonds 1-2 and 2-3 are the broken ones. Residues 1,1,2,3 separate both pairs, giving 2;
    // 1,1,1,3 separates only the last, giving 1. Taking atom 2 out of the backbone removes both,
    // as they share it. With 1,2,2,2 only the unbroken bond 0-1 crosses residues, giving 0.
    for (sCase const& c :
         {sCase{{1, 1, 2, 3}, {true, true, true, true}, 2}, sCase{{1, 1, 1, 3}, {true, true, true, true}, 1},
          sCase{{1, 1, 2, 3}, {true, true, false, true}, 0}, sCase{{1, 2, 2, 2}, {true, true, true, true}, 0}}) {
        std::vector<sFakeAtom> atoms;
        for (int k = 0; k < 4; ++k) atoms.push_back({positions[k], c.resSeq[k], c.backbone[k]});
        EXPECT_EQ(terms.getCABondBreakNumber(atoms), c.expected);
    }
}
