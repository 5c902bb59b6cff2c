// Tests of the 3x3 matrix: layout, products, inverse, rotations, quaternions, Euler angles, Jacobi solver, printers.
#include "cMatrix33.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include "outputCapture.h"

#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace {

const double pi = 3.14159265358979323846;

// The tolerance is absolute and applies to each element. A tolerance of 0.0 asks for equality, and
// a NaN fails at any tolerance.
void expectMatrixNear(cMatrix33 const& a, cMatrix33 const& b, double tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "element " << r << "," << c;
}

void expectVectorNear(cVector3 const& a, cVector3 const& b, double tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A proper rotation: orthonormal columns and determinant +1.
void expectRotation(cMatrix33 const& r, double tolerance) {
    // Orthonormal columns alone would also admit a reflection, whose determinant is -1, so the
    // determinant is checked as well.
    expectMatrixNear(r.getTranspose() * r, cMatrix33::identity(), tolerance);
    EXPECT_NEAR(r.det(), 1.0, tolerance);
}

// Rodrigues' formula for a unit axis, written independently of fromAxisAngle.
cVector3 rodrigues(cVector3 const& k, double angle, cVector3 const& v) {
    // The parentheses around ^ and | are needed, because both operators bind more loosely than +
    // and * in C++.
    return v * std::cos(angle) + (k ^ v) * std::sin(angle) + k * (k | v) * (1.0 - std::cos(angle));
}

// Active rotation matrix of a unit quaternion (w, x, y, z).
cMatrix33 activeMatrix(double w, double x, double y, double z) {
    // The elements are passed row by row. With w = z = sqrt(0.5) the upper left block becomes 0,
    // -1, 1, 0, the quarter turn about z that takes x to y.
    return cMatrix33(1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), 2 * (x * y + w * z),
                     1 - 2 * (x * x + z * z), 2 * (y * z - w * x), 2 * (x * z - w * y), 2 * (y * z + w * x),
                     1 - 2 * (x * x + y * y));
}

// fromAxisAngle writes into its object, so this wrapper returns the matrix by value for use inside
// expressions. The axis must have unit length.
cMatrix33 axisRotation(cVector3 const& axis, double angle) {
    cMatrix33 r;
    r.fromAxisAngle(axis, angle);
    return r;
}
// These three turn vectors, not frames, and in a product the rightmost factor acts first. The
// Euler tests below state every convention in terms of them.
cMatrix33 Rx(double a) {
    return axisRotation(cVector3(1, 0, 0), a);
}
cMatrix33 Ry(double a) {
    return axisRotation(cVector3(0, 1, 0), a);
}
cMatrix33 Rz(double a) {
    return axisRotation(cVector3(0, 0, 1), a);
}

// The seed is fixed and each test makes its own source, so the numbers a test sees do not depend
// on which other tests ran. Adding a draw inside a test shifts all the later ones in it.
struct RandomSource {
    std::mt19937 engine{4711};
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); }
    cVector3 unitVector() {
        // Short vectors are drawn again, so normalising never divides by a length near 0.
        cVector3 v(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        while (v.norm() < 0.1) v = cVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        return v.normalizedVersion();
    }
    cMatrix33 rotation() { return axisRotation(unitVector(), uniform(-pi, pi)); }
    cMatrix33 matrix() {
        cMatrix33 a;
        for (auto& row : a.m)
            for (double& e : row) e = uniform(-5, 5);
        return a;
    }
    cMatrix33 symmetric() {
        cMatrix33 a = matrix();
        // The sum with the transpose is symmetric to the last bit, since addition commutes. Its
        // elements lie between -10 and 10.
        return a + a.getTranspose();
    }
};

// Copied element by element because Eigen stores a matrix by columns by default, while cMatrix33
// stores its elements by rows.
Eigen::Matrix3d toEigen(cMatrix33 const& a) {
    Eigen::Matrix3d e;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) e(r, c) = a.m[r][c];
    return e;
}

}  // namespace

