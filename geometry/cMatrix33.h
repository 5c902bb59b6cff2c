// 3x3 matrix of doubles, row-major: products, inverse, rotations, quaternions, Euler angles, Jacobi eigen-solver.
#pragma once

#include <iosfwd>
#include <type_traits>

#include "cVector3.h"

class cMatrix33 {
public:
    // m[r][c] is row r, column c; as a flat run of nine doubles element (r, c) is at 3r + c.
    double m[3][3];

    // The zero matrix.
    cMatrix33() : m{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}} {}
    // Row-major: a, b, c is row 0.
    cMatrix33(double a, double b, double c, double d, double e, double f, double g, double h, double i)
        : m{{a, b, c}, {d, e, f}, {g, h, i}} {}
    // The three vectors become the columns.
    cMatrix33(cVector3 const& a, cVector3 const& b, cVector3 const& c)
        : m{{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}} {}
    // All nine elements v.
    explicit cMatrix33(double v) : m{{v, v, v}, {v, v, v}, {v, v, v}} {}
    // Diagonal matrix of d.
    explicit cMatrix33(cVector3 const& d) : m{{d.x, 0.0, 0.0}, {0.0, d.y, 0.0}, {0.0, 0.0, d.z}} {}
    // Copies three rows of three doubles.
    explicit cMatrix33(double const (*rows)[3]) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = rows[r][c];
    }

    void setIdentity() { *this = identity(); }
    static cMatrix33 identity() { return cMatrix33(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0); }
    void setZero() { *this = cMatrix33(); }
    void diagMat(cVector3 const& d) { *this = cMatrix33(d); }
    // Row-major copy out of and into nine doubles.
    void toArray(double* out) const {
        for (int k = 0; k < 9; ++k) out[k] = m[k / 3][k % 3];
    }
    void fromArray(double const* in) {
        for (int k = 0; k < 9; ++k) m[k / 3][k % 3] = in[k];
    }

    cMatrix33 operator*(cMatrix33 const& b) const {
        cMatrix33 p;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) p.m[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c];
        return p;
    }
    cVector3 operator*(cVector3 const& v) const {
        return cVector3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                        m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
    }
    cMatrix33 getTranspose() const {
        return cMatrix33(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
    }
    cMatrix33 operator+(cMatrix33 const& b) const {
        cMatrix33 s = *this;
        s += b;
        return s;
    }
    cMatrix33 operator-(cMatrix33 const& b) const {
        cMatrix33 d;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) d.m[r][c] = m[r][c] - b.m[r][c];
        return d;
    }
    cMatrix33& operator+=(cMatrix33 const& b) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] += b.m[r][c];
        return *this;
    }
    cMatrix33 operator*(double s) const {
        cMatrix33 p = *this;
        p *= s;
        return p;
    }
    cMatrix33& operator*=(double s) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] *= s;
        return *this;
    }
    double det() const {
        return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
               m[0][2] * m[1][1] * m[2][0] - m[0][0] * m[1][2] * m[2][1] - m[0][1] * m[1][0] * m[2][2];
    }
    // Adjugate over determinant; no singularity test, so a singular matrix gives inf or NaN elements.
    cMatrix33 Inverse() const;

    // Right-handed rotation by angle (radians) about axis; the axis is taken as given, not normalised.
    void fromAxisAngle(cVector3 const& axis, double angle);

    // Offered for callers outside the run: no step of a run calls the operations from here to the end of the class.
    // The half turn about the unit vector u, 2 u u^T - I.
    cMatrix33 fromAxisAnglePi(cVector3 const& u) const;
    // Rz(phi) Ry(theta) turning the z axis onto the normalised axis; returns (phi, theta, 0).
    cVector3 rotateToAxis(cVector3 const& axis);
    // Orthonormal frame whose third column is the normalised axis.
    void revoluteJointZAxisMatrix(cVector3 const& axis);
    // Unit quaternion (w, x, y, z) whose active rotation matrix is this matrix.
    void toQuaternion(double& w, double& x, double& y, double& z) const;
    // Replaces the matrix by the rotation of its normalised quaternion.
    void orthonormalize();

    void makeEulerRotationZYZ(double a1, double a2, double a3);
    void makeEulerRotationXYZ(double a1, double a2, double a3);
    void rotationXYZ(double a1, double a2, double a3);
    void makeEulerRotationYZX(double a1, double a2, double a3);
    void makeEulerRotationXYZGramm(double a1, double a2, double a3);
    // Inverse of makeEulerRotationZYZ.
    void computeEulerDecompositionZYZ(double& a, double& b, double& c);
    // The ZYZ angles negated: the matrix is Rz(c) Ry(b) Rz(a) of the written values.
    void computeEulerDecompositionActiveZYZ(double& a, double& b, double& c) const;
    // Angles with this matrix = Rz(a) Ry(-b) Rz(c).
    void computeEulerDecomposition(double& a, double& b, double& c);
    // Diagnostic: turns the frame about the axis z0 x z and writes the angle of the result, tracing on standard output.
    void computeEulerDecompositionZY(double const angle, double& out);

    // Cyclic Jacobi eigen-decomposition of the symmetric matrix; values unsorted, values.x belongs to column 0.
    void diagonalize(cVector3& values, cMatrix33& vectors) const;
    cMatrix33 getSquareRoot() const;
    cMatrix33 getInverseSquareRoot() const;
    // Spectral norm.
    double norm2() const;
    double cosphi() const;
    // Prints the eigenvalues; the argument is not written.
    void getAxis(cVector3& axis);

    void print() const;
};

std::ostream& operator<<(std::ostream& out, cMatrix33 const& a);

static_assert(sizeof(cMatrix33) == 9 * sizeof(double), "cMatrix33 must be exactly nine doubles");
static_assert(std::is_standard_layout<cMatrix33>::value, "cMatrix33 must have standard layout");
static_assert(std::is_trivially_copyable<cMatrix33>::value, "cMatrix33 must be trivially copyable");
