// Tests of the QCP superposition: known motions, agreement with an SVD superposition, degenerate sets, helpers.
#include "qcpSuperposition.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include "cMatrix33.h"
#include "outputCapture.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

const double pi = 3.14159265358979323846;

// A coordinate array that releases itself.
class Coords {
public:
    // The array is allocated and filled in the body, after n is set, since the copy needs the
    // count. A set without points is allowed.
    explicit Coords(std::vector<cVector3> const& points) : n(static_cast<int>(points.size())) {
        a = new_qcprotAtoms(points.size());
        std2qcprot(points.data(), n, a);
    }
    ~Coords() { delete_qcprotAtoms(a); }
    // The object owns a raw pointer, and a copied one would release the same array twice.
    Coords(Coords const&) = delete;
    Coords& operator=(Coords const&) = delete;
    cVector3 point(int k) const { return cVector3(a[0][k], a[1][k], a[2][k]); }

    // The coordinate comes first and the point second: a[2][k] is z of point k.
    double** a;
    int n;
};

// The rotation is stored by rows and takes centred B onto centred A, and the quaternion has w
// first. A status of 1 means the rotation was determined, 0 that the identity was returned in its
// place, and -1 that the calculation stopped at the minimum score.
struct Superposition {
    int status;
    double rmsd;
    double rot[9];
    double quat[4];
    cVector3 centreA, centreB;
};

// The calling order of a trajectory: centre each set with the same weights, inner product, rotation.
Superposition superpose(std::vector<cVector3> const& setA, std::vector<cVector3> const& setB,
                        double const* weights = nullptr, double minScore = -1.0) {
    // The shifts below change the arrays in place, so they work on local copies and the caller's
    // sets stay as they were.
    Coords a(setA), b(setB);
    Superposition s;
    GetCenter(a.a, a.n, weights, s.centreA);
    ShiftCoordsMinus(a.a, a.n, s.centreA);
    GetCenter(b.a, b.n, weights, s.centreB);
    ShiftCoordsMinus(b.a, b.n, s.centreB);
    double A[9];
    // The inner product has to be taken after both shifts. On uncentred sets A and E0 would
    // contain the translation, and the rotation would no longer be the best one.
    const double E0 = InnerProduct(A, a.a, b.a, a.n, weights);
    // No RMSD is negative, so a value that was never written shows up. For the same reason the
    // default minScore of -1 cannot stop the calculation early.
    s.rmsd = -1.0;
    s.status = FastCalcRMSDAndRotation(s.rot, s.quat, A, &s.rmsd, E0, a.n, minScore);
    return s;
}

cMatrix33 rotationOf(double const* rot) {
    cMatrix33 r;
    r.fromArray(rot);
    return r;
}

// RMSD (sum over n, weighted) of rot (b - cB) + cA against a, computed directly.
double achievedRmsd(Superposition const& s, std::vector<cVector3> const& setA, std::vector<cVector3> const& setB,
                    double const* weights = nullptr) {
    if (setA.empty()) return 0.0;
    const cMatrix33 r = rotationOf(s.rot);
    double sum = 0.0;
    for (size_t k = 0; k < setA.size(); ++k) {
        const double w = weights ? weights[k] : 1.0;
        sum += w * (r * (setB[k] - s.centreB) + s.centreA - setA[k]).norm2();
    }
    // The divisor is the number of points and not the sum of the weights, so a weight of 4 on
    // every point doubles the result.
    return std::sqrt(sum / static_cast<double>(setA.size()));
}

// The product of the transpose and the matrix is the identity for reflections too, so the
// determinant of +1 is needed to rule those out.
void expectProperRotation(double const* rot, double tolerance) {
    const cMatrix33 r = rotationOf(rot);
    const cMatrix33 rtr = r.getTranspose() * r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(rtr.m[i][j], i == j ? 1.0 : 0.0, tolerance);
    EXPECT_NEAR(r.det(), 1.0, tolerance);
}