TEST(Matrix33, ConstructionAndLayout) {
    const cMatrix33 zero;
    expectMatrixNear(zero, cMatrix33(0, 0, 0, 0, 0, 0, 0, 0, 0), 0.0);

    // Three vectors are taken as columns but nine numbers as rows, so both constructions give the
    // same matrix, and m[0][1] is the first element of the second vector.
    const cMatrix33 byColumns(cVector3(1, 2, 3), cVector3(4, 5, 6), cVector3(7, 8, 9));
    const cMatrix33 byRows(1, 4, 7, 2, 5, 8, 3, 6, 9);
    expectMatrixNear(byColumns, byRows, 0.0);
    EXPECT_EQ(byColumns.m[0][1], 4.0);

    double flat[9];
    byRows.toArray(flat);
    // Index k maps to row k / 3 and column k % 3: flat[5] is m[1][2], which is 8 here.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(flat[k], byRows.m[k / 3][k % 3]);
    cMatrix33 back;
    back.fromArray(flat);
    expectMatrixNear(back, byRows, 0.0);
    // The nine elements are one run of doubles in row-major order.
    EXPECT_EQ(&byRows.m[1][0] - &byRows.m[0][0], 3);

    const double rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    expectMatrixNear(cMatrix33(rows), cMatrix33(1, 2, 3, 4, 5, 6, 7, 8, 9), 0.0);
    // A single number fills all nine elements, whereas a single vector, on the next line, fills
    // only the diagonal.
    expectMatrixNear(cMatrix33(2.5), cMatrix33(2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5), 0.0);
    expectMatrixNear(cMatrix33(cVector3(1, 2, 3)), cMatrix33(1, 0, 0, 0, 2, 0, 0, 0, 3), 0.0);

    // Starting from a full matrix shows that setIdentity also clears the off-diagonal elements.
    cMatrix33 a(rows);
    a.setIdentity();
    expectMatrixNear(a, cMatrix33(1, 0, 0, 0, 1, 0, 0, 0, 1), 0.0);
    a.diagMat(cVector3(4, 5, 6));
    expectMatrixNear(a, cMatrix33(4, 0, 0, 0, 5, 0, 0, 0, 6), 0.0);
    a.setZero();
    expectMatrixNear(a, zero, 0.0);
}

// All operands are small integers, so the sums and products are exact and the tolerance can be 0.
TEST(Matrix33, ArithmeticByHand) {
    const cMatrix33 a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const cMatrix33 b(0, 1, 0, 1, 0, 0, 2, 0, 1);
    // Row r of a*b: a[r][0]*(0,1,0) + a[r][1]*(1,0,0) + a[r][2]*(2,0,1).
    expectMatrixNear(a * b, cMatrix33(2 + 6, 1, 3, 5 + 12, 4, 6, 8 + 20, 7, 10), 0.0);
    expectVectorNear(a * cVector3(1, -1, 2), cVector3(1 - 2 + 6, 4 - 5 + 12, 7 - 8 + 20), 0.0);
    expectMatrixNear(a.getTranspose(), cMatrix33(1, 4, 7, 2, 5, 8, 3, 6, 10), 0.0);
    expectMatrixNear(a + b, cMatrix33(1, 3, 3, 5, 5, 6, 9, 8, 11), 0.0);
    expectMatrixNear(a - b, cMatrix33(1, 1, 3, 3, 5, 6, 5, 8, 9), 0.0);
    expectMatrixNear(a * 2.0, cMatrix33(2, 4, 6, 8, 10, 12, 14, 16, 20), 0.0);
    // The compound operators are compared with the binary ones, which were checked by hand just
    // above.
    cMatrix33 c = a;
    c += b;
    expectMatrixNear(c, a + b, 0.0);
    c *= 0.5;
    expectMatrixNear(c, (a + b) * 0.5, 0.0);
    // 1*(50-48) - 2*(40-42) + 3*(32-35)
    EXPECT_DOUBLE_EQ(a.det(), -3.0);
}

