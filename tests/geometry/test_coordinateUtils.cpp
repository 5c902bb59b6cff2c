// Tests of the coordinate utility functions: point helpers, matrices of vectors, quaternion conversions.
#include "coordinateUtils.h"

#include <gtest/gtest.h>

#include "cMatrix33.h"

#include <cmath>
#include <random>

namespace {

const double pi = 3.14159265358979323846;
using Point = std::array<double, 3>;

// The default tolerance of 0 makes EXPECT_NEAR demand exact equality, so callers pass a tolerance
// only where rounding is expected. A NaN component fails the check at any tolerance.
void expectPoint(Point const& p, double x, double y, double z, double tolerance = 0.0) {
    EXPECT_NEAR(p[0], x, tolerance);
    EXPECT_NEAR(p[1], y, tolerance);
    EXPECT_NEAR(p[2], z, tolerance);
}

}  // namespace

TEST(CoordinateUtils, CentreAndRadiusOfGyration) {
    // The centre is (1, 2, 3), so both points lie at an offset of plus or minus (1, 2, 3) with
    // squared length 1 + 4 + 9 = 14. The mean of the two squares is 14 as well, hence the radius
    // sqrt(14).
    const std::vector<Point> two = {{0, 0, 0}, {2, 4, 6}};
    expectPoint(getCenter(two), 1, 2, 3);
    EXPECT_DOUBLE_EQ(getRadiusOfGyration(two), std::sqrt(14.0));
    // Four corners of a square of side 2: every corner at sqrt(2) from the centre.
    EXPECT_DOUBLE_EQ(getRadiusOfGyration({{1, 1, 5}, {-1, 1, 5}, {-1, -1, 5}, {1, -1, 5}}), std::sqrt(2.0));

    // An empty set yields NaN in every component and as its radius, not zeros. The checks use
    // isnan because NaN never compares equal, not even to itself.
    const std::vector<Point> none;
    const Point empty = getCenter(none);
    EXPECT_TRUE(std::isnan(empty[0]) && std::isnan(empty[1]) && std::isnan(empty[2]));
    EXPECT_TRUE(std::isnan(getRadiusOfGyration(none)));

    std::vector<Point> shifted = two;
    setCenter(shifted, {1, 2, 3});
    expectPoint(shifted[0], -1, -2, -3);
    expectPoint(shifted[1], 1, 2, 3);

    // A column is taken as whole triples; the seventh entry is no point and stays.
    arma::Col<double> column = {1, 2, 3, 4, 5, 6, 7};
    // The given point is subtracted as it is. The column's own centroid, (2.5, 3.5, 4.5), plays no
    // part, otherwise the first entry would become -1.5 and not 0.
    setCenter(column, {1, 1, 1});
    const double expected[7] = {0, 1, 2, 3, 4, 5, 7};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(column(k), expected[k]);
    // Two entries do not make one triple, so nothing is moved.
    arma::Col<double> shortColumn = {5, 6};
    setCenter(shortColumn, {1, 1, 1});
    EXPECT_EQ(shortColumn(0), 5.0);
    EXPECT_EQ(shortColumn(1), 6.0);
}

TEST(CoordinateUtils, PointArithmetic) {
    const Point a = {1, 2, 3}, b = {4, 5, 6};
    // The order is by component sum: 6 < 15 here. It is strict, so a point is not less than
    // itself, and different points with equal sums count as equivalent. The pair (10, -20, 0) and
    // (0, 0, 0) tells it from an order by first component or by length, since only the sum, -10,
    // is smaller.
    EXPECT_TRUE(compareVector3d(a, b));
    EXPECT_FALSE(compareVector3d(b, a));
    EXPECT_FALSE(compareVector3d(a, a));
    EXPECT_FALSE(compareVector3d({3, 2, 1}, {1, 2, 3}));  // equal component sums
    EXPECT_TRUE(compareVector3d({10, -20, 0}, {0, 0, 0}));

    // The values are chosen to be exact: 4 + 9 + 36 = 49 for the norm, and the distance below has
    // the same differences 2, 3 and 6.
    EXPECT_EQ(norm({2, 3, 6}), 7.0);
    EXPECT_EQ(dot(a, b), 32.0);
    EXPECT_EQ(distance({1, 1, 1}, {3, 4, 7}), 7.0);
    Point out;
    cross(a, b, out);
    expectPoint(out, -3, 6, -3);
    // The output may be the same object as an input. If x were stored before y is computed, y
    // would become 3*4 - (-3)*6 = 30 and not 6.
    Point self = a;
    cross(self, b, self);
    expectPoint(self, -3, 6, -3);

    Point p = {3, 0, 4};
    normalize(p);
    expectPoint(p, 0.6, 0, 0.8, 1e-16);
    // A zero vector has no direction, and its normalised form is NaN in all three components, so a
    // caller that may meet one has to test for it first.
    Point zero = {0, 0, 0};
    normalize(zero);
    EXPECT_TRUE(std::isnan(zero[0]) && std::isnan(zero[1]) && std::isnan(zero[2]));
}