void expectIdentity(double const* rot) {
    // In a 3 x 3 array the diagonal sits at 0, 4 and 8, the multiples of 4.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(rot[k], (k % 4 == 0) ? 1.0 : 0.0);
}

// The fixed seed gives each test that creates its own source the same sequence on every run,
// whatever ran before. An extra draw in the middle of a test changes all the data after it.
struct RandomSource {
    std::mt19937 engine{12345};
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); }
    double normal() { return std::normal_distribution<double>(0.0, 1.0)(engine); }
    // C++ leaves open the order in which the three arguments are evaluated, so compilers may
    // assign the draws to different components. Tests should hold for any values and not rely on
    // particular ones.
    cVector3 vector(double size) { return cVector3(uniform(-size, size), uniform(-size, size), uniform(-size, size)); }
    std::vector<cVector3> points(int n, double size) {
        std::vector<cVector3> p(n);
        for (auto& v : p) v = vector(size);
        return p;
    }
    cMatrix33 rotation() {
        cMatrix33 r;
        // The random vector has an arbitrary length and is normalised first, as the result is a
        // pure rotation only for a unit axis.
        r.fromAxisAngle(vector(1).normalizedVersion(), uniform(-pi, pi));
        return r;
    }
};

// Weighted least-squares rotation by the SVD of the cross-covariance (Kabsch), with the reflection removed.
Eigen::Matrix3d kabsch(std::vector<cVector3> const& setA, std::vector<cVector3> const& setB, double const* weights) {
    Eigen::Vector3d ca = Eigen::Vector3d::Zero(), cb = Eigen::Vector3d::Zero();
    double total = 0.0;
    for (size_t k = 0; k < setA.size(); ++k) {
        const double w = weights ? weights[k] : 1.0;
        ca += w * Eigen::Vector3d(setA[k].x, setA[k].y, setA[k].z);
        cb += w * Eigen::Vector3d(setB[k].x, setB[k].y, setB[k].z);
        total += w;
    }
    // Centroids are divided by the total weight, unlike the RMSD, which is divided by the number
    // of points.
    ca /= total;
    cb /= total;
    Eigen::Matrix3d H = Eigen::Matrix3d::Zero();
    for (size_t k = 0; k < setA.size(); ++k) {
        const double w = weights ? weights[k] : 1.0;
        // B stands on the left and A on the right, so V * U^T below turns B onto A, the same
        // direction as the rotation under test.
        H += w * (Eigen::Vector3d(setB[k].x, setB[k].y, setB[k].z) - cb) *
             (Eigen::Vector3d(setA[k].x, setA[k].y, setA[k].z) - ca).transpose();
    }
    Eigen::JacobiSVD<Eigen::Matrix3d> svd(H, Eigen::ComputeFullU | Eigen::ComputeFullV);
    // A negative determinant means that the plain solution is a reflection. Eigen sorts singular
    // values in decreasing order, so flipping the third direction gives up the least agreement.
    const double d = (svd.matrixV() * svd.matrixU().transpose()).determinant() < 0 ? -1.0 : 1.0;
    return svd.matrixV() * Eigen::Vector3d(1.0, 1.0, d).asDiagonal() * svd.matrixU().transpose();
}

}  // namespace

