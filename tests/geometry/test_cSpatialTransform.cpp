// Tests of the rigid transform: points, inverse, composition, spatial motion and force vectors, exported matrix.
#include "cSpatialTransform.h"

#include <gtest/gtest.h>

#include "outputCapture.h"

#include <cmath>
#include <random>

namespace {

const double pi = 3.14159265358979323846;

void expectVectorNear(cVector3 const& a, cVector3 const& b, double tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void expectIdentityTransform(cSpatialTransform const& t, double tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(t.rotation.m[r][c], r == c ? 1.0 : 0.0, tolerance);
    expectVectorNear(t.translation, cVector3(0.0), tolerance);
}

cVector3 apply(cSpatialTransform const& t, cVector3 const& p) {
    cVector3 out;
    t.transformPoint(p, out);
    return out;
}

// The fixed seed makes each new RandomSource replay the same sequence, so a failure can be
// repeated. Every draw advances the engine, so inserting one changes all values drawn after it.
struct RandomSource {
    std::mt19937 engine{99};
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); }
    // C++ leaves the order of the three argument evaluations open, so which draw becomes x, y or z
    // depends on the compiler. Tests must not rely on particular components.
    cVector3 vector(double size) { return cVector3(uniform(-size, size), uniform(-size, size), uniform(-size, size)); }
    cSpatialTransform transform() {
        cMatrix33 r;
        // The axis is scaled to unit length first, so that the angle alone sets the amount of
        // turning.
        r.fromAxisAngle(vector(1).normalizedVersion(), uniform(-pi, pi));
        return cSpatialTransform(r, vector(10));
    }
};

}  // namespace

TEST(SpatialTransform, DefaultIsIdentity) {
    const cSpatialTransform identity;
    expectIdentityTransform(identity, 0.0);
    const cVector3 p(1.5, -2.0, 3.25);
    expectVectorNear(apply(identity, p), p, 0.0);
    // Starts with a shift of (5, 5, 5) rather than as an identity, so the check below passes only
    // if computeInverse really writes its output.
    cSpatialTransform inverse(cMatrix33(2.0), cVector3(5.0));
    identity.computeInverse(inverse);
    expectIdentityTransform(inverse, 0.0);

    double gl[16];
    identity.openGlMatrix(gl);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix stored as a flat array.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(gl[k], (k % 5 == 0) ? 1.0 : 0.0) << k;
}

TEST(SpatialTransform, QuarterTurnWithShift) {
    cMatrix33 r;
    r.fromAxisAngle(cVector3(0, 0, 1), pi / 2);
    const cSpatialTransform t(r, cVector3(1, 0, 0));
    // The turn comes before the shift: (1,0,0) turns to (0,1,0) and moves to (1,1,0). Shifting
    // first would give (2,0,0) and then (0,2,0). The tolerance covers pi / 2 not being exact in a
    // double.
    expectVectorNear(apply(t, cVector3(1, 0, 0)), cVector3(1, 1, 0), 1e-15);
    cSpatialTransform inverse;
    t.computeInverse(inverse);
    // The inverse undoes the steps backwards: (1,1,0) minus the shift is (0,1,0), which turns back
    // to (1,0,0).
    expectVectorNear(apply(inverse, cVector3(1, 1, 0)), cVector3(1, 0, 0), 1e-15);
    expectVectorNear(apply(t.getInverse(), cVector3(1, 1, 0)), cVector3(1, 0, 0), 1e-15);

    // Column-major 4x4: element (r, c) at 4c + r, translation in the last column.
    double gl[16];
    t.openGlMatrix(gl);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) EXPECT_EQ(gl[4 * c + row], r.m[row][c]);
    EXPECT_EQ(gl[12], 1.0);
    EXPECT_EQ(gl[13], 0.0);
    EXPECT_EQ(gl[14], 0.0);
    // Indices 3, 7, 11 and 15 form the bottom row, 0 0 0 1.
    EXPECT_EQ(gl[3], 0.0);
    EXPECT_EQ(gl[7], 0.0);
    EXPECT_EQ(gl[11], 0.0);
    EXPECT_EQ(gl[15], 1.0);
}

TEST(SpatialTransform, InverseAndCompositionOnPoints) {
    RandomSource random;
    for (int i = 0; i < 50; ++i) {
        const cSpatialTransform s = random.transform(), t = random.transform();
        const cVector3 p = random.vector(20);

        const cSpatialTransform inverse = s.getInverse();
        expectVectorNear(apply(inverse, apply(s, p)), p, 1e-12);
        cSpatialTransform product;
        // The inverse is multiplied from both sides, and each product must have a unit rotation as
        // well as a zero shift.
        s.rightMultiply3d(inverse, product);
        expectIdentityTransform(product, 1e-13);
        inverse.rightMultiply3d(s, product);
        expectIdentityTransform(product, 1e-13);

        // rightMultiply3d applies this transform first, then T.
        s.rightMultiply3d(t, product);
        expectVectorNear(apply(product, p), apply(t, apply(s, p)), 1e-11);
        // rightMultiplyInverse3d is T after the inverse of this transform.
        s.rightMultiplyInverse3d(t, product);
        expectVectorNear(apply(product, p), apply(t, apply(inverse, p)), 1e-11);
    }
}