TEST(CoordinateUtils, MatricesOfVectors) {
    // The matrix starts with the wrong shape and filled with ones, to show that the function sets
    // the size to 3 x 3 and leaves no old value behind.
    arma::Mat<double> M(5, 2, arma::fill::ones);
    computeCrossProductMatrix({1, 2, 3}, M);
    ASSERT_EQ(M.n_rows, 3u);
    ASSERT_EQ(M.n_cols, 3u);
    const arma::Col<double> product = M * arma::Col<double>{4, 5, 6};
    EXPECT_EQ(product(0), -3.0);
    EXPECT_EQ(product(1), 6.0);
    EXPECT_EQ(product(2), -3.0);
    // M w = v x w for any w, and M is antisymmetric.
    std::mt19937 engine(5);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int i = 0; i < 20; ++i) {
        const Point v = {u(engine), u(engine), u(engine)}, w = {u(engine), u(engine), u(engine)};
        computeCrossProductMatrix(v, M);
        const arma::Col<double> mw = M * arma::Col<double>{w[0], w[1], w[2]};
        Point vw;
        cross(v, w, vw);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(mw(k), vw[k], 1e-14);
        // The tolerance can be 0 because opposite entries are the same number with opposite signs,
        // and their sum cancels without rounding.
        EXPECT_TRUE(isAlmostNull(M + M.t(), 0.0));
    }

    arma::Mat<double> T;
    computeTensorProductMatrix({1, -2, 3}, T);
    // Entry (r, c) is v[r] * v[c], for example row 1, column 2: -2 * 3 = -6.
    const double outer[3][3] = {{1, -2, 3}, {-2, 4, -6}, {3, -6, 9}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(T(r, c), outer[r][c]);

    // A matrix that is not square reveals swapped rows and columns.
    const arma::Mat<double> wide = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const Eigen::MatrixXd e = arma2eigen(wide);
    ASSERT_EQ(e.rows(), 2);
    ASSERT_EQ(e.cols(), 4);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(e(r, c), wide(r, c));

    struct Case {
        arma::Mat<double> m;
        double eps;
        bool expected;
    };
    // An empty matrix counts as null. The limit itself is still accepted, 1e-9 against 1e-9, while
    // 2e-9 is not. The entry -0.5 shows that magnitudes are compared, because a signed comparison
    // would let it pass.
    const Case cases[] = {
        {arma::Mat<double>(), 0.0, true},
        {arma::Mat<double>{{0.0, -1e-9}, {1e-9, 0.0}}, 1e-9, true},
        {arma::Mat<double>{{0.0, -1e-9}, {1e-9, 2e-9}}, 1e-9, false},
        {arma::Mat<double>(1, 1, arma::fill::value(-0.5)), 0.1, false},
    };
    for (Case const& c : cases) EXPECT_EQ(isAlmostNull(c.m, c.eps), c.expected);
}