TEST(QcpSuperposition, RecoversAKnownRotationAndTranslation) {
    RandomSource random;
    for (int trial = 0; trial < 30; ++trial) {
        // The sizes run from 3 to 90 points. Three points not on one line are the fewest that
        // determine a rotation.
        const int n = 3 + trial * 3;
        const std::vector<cVector3> setA = random.points(n, 15.0);
        const cMatrix33 R = random.rotation();
        const cVector3 t = random.vector(30.0);
        std::vector<cVector3> setB;
        for (auto const& a : setA) setB.push_back(R * a + t);

        std::string errors;
        Superposition s;
        // The warning about missing convergence goes to stderr, so an empty capture proves that
        // the eigenvalue iteration converged. The lambda fills s by reference.
        errors = captureStream(stderr, [&] { s = superpose(setA, setB); });
        EXPECT_EQ(errors, "");
        EXPECT_EQ(s.status, 1);
        // The RMSD is the square root of a difference between nearly equal numbers, so a rounding
        // of 1e-14 can appear as 1e-7. The rotation does not suffer from this and is held to 1e-9.
        EXPECT_NEAR(s.rmsd, 0.0, 1e-6);
        // The rotation maps B back onto A: it is R^T.
        const cMatrix33 rot = rotationOf(s.rot);
        const cMatrix33 expected = R.getTranspose();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(rot.m[i][j], expected.m[i][j], 1e-9);
        for (int k = 0; k < n; ++k) {
            // A point of B is moved back by subtracting its own centre, turning, and adding the
            // centre of A. No separate translation is returned.
            const cVector3 back = rot * (setB[k] - s.centreB) + s.centreA;
            EXPECT_NEAR((back - setA[k]).norm(), 0.0, 1e-9);
        }
        // The quaternion is unit, and rot is the right-handed turn by -2 acos(w) about (x, y, z).
        const double* q = s.quat;
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);
        // The vector part has length sin(acos(w)) and must be scaled to a unit axis. It would
        // vanish for the identity, which is why this check belongs to random rotations.
        const cVector3 axis = cVector3(q[1], q[2], q[3]).normalizedVersion();
        cMatrix33 fromQuaternion;
        fromQuaternion.fromAxisAngle(axis, -2.0 * std::acos(q[0]));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(fromQuaternion.m[i][j], rot.m[i][j], 1e-9);
    }
}

TEST(QcpSuperposition, IdenticalSets) {
    const std::vector<cVector3> set = {{1, 2, 3}, {-4, 0.5, 2}, {0, 0, -3}, {2, -2, 2}};
    const Superposition s = superpose(set, set);
    EXPECT_EQ(s.status, 1);
    EXPECT_NEAR(s.rmsd, 0.0, 1e-6);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.rot[k], (k % 4 == 0) ? 1.0 : 0.0, 1e-12);
    // Both q and -q describe the identity, so only the magnitude of w is fixed.
    EXPECT_NEAR(std::fabs(s.quat[0]), 1.0, 1e-12);
    for (int k = 1; k < 4; ++k) EXPECT_NEAR(s.quat[k], 0.0, 1e-12);
}

TEST(QcpSuperposition, AgreesWithSvdSuperposition) {
    RandomSource random;
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 4 + trial;
        std::vector<cVector3> setA = random.points(n, 10.0);
        // Odd trials squash the set towards a plane, where a plain SVD solution tends to reflect.
        if (trial % 2) {
            for (auto& p : setA) p.z *= 0.05;
        }
        const cMatrix33 R = random.rotation();
        // The noise changes every two trials and the squashing every trial, so four trials in a
        // row cover each combination of flat or full sets with low or high noise.
        const double noise = (trial % 4 < 2) ? 0.3 : 3.0;
        std::vector<cVector3> setB;
        for (auto const& a : setA)
            setB.push_back(R * a + cVector3(5, -3, 8) +
                           cVector3(random.normal(), random.normal(), random.normal()) * noise);
        std::vector<double> weights(n);
        for (double& w : weights) w = random.uniform(0.5, 16.0);

        // Each pair of sets is superposed without weights and then with them. A null pointer
        // stands for a weight of 1 on every point.
        for (double const* w : {static_cast<double const*>(nullptr), static_cast<double const*>(weights.data())}) {
            const Superposition s = superpose(setA, setB, w);
            ASSERT_EQ(s.status, 1);
            // The reference receives the raw sets because it computes and subtracts the centroids
            // itself.
            const Eigen::Matrix3d reference = kabsch(setA, setB, w);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) EXPECT_NEAR(s.rot[3 * i + j], reference(i, j), 1e-7);
            expectProperRotation(s.rot, 1e-12);
            // The reported RMSD comes from the eigenvalue, the other from moving the points, so
            // their agreement ties the number to the returned rotation. The tolerance grows with
            // the RMSD.
            EXPECT_NEAR(s.rmsd, achievedRmsd(s, setA, setB, w), 1e-7 * (1.0 + s.rmsd));
        }
    }
}