TEST(Matrix33, InverseByHandAndAsIdentity) {
    // diag(2, 4, 8) with one off-diagonal element: inverse worked by hand.
    const cMatrix33 a(2, 0, 1, 0, 4, 0, 0, 0, 8);
    // The off-diagonal element is -1 / (2 * 8) = -1/16: row 0 of a times column 2 of the inverse
    // is then 2 * (-1/16) + 1 * (1/8) = 0.
    expectMatrixNear(a.Inverse(), cMatrix33(0.5, 0, -1.0 / 16.0, 0, 0.25, 0, 0, 0, 0.125), 1e-15);

    RandomSource random;
    for (int i = 0; i < 50; ++i) {
        const cMatrix33 m = random.matrix();
        // Matrices close to singular are passed over, because their inverse magnifies rounding
        // errors beyond the 1e-10 asked for below.
        if (std::fabs(m.det()) < 1.0) continue;
        expectMatrixNear(m * m.Inverse(), cMatrix33::identity(), 1e-10);
        expectMatrixNear(m.Inverse() * m, cMatrix33::identity(), 1e-10);
        EXPECT_NEAR(m.det(), toEigen(m).determinant(), 1e-10 * std::fabs(m.det()));
    }
    // The inverse of a rotation is its transpose.
    const cMatrix33 r = random.rotation();
    expectMatrixNear(r.Inverse(), r.getTranspose(), 1e-14);

    // A singular matrix gives non-finite elements, silently.
    const cMatrix33 singular(1, 2, 3, 0, 0, 0, 4, 5, 6);
    // The zero middle row makes the determinant 0. The empty capture shows that nothing is
    // printed, so a caller that may hold a singular matrix has to test the result itself; one
    // infinite or NaN element is enough for this check.
    cMatrix33 inverse;
    EXPECT_EQ(captureStdout([&] { inverse = singular.Inverse(); }), "");
    bool allFinite = true;
    for (auto const& row : inverse.m)
        for (double e : row) allFinite = allFinite && std::isfinite(e);
    EXPECT_FALSE(allFinite);
}

TEST(Matrix33, AxisAngleRotation) {
    const cMatrix33 quarter = axisRotation(cVector3(0, 0, 1), pi / 2);
    expectVectorNear(quarter * cVector3(1, 0, 0), cVector3(0, 1, 0), 1e-15);
    expectVectorNear(quarter * cVector3(0, 1, 0), cVector3(-1, 0, 0), 1e-15);

    RandomSource random;
    for (int i = 0; i < 100; ++i) {
        const cVector3 k = random.unitVector();
        // The range covers two full turns, so angles beyond half a turn are tested in both
        // directions.
        const double angle = random.uniform(-2 * pi, 2 * pi);
        const cMatrix33 r = axisRotation(k, angle);
        expectRotation(r, 1e-13);
        // A rotation leaves its own axis where it is. This catches a wrong axis, which the
        // orthonormality check alone would let through.
        expectVectorNear(r * k, k, 1e-13);
        const cVector3 v(random.uniform(-3, 3), random.uniform(-3, 3), random.uniform(-3, 3));
        expectVectorNear(r * v, rodrigues(k, angle, v), 1e-12);
        // Turning back by the opposite angle undoes it.
        expectMatrixNear(axisRotation(k, -angle) * r, cMatrix33::identity(), 1e-13);
    }
    // The axis is not normalised: an axis of length 2 gives no rotation.
    const cMatrix33 notRotation = axisRotation(cVector3(0, 0, 2), 1.0);
    EXPECT_GT(std::fabs(notRotation.det() - 1.0), 0.1);
}

TEST(Matrix33, HalfTurnAboutUnitVector) {
    RandomSource random;
    for (int i = 0; i < 20; ++i) {
        const cVector3 u = random.unitVector();
        // Filled with known values to show that fromAxisAnglePi returns its result and leaves the
        // object as it was, unlike fromAxisAngle, which overwrites it.
        cMatrix33 self(1, 2, 3, 4, 5, 6, 7, 8, 9);
        const cMatrix33 halfTurn = self.fromAxisAnglePi(u);
        expectMatrixNear(halfTurn, axisRotation(u, pi), 1e-14);
        expectMatrixNear(self, cMatrix33(1, 2, 3, 4, 5, 6, 7, 8, 9), 0.0);
    }
}

