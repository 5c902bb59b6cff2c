// Coordinate utility functions on three-double points, dense matrices and quaternions.
#include "coordinateUtils.h"

#include <algorithm>
#include <cmath>

#include "mathConstants.h"

// Sums first and divides once at the end. Passing the result to setCenter moves the mean of the
// points to the origin.
std::array<double, 3> getCenter(std::vector<std::array<double, 3>> const& points) {
    std::array<double, 3> sum = {0.0, 0.0, 0.0};
    for (auto const& p : points)
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
    const double n = static_cast<double>(points.size());
    for (int c = 0; c < 3; ++c) sum[c] /= n;
    return sum;
}

// c is read again for each point, so it must not refer to an element of points: that element would
// become zero and the later points would stay unmoved.
void setCenter(std::vector<std::array<double, 3>>& points, std::array<double, 3> const& c) {
    for (auto& p : points)
        for (int k = 0; k < 3; ++k) p[k] -= c[k];
}

void setCenter(arma::Col<double>& coords, std::array<double, 3> const& c) {
    // Whole-number division leaves an incomplete triple out: 7 entries give 2 triples, and entry 6
    // is not touched.
    const arma::uword triples = coords.n_elem / 3;
    for (arma::uword i = 0; i < triples; ++i)
        for (arma::uword k = 0; k < 3; ++k) coords(3 * i + k) -= c[k];
}

// Different points can tie: (1, 5, 0) and (3, 3, 0) differ by -2 + 2 + 0 = 0, so neither is below
// the other.
bool compareVector3d(std::array<double, 3> const& a, std::array<double, 3> const& b) {
    return (a[0] - b[0]) + (a[1] - b[1]) + (a[2] - b[2]) < 0.0;
}