TEST(QcpSuperposition, DegenerateSetsFallBackToTheTranslation) {
    // Every case gives finite numbers, a proper rotation, and the RMSD the returned superposition achieves.
    struct Case {
        const char* name;
        std::vector<cVector3> a, b;
        bool identity;  // the rotation is not determined: identity with status 0
        bool warns;     // the eigenvalue iteration does not converge
    };
    cMatrix33 quarter;
    quarter.fromAxisAngle(cVector3(0, 0, 1), pi / 2);
    std::vector<cVector3> line = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {4, 4, 4}};
    std::vector<cVector3> turnedLine;
    for (auto const& p : line) turnedLine.push_back(quarter * p + cVector3(1, 2, 3));
    // Points on a line, and so also two points, leave the turn about that line free, and a set in
    // one place leaves every turn free. The cases with up to two points are expected without a
    // warning, the larger ones with it.
    const std::vector<Case> cases = {
        {"no points", {}, {}, true, false},
        {"one point", {{1, 2, 3}}, {{4, 5, 6}}, true, false},
        {"two points", {{0, 0, 0}, {2, 0, 0}}, {{5, 4, 0}, {5, 6, 0}}, true, false},
        {"both sets one place", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{2, 3, 4}, {2, 3, 4}, {2, 3, 4}}, true, true},
        {"second set one place",
         {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, -1, -1}, {4, 0, 1}},
         {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}},
         true,
         true},
        {"first set one place",
         {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}},
         {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, -1, -1}},
         true,
         true},
        // A double largest root where the iteration starts: the first Newton step is 0/0.
        {"points on a line, turned", line, turnedLine, true, true},
        {"points on a line, identical", line, line, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Superposition s;
        const std::string errors = captureStream(stderr, [&] { s = superpose(c.a, c.b); });
        EXPECT_EQ(errors, c.warns ? "\nMore than 50 iterations needed!\n" : "");
        // The assertions end the test at a NaN or infinity, before the comparisons below have to
        // deal with it.
        ASSERT_TRUE(std::isfinite(s.rmsd));
        for (double e : s.rot) ASSERT_TRUE(std::isfinite(e));
        for (double e : s.quat) ASSERT_TRUE(std::isfinite(e));
        expectProperRotation(s.rot, 1e-9);
        EXPECT_NEAR(s.quat[0] * s.quat[0] + s.quat[1] * s.quat[1] + s.quat[2] * s.quat[2] + s.quat[3] * s.quat[3], 1.0,
                    1e-9);
        if (c.identity) {
            EXPECT_EQ(s.status, 0);
            expectIdentity(s.rot);
            EXPECT_EQ(s.quat[0], 1.0);
            EXPECT_EQ(s.quat[1], 0.0);
            EXPECT_EQ(s.quat[2], 0.0);
            EXPECT_EQ(s.quat[3], 0.0);
        }
        // The empty case is left to its own check further down, which expects an RMSD of 0.
        if (!c.a.empty()) {
            // The RMSD has to belong to the returned identity and not to the best possible fit.
            // The turned line could be fitted exactly, yet with the identity the centred pairs
            // differ by 2t along x for t = -2, -1, 1, 2, which gives sqrt(40 / 4), about 3.16.
            EXPECT_NEAR(s.rmsd, achievedRmsd(s, c.a, c.b), 1e-5 * (1.0 + s.rmsd));
        }
    }
    // Hand-worked: two points a quarter turn apart keep their centred deviation, sqrt(2).
    const Superposition two = superpose({{0, 0, 0}, {2, 0, 0}}, {{5, 4, 0}, {5, 6, 0}});
    // After centring, the pairs are (-1, 0, 0) with (0, -1, 0) and (1, 0, 0) with (0, 1, 0). Each
    // has a squared distance of 2, so the mean is 2.
    EXPECT_NEAR(two.rmsd, std::sqrt(2.0), 1e-15);
    EXPECT_EQ(two.centreA, cVector3(1, 0, 0));
    EXPECT_EQ(two.centreB, cVector3(5, 5, 0));
    EXPECT_EQ(superpose({}, {}).rmsd, 0.0);
    // Identical sets on a line still produce the warning although the identity fits them exactly,
    // so the message alone does not mean a poor RMSD.
    EXPECT_EQ(captureStream(stderr, [&] { EXPECT_NEAR(superpose(line, line).rmsd, 0.0, 1e-15); }),
              "\nMore than 50 iterations needed!\n");
}

