// A rigid body of the motion tree: inertia from the block frame, joint motion of two bodies by conservation of
// momentum and angular momentum, the kinetic energy lost by the join, and the screw motion of the atoms.
#include "cRB.h"

#include <algorithm>
#include <cmath>

#include "Screw.h"

namespace {

// Amplitudes and rotation vectors below this size count as zero.
constexpr double kVanishing = 1e-11;

cVector3 toVector(std::array<double, 3> const& p) {
    return cVector3(p[0], p[1], p[2]);
}

// Inertia tensor of a point mass m at offset d: m (|d|^2 E - d d^T).
cMatrix33 pointInertia(double m, cVector3 const& d) {
    double const r2 = d.norm2();
    return cMatrix33(m * (r2 - d.x * d.x), -m * d.x * d.y, -m * d.x * d.z, -m * d.y * d.x, m * (r2 - d.y * d.y),
                     -m * d.y * d.z, -m * d.z * d.x, -m * d.z * d.y, m * (r2 - d.z * d.z));
}

// Kinetic energy of a rigid motion of a body: 1/2 (m v.v + w.(I w)).
double rigidEnergy(double m, cMatrix33 const& I, cVector3 const& v, cVector3 const& w) {
    return 0.5 * (m * (v | v) + (w | (I * w)));
}

// Joint motion of two bodies about the joint centre: the velocity keeps the momentum, the angular velocity
// the angular momentum.
struct sJointMotion {
    cVector3 linear;
    cVector3 angular;
};

sJointMotion jointMotion(cRB const& joint, cRB const& a, cVector3 const& va, cVector3 const& wa, cRB const& b,
                         cVector3 const& vb, cVector3 const& wb) {
    cVector3 const da = a.centre - joint.centre;
    cVector3 const db = b.centre - joint.centre;
    sJointMotion motion;
    motion.linear = (va * a.mass + vb * b.mass) / joint.mass;
    cVector3 const L = a.inertia * wa + b.inertia * wb + (da ^ va) * a.mass + (db ^ vb) * b.mass;
    motion.angular = joint.inverseInertia * L;
    return motion;
}

// Energy of a body's own motion relative to the joint motion, i.e. the part the join takes away. Each term is
// a square (the inertia is positive definite); rounding cannot make it negative.
double relativeEnergy(cRB const& joint, sJointMotion const& motion, cRB const& body, cVector3 const& v,
                      cVector3 const& w) {
    cVector3 const d = body.centre - joint.centre;
    cVector3 const slip = v - motion.linear - (motion.angular ^ d);
    cVector3 const spin = w - motion.angular;
    return 0.5 * body.mass * slip.norm2() + std::max(0.0, 0.5 * (spin | (body.inertia * spin)));
}

}  // namespace

cRB::cRB(cVector3 const& angularVelocity, cVector3 const& linearVelocity, double mass,
         std::array<double, 3> const& centre, double const* frame, int id)
    : id(id), centre(toVector(centre)), mass(mass), angularVelocity(angularVelocity), linearVelocity(linearVelocity) {
    setLeafInertia(frame);
    kineticEnergy = rigidEnergy(mass, inertia, linearVelocity, angularVelocity);
}

cRB::cRB(std::vector<cVector3> const& modeAngularVelocities, std::vector<cVector3> const& modeLinearVelocities,
         std::vector<double> const& modeWeights, double mass, std::array<double, 3> const& centre, double const* frame,
         int id)
    : id(id),
      centre(toVector(centre)),
      mass(mass),
      modeLinearVelocities(modeLinearVelocities),
      modeAngularVelocities(modeAngularVelocities),
      modeWeights(modeWeights) {
    setLeafInertia(frame);
    size_t const modes = std::min({modeWeights.size(), modeAngularVelocities.size(), modeLinearVelocities.size()});
    for (size_t k = 0; k < modes; ++k)
        kineticEnergy += rigidEnergy(mass, inertia, modeLinearVelocities[k], modeAngularVelocities[k]) * modeFactor(k);
}