TEST(Matrix33, QuaternionOfRotation) {
    struct Case {
        cMatrix33 rotation;
        double w, x, y, z;
    };
    // This is both the sine and the cosine of 45 degrees, the half angle of a quarter turn, and
    // also each component of the unit axis along (1, 1, 0).
    const double h = std::sqrt(0.5);
    // A half turn has trace -1, so w = sqrt(1 + trace) / 2 is 0 and the other components cannot be
    // found by dividing by w. The cases make x, y and z the leading component in turn. As q and -q
    // are the same rotation, the expected values also fix the sign that is returned.
    const Case cases[] = {
        {cMatrix33::identity(), 1, 0, 0, 0},
        {cMatrix33(1, 0, 0, 0, -1, 0, 0, 0, -1), 0, 1, 0, 0},  // half turn about x
        {cMatrix33(-1, 0, 0, 0, 1, 0, 0, 0, -1), 0, 0, 1, 0},  // half turn about y
        {cMatrix33(-1, 0, 0, 0, -1, 0, 0, 0, 1), 0, 0, 0, 1},  // half turn about z
        {cMatrix33(0, 1, 0, 1, 0, 0, 0, 0, -1), 0, h, h, 0},   // half turn about (1, 1, 0)
        {axisRotation(cVector3(0, 0, 1), pi / 2), h, 0, 0, h},
    };
    for (Case const& c : cases) {
        double w, x, y, z;
        c.rotation.toQuaternion(w, x, y, z);
        EXPECT_NEAR(w, c.w, 1e-15);
        EXPECT_NEAR(x, c.x, 1e-15);
        EXPECT_NEAR(y, c.y, 1e-15);
        EXPECT_NEAR(z, c.z, 1e-15);
    }
    RandomSource random;
    for (int i = 0; i < 100; ++i) {
        const cMatrix33 r = random.rotation();
        double w, x, y, z;
        r.toQuaternion(w, x, y, z);
        EXPECT_NEAR(w * w + x * x + y * y + z * z, 1.0, 1e-12);
        // Each element of the rebuilt matrix is made of products of two components, so the check
        // holds for q as well as for -q.
        expectMatrixNear(activeMatrix(w, x, y, z), r, 1e-12);
    }
}