TEST(QcpSuperposition, MinimumScoreStopsEarly) {
    RandomSource random;
    const std::vector<cVector3> setA = random.points(12, 8.0);
    std::vector<cVector3> setB;
    for (auto const& a : setA) setB.push_back(a + random.vector(0.2));
    const double trueRmsd = superpose(setA, setB).rmsd;
    // The thresholds below are derived from this RMSD, and half of it has to stay clearly above
    // rounding.
    ASSERT_GT(trueRmsd, 0.01);

    // The steps are written out here because superpose returns fresh arrays, and the test must see
    // what happens to arrays that were filled beforehand.
    Coords a(setA), b(setB);
    CenterCoords(a.a, a.n, nullptr);
    CenterCoords(b.a, b.n, nullptr);
    double A[9];
    const double E0 = InnerProduct(A, a.a, b.a, a.n, nullptr);
    double rot[9], quat[4], rmsd = -1.0;
    // The value 42 cannot occur in a rotation or a unit quaternion, so any write to these arrays
    // would be noticed.
    for (double& e : rot) e = 42.0;
    for (double& e : quat) e = 42.0;
    // An RMSD below the minimum score ends the call with -1. The RMSD is still delivered, but
    // rotation and quaternion stay untouched, so callers must not read them after this status.
    EXPECT_EQ(FastCalcRMSDAndRotation(rot, quat, A, &rmsd, E0, a.n, trueRmsd + 0.4), -1);
    EXPECT_NEAR(rmsd, trueRmsd, 1e-12);
    for (double e : rot) EXPECT_EQ(e, 42.0);
    for (double e : quat) EXPECT_EQ(e, 42.0);
    // With the threshold below the RMSD the calculation runs to its end. A and E0 are used again,
    // which works because they do not depend on the score.
    EXPECT_EQ(FastCalcRMSDAndRotation(rot, quat, A, &rmsd, E0, a.n, trueRmsd / 2), 1);
    expectProperRotation(rot, 1e-12);
}

TEST(QcpSuperposition, CentredRmsdAndRotationInOneCall) {
    RandomSource random;
    const std::vector<cVector3> setA = random.points(9, 6.0);
    const cMatrix33 R = random.rotation();
    std::vector<cVector3> setB;
    for (auto const& p : setA) setB.push_back(R * p + cVector3(-2, 7, 1) + random.vector(0.5));
    std::vector<double> weights(9);
    for (double& w : weights) w = random.uniform(1, 3);

    // The step-by-step route works on its own copies and serves as the reference for the single
    // call.
    const Superposition reference = superpose(setA, setB, weights.data());
    Coords a(setA), b(setB);
    double rot[9];
    // This call takes uncentred sets, does the centring itself and returns the RMSD, so the caller
    // needs neither GetCenter nor InnerProduct.
    const double rmsd = CalcRMSDRotationalMatrix(a.a, b.a, a.n, rot, weights.data());
    EXPECT_NEAR(rmsd, reference.rmsd, 1e-12);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(rot[k], reference.rot[k], 1e-12);
    // Both sets are left centred on their weighted centroids.
    for (Coords const* c : {&a, &b}) {
        cVector3 centre;
        GetCenter(c->a, c->n, weights.data(), centre);
        EXPECT_NEAR(centre.norm(), 0.0, 1e-13);
    }
}

