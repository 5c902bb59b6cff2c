// 3x3 matrix operations that are not inline: inverse, rotations, Euler angles, Jacobi eigen-solver and printers.
#include "cMatrix33.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "mathConstants.h"

namespace {

// Right-handed rotations about the coordinate axes.
cMatrix33 rotX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return cMatrix33(1.0, 0.0, 0.0, 0.0, c, -s, 0.0, s, c);
}
cMatrix33 rotY(double a) {
    // The minus sign sits in the lower row here, unlike in rotX and rotZ, because a positive turn
    // about y carries z towards x.
    const double c = std::cos(a), s = std::sin(a);
    return cMatrix33(c, 0.0, s, 0.0, 1.0, 0.0, -s, 0.0, c);
}
cMatrix33 rotZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return cMatrix33(c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0);
}

// Quaternion branches shared by toQuaternion and orthonormalize; the threshold decides when a branch is usable.
void quaternionOf(double const (&m)[3][3], double threshold, double& w, double& x, double& y, double& z) {
    // For a rotation matrix this is w squared, (1 + trace) / 4: 1 for the identity, 0 for a half
    // turn. The threshold keeps the divisions by w, and by x and y below, away from 0.
    double t = (m[0][0] + 1.0 + m[1][1] + m[2][2]) * 0.25;
    if (t > threshold) {
        w = std::sqrt(t);
        x = (m[2][1] - m[1][2]) / (4.0 * w);
        y = (m[0][2] - m[2][0]) / (4.0 * w);
        z = (m[1][0] - m[0][1]) / (4.0 * w);
        return;
    }
    // With w taken as 0 the matrix is a half turn, 2 u u^T - 1, so x squared follows from the
    // diagonal, and y and z from the first column. A half turn about y has the diagonal (-1, 1,
    // -1): w and x come out 0, and the next test finds y = 1.
    w = 0.0;
    t = -(m[1][1] + m[2][2]) * 0.5;
    if (t > threshold) {
        x = std::sqrt(t);
        y = m[1][0] / (2.0 * x);
        z = m[2][0] / (2.0 * x);
        return;
    }
    x = 0.0;
    t = (1.0 - m[2][2]) * 0.5;
    if (t > threshold) {
        y = std::sqrt(t);
        z = m[2][1] / (2.0 * y);
        return;
    }
    // Neither w, x nor y is usable, so the half turn is about z.
    y = 0.0;
    z = 1.0;
}

// Printed form of a number: the default stream notation.
void printNumber(double v) {
    std::printf("%g", v);
}

}  // namespace