TEST(Matrix33, Orthonormalize) {
    RandomSource random;
    for (int i = 0; i < 50; ++i) {
        // Turns well below a half turn: near a half turn w is small and the quaternion amplifies any noise.
        const cMatrix33 r = axisRotation(random.unitVector(), random.uniform(-2.0, 2.0));
        cMatrix33 exact = r;
        exact.orthonormalize();
        expectMatrixNear(exact, r, 1e-12);
        // A slightly perturbed rotation becomes a proper rotation close to it.
        cMatrix33 noisy = r;
        for (auto& row : noisy.m)
            for (double& e : row) e += random.uniform(-1e-4, 1e-4);
        // The input is off by up to 1e-4 in each element, yet the result has to be a rotation to
        // 1e-12. The looser 1e-3 below only asks that it stays near the rotation it came from.
        noisy.orthonormalize();
        expectRotation(noisy, 1e-12);
        expectMatrixNear(noisy, r, 1e-3);
    }
    // When every branch fails the result is the half turn about z.
    cMatrix33 halfTurnZ(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    halfTurnZ.orthonormalize();
    expectMatrixNear(halfTurnZ, cMatrix33(-1, 0, 0, 0, -1, 0, 0, 0, 1), 0.0);
}

TEST(Matrix33, RotateToAxis) {
    struct Case {
        cVector3 axis;
        double phi, theta;
    };
    // The angles are the azimuth phi, from 0 up to but not including 2 pi, and theta, measured
    // from z. (0, -1, 0) therefore gives 3 pi / 2 rather than -pi / 2. For (-1, -1, sqrt(2)) the
    // length is 2, so cos(theta) = sqrt(2) / 2 and theta = pi / 4. Along z the azimuth is
    // undefined and 0 is returned.
    const Case cases[] = {
        {{0, 0, -1}, 0, pi},
        {{0, 0, 3}, 0, 0},
        {{2, 0, 0}, 0, pi / 2},
        {{-1, 0, 0}, pi, pi / 2},
        {{0, 1, 0}, pi / 2, pi / 2},
        {{0, -1, 0}, 3 * pi / 2, pi / 2},
        {{1, 1, 0}, pi / 4, pi / 2},
        {{-1, -1, std::sqrt(2.0)}, 5 * pi / 4, pi / 4},
        {{1, -1, 0}, 7 * pi / 4, pi / 2},
    };
    for (Case const& c : cases) {
        cMatrix33 r;
        const cVector3 angles = r.rotateToAxis(c.axis);
        EXPECT_NEAR(angles.x, c.phi, 1e-14);
        EXPECT_NEAR(angles.y, c.theta, 1e-14);
        EXPECT_EQ(angles.z, 0.0);
        expectRotation(r, 1e-14);
        expectVectorNear(r * cVector3(0, 0, 1), c.axis.normalizedVersion(), 1e-14);
        // Ry tilts the z axis towards x by theta, then Rz carries it round to the azimuth phi.
        expectMatrixNear(r, Rz(c.phi) * Ry(c.theta), 1e-14);
    }
    cMatrix33 r;
    r.rotateToAxis(cVector3(0, 0, -1));
    expectMatrixNear(r, cMatrix33(-1, 0, 0, 0, 1, 0, 0, 0, -1), 1e-15);

    RandomSource random;
    for (int i = 0; i < 50; ++i) {
        const cVector3 axis = random.unitVector() * random.uniform(0.5, 3);
        // The same r is used for every axis, so each call has to overwrite the whole matrix and
        // not build on the previous one.
        const cVector3 angles = r.rotateToAxis(axis);
        EXPECT_GE(angles.x, 0.0);
        EXPECT_LT(angles.x, 2 * pi);
        expectMatrixNear(r, Rz(angles.x) * Ry(angles.y), 1e-13);
        expectVectorNear(r * cVector3(0, 0, 1), axis.normalizedVersion(), 1e-13);
    }
}

TEST(Matrix33, FrameFromAxis) {
    const cVector3 axes[] = {{0, 0, 1}, {1, 0, 0}, {0.05, 0.05, 0.05}, {-2, 0.3, 0}, {1, 2, 3}};
    for (cVector3 const& axis : axes) {
        cMatrix33 frame;
        // Only the z column is pinned to the normalised axis. The other two may point anywhere
        // that completes a proper rotation, so the test does not fix them.
        frame.revoluteJointZAxisMatrix(axis);
        expectRotation(frame, 1e-14);
        expectVectorNear(frame * cVector3(0, 0, 1), axis.normalizedVersion(), 1e-15);
    }
}

TEST(Matrix33, EulerConstructionsAsAxisProducts) {
    RandomSource random;
    for (int i = 0; i < 20; ++i) {
        const double a1 = random.uniform(-pi, pi), a2 = random.uniform(-pi, pi), a3 = random.uniform(-pi, pi);
        cMatrix33 m;
        // The ZYZ form is the transpose of the product, that is Rz(-a3) * Ry(-a2) * Rz(-a1).
        m.makeEulerRotationZYZ(a1, a2, a3);
        expectMatrixNear(m, (Rz(a1) * Ry(a2) * Rz(a3)).getTranspose(), 1e-14);
        m.makeEulerRotationXYZ(a1, a2, a3);
        expectMatrixNear(m, Rz(a3) * Ry(a2) * Rx(a1), 1e-14);
        // rotationXYZ turns about z first and x last, the reverse of makeEulerRotationXYZ above,
        // so the two cannot be exchanged despite taking the same arguments.
        m.rotationXYZ(a1, a2, a3);
        expectMatrixNear(m, Rx(a1) * Ry(a2) * Rz(a3), 1e-14);
        m.makeEulerRotationYZX(a1, a2, a3);
        expectMatrixNear(m, Rx(a3) * Rz(a2) * Ry(a1), 1e-14);
        // The second angle here belongs to x and the third to y, and the product is transposed as
        // in the ZYZ form.
        m.makeEulerRotationXYZGramm(a1, a2, a3);
        expectMatrixNear(m, (Rz(a1) * Ry(a3) * Rx(a2)).getTranspose(), 1e-14);
    }
}

TEST(Matrix33, EulerDecompositionsReproduceTheMatrix) {
    RandomSource random;
    for (int i = 0; i < 50; ++i) {
        // The angles themselves are not compared, because they are not unique: (a, b, c) and (a +
        // pi, -b, c + pi) give the same ZYZ matrix. Rebuilding the rotation is what counts.
        const cMatrix33 r = random.rotation();
        double a, b, c;
        cMatrix33 copy = r;
        copy.computeEulerDecompositionZYZ(a, b, c);
        cMatrix33 rebuilt;
        rebuilt.makeEulerRotationZYZ(a, b, c);
        expectMatrixNear(rebuilt, r, 1e-12);

        r.computeEulerDecompositionActiveZYZ(a, b, c);
        // The active form returns the angle of the first turn in a and of the last in c, so a and
        // c stand the other way round than in the ZYZ form above.
        expectMatrixNear(Rz(c) * Ry(b) * Rz(a), r, 1e-12);

        // The copy already went through the ZYZ decomposition, so this also relies on that call
        // leaving the matrix unchanged. The middle angle comes back positive and enters the
        // product negated.
        copy.computeEulerDecomposition(a, b, c);
        EXPECT_GT(b, 0.0);
        expectMatrixNear(Rz(a) * Ry(-b) * Rz(c), r, 1e-12);
    }
    // Gimbal lock: only the combination of the outer angles is determined, and still reproduced.
    const double middle[] = {0.0, pi};
    for (double b0 : middle) {
        cMatrix33 locked;
        // With a middle angle of 0 only the sum 0.7 - 0.2 = 0.5 of the outer angles matters, with
        // pi only the difference -0.2 - 0.7 = -0.9. The decomposition sets a to 0 and puts all of
        // it into c.
        locked.makeEulerRotationZYZ(0.7, b0, -0.2);
        double a, b, c;
        cMatrix33 copy = locked;
        copy.computeEulerDecompositionZYZ(a, b, c);
        EXPECT_EQ(a, 0.0);
        EXPECT_EQ(b, b0);
        cMatrix33 rebuilt;
        rebuilt.makeEulerRotationZYZ(a, b, c);
        expectMatrixNear(rebuilt, locked, 1e-12);
    }
    // In the same situation computeEulerDecomposition does the opposite of the ZYZ form: the whole
    // turn goes into a, and c is 0.
    cMatrix33 aboutZ = Rz(0.9);
    double a, b, c;
    aboutZ.computeEulerDecomposition(a, b, c);
    EXPECT_NEAR(a, 0.9, 1e-15);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 0.0);
}

