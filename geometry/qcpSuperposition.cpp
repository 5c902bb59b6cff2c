// QCP superposition: Newton iteration for the key matrix's largest eigenvalue, rotation from its adjugate.
#include "qcpSuperposition.h"

#include <cmath>
#include <cstdio>

namespace {

// Computes the rotation that best lays one centred point set on another, and provides the helpers
// that allocate, fill, centre, rotate and print the coordinate rows it works on. InnerProduct
// reduces the two sets to nine sums and E0, and FastCalcRMSDAndRotation then works from those
// numbers alone, never from the points. Both sets must therefore be centred before InnerProduct
// runs, an order CalcRMSDRotationalMatrix follows. The helpers keep no state between calls and
// change the caller's rows in place.
const int maxNewtonSteps = 50;
// Relative to lambda: at lambda = 1000 the iteration ends once a step is shorter than 1e-8.
const double newtonTolerance = 1e-11;
// Below this squared length an adjugate column carries no usable direction.
const double minAdjugateColumn2 = 1e-6;

// 3x3 determinant of the 4x4 matrix k without row r and column c.
double minor3(double const (&k)[4][4], int r, int c) {
    // The remaining indices stay in ascending order, which the cofactor signs applied by the
    // caller rely on: r = 1 leaves rows 0, 2, 3.
    int rows[3], cols[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != r) rows[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != c) cols[n++] = j;
    auto e = [&](int i, int j) { return k[rows[i]][cols[j]]; };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// 4x4 determinant by the Laplace expansion over the 2x2 minors of rows 0, 1 and rows 2, 3.
double det4(double const (&k)[4][4]) {
    // Each s pairs with the c of the two columns it leaves out, so their numbers add up to 5: s1
    // uses columns 0 and 2, c4 columns 1 and 3. The sign in the final sum is the parity of that
    // column order, negative for s1 and s4.
    const double s0 = k[0][0] * k[1][1] - k[1][0] * k[0][1];
    const double s1 = k[0][0] * k[1][2] - k[1][0] * k[0][2];
    const double s2 = k[0][0] * k[1][3] - k[1][0] * k[0][3];
    const double s3 = k[0][1] * k[1][2] - k[1][1] * k[0][2];
    const double s4 = k[0][1] * k[1][3] - k[1][1] * k[0][3];
    const double s5 = k[0][2] * k[1][3] - k[1][2] * k[0][3];
    const double c5 = k[2][2] * k[3][3] - k[3][2] * k[2][3];
    const double c4 = k[2][1] * k[3][3] - k[3][1] * k[2][3];
    const double c3 = k[2][1] * k[3][2] - k[3][1] * k[2][2];
    const double c2 = k[2][0] * k[3][3] - k[3][0] * k[2][3];
    const double c1 = k[2][0] * k[3][2] - k[3][0] * k[2][2];
    const double c0 = k[2][0] * k[3][1] - k[3][0] * k[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

void setIdentity(double* rot) {
    // Indices 0, 4 and 8 are the diagonal of the row-major matrix.
    for (int k = 0; k < 9; ++k) rot[k] = (k % 4 == 0) ? 1.0 : 0.0;
}

// The superposition without rotation: identity, its quaternion, and the RMSD of the centred sets as they
// are, sum of w |a - b|^2 = 2 (E0 - trace A).
int identityFallback(double* rot, double* quat, double const* A, double* rmsd, double E0, int len) {
    setIdentity(rot);
    quat[0] = 1.0;
    quat[1] = quat[2] = quat[3] = 0.0;
    // Rounding can push this slightly below zero when the sets coincide, hence the absolute value
    // before the root. The divisor is the number of points, not the sum of weights, as in the
    // regular result, so the two RMSD values are comparable.
    const double deviation2 = 2.0 * (E0 - (A[0] + A[4] + A[8]));
    *rmsd = len > 0 ? std::sqrt(std::fabs(deviation2) / static_cast<double>(len)) : 0.0;
    return 0;
}

}  // namespace

double InnerProduct(double* A, double** coords1, double** coords2, int len, double const* weight) {
    for (int k = 0; k < 9; ++k) A[k] = 0.0;
    double g1 = 0.0, g2 = 0.0;
    double const *x1 = coords1[0], *y1 = coords1[1], *z1 = coords1[2];
    double const *x2 = coords2[0], *y2 = coords2[1], *z2 = coords2[2];
    for (int k = 0; k < len; ++k) {
        const double w = weight ? weight[k] : 1.0;
        // The weight is folded into the first set's coordinates once, so that each product with
        // the second set below carries it exactly once; g2 has to apply it separately.
        const double wx1 = w * x1[k], wy1 = w * y1[k], wz1 = w * z1[k];
        g1 += wx1 * x1[k] + wy1 * y1[k] + wz1 * z1[k];
        g2 += w * (x2[k] * x2[k] + y2[k] * y2[k] + z2[k] * z2[k]);
        A[0] += wx1 * x2[k];
        A[1] += wx1 * y2[k];
        A[2] += wx1 * z2[k];
        A[3] += wy1 * x2[k];
        A[4] += wy1 * y2[k];
        A[5] += wy1 * z2[k];
        A[6] += wz1 * x2[k];
        A[7] += wz1 * y2[k];
        A[8] += wz1 * z2[k];
    }
    // Half the sum makes E0 an upper bound of the largest eigenvalue for non-negative weights,
    // because a.b is never more than (|a|^2 + |b|^2) / 2. The Newton iteration starts from it.
    return (g1 + g2) * 0.5;
}

int FastCalcRMSDAndRotation(double* rot, double* quat, double const* A, double* rmsd, double E0, int len,
                            double minScore) {
    // With fewer than three points the rotation about the line through them is not determined.
    if (len < 3) return identityFallback(rot, quat, A, rmsd, E0, len);

    const double Sxx = A[0], Sxy = A[1], Sxz = A[2];
    const double Syx = A[3], Syy = A[4], Syz = A[5];
    const double Szx = A[6], Szy = A[7], Szz = A[8];

    // Symmetric, so its eigenvalues are real, and its diagonal sums to zero, which is why the
    // characteristic polynomial has no cubic term.
    double K[4][4] = {{Sxx + Syy + Szz, Syz - Szy, Szx - Sxz, Sxy - Syx},
                      {Syz - Szy, Sxx - Syy - Szz, Sxy + Syx, Szx + Sxz},
                      {Szx - Sxz, Sxy + Syx, -Sxx + Syy - Szz, Syz + Szy},
                      {Sxy - Syx, Szx + Sxz, Syz + Szy, -Sxx - Syy + Szz}};

    double sum2 = 0.0;
    for (int k = 0; k < 9; ++k) sum2 += A[k] * A[k];
    const double C2 = -2.0 * sum2;
    const double C1 = 8.0 * (Sxx * Syz * Szy + Syy * Szx * Sxz + Szz * Sxy * Syx - Sxx * Syy * Szz - Syz * Szx * Sxy -
                             Szy * Syx * Sxz);
    // Must be taken before lambda is subtracted from the diagonal of K further down, since it is
    // the determinant of the unshifted matrix.
    const double C0 = det4(K);

    // Newton-Raphson on lambda^4 + C2 lambda^2 + C1 lambda + C0 from the upper bound E0.
    double lambda = E0;
    // Declared outside the loop because its value afterwards tells the outcome: a break leaves it
    // below maxNewtonSteps, even on the last permitted step.
    int step = 0;
    for (; step < maxNewtonSteps; ++step) {
        const double oldLambda = lambda;
        const double x2 = lambda * lambda;
        // Horner form shared by value and derivative: a * lambda + C0 is the polynomial, and 2
        // lambda^3 + b + a equals 4 lambda^3 + 2 C2 lambda + C1. Starting at or above the largest
        // root, the steps descend towards that root and not to a smaller one.
        const double b = (x2 + C2) * lambda;
        const double a = b + C1;
        lambda -= (a * lambda + C0) / (2.0 * x2 * lambda + b + a);
        if (std::fabs(lambda - oldLambda) < std::fabs(newtonTolerance * lambda)) break;
    }
    // Reaching the limit is only reported; a finite lambda is still used. A NaN also gets here,
    // because its comparison in the loop is false every time.
    if (step == maxNewtonSteps) std::fprintf(stderr, "\nMore than %d iterations needed!\n", maxNewtonSteps);

    // Both sets collapsed to one place, or a multiple root hit exactly, make a step divide 0 by 0.
    if (!std::isfinite(lambda)) return identityFallback(rot, quat, A, rmsd, E0, len);

    *rmsd = std::sqrt(std::fabs(2.0 * (E0 - lambda) / static_cast<double>(len)));
    // The RMSD is already stored at this point, so a caller receiving -1 can read it although rot
    // and quat are untouched. A minScore of zero or less turns this exit off.
    if (minScore > 0 && *rmsd < minScore) return -1;

    // The eigenvector of lambda is any non-vanishing column of adj(K - lambda I).
    for (int i = 0; i < 4; ++i) K[i][i] -= lambda;
    double q[4] = {0.0, 0.0, 0.0, 0.0};
    double q2 = 0.0;
    for (int column = 0; column < 4; ++column) {
        // Restarted for each column so that the test sees the length of this candidate alone; the
        // first column long enough is taken and the others are not computed.
        q2 = 0.0;
        for (int i = 0; i < 4; ++i) {
            // adj[i][column] is the cofactor of element (column, i).
            q[i] = (((i + column) % 2 == 0) ? 1.0 : -1.0) * minor3(K, column, i);
            q2 += q[i] * q[i];
        }
        if (q2 >= minAdjugateColumn2) break;
    }
    // A multiple largest eigenvalue leaves every column (near) zero: the rotation is not determined.
    if (!(q2 >= minAdjugateColumn2) || !std::isfinite(q2)) return identityFallback(rot, quat, A, rmsd, E0, len);

    // Scaling to unit length makes the matrix below a pure rotation. The sign of q is left as it
    // comes, since every entry of rot is a product of two components and q and -q give the same
    // matrix.
    const double length = std::sqrt(q2);
    const double w = q[0] / length, x = q[1] / length, y = q[2] / length, z = q[3] / length;
    const double w2 = w * w, x2 = x * x, y2 = y * y, z2 = z * z;
    const double xy = x * y, az = w * z, zx = z * x, ay = w * y, yz = y * z, ax = w * x;
    // Example: w = z = sqrt(1/2), x = y = 0 gives rot[1] = 1, rot[3] = -1, rot[8] = 1 and zeros
    // elsewhere, which takes the point (0, 1, 0) to (1, 0, 0).
    rot[0] = w2 + x2 - y2 - z2;
    rot[1] = 2.0 * (xy + az);
    rot[2] = 2.0 * (zx - ay);
    rot[3] = 2.0 * (xy - az);
    rot[4] = w2 - x2 + y2 - z2;
    rot[5] = 2.0 * (yz + ax);
    rot[6] = 2.0 * (zx + ay);
    rot[7] = 2.0 * (yz - ax);
    rot[8] = w2 - x2 - y2 + z2;
    quat[0] = w;
    quat[1] = x;
    quat[2] = y;
    quat[3] = z;
    return 1;
}

double CalcRMSDRotationalMatrix(double** coords1, double** coords2, int len, double* rot, double const* weight) {
    CenterCoords(coords1, len, weight);
    CenterCoords(coords2, len, weight);
    double A[9];
    const double E0 = InnerProduct(A, coords1, coords2, len, weight);
    double quat[4];
    double rmsd = 0.0;
    // The score limit of -1 disables the early exit, so rot and rmsd are written on every path.
    // The return code is dropped: an undetermined rotation reaches the caller as the identity.
    FastCalcRMSDAndRotation(rot, quat, A, &rmsd, E0, len, -1.0);
    return rmsd;
}

void GetCenter(double** coords, int len, double const* weight, cVector3& center) {
    double sx = 0.0, sy = 0.0, sz = 0.0, total = 0.0;
    for (int k = 0; k < len; ++k) {
        const double w = weight ? weight[k] : 1.0;
        sx += w * coords[0][k];
        sy += w * coords[1][k];
        sz += w * coords[2][k];
        total += w;
    }
    if (!weight) total = static_cast<double>(len);
    center = cVector3(sx / total, sy / total, sz / total);
}

void CenterCoords(double** coords, int len, double const* weight) {
    cVector3 center;
    // The centre is complete before any point moves: x values 1, 2, 6 have the mean 3 and become
    // -2, -1, 3.
    GetCenter(coords, len, weight, center);
    ShiftCoordsMinus(coords, len, center);
}

void ShiftCoordsMinus(double** coords, int len, cVector3 s) {
    for (int k = 0; k < len; ++k) {
        coords[0][k] -= s.x;
        coords[1][k] -= s.y;
        coords[2][k] -= s.z;
    }
}

void ShiftCoordsPlus(double** coords, int len, double const* s) {
    for (int k = 0; k < len; ++k) {
        coords[0][k] += s[0];
        coords[1][k] += s[1];
        coords[2][k] += s[2];
    }
}

void applyRotationMatrix(double** coords, int len, double const* rot, double const* center) {
    const double cx = center ? center[0] : 0.0, cy = center ? center[1] : 0.0, cz = center ? center[2] : 0.0;
    for (int k = 0; k < len; ++k) {
        // All three coordinates are read before the first is overwritten, since each new one
        // depends on all the old ones.
        const double px = coords[0][k] - cx, py = coords[1][k] - cy, pz = coords[2][k] - cz;
        // Taking rot[0], rot[3], rot[6] reads a column of the row-major matrix, which applies the
        // transpose.
        coords[0][k] = rot[0] * px + rot[3] * py + rot[6] * pz + cx;
        coords[1][k] = rot[1] * px + rot[4] * py + rot[7] * pz + cy;
        coords[2][k] = rot[2] * px + rot[5] * py + rot[8] * pz + cz;
    }
}

void PrintCoords(double** coords, int len) {
    for (int k = 0; k < len; ++k) std::printf("\n % 8.3f % 8.3f % 8.3f", coords[0][k], coords[1][k], coords[2][k]);
    std::printf("\n");
}

double** new_qcprotAtoms(std::size_t n) {
    // The trailing parentheses set the three row pointers to null, so that the cleanup after a
    // failed row allocation deletes only null or allocated rows.
    double** coords = new double*[3]();
    try {
        for (int c = 0; c < 3; ++c) coords[c] = new double[n];
    } catch (...) {
        delete_qcprotAtoms(coords);
        throw;
    }
    return coords;
}

void delete_qcprotAtoms(double** coords) {
    if (!coords) return;
    for (int c = 0; c < 3; ++c) delete[] coords[c];
    delete[] coords;
}

void std2qcprot(cVector3 const* points, int len, double** coords) {
    for (int k = 0; k < len; ++k) {
        coords[0][k] = points[k].x;
        coords[1][k] = points[k].y;
        coords[2][k] = points[k].z;
    }
}

void std2qcprot(std::vector<std::array<double, 3>> const& points, std::vector<int> const& indices, double** coords) {
    // The rows need room for indices.size() values, and each index must lie inside points, as
    // neither is checked.
    for (std::size_t k = 0; k < indices.size(); ++k)
        for (int c = 0; c < 3; ++c) coords[c][k] = points[indices[k]][c];
}

void qcprot2std(double** coords, std::vector<int> const& indices, std::vector<std::array<double, 3>>& points) {
    // If an index occurs twice in the list, the later entry overwrites the earlier one.
    for (std::size_t k = 0; k < indices.size(); ++k)
        for (int c = 0; c < 3; ++c) points[indices[k]][c] = coords[c][k];
}