cMatrix33 cMatrix33::Inverse() const {
    // Transposed cofactors over the determinant; the matrix must not be singular.
    const double d = det();
    return cMatrix33((m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d, -(m[0][1] * m[2][2] - m[0][2] * m[2][1]) / d,
                     (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d, -(m[1][0] * m[2][2] - m[1][2] * m[2][0]) / d,
                     (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d, -(m[0][0] * m[1][2] - m[0][2] * m[1][0]) / d,
                     (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d, -(m[0][0] * m[2][1] - m[0][1] * m[2][0]) / d,
                     (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d);
}

// Rodrigues formula. The axis must have unit length, since it is not normalized here. The axis (0,
// 0, 1) with a quarter turn gives m[0][1] = -1 and m[1][0] = 1, the same as rotZ.
void cMatrix33::fromAxisAngle(cVector3 const& axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), C = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    m[0][0] = x * x * C + c;
    m[0][1] = x * y * C - z * s;
    m[0][2] = x * z * C + y * s;
    m[1][0] = x * y * C + z * s;
    m[1][1] = y * y * C + c;
    m[1][2] = y * z * C - x * s;
    m[2][0] = x * z * C - y * s;
    m[2][1] = y * z * C + x * s;
    m[2][2] = z * z * C + c;
}

// Half turn about the unit vector u, which is fromAxisAngle with cosine -1 and sine 0. The result
// depends on u alone: this matrix is neither read nor changed, and u and -u give the same
// rotation.
cMatrix33 cMatrix33::fromAxisAnglePi(cVector3 const& u) const {
    return cMatrix33(2.0 * u.x * u.x - 1.0, 2.0 * u.x * u.y, 2.0 * u.x * u.z, 2.0 * u.y * u.x, 2.0 * u.y * u.y - 1.0,
                     2.0 * u.y * u.z, 2.0 * u.z * u.x, 2.0 * u.z * u.y, 2.0 * u.z * u.z - 1.0);
}

// Sets the matrix to rotZ(phi) * rotY(theta), whose third column is the normalized axis, so it
// carries the z axis onto it. The two angles are returned as (phi, theta, 0).
cVector3 cMatrix33::rotateToAxis(cVector3 const& axis) {
    const cVector3 n = axis.normalizedVersion();
    const double theta = std::acos(n.z);
    const double sinTheta = std::sqrt(n.x * n.x + n.y * n.y);
    const double cosTheta = std::cos(theta);
    double cosPhi, sinPhi;
    const double tiny = 1e-10;
    // The cases keep the division by n.y away from 0. For n = (0.6, 0.8, 0), r is 0.75, which
    // gives sinPhi = 0.8 and cosPhi = 0.6.
    if (std::fabs(n.x) >= tiny && std::fabs(n.y) >= tiny) {
        // cot(phi) = x / y; the sign of sin(phi) is the sign of y.
        const double r = n.x / n.y;
        sinPhi = (n.y < 0.0 ? -1.0 : 1.0) / std::sqrt(1.0 + r * r);
        cosPhi = r * sinPhi;
    } else if (std::fabs(n.x) < tiny && std::fabs(n.y) >= tiny) {
        cosPhi = 0.0;
        sinPhi = n.y >= 0.0 ? 1.0 : -1.0;
    } else if (std::fabs(n.y) < tiny && std::fabs(n.x) >= tiny) {
        cosPhi = n.x >= 0.0 ? 1.0 : -1.0;
        sinPhi = 0.0;
    } else {
        // The axis runs along z, where phi is undetermined, and 0 is chosen.
        cosPhi = 1.0;
        sinPhi = 0.0;
    }
    *this = cMatrix33(cosPhi * cosTheta, -sinPhi, cosPhi * sinTheta, sinPhi * cosTheta, cosPhi, sinPhi * sinTheta,
                      -sinTheta, 0.0, cosTheta);
    // acos covers only 0 to pi, so a negative sine selects the other half of the circle: the axis
    // (0, -1, 0) gives 3 pi / 2.
    double phi = std::acos(cosPhi);
    if (sinPhi < 0.0) phi = 2.0 * kPi - phi;
    return cVector3(phi, theta, 0.0);
}

void cMatrix33::revoluteJointZAxisMatrix(cVector3 const& axis) {
    const cVector3 v = axis.normalizedVersion();
    // The helper direction must not be parallel to the axis, or the cross product below vanishes.
    // The axis (1, 0, 0) takes y as helper, which gives u = z and w = y, a right-handed triple w,
    // u, v.
    const cVector3 h =
        (std::fabs(axis.y) > 0.1 || std::fabs(axis.z) > 0.1) ? cVector3(1.0, 0.0, 0.0) : cVector3(0.0, 1.0, 0.0);
    const cVector3 u = (v ^ h).normalizedVersion();
    const cVector3 w = u ^ v;
    *this = cMatrix33(w, u, v);
}

void cMatrix33::toQuaternion(double& w, double& x, double& y, double& z) const {
    // The threshold is far smaller than in orthonormalize, so a w down to about 1e-20 is still
    // kept near a half turn.
    quaternionOf(m, 1e-40, w, x, y, z);
}

void cMatrix33::orthonormalize() {
    double w, x, y, z;
    quaternionOf(m, 1e-8, w, x, y, z);
    // Cannot be 0: quaternionOf leaves either a component above 1e-4 or z = 1.
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    w /= length;
    x /= length;
    y /= length;
    z /= length;
    *this = cMatrix33(1.0 - 2.0 * y * y - 2.0 * z * z, 2.0 * x * y - 2.0 * w * z, 2.0 * x * z + 2.0 * w * y,
                      2.0 * x * y + 2.0 * w * z, 1.0 - 2.0 * x * x - 2.0 * z * z, 2.0 * y * z - 2.0 * w * x,
                      2.0 * x * z - 2.0 * w * y, 2.0 * y * z + 2.0 * w * x, 1.0 - 2.0 * x * x - 2.0 * y * y);
}

// The transpose makes this the inverse of rotZ(a1) * rotY(a2) * rotZ(a3).
// computeEulerDecompositionZYZ recovers angles for this form, so the two must change together.
void cMatrix33::makeEulerRotationZYZ(double a1, double a2, double a3) {
    *this = (rotZ(a1) * rotY(a2) * rotZ(a3)).getTranspose();
}

// Acting on a column vector, the turn about x comes first and the one about z last, all about
// fixed axes.
void cMatrix33::makeEulerRotationXYZ(double a1, double a2, double a3) {
    *this = rotZ(a3) * rotY(a2) * rotX(a1);
}

// The reverse order of makeEulerRotationXYZ: here the turn about z acts first.
void cMatrix33::rotationXYZ(double a1, double a2, double a3) {
    *this = rotX(a1) * rotY(a2) * rotZ(a3);
}

void cMatrix33::makeEulerRotationYZX(double a1, double a2, double a3) {
    *this = rotX(a3) * rotZ(a2) * rotY(a1);
}

// The arguments do not follow the order of the factors: a2 turns about x and a3 about y. The
// product is then transposed, which inverts it.
void cMatrix33::makeEulerRotationXYZGramm(double a1, double a2, double a3) {
    *this = (rotZ(a1) * rotY(a3) * rotX(a2)).getTranspose();
}

void cMatrix33::computeEulerDecompositionZYZ(double& a, double& b, double& c) {
    const double m22 = m[2][2];
    // Rounding can push m22 slightly past 1 in magnitude, so that is tested before the root is
    // taken.
    if (m22 * m22 > 1.0 || std::sqrt(1.0 - m22 * m22) <= 1e-8) {
        // Gimbal lock: only a sum or difference of the outer angles is determined.
        a = 0.0;
        b = m22 < 0.0 ? kPi : 0.0;
    } else {
        b = std::atan2(std::sqrt(1.0 - m22 * m22), m22);
        a = std::atan2(m[2][1], m[2][0]);
    }
    // The sums used for m22 > 0 carry the factor 1 + cos b and give a + c; the differences carry 1
    // - cos b and give a - c. Choosing by the sign of m22 keeps that factor at 1 or more, so c is
    // well determined in gimbal lock too. It is not reduced to a single turn.
    if (m22 > 0.0)
        c = std::atan2(m[0][1] - m[1][0], m[0][0] + m[1][1]) - a;
    else
        c = a - std::atan2(-(m[0][1] + m[1][0]), -(m[0][0] - m[1][1]));
}

// Negating all three angles turns the transposed form into a direct one: the matrix equals rotZ(c)
// * rotY(b) * rotZ(a), with b between -pi and 0.
void cMatrix33::computeEulerDecompositionActiveZYZ(double& a, double& b, double& c) const {
    cMatrix33 copy = *this;
    copy.computeEulerDecompositionZYZ(a, b, c);
    a = -a;
    b = -b;
    c = -c;
}

// Uses another convention than computeEulerDecompositionZYZ: where s exceeds 1e-8, the matrix
// equals rotZ(a) * rotY(-b) * rotZ(c).
void cMatrix33::computeEulerDecomposition(double& a, double& b, double& c) {
    const double s = std::sqrt(1.0 - m[2][2] * m[2][2]);
    if (s > 1e-8) {
        a = std::atan2(-m[1][2], -m[0][2]);
        b = std::atan2(s, m[2][2]);
        c = std::atan2(-m[2][1], m[2][0]);
    } else {
        a = std::atan2(m[1][0], m[0][0]);
        b = 0.0;
        c = 0.0;
    }
}

// Tilts the rows back by the given angle so that the third falls on the z axis, then reads the
// remaining turn about z from a trace. The angle must be the one between the third row and z. Each
// intermediate result is printed to standard output.
void cMatrix33::computeEulerDecompositionZY(double const angle, double& out) {
    const cVector3 x(m[0][0], m[0][1], m[0][2]);
    const cVector3 y(m[1][0], m[1][1], m[1][2]);
    const cVector3 z(m[2][0], m[2][1], m[2][2]);
    const cVector3 z0(0.0, 0.0, 1.0);
    // The tilt axis is perpendicular to both z directions, so the third row must not lie along z.
    const cVector3 n = (z0 ^ z).normalizedVersion();
    const double c = std::cos(angle), s = std::sin(angle);
    // Rodrigues formula with v ^ n in place of n ^ v, so v turns by -angle about n, which brings z
    // towards z0.
    auto turn = [&](cVector3 const& v) { return v * c + n * (n | v) * (1.0 - c) + (v ^ n) * s; };
    const cVector3 xPrime = turn(x), yPrime = turn(y), zPrime = turn(z);

    auto label = [](char const* text) { std::printf("%s\n", text); };
    auto labelNumber = [](char const* text, double v) {
        std::printf("%s", text);
        printNumber(v);
        std::printf("\n");
    };
    label("n=");
    n.print();
    label("z=");
    z.print();
    label("xPrime=");
    xPrime.print();
    label("yPrime=");
    yPrime.print();
    label("zPrime=");
    zPrime.print();
    label("x=");
    x.print();
    label("y=");
    y.print();
    labelNumber("xPrime*yPrime=", yPrime | xPrime);
    labelNumber("xPrime*z0=", xPrime | z0);
    labelNumber("yPrime*z0=", yPrime | z0);

    // z0 stands in for zPrime, which it equals when the angle fits.
    const cMatrix33 rPrime(xPrime, yPrime, z0);
    const cVector3 ones(1.0, 1.0, 1.0);
    // For a rotation this prints the length of (1, 1, 1), about 1.732.
    labelNumber("RPrime=", (rPrime * ones).norm());
    rPrime.print();
    labelNumber("this=", (*this * ones).norm());
    print();
    const cMatrix33 rPrimeInverse = rPrime.Inverse();
    label("RPrimeInverse=");
    rPrimeInverse.print();
    const double trace = rPrimeInverse.m[0][0] + rPrimeInverse.m[1][1] + rPrimeInverse.m[2][2];
    labelNumber("trace= ", trace);
    // The trace of a rotation is 1 + 2 cos(phi), so a trace of 1 gives a quarter turn. The result
    // lies between 0 and pi, and the direction of the turn is lost.
    out = std::acos((trace - 1.0) / 2.0);
    labelNumber("phi= ", out);
    std::fflush(stdout);
}

// Cyclic Jacobi method for a symmetric matrix: only the diagonal and the upper triangle influence
// the result. The columns of vectors are the eigenvectors, in the order of values, which are not
// sorted.
void cMatrix33::diagonalize(cVector3& values, cMatrix33& vectors) const {
    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a[r][c] = m[r][c];
    double v[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    // d holds the current diagonal, b the diagonal at the start of the sweep and z the corrections
    // gathered during it.
    double b[3], d[3], z[3];
    for (int p = 0; p < 3; ++p) {
        b[p] = d[p] = a[p][p];
        z[p] = 0.0;
    }
    // Rotates the pair (a[i][j], a[k][l]) of a working matrix by the current Jacobi angle.
    auto rotate = [](double(&t)[3][3], int i, int j, int k, int l, double s, double tau) {
        const double g = t[i][j], h = t[k][l];
        t[i][j] = g - s * (h + g * tau);
        t[k][l] = h + s * (g - h * tau);
    };
    for (int sweep = 1; sweep <= 50; ++sweep) {
        const double sm = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        if (sm == 0.0) {
            values = cVector3(d[0], d[1], d[2]);
            vectors = cMatrix33(v);
            return;
        }
        // The first three sweeps skip small elements and spend rotations on the large ones; with
        // sm = 4.5 the limit is 0.1.
        const double threshold = sweep < 4 ? 0.2 * sm / 9.0 : 0.0;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                    // Off-diagonal element below rounding of both diagonal elements.
                    a[p][q] = 0.0;
                } else if (std::fabs(a[p][q]) > threshold) {
                    double h = d[q] - d[p];
                    double t;
                    if (std::fabs(h) + g == std::fabs(h)) {
                        // theta would be huge here, so its square is avoided and t is taken as 1 /
                        // (2 theta).
                        t = a[p][q] / h;
                    } else {
                        const double theta = 0.5 * h / a[p][q];
                        // The smaller root keeps the rotation within 45 degrees. For diagonal
                        // elements 2 and 2 with 1 between them, t is 1 and the diagonal becomes 1
                        // and 3.
                        t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                        if (theta < 0.0) t = -t;
                    }
                    const double c = 1.0 / std::sqrt(1.0 + t * t);
                    const double s = t * c;
                    const double tau = s / (1.0 + c);
                    h = t * a[p][q];
                    z[p] -= h;
                    z[q] += h;
                    d[p] -= h;
                    d[q] += h;
                    a[p][q] = 0.0;
                    // Three loops, because the partners of p and q must be addressed in the upper
                    // triangle on either side of both indices.
                    for (int j = 0; j < p; ++j) rotate(a, j, p, j, q, s, tau);
                    for (int j = p + 1; j < q; ++j) rotate(a, p, j, j, q, s, tau);
                    for (int j = q + 1; j < 3; ++j) rotate(a, p, j, q, j, s, tau);
                    for (int j = 0; j < 3; ++j) rotate(v, j, p, j, q, s, tau);
                }
            }
        }
        for (int p = 0; p < 3; ++p) {
            // Adding the summed corrections to the old diagonal gathers less rounding error than
            // the step-by-step updates of d.
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
    // Reached when 50 sweeps do not bring the sum to 0, as with NaN elements. values and vectors
    // are then left unassigned.
    std::printf("Error in diagonalization in Matrix33\n");
    std::fflush(stdout);
}

// Takes the roots of the eigenvalues and turns back to the original axes. The matrix must be
// symmetric with no negative eigenvalue, which would give NaN.
cMatrix33 cMatrix33::getSquareRoot() const {
    cVector3 values;
    cMatrix33 vectors;
    diagonalize(values, vectors);
    const cMatrix33 root(cVector3(std::sqrt(values.x), std::sqrt(values.y), std::sqrt(values.z)));
    return vectors * root * vectors.getTranspose();
}

// As getSquareRoot, but the eigenvalues must be above 0 because their roots are divided by.
cMatrix33 cMatrix33::getInverseSquareRoot() const {
    cVector3 values;
    cMatrix33 vectors;
    diagonalize(values, vectors);
    const cMatrix33 root(cVector3(1.0 / std::sqrt(values.x), 1.0 / std::sqrt(values.y), 1.0 / std::sqrt(values.z)));
    return vectors * root * vectors.getTranspose();
}

// Largest stretch of a vector by the matrix. The product with the transpose is symmetric, so
// diagonalize applies to any matrix: diag(1, -3, 2) gives 1, 9 and 4, and so 3.
double cMatrix33::norm2() const {
    cVector3 values;
    cMatrix33 vectors;
    (getTranspose() * *this).diagonalize(values, vectors);
    double largest = 0.0;
    // The magnitude keeps an eigenvalue that rounding made slightly negative from reaching the
    // root.
    if (std::fabs(values.x) > largest) largest = std::fabs(values.x);
    if (std::fabs(values.y) > largest) largest = std::fabs(values.y);
    if (std::fabs(values.z) > largest) largest = std::fabs(values.z);
    return std::sqrt(largest);
}

double cMatrix33::cosphi() const {
    cVector3 values;
    cMatrix33 vectors;
    const cMatrix33 copy = *this;
    copy.diagonalize(values, vectors);
    double r = std::fabs(values.x) < 1.0 ? values.x : 1.0;
    if (std::fabs(values.y) < r) r = values.y;
    if (std::fabs(values.z) < r) r = values.z;
    return r;
}

void cMatrix33::getAxis(cVector3& /*axis*/) {
    cVector3 values;
    cMatrix33 vectors;
    diagonalize(values, vectors);
    values.print();
}

void cMatrix33::print() const {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const double v = m[r][c];
            const double a = std::fabs(v);
            // A vanishing but non-zero element is marked by the letter O.
            if (a > 0.0 && a < 1e-199)
                std::printf("\t[O]");
            else
                std::printf("\t[%g]", v);
        }
        std::printf("\n");
    }
    std::printf("\n\n");
    std::fflush(stdout);
}

std::ostream& operator<<(std::ostream& out, cMatrix33 const& a) {
    // The leading newline starts the first row on a line of its own; number format follows the
    // stream's settings, unlike in print.
    out << "\n";
    for (int r = 0; r < 3; ++r) out << a.m[r][0] << " " << a.m[r][1] << " " << a.m[r][2] << "\n";
    return out;
}