TEST(Matrix33, EulerDecompositionZYTrace) {
    // For a turn about x by alpha, turning its rows back by alpha about z0 x z restores the identity frame.
    cMatrix33 r = Rx(0.4);
    // Starting at -1 shows that the call really writes the 0 it is expected to return.
    double out = -1.0;
    const std::string text = captureStdout([&] { r.computeEulerDecompositionZY(0.4, out); });
    EXPECT_NEAR(out, 0.0, 1e-6);
    const char* labels[] = {"n=\n",    "z=\n",  "xPrime=\n",        "yPrime=\n",  "zPrime=\n",
                            "x=\n",    "y=\n",  "xPrime*yPrime=",   "xPrime*z0=", "yPrime*z0=",
                            "RPrime=", "this=", "RPrimeInverse=\n", "trace= ",    "phi= "};
    // Each search begins one character after the previous match, so the labels must appear in this
    // order; the numbers between them are not checked. The ASSERT stops the loop on a missing
    // label, since npos + 1 wraps to 0 and the search would start over.
    size_t at = 0;
    for (const char* label : labels) {
        const size_t found = text.find(label, at);
        ASSERT_NE(found, std::string::npos) << label;
        at = found + 1;
    }
}

TEST(Matrix33, JacobiEigenDecomposition) {
    cVector3 values;
    cMatrix33 vectors;
    cMatrix33(3, 0, 0, 0, 1, 0, 0, 0, 2).diagonalize(values, vectors);
    // The values keep the order of the diagonal: diagonalize does not sort them, and callers must
    // not expect the largest first.
    EXPECT_EQ(values.x, 3.0);
    EXPECT_EQ(values.y, 1.0);
    EXPECT_EQ(values.z, 2.0);
    expectMatrixNear(vectors, cMatrix33::identity(), 0.0);

    RandomSource random;
    for (int i = 0; i < 50; ++i) {
        const cMatrix33 s = random.symmetric();
        s.diagonalize(values, vectors);
        expectMatrixNear(vectors.getTranspose() * vectors, cMatrix33::identity(), 1e-12);
        expectMatrixNear(vectors * cMatrix33(values) * vectors.getTranspose(), s, 1e-11);
        // Column k belongs to value k.
        for (int k = 0; k < 3; ++k) {
            // Eigenvectors are the columns of the matrix, so component r of vector k is m[r][k].
            const cVector3 v(vectors.m[0][k], vectors.m[1][k], vectors.m[2][k]);
            const double lambda = k == 0 ? values.x : (k == 1 ? values.y : values.z);
            expectVectorNear(s * v, v * lambda, 1e-11);
        }
        // Same spectrum as a dense solver.
        const Eigen::Vector3d reference = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(toEigen(s)).eigenvalues();
        // Sorted before comparing because Eigen returns the eigenvalues in ascending order and
        // diagonalize in no particular one.
        double sorted[3] = {values.x, values.y, values.z};
        std::sort(sorted, sorted + 3);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sorted[k], reference(k), 1e-11);
    }

    // A matrix that never converges: the message, and the outputs untouched.
    cVector3 keptValues(7.0);
    // The value 7 marks both outputs, so any write on the failing path would show up.
    cMatrix33 keptVectors(7.0);
    const cMatrix33 bad(1, std::nan(""), 0, std::nan(""), 1, 0, 0, 0, 1);
    EXPECT_EQ(captureStdout([&] { bad.diagonalize(keptValues, keptVectors); }),
              "Error in diagonalization in Matrix33\n");
    EXPECT_EQ(keptValues, cVector3(7.0));
    expectMatrixNear(keptVectors, cMatrix33(7.0), 0.0);
}

