// Harmonic bond-length and bond-angle energy of a molecule's covalent geometry.
#include "cBondedTerms.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "coordinateUtils.h"

namespace {

// The terms are written once over two accessors, so that the cVector3 arrays and the 3N vectors share them:
// position(k) gives atom k's position, push(k, f) adds the force f to atom k.
template <typename Position, typename Push>
void bondTerms(std::vector<sBondedPair> const& bonds, Position position, Push push, double& energy) {
    double const kb = cBondedTerms::param[0];
    for (sBondedPair const& bond : bonds) {
        cVector3 const v = position(bond.j) - position(bond.i);
        double const d = v.norm();
        double const stretch = d - bond.d0;
        energy += kb * stretch * stretch;
        // Coincident atoms still add their energy, but they define no direction for a force and
        // would divide by zero.
        if (d > 0.0) {
            // Minus the derivative of kb * stretch^2 with respect to atom i, hence the factor 2.
            // With d0 = 1 and v = (1.5, 0, 0), stretch is 0.5 and the force on i is (kb, 0, 0): a
            // stretched bond pulls i toward j.
            cVector3 const force = v * (2.0 * kb * stretch / d);
            push(bond.i, force);
            push(bond.j, -force);
        }
    }
}

template <typename Position, typename Push>
void angleTerms(std::vector<sBondedAngle> const& angles, Position position, Push push, double& energy) {
    double const ka = cBondedTerms::param[1];
    for (sBondedAngle const& angle : angles) {
        cVector3 const vertex = position(angle.b);
        // Both arms point from the outer atom to the vertex; reversing the two together leaves the
        // cosine of the angle unchanged.
        cVector3 u1 = vertex - position(angle.a);
        cVector3 u2 = vertex - position(angle.c);
        double const la = u1.norm();
        double const lc = u2.norm();
        u1 /= la;
        u2 /= lc;
        // Rounding can push the cosine of a (nearly) straight angle past +-1, where acos has no value.
        double x = u1 | u2;
        double sine;
        if (x > 1.0) {
            x = 1.0;
            sine = 0.0;
        } else if (x < -1.0) {
            x = -1.0;
            sine = 0.0;
        } else {
            sine = std::sqrt(1.0 - x * x);
        }
        double const delta = std::acos(x) - angle.theta0;
        energy += ka * delta * delta;
        // At a straight or fully folded angle the energy counts but no force is added, since the
        // slope below divides by the sine.
        if (sine > 0.0) {
            // g is the derivative of the energy with respect to the cosine x, using d(acos x)/dx =
            // -1 / sine.
            double const g = -2.0 * ka * delta / sine;
            // ga and gc are minus the derivatives of x with respect to atoms a and c: the part of
            // the other arm perpendicular to their own, over their own length. With a = (1, 0, 0),
            // b at the origin and c = (0, 1, 0), ga is (0, -1, 0); an angle that is too wide makes
            // g negative, so a is pushed toward c.
            cVector3 const ga = (u2 - u1 * x) / la;
            cVector3 const gc = (u1 - u2 * x) / lc;
            push(angle.a, ga * g);
            // The vertex takes the opposite of both outer forces, so the three sum to zero and the
            // term exerts no net force.
            push(angle.b, (ga + gc) * -g);
            push(angle.c, gc * g);
        }
    }
}

auto arrayPosition(cVector3 const* positions) {
    return [positions](int k) { return positions[k]; };
}
auto arrayPush(cVector3* forces) {
    return [forces](int k, cVector3 const& f) { forces[k] += f; };
}
auto vectorPosition(Eigen::VectorXd const& positions) {
    // Atom k occupies elements 3k to 3k + 2, so atom 2 starts at element 6; vectorPush writes the
    // same layout.
    return [&positions](int k) { return cVector3(positions.data() + 3 * k); };
}
auto vectorPush(Eigen::VectorXd& forces) {
    return [&forces](int k, cVector3 const& f) {
        forces[3 * k] += f.x;
        forces[3 * k + 1] += f.y;
        forces[3 * k + 2] += f.z;
    };
}

}  // namespace

// Only the pointers are kept, so both lists must outlive this object.
cBondedTerms::cBondedTerms(std::vector<sBondedPair> const* bonds_, std::vector<sBondedAngle> const* angles_)
    : bonds(bonds_), angles(angles_) {}

// Clears energy and the first n forces before adding both terms, so earlier contents are lost; n
// serves only this clearing, as the terms find their atoms through the lists.
void cBondedTerms::evaluator(cVector3 const* positions, int n, double& energy, cVector3* forces) const {
    energy = 0.0;
    std::fill(forces, forces + n, cVector3(0.0));
    harmonicBondEvaluator(positions, n, energy, forces);
    harmonicAngleEvaluator(positions, n, energy, forces);
}

// Unlike the array overload, this one adds to the energy and forces passed in, so a caller wanting
// the bonded terms alone must zero them first, as getLinearApprox does.
void cBondedTerms::evaluator(Eigen::VectorXd const& positions, int n, double& energy, Eigen::VectorXd& forces) const {
    harmonicBondEvaluator(positions, n, energy, forces);
    harmonicAngleEvaluator(positions, n, energy, forces);
}

void cBondedTerms::harmonicBondEvaluator(cVector3 const* positions, int, double& energy, cVector3* forces) const {
    bondTerms(*bonds, arrayPosition(positions), arrayPush(forces), energy);
}

void cBondedTerms::harmonicBondEvaluator(Eigen::VectorXd const& positions, int, double& energy,
                                         Eigen::VectorXd& forces) const {
    bondTerms(*bonds, vectorPosition(positions), vectorPush(forces), energy);
}

void cBondedTerms::harmonicAngleEvaluator(cVector3 const* positions, int, double& energy, cVector3* forces) const {
    angleTerms(*angles, arrayPosition(positions), arrayPush(forces), energy);
}

void cBondedTerms::harmonicAngleEvaluator(Eigen::VectorXd const& positions, int, double& energy,
                                          Eigen::VectorXd& forces) const {
    angleTerms(*angles, vectorPosition(positions), vectorPush(forces), energy);
}

int cBondedTerms::getBondBreakNumber(cVector3 const* positions) const {
    int count = 0;
    for (sBondedPair const& bond : *bonds) {
        // Squared lengths are compared, which spares a root. A bond exactly at its limit is not
        // counted: with maxDist2 = 4, a length of 2 passes and 2.1 (4.41) counts as broken.
        if ((positions[bond.j] - positions[bond.i]).norm2() > bond.maxDist2) ++count;
    }
    return count;
}

// Computes the full gradient and discards it, so a caller needing both should call getLinearApprox
// once.
double cBondedTerms::operator()(Eigen::VectorXd const& x) {
    Eigen::VectorXd gradient;
    return getLinearApprox(x, gradient);
}

double cBondedTerms::getLinearApprox(Eigen::VectorXd const& x, Eigen::VectorXd& gradient) {
    // Sizes the gradient to x and gives the accumulating evaluator its zero start.
    gradient = Eigen::VectorXd::Zero(x.size());
    double energy = 0.0;
    evaluator(x, nAtoms, energy, gradient);
    gradient = -gradient;  // the evaluator accumulates forces
    return energy;
}

double cBondedTerms::getQuadraticApprox(Eigen::VectorXd const&, Eigen::VectorXd&, Eigen::MatrixXd&) {
    throw std::logic_error("Function not implemented");
}

double cBondedTerms::computeAngle(cVector3 const& a, cVector3 const& b, cVector3 const& c) {
    return angleAt(a, b, c);
}
