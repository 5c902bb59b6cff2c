// The closed-form deviations of rigid motions and of motions along modes, against the points moved explicitly: random
// weighted point sets with random (not orthogonal) modes, and the real modes of ubiquitin with its masses.
#include <gtest/gtest.h>

#include <armadillo>
#include <cmath>
#include <vector>

#include "RMSD.h"
#include "driverTestSupport.h"
#include "sharedData.h"

namespace {

// A weighted point set with modes, as arma matrices: points 3 x n, modes[k] 3 x n.
struct PointSet {
    arma::mat points;
    std::vector<arma::mat> modes;
    arma::vec weights;
};

PointSet randomSet(int n, int nModes, unsigned seed) {
    arma::arma_rng::set_seed(seed);
    PointSet s;
    s.points = 20.0 * arma::randu<arma::mat>(3, n) + 5.0;
    for (int k = 0; k < nModes; ++k) s.modes.push_back(arma::randn<arma::mat>(3, n));
    s.weights = 0.5 + 15.0 * arma::randu<arma::vec>(n);
    return s;
}

// The rotation about a random axis by a random angle, from Rodrigues' formula.
arma::mat33 randomRotation(unsigned seed) {
    arma::arma_rng::set_seed(seed);
    arma::vec3 u = arma::normalise(arma::randn<arma::vec>(3));
    double const angle = 3.0 * arma::randu();
    arma::mat33 K = {{0.0, -u[2], u[1]}, {u[2], 0.0, -u[0]}, {-u[1], u[0], 0.0}};
    return arma::eye(3, 3) + std::sin(angle) * K + (1.0 - std::cos(angle)) * K * K;
}

std::vector<double> rowMajor(arma::mat33 const& r) {
    std::vector<double> v;
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) v.push_back(r(p, q));
    return v;
}

// Weighted mean square distance between two 3 x n point sets.
double explicitMSD(arma::mat const& a, arma::mat const& b, arma::vec const& w) {
    arma::rowvec const d2 = arma::sum(arma::square(a - b), 0);
    return arma::dot(d2.t(), w) / arma::accu(w);
}

arma::mat displaced(PointSet const& s, std::vector<double> const& amplitudes) {
    arma::mat x = s.points;
    for (size_t k = 0; k < amplitudes.size(); ++k) x += amplitudes[k] * s.modes[k];
    return x;
}

// The fast-RMSD object of a point set; the arma matrices are column-major, three doubles per point.
struct Built {
    std::vector<double (*)[3]> columns;
    RMSD<double[3]> rmsd;
};

void build(PointSet& s, Built& b, bool weighted) {
    for (arma::mat& m : s.modes) b.columns.push_back(reinterpret_cast<double(*)[3]>(m.memptr()));
    b.rmsd.initModes(reinterpret_cast<double const(*)[3]>(s.points.memptr()), static_cast<int>(s.points.n_cols),
                     b.columns.data(), static_cast<int>(s.modes.size()), weighted ? s.weights.memptr() : nullptr);
}

}  // namespace

TEST(FastRMSD, RigidTransformsAgainstMovedPoints) {
    PointSet s = randomSet(57, 0, 3);
    std::vector<cVector3> points;
    for (arma::uword i = 0; i < s.points.n_cols; ++i)
        points.emplace_back(s.points(0, i), s.points(1, i), s.points(2, i));
    for (bool weighted : {false, true}) {
        RMSD<cVector3> moments;
        moments.init(points.data(), static_cast<int>(points.size()), weighted ? s.weights.memptr() : nullptr);
        arma::vec const w = weighted ? s.weights : arma::vec(points.size(), arma::fill::ones);
        EXPECT_DOUBLE_EQ(moments.totalWeight, arma::accu(w));
        for (unsigned seed : {1u, 2u, 3u}) {
            arma::mat33 const R = randomRotation(seed);
            arma::vec3 const t = {1.5 * seed, -2.0, 0.25};
            std::vector<double> const r = rowMajor(R);
            arma::mat const moved = (R * s.points).eval().each_col() + t;
            EXPECT_NEAR(moments.getMSDMatrix(r.data(), t.memptr()), explicitMSD(moved, s.points, w), 1e-9)
                << "seed " << seed << (weighted ? " weighted" : "");
        }
        // The identity moves nothing; what rounding leaves is never a NaN root.
        std::vector<double> const identity = rowMajor(arma::eye(3, 3));
        double const none[3] = {0.0, 0.0, 0.0};
        EXPECT_NEAR(moments.getMSDMatrix(identity.data(), none), 0.0, 1e-12);
        EXPECT_EQ(rmsdOf(moments.getMSDMatrix(identity.data(), none)) >= 0.0, true);
    }
    EXPECT_EQ(rmsdOf(-1e-13), 0.0);
    EXPECT_DOUBLE_EQ(rmsdOf(6.25), 2.5);
}