TEST(Matrix33, FunctionsOfTheSpectrum) {
    RandomSource random;
    for (int i = 0; i < 20; ++i) {
        // A symmetric positive definite matrix: B^T B + I.
        const cMatrix33 b = random.matrix();
        // B^T B has no negative eigenvalue, and adding the identity lifts all of them to at least
        // 1. The inverse root therefore never divides by a value near 0.
        const cMatrix33 spd = b.getTranspose() * b + cMatrix33::identity();
        const cMatrix33 root = spd.getSquareRoot();
        expectMatrixNear(root * root, spd, 1e-10);
        const cMatrix33 inverseRoot = spd.getInverseSquareRoot();
        expectMatrixNear(inverseRoot * spd * inverseRoot, cMatrix33::identity(), 1e-10);

        const cMatrix33 m = random.matrix();
        // Eigen lists singular values from the largest down, so element 0 is the spectral norm.
        const double largestSingular = Eigen::JacobiSVD<Eigen::Matrix3d>(toEigen(m)).singularValues()(0);
        EXPECT_NEAR(m.norm2(), largestSingular, 1e-10 * largestSingular);
        // This tells the spectral norm from the Frobenius norm, which would be sqrt(3) for a
        // rotation.
        EXPECT_NEAR(random.rotation().norm2(), 1.0, 1e-13);
    }
    EXPECT_EQ(cMatrix33().norm2(), 0.0);

    // cosphi: 0.5 (below 1 in magnitude), then -0.2 (smaller in magnitude than 0.5), 3 is not below -0.2.
    EXPECT_DOUBLE_EQ(cMatrix33(cVector3(0.5, -0.2, 3)).cosphi(), -0.2);
    // The first value is replaced by 1 when not below 1 in magnitude.
    EXPECT_DOUBLE_EQ(cMatrix33(cVector3(5, 4, 2)).cosphi(), 1.0);

    cVector3 axis(9.0);
    cMatrix33 d(cVector3(3, 1, 2));
    // For this matrix getAxis only prints the three diagonal values; the vector passed in keeps
    // its 9s, so a caller gets no axis back through it.
    EXPECT_EQ(captureStdout([&] { d.getAxis(axis); }), " [3 x 1 x 2]\n");
    EXPECT_EQ(axis, cVector3(9.0));
}

TEST(Matrix33, PrintedForms) {
    const cMatrix33 a(1, -2.5, 1e-300, 0, 1234567, 0.125, -1e-300, 3, 1e-7);
    // An exact 0 prints as the digit 0, while elements as tiny as 1e-300 of either sign print as
    // the letter O. 1e-7 is still printed as a number.
    EXPECT_EQ(captureStdout([&] { a.print(); }),
              "\t[1]\t[-2.5]\t[O]\n"
              "\t[0]\t[1.23457e+06]\t[0.125]\n"
              "\t[O]\t[3]\t[1e-07]\n\n\n");
    std::ostringstream out;
    // The stream operator has its own layout: a newline first, then rows separated by spaces,
    // without tabs or brackets.
    out << cMatrix33(1, 2, 3, 4, 5, 6, 7, 8, 9.5);
    EXPECT_EQ(out.str(), "\n1 2 3\n4 5 6\n7 8 9.5\n");
}