TEST(QcpSuperposition, InnerProductAndCentre) {
    // Two points by hand: A[3i + j] = sum_k w_k a_i b_j.
    const std::vector<cVector3> setA = {{1, 2, 3}, {0, -1, 2}}, setB = {{2, 0, 1}, {1, 1, -1}};
    const double weights[2] = {2.0, 0.5};
    Coords a(setA), b(setB);
    double A[9];
    const double E0 = InnerProduct(A, a.a, b.a, 2, weights);
    // The row comes from set A and the column from set B. Swapped sets would be noticed: A[3] =
    // 2*2*2 + 0.5*-1*1 = 7.5, while A[1] = 0.
    const double expected[9] = {2 * 1 * 2 + 0.5 * 0 * 1,  2 * 1 * 0 + 0.5 * 0 * 1,  2 * 1 * 1 + 0.5 * 0 * -1,
                                2 * 2 * 2 + 0.5 * -1 * 1, 2 * 2 * 0 + 0.5 * -1 * 1, 2 * 2 * 1 + 0.5 * -1 * -1,
                                2 * 3 * 2 + 0.5 * 2 * 1,  2 * 3 * 0 + 0.5 * 2 * 1,  2 * 3 * 1 + 0.5 * 2 * -1};
    for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(A[k], expected[k]);
    // G1 = 2*14 + 0.5*5, G2 = 2*5 + 0.5*3.
    EXPECT_DOUBLE_EQ(E0, (2 * 14 + 0.5 * 5 + 2 * 5 + 0.5 * 3) / 2);
    EXPECT_DOUBLE_EQ(InnerProduct(A, a.a, b.a, 2, nullptr), (14 + 5 + 5 + 3) / 2.0);

    // The array is filled with 9 to show that a count of 0 still overwrites it with zeros.
    for (double& e : A) e = 9.0;
    EXPECT_EQ(InnerProduct(A, a.a, b.a, 0, nullptr), 0.0);
    for (double e : A) EXPECT_EQ(e, 0.0);

    cVector3 centre;
    GetCenter(a.a, 2, weights, centre);
    // The weighted sums (2, 3.5, 7) are divided by the total weight 2.5, giving (0.8, 1.4, 2.8).
    EXPECT_EQ(centre, cVector3(2.0 / 2.5, 3.5 / 2.5, 7.0 / 2.5));
    GetCenter(a.a, 2, nullptr, centre);
    EXPECT_EQ(centre, cVector3(0.5, 0.5, 2.5));
    // Without points the centre is NaN, and the value left by the previous call does not survive.
    GetCenter(a.a, 0, nullptr, centre);
    EXPECT_TRUE(std::isnan(centre.x) && std::isnan(centre.y) && std::isnan(centre.z));
}