TEST(FastRMSD, PosesAlongModesAgainstMovedPoints) {
    PointSet s = randomSet(40, 4, 11);
    for (bool weighted : {false, true}) {
        Built b;
        build(s, b, weighted);
        arma::vec const w = weighted ? s.weights : arma::vec(s.points.n_cols, arma::fill::ones);
        EXPECT_EQ(b.rmsd.nModes, 4u);
        EXPECT_DOUBLE_EQ(b.rmsd.totalWeight, weighted ? arma::accu(s.weights) : 40.0);
        std::vector<double> const a = {0.7, -1.2, 0.05, 2.0};
        std::vector<double> const c = {-0.3, 0.4, 1.1, 0.0};
        // Amplitudes only.
        EXPECT_NEAR(b.rmsd.getMSD(a.data(), c.data()), explicitMSD(displaced(s, a), displaced(s, c), w), 1e-9);
        EXPECT_NEAR(b.rmsd.getMSD(a.data(), a.data()), 0.0, 1e-9);
        // A rigid motion of the first pose as well.
        for (unsigned seed : {5u, 6u}) {
            arma::mat33 const R = randomRotation(seed);
            arma::vec3 const t = {-3.0, 0.5 * seed, 2.0};
            std::vector<double> const r = rowMajor(R);
            arma::mat const first = (R * displaced(s, a)).eval().each_col() + t;
            EXPECT_NEAR(b.rmsd.getMSD(r.data(), t.memptr(), a.data(), c.data()), explicitMSD(first, displaced(s, c), w),
                        1e-8)
                << "seed " << seed << (weighted ? " weighted" : "");
        }
    }
}

TEST(FastRMSD, ModeSpaceTestIsTheDeviationOfOrthonormalModes) {
    // Modes orthonormal over the 3n coordinates (unit weights): the integer-amplitude test equals the deviation.
    PointSet s = randomSet(30, 3, 21);
    arma::mat stacked(90, 3);
    for (int k = 0; k < 3; ++k) stacked.col(k) = arma::vectorise(s.modes[static_cast<size_t>(k)]);
    arma::mat Q, R;
    arma::qr_econ(Q, R, stacked);
    for (int k = 0; k < 3; ++k) s.modes[static_cast<size_t>(k)] = arma::reshape(Q.col(k), 3, 30);
    Built b;
    build(s, b, false);
    int pa[3] = {4, -7, 0};
    int pb[3] = {-2, 3, 5};
    dockingPoseFlex a{pa}, c{pb};
    EXPECT_NEAR(
        fastRmsdTest(b.rmsd, a, c),
        explicitMSD(displaced(s, {4.0, -7.0, 0.0}), displaced(s, {-2.0, 3.0, 5.0}), arma::vec(30, arma::fill::ones)),
        1e-10);
    EXPECT_DOUBLE_EQ(fastRmsdTest(b.rmsd, a, c), (36.0 + 100.0 + 25.0) / 30.0);

    cVector3 x[2] = {cVector3(0.0, 0.0, 0.0), cVector3(1.0, 2.0, 2.0)};
    cVector3 y[2] = {cVector3(3.0, 0.0, 4.0), cVector3(1.0, 2.0, 2.0)};
    EXPECT_DOUBLE_EQ(slowRmsdTest(x, y, 2.0), 12.5);
    EXPECT_EQ(slowRmsdTest(x, y, 0.0), 0.0);

    // No modes: every per-mode sum empty.
    Built none;
    PointSet rigid = randomSet(5, 0, 2);
    build(rigid, none, false);
    EXPECT_EQ(none.rmsd.nModes, 0u);
    EXPECT_TRUE(none.rmsd.modeSums.empty() && none.rmsd.modeModeX.empty() && none.rmsd.modePointZ.empty());
}

TEST(FastRMSD, UbiquitinModesWithTheirMasses) {
    Driver d;
    d.vlk->readPDB(d.vlk->molecule, fixturePath("1ubi.pdb"));
    d.vlk->constructHessian();
    d.vlk->doNMA();
    NormalModeEngine const& e = *d.vlk->engine;
    int const n = static_cast<int>(d.vlk->molecule.atoms.size());
    ASSERT_EQ(e.modes.n_rows, 3u * static_cast<arma::uword>(n));
    PointSet s;
    s.points.set_size(3, static_cast<arma::uword>(n));
    s.weights.set_size(static_cast<arma::uword>(n));
    for (int i = 0; i < n; ++i) {
        cPDBAtom const& atom = d.vlk->molecule.atoms[static_cast<size_t>(i)];
        s.points.col(static_cast<arma::uword>(i)) = arma::vec3{atom.position.x, atom.position.y, atom.position.z};
        s.weights[static_cast<arma::uword>(i)] = atom.mass;
    }
    for (int k = 0; k < 5; ++k) s.modes.push_back(arma::reshape(e.modes.col(static_cast<arma::uword>(k)), 3, n));
    Built b;
    build(s, b, true);
    std::vector<double> const a = {40.0, -25.0, 10.0, 0.0, 60.0};
    std::vector<double> const c = {-5.0, 15.0, 0.0, 30.0, 0.0};
    double const msd = b.rmsd.getMSD(a.data(), c.data());
    EXPECT_NEAR(msd, explicitMSD(displaced(s, a), displaced(s, c), s.weights), 1e-9 * msd);
    // The modes are orthonormal under the masses: the deviation is sum (a_k - c_k)^2 over the total mass.
    double squares = 0.0;
    for (size_t k = 0; k < a.size(); ++k) squares += (a[k] - c[k]) * (a[k] - c[k]);
    EXPECT_NEAR(msd, squares / arma::accu(s.weights), 1e-6 * msd);
}