TEST(CoordinateUtils, AxisAngleAndQuaternion) {
    double q[4];
    axisAndAngle2Quaternion(cVector3(0, 0, 1), pi, q);
    // The quaternion is stored as w, x, y, z with half the angle: w = cos(pi / 2), which is not
    // exactly 0 in floating point, and z = sin(pi / 2) = 1.
    EXPECT_NEAR(q[0], 0.0, 1e-16);
    EXPECT_EQ(q[1], 0.0);
    EXPECT_EQ(q[2], 0.0);
    EXPECT_EQ(q[3], 1.0);
    double qa[4];
    axisAndAngle2Quaternion(arma::Col<double>{0, 0, 1}, pi, qa);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(qa[k], q[k]);
    // The axis is not normalised.
    axisAndAngle2Quaternion(cVector3(0, 2, 0), pi / 3, q);
    // The axis length 2 carries over: 2 * sin(pi / 6) = 1, together with w of about 0.866. The
    // result is no unit quaternion, so callers must pass a unit axis to get one.
    EXPECT_DOUBLE_EQ(q[2], 2 * std::sin(pi / 6));

    arma::Col<double> axis(3);
    double angle = -1;
    const double aboutX[4] = {std::cos(0.5), std::sin(0.5), 0, 0};
    quaternion2AxisAndAngle(aboutX, axis, angle);
    EXPECT_NEAR(angle, 1.0, 1e-15);
    EXPECT_NEAR(axis(0), 1.0, 1e-15);
    EXPECT_EQ(axis(1), 0.0);
    EXPECT_EQ(axis(2), 0.0);

    // Without a turn the axis is arbitrary, and the x axis is returned so that callers still get a
    // unit vector.
    const double identity[4] = {1, 0, 0, 0};
    quaternion2AxisAndAngle(identity, axis, angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(axis(0), 1.0);
    EXPECT_EQ(axis(1), 0.0);
    EXPECT_EQ(axis(2), 0.0);
    // A normalised quaternion a rounding beyond w = 1 is still the identity, not NaN.
    const double roundedIdentity[4] = {1.0000000000000002, 1e-17, 0, 0};
    quaternion2AxisAndAngle(roundedIdentity, axis, angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(axis(0), 1.0);
    // Near w = -1 the half angle is pi, yet the rotation is again the identity, so the angle must
    // come back as 0 and not as a full turn.
    const double roundedHalf[4] = {-1.0000000000000002, 0, 0, 1e-17};
    quaternion2AxisAndAngle(roundedHalf, axis, angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_FALSE(std::isnan(axis(0)));

    // Round trip; q and -q are the same rotation and give the same axis and angle.
    std::mt19937 engine(17);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 100; ++i) {
        cVector3 k(u(engine), u(engine), u(engine));
        k = k.normalizedVersion();
        // The angle is kept between 0 and pi because the way back gives an angle in that range. A
        // negative angle would return as its positive counterpart about the reversed axis and fail
        // the comparison.
        const double theta = std::fabs(u(engine)) * pi;
        double quat[4];
        axisAndAngle2Quaternion(k, theta, quat);
        const double negated[4] = {-quat[0], -quat[1], -quat[2], -quat[3]};
        // The casts give both entries one pointer type, which the braced list needs.
        for (double const* candidate : {static_cast<double const*>(quat), static_cast<double const*>(negated)}) {
            quaternion2AxisAndAngle(candidate, axis, angle);
            // The tolerance is loose because the arc cosine is ill conditioned near 1: a rounding
            // of 1e-16 in w can shift a small angle by about 1e-8.
            EXPECT_NEAR(angle, theta, 1e-7);
            EXPECT_NEAR(axis(0), k.x, 1e-7);
            EXPECT_NEAR(axis(1), k.y, 1e-7);
            EXPECT_NEAR(axis(2), k.z, 1e-7);
        }
    }
}

TEST(CoordinateUtils, QuaternionToRotationMatrix) {
    const double quarterZ[4] = {std::cos(pi / 4), 0, 0, std::sin(pi / 4)};
    double rot[9];
    quaternion2RotationMatrix(quarterZ, rot);
    // Index 1 is row 0, column 1. The usual right-handed quarter turn about z has -1 there and +1
    // at index 3, so these signs pin down the transposed convention.
    EXPECT_NEAR(rot[1], 1.0, 1e-15);
    EXPECT_NEAR(rot[3], -1.0, 1e-15);
    EXPECT_NEAR(rot[0], 0.0, 1e-15);
    EXPECT_NEAR(rot[8], 1.0, 1e-15);

    // The transpose of the right-handed turn about the axis, for any unit quaternion.
    std::mt19937 engine(23);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 50; ++i) {
        cVector3 k(u(engine), u(engine), u(engine));
        k = k.normalizedVersion();
        const double theta = u(engine) * pi;
        double q[4];
        axisAndAngle2Quaternion(k, theta, q);
        quaternion2RotationMatrix(q, rot);
        cMatrix33 turn;
        turn.fromAxisAngle(k, theta);
        const cMatrix33 expected = turn.getTranspose();
        arma::Mat<double> M;
        quaternion2RotationMatrix(q, M);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(rot[3 * r + c], expected.m[r][c], 1e-14);
                // The matrix is compared by row and column, not by memory, because Armadillo
                // stores columns first while the array holds rows first. Both overloads must give
                // identical values.
                EXPECT_EQ(M(r, c), rot[3 * r + c]);
            }
    }
}