double norm(std::array<double, 3> const& p) {
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

void normalize(std::array<double, 3>& p) {
    // The length is taken once before the loop, because dividing p[0] already changes it.
    const double n = norm(p);
    for (int c = 0; c < 3; ++c) p[c] /= n;
}

double dot(std::array<double, 3> const& a, std::array<double, 3> const& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross(std::array<double, 3> const& a, std::array<double, 3> const& b, std::array<double, 3>& out) {
    // Built in a local array first, so out may be a or b.
    const std::array<double, 3> r = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    out = r;
}

double distance(std::array<double, 3> const& a, std::array<double, 3> const& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Two points at (0, 0, 0) and (2, 0, 0) have their mean at (1, 0, 0), sum2 = 2 and the result
// sqrt(2 / 2) = 1.
double getRadiusOfGyration(std::vector<std::array<double, 3>> const& points) {
    const std::array<double, 3> center = getCenter(points);
    double sum2 = 0.0;
    for (auto const& p : points) {
        const double d = distance(p, center);
        sum2 += d * d;
    }
    return std::sqrt(sum2 / static_cast<double>(points.size()));
}

double angleAt(cVector3 const& a, cVector3 const& vertex, cVector3 const& c) {
    cVector3 const u = a - vertex;
    cVector3 const v = c - vertex;
    double const cosine = (u | v) / (u.norm() * v.norm());
    // A zero-length side leaves the cosine NaN, which the clamp passes through unchanged.
    if (std::isnan(cosine)) return cosine;
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

void computeTensorProductMatrix(std::array<double, 3> const& v, arma::Mat<double>& M) {
    M.set_size(3, 3);
    for (arma::uword r = 0; r < 3; ++r)
        for (arma::uword c = 0; c < 3; ++c) M(r, c) = v[r] * v[c];
}

void computeCrossProductMatrix(std::array<double, 3> const& v, arma::Mat<double>& M) {
    // set_size does not clear the elements, so the zero diagonal has to be written too.
    M.set_size(3, 3);
    M(0, 0) = 0.0;
    M(0, 1) = -v[2];
    M(0, 2) = v[1];
    M(1, 0) = v[2];
    M(1, 1) = 0.0;
    M(1, 2) = -v[0];
    M(2, 0) = -v[1];
    M(2, 1) = v[0];
    M(2, 2) = 0.0;
}

Eigen::MatrixXd arma2eigen(arma::Mat<double> const& M) {
    Eigen::MatrixXd E(M.n_rows, M.n_cols);
    // Columns run in the outer loop because both libraries store these matrices column by column.
    for (arma::uword c = 0; c < M.n_cols; ++c)
        for (arma::uword r = 0; r < M.n_rows; ++r) E(r, c) = M(r, c);
    return E;
}

// An empty matrix gives true, and an element equal to eps still counts as null.
bool isAlmostNull(arma::Mat<double> const& M, double eps) {
    for (arma::uword k = 0; k < M.n_elem; ++k)
        if (std::fabs(M(k)) > eps) return false;
    return true;
}

// The half turn about z gives (0, 0, 0, 1) up to rounding. q has unit length only if the axis has.
void axisAndAngle2Quaternion(arma::Col<double> const& axis, const double angle, double* q) {
    const double s = std::sin(angle / 2.0);
    q[0] = std::cos(angle / 2.0);
    q[1] = s * axis(0);
    q[2] = s * axis(1);
    q[3] = s * axis(2);
}

void axisAndAngle2Quaternion(cVector3 const& axis, const double angle, double* q) {
    const double s = std::sin(angle / 2.0);
    q[0] = std::cos(angle / 2.0);
    q[1] = s * axis.x;
    q[2] = s * axis.y;
    q[3] = s * axis.z;
}

void quaternion2AxisAndAngle(double const* q, arma::Col<double>& axis, double& angle) {
    // A normalised quaternion may carry |w| a rounding above 1, where acos has no value.
    const double w = q[0] > 1.0 ? 1.0 : (q[0] < -1.0 ? -1.0 : q[0]);
    const double a = 2.0 * std::acos(w);
    // Beyond a half turn the same rotation is the turn by 2 pi - a about the opposite axis.
    const bool reversed = a > kPi;
    // For w = -0.5, a is 4 pi / 3, so the angle becomes 2 pi / 3 and the axis is flipped at the
    // end.
    angle = reversed ? 2.0 * kPi - a : a;
    // Without a turn the axis is undefined and s below would be zero, so x is chosen. This also
    // catches w = -1, where a is 2 pi.
    if (angle < 1e-10) {
        axis(0) = 1.0;
        axis(1) = 0.0;
        axis(2) = 0.0;
        angle = 0.0;
        return;
    }
    // Equals sin(a / 2), which is never negative as a / 2 lies in [0, pi].
    const double s = std::sqrt(1.0 - w * w);
    axis(0) = q[1] / s;
    axis(1) = q[2] / s;
    axis(2) = q[3] / s;
    // Removes the rounding error that s carries when w is close to 1 or -1.
    axis = arma::normalise(axis);
    if (reversed) axis = -axis;
}

// For the quarter turn about z, w = z = sqrt(0.5), so rot[1] is 1 and rot[3] is -1, the opposite
// signs of the active matrix. The diagonal uses all four squares, so a q of length L gives the
// rotation times L * L: (2, 0, 0, 0) gives 4 on the diagonal.
void quaternion2RotationMatrix(double const* q, double* rot) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    rot[0] = w * w + x * x - y * y - z * z;
    rot[1] = 2.0 * (x * y + w * z);
    rot[2] = 2.0 * (x * z - w * y);
    rot[3] = 2.0 * (x * y - w * z);
    rot[4] = w * w - x * x + y * y - z * z;
    rot[5] = 2.0 * (y * z + w * x);
    rot[6] = 2.0 * (x * z + w * y);
    rot[7] = 2.0 * (y * z - w * x);
    rot[8] = w * w - x * x - y * y + z * z;
}

// Copies by row and column index, since M stores its columns one after another and a flat copy of
// rot would transpose the result.
void quaternion2RotationMatrix(double const* q, arma::Mat<double>& M) {
    double rot[9];
    quaternion2RotationMatrix(q, rot);
    M.set_size(3, 3);
    for (arma::uword r = 0; r < 3; ++r)
        for (arma::uword c = 0; c < 3; ++c) M(r, c) = rot[3 * r + c];
}