cRB::cRB(cRB const* a, cRB const* b) {
    setJointBody(a, b);
    sJointMotion const motion =
        jointMotion(*this, *a, a->linearVelocity, a->angularVelocity, *b, b->linearVelocity, b->angularVelocity);
    linearVelocity = motion.linear;
    angularVelocity = motion.angular;
    kineticEnergy = rigidEnergy(mass, inertia, linearVelocity, angularVelocity);
    mergeCost = relativeEnergy(*this, motion, *a, a->linearVelocity, a->angularVelocity) +
                relativeEnergy(*this, motion, *b, b->linearVelocity, b->angularVelocity);
    totalCost = mergeCost + a->totalCost + b->totalCost;
}

cRB::cRB(cRB const* a, cRB const* b, int nModes) : modeWeights(a->modeWeights) {
    setJointBody(a, b);
    size_t const modes =
        std::min({static_cast<size_t>(std::max(nModes, 0)), a->modeLinearVelocities.size(),
                  a->modeAngularVelocities.size(), b->modeLinearVelocities.size(), b->modeAngularVelocities.size()});
    modeLinearVelocities.resize(modes);
    modeAngularVelocities.resize(modes);
    for (size_t k = 0; k < modes; ++k) {
        cVector3 const &va = a->modeLinearVelocities[k], &wa = a->modeAngularVelocities[k];
        cVector3 const &vb = b->modeLinearVelocities[k], &wb = b->modeAngularVelocities[k];
        sJointMotion const motion = jointMotion(*this, *a, va, wa, *b, vb, wb);
        modeLinearVelocities[k] = motion.linear;
        modeAngularVelocities[k] = motion.angular;
        double const factor = modeFactor(k);
        kineticEnergy += rigidEnergy(mass, inertia, motion.linear, motion.angular) * factor;
        mergeCost += (relativeEnergy(*this, motion, *a, va, wa) + relativeEnergy(*this, motion, *b, vb, wb)) * factor;
    }
    totalCost = mergeCost + a->totalCost + b->totalCost;
}

void cRB::setLeafInertia(double const* frame) {
    cMatrix33 const F(cVector3(frame), cVector3(frame + 3), cVector3(frame + 6));
    // F Fᵀ rather than F·F: the square of a frame that is not symmetric need not be positive definite and gave
    // negative kinetic energies and merge costs; F Fᵀ always is.
    inverseInertia = F * F.getTranspose();
    inertia = inverseInertia.Inverse();
}

void cRB::setJointBody(cRB const* a, cRB const* b) {
    id = -1;
    mass = a->mass + b->mass;
    centre = (a->centre * a->mass + b->centre * b->mass) / mass;
    inertia =
        a->inertia + pointInertia(a->mass, a->centre - centre) + b->inertia + pointInertia(b->mass, b->centre - centre);
    inverseInertia = inertia.Inverse();
}

double cRB::modeFactor(size_t k) const {
    if (k >= modeWeights.size()) return 0.0;
    double const ratio = modeWeights.front() / modeWeights[k];
    // A mode of zero weight (a principal component without variance) would count infinitely: it is left out.
    return std::isfinite(ratio) ? ratio * ratio : 0.0;
}

void cRB::move(double amplitude, std::vector<cPDBAtom>& out, std::vector<cPDBAtom> const& in) const {
    moveBy(angularVelocity, linearVelocity, amplitude, out, in);
}

void cRB::move(double amplitude, std::vector<cPDBAtom>& out, std::vector<cPDBAtom> const& in, int mode) const {
    size_t const k = static_cast<size_t>(mode);
    if (mode < 0 || k >= modeAngularVelocities.size() || k >= modeLinearVelocities.size()) {
        out = in;
        return;
    }
    moveBy(modeAngularVelocities[k], modeLinearVelocities[k], amplitude, out, in);
}

void cRB::moveBy(cVector3 const& omega, cVector3 const& velocity, double amplitude, std::vector<cPDBAtom>& out,
                 std::vector<cPDBAtom> const& in) const {
    out = in;
    if (std::fabs(amplitude) < kVanishing) return;
    double const phi = omega.norm();
    cVector3 const T = velocity * amplitude;
    Screw const screw =
        phi < kVanishing ? Screw::translation(T) : Screw::motion(omega, T, phi * amplitude, centre, false);
    for (cPDBAtom& atom : out) atom.position = screw.apply(atom.position);
}