TEST(QcpSuperposition, ShiftsAndRotationOfArrays) {
    const std::vector<cVector3> points = {{1, 2, 3}, {-1, 0, 4}, {2, 2, 2}};
    Coords c(points);
    ShiftCoordsMinus(c.a, 3, cVector3(1, 1, 1));
    EXPECT_EQ(c.point(1), cVector3(-2, -1, 3));
    const double s[3] = {1, 1, 1};
    // The shift is passed as a plain array here and as a vector above. Adding it restores the
    // points exactly because all numbers are small integers.
    ShiftCoordsPlus(c.a, 3, s);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c.point(k), points[k]);
    // A count of 0 or below changes nothing.
    ShiftCoordsPlus(c.a, 0, s);
    ShiftCoordsMinus(c.a, -1, cVector3(5.0));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c.point(k), points[k]);
    CenterCoords(c.a, 3, nullptr);
    // The centroid is (2/3, 4/3, 3), so the z of the first point becomes exactly 0.
    EXPECT_EQ(c.point(0), cVector3(1 - 2.0 / 3, 2 - 4.0 / 3, 0));

    // applyRotationMatrix undoes the rotation: R (p - c) + c comes back to p.
    cMatrix33 R;
    // The vector (1, 2, 2) has length 3, so the division makes it a unit axis.
    R.fromAxisAngle(cVector3(1, 2, 2) / 3.0, 0.8);
    double rot[9];
    R.toArray(rot);
    const double centre[3] = {0.5, -1, 2};
    const cVector3 cv(centre);
    std::vector<cVector3> moved;
    for (auto const& p : points) moved.push_back(R * (p - cv) + cv);
    Coords m(moved);
    applyRotationMatrix(m.a, 3, rot, centre);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((m.point(k) - points[k]).norm(), 0.0, 1e-14);
    std::vector<cVector3> turned;
    for (auto const& p : points) turned.push_back(R * p);
    Coords t(turned);
    // A null centre means a turn about the origin, without any shift before or after.
    applyRotationMatrix(t.a, 3, rot, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((t.point(k) - points[k]).norm(), 0.0, 1e-14);
}

TEST(QcpSuperposition, CopiesBetweenContainersAndArrays) {
    struct Atom {
        int serial;
        cVector3 position;
    };
    std::vector<std::array<double, 3>> points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    std::vector<Atom> atoms = {{1, {1, 2, 3}}, {2, {4, 5, 6}}, {3, {7, 8, 9}}, {4, {10, 11, 12}}};
    // The indices are deliberately not ascending: column 0 of the array takes point 3 and column 1
    // takes point 1, so the order of the list decides and not that of the container.
    const std::vector<int> picked = {3, 1};
    double** a = new_qcprotAtoms(2);
    std2qcprot(points, picked, a);
    EXPECT_EQ(a[0][0], 10.0);
    EXPECT_EQ(a[1][0], 11.0);
    EXPECT_EQ(a[2][1], 6.0);
    double** b = new_qcprotAtoms(2);
    std2qcprot(atoms, picked, b);
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 2; ++k) EXPECT_EQ(a[c][k], b[c][k]);

    // The reverse copy writes only the picked entries.
    a[0][0] = -1;
    // Column 1 belongs to point 1, so this value must arrive in points[1][2].
    a[2][1] = -6;
    qcprot2std(a, picked, points);
    EXPECT_EQ(points[3][0], -1.0);
    EXPECT_EQ(points[1][2], -6.0);
    EXPECT_EQ(points[0][0], 1.0);
    EXPECT_EQ(points[2][2], 9.0);
    qcprot2std(a, picked, atoms);
    EXPECT_EQ(atoms[3].position, cVector3(-1, 11, 12));
    EXPECT_EQ(atoms[1].position, cVector3(4, 5, -6));
    EXPECT_EQ(atoms[0].position, cVector3(1, 2, 3));
    // For structures only the position is written back, and the other members keep their values.
    EXPECT_EQ(atoms[3].serial, 4);
    delete_qcprotAtoms(a);
    delete_qcprotAtoms(b);
    // Null is accepted, as with delete.
    delete_qcprotAtoms(nullptr);

    // A size too large to represent must throw, since a wrapped product would give a small array
    // that later writes overrun.
    EXPECT_THROW(new_qcprotAtoms(SIZE_MAX), std::bad_array_new_length);
}

TEST(QcpSuperposition, PrintCoords) {
    Coords c({{1, -2.5, 1234.5678}, {0, 0, -0.0004}});
    // Values are rounded to three decimals, and the sign survives the rounding: -0.0004 is printed
    // as -0.000. The output starts with a line break and also ends with one.
    EXPECT_EQ(captureStdout([&] { PrintCoords(c.a, 2); }),
              "\n    1.000   -2.500  1234.568\n    0.000    0.000   -0.000\n");
}