TEST(SpatialTransform, OutputMayBeAnOperand) {
    RandomSource random;
    const cSpatialTransform s = random.transform(), t = random.transform();
    const cVector3 p = random.vector(5);

    // Input and output are one object here. The inverse shift depends on both the old rotation and
    // the old shift, so overwriting either too early would spoil the result.
    cSpatialTransform self = s;
    self.computeInverse(self);
    expectVectorNear(apply(self, apply(s, p)), p, 1e-12);

    cSpatialTransform intoThis = s;
    intoThis.rightMultiply3d(t, intoThis);
    expectVectorNear(apply(intoThis, p), apply(t, apply(s, p)), 1e-11);
    // Now the right operand doubles as the output, while s and t stay untouched as the reference
    // for the expected value.
    cSpatialTransform intoT = t;
    s.rightMultiply3d(intoT, intoT);
    expectVectorNear(apply(intoT, p), apply(t, apply(s, p)), 1e-11);

    // Has to be reset, since the earlier product overwrote it.
    intoThis = s;
    intoThis.rightMultiplyInverse3d(t, intoThis);
    expectVectorNear(apply(intoThis, p), apply(t, apply(s.getInverse(), p)), 1e-11);
    intoT = t;
    s.rightMultiplyInverse3d(intoT, intoT);
    expectVectorNear(apply(intoT, p), apply(t, apply(s.getInverse(), p)), 1e-11);

    cVector6 motion(random.vector(1), random.vector(1));
    cVector6 expected;
    s.transformMotion(motion, expected);
    s.transformMotion(motion, motion);
    // Zero tolerance: working in place must give the same numbers as writing to a separate output.
    expectVectorNear(motion.angular, expected.angular, 0.0);
    expectVectorNear(motion.linear, expected.linear, 0.0);
}

TEST(SpatialTransform, MotionAndForceVectors) {
    RandomSource random;
    for (int i = 0; i < 50; ++i) {
        const cSpatialTransform s = random.transform();
        const cVector3 omega = random.vector(1), v = random.vector(1), p = random.vector(10);

        // A rigid motion moves the point p with the velocity v + omega x p; the transformed motion must move the
        // transformed point with the rotated velocity.
        cVector6 moved;
        s.transformMotion(cVector6(omega, v), moved);
        const cVector3 pointVelocity = v + (omega ^ p);
        const cVector3 movedVelocity = moved.linear + (moved.angular ^ apply(s, p));
        // With x' = Rx + d, the linear part becomes Rv - (R omega) x d. Adding (R omega) x (Rp +
        // d) cancels the d terms and leaves R(v + omega x p).
        expectVectorNear(movedVelocity, s.rotation * pointVelocity, 1e-12);

        cVector6 back;
        s.inverseTransformMotion(moved, back);
        expectVectorNear(back.angular, omega, 1e-13);
        expectVectorNear(back.linear, v, 1e-12);

        // A force f at p has the moment p x f about the origin; after the transform the moment is about the new
        // origin and the force acts at the transformed point.
        const cVector3 f = random.vector(3);
        cVector6 force;
        // The angular half comes first in cVector6, so the moment p x f precedes the force f.
        s.transformForce(cVector6(p ^ f, f), force);
        expectVectorNear(force.linear, s.rotation * f, 1e-13);
        // (Rp + d) x Rf is the rotated moment plus d x Rf: the shift changes the moment, while the
        // force itself is only rotated.
        expectVectorNear(force.angular, apply(s, p) ^ (s.rotation * f), 1e-11);
    }
}

TEST(SpatialTransform, Print) {
    // The matrix is no rotation; nine different entries simply show that each printed line holds
    // one matrix row followed by the matching shift component.
    const cSpatialTransform t(cMatrix33(1, 2, 3, 4, 5, 6, 7, 8, 9), cVector3(-1, 0.5, 1e-7));
    EXPECT_EQ(captureStdout([&] { t.print(); }),
              "\t[1]\t[2]\t[3]\t[-1]\n"
              "\t[4]\t[5]\t[6]\t[0.5]\n"
              "\t[7]\t[8]\t[9]\t[1e-07]\n\n\n");
}
