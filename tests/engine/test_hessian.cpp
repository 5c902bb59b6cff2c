// Elastic-network Hessian: entries against a dense assembly from the spring formulas, rigid-body null vectors,
// the count checks and their log lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "cInfo.h"
#include "cParameters.h"
#include "cTrajectory.h"
#include "engineTestSupport.h"
#include "sharedData.h"
#include "runErrorTest.h"

namespace {

double maxAbs(arma::mat const& m) {
    return m.n_elem ? arma::abs(m).max() : 0.0;
}

// Rigid displacements of all atoms, mass-weighted: translations along x, y, z and rotations about the axes.
arma::mat massWeightedRigidMotions(std::vector<cPDBAtom> const& atoms) {
    arma::mat r(3 * atoms.size(), 6, arma::fill::zeros);
    for (size_t i = 0; i < atoms.size(); ++i) {
        double const m = std::sqrt(double(atoms[i].mass));
        arma::vec3 x = {atoms[i].position.x, atoms[i].position.y, atoms[i].position.z};
        for (size_t c = 0; c < 3; ++c) {
            r(3 * i + c, c) = m;
            arma::vec3 axis(arma::fill::zeros);
            axis[c] = 1.0;
            arma::vec3 v = arma::cross(axis, x);
            for (size_t u = 0; u < 3; ++u) r(3 * i + u, 3 + c) = m * v[u];
        }
    }
    return r;
}

}  // namespace

TEST(Hessian, EqualsDenseAssemblyOfUbiquitin) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    ASSERT_EQ(atoms.size(), 602u);  // the waters are not read
    for (bool fuzzy : {false, true}) {
        SCOPED_TRACE(fuzzy ? "fuzzy springs" : "plain springs");
        auto net = networkOf(atoms);
        cParameters params;
        params.fuzzy = fuzzy;
        System system(*net.list, massesOf(atoms), 0.001, nullptr, &params);
        ASSERT_TRUE(system.hasHessian());
        arma::sp_mat const hessian = system.assembleHessian();
        arma::mat const sparse(hessian);
        arma::mat const dense = denseHessian(atoms, 5.0, 0.001, fuzzy, params.covScaling);
        double const scale = maxAbs(dense);
        EXPECT_LT(maxAbs(sparse - dense), 1e-13 * scale);
        EXPECT_EQ(maxAbs(sparse - sparse.t()), 0.0);  // exactly symmetric

        // Translations cost nothing; rotations too, unless the isotropic fuzzy springs resist them.
        arma::mat const rigid = massWeightedRigidMotions(atoms);
        arma::mat const forces = sparse * rigid;
        double const unit = scale * arma::abs(rigid).max();
        EXPECT_LT(maxAbs(forces.cols(0, 2)), 1e-12 * unit);
        if (fuzzy)
            EXPECT_GT(maxAbs(forces.cols(3, 5)), 1e-6 * unit);
        else
            EXPECT_LT(maxAbs(forces.cols(3, 5)), 1e-10 * unit);

        // Every listed pair and every atom's diagonal block are stored, zero values included.
        EXPECT_EQ(hessian.n_nonzero, 9 * net.list->list.size() + 9 * atoms.size());
        EXPECT_EQ(system.nDof, 3 * atoms.size());
        for (size_t i = 0; i < atoms.size(); ++i) {
            EXPECT_DOUBLE_EQ(system.mass[3 * i + 2], atoms[i].mass);
            EXPECT_DOUBLE_EQ(system.sqrtMass[3 * i], std::sqrt(double(atoms[i].mass)));
            EXPECT_DOUBLE_EQ(system.isqrtMass[3 * i + 1], 1.0 / std::sqrt(double(atoms[i].mass)));
        }
    }
}

TEST(Hessian, LogsMemoryAndSize) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    auto net = networkOf(atoms);
    cInfo info(65);
    System system(*net.list, massesOf(atoms), 0.001, &info, nullptr);
    double const values = 9.0 * net.list->list.size() + 9.0 * atoms.size();
    char memory[64];
    std::snprintf(memory, sizeof memory, " : %g Mb\n", 24.0 * values / 1048576.0);
    EXPECT_NE(info.logText.find(std::string("Memory required for the Hessian matrix")), std::string::npos);
    EXPECT_NE(info.logText.find(memory), std::string::npos) << info.logText;
    EXPECT_NE(info.logText.find("All-atom Hessian size : ..."), std::string::npos);
    EXPECT_NE(info.logText.find(" : 1806 x 1806\n"), std::string::npos);
    EXPECT_EQ(info.logText.find("Warning"), std::string::npos);
}

TEST(Hessian, ZeroDistancePairsAreDroppedWithAWarning) {
    // Atoms 0 and 1 coincide; both are within reach of atom 2.
    std::vector<cPDBAtom> atoms = {atomAt(0, 0, 0), atomAt(0, 0, 0), atomAt(1.5, 0.5, 0)};
    auto net = networkOf(atoms);
    ASSERT_EQ(net.list->list.size(), 6u);
    cInfo info(65);
    System system(*net.list, massesOf(atoms), 0.001, &info, nullptr);
    EXPECT_NE(info.logText.find("Warning : Removed zero-distance itneractions"), std::string::npos);
    EXPECT_NE(info.logText.find(" : 2 interactions\n"), std::string::npos);
    // Four springs and three diagonal blocks; no block joins atoms 0 and 1.
    arma::sp_mat const hessian = system.assembleHessian();
    EXPECT_EQ(hessian.n_nonzero, 9u * 4 + 9u * 3);
    arma::mat const k(hessian);
    EXPECT_EQ(maxAbs(k.submat(0, 3, 2, 5)), 0.0);
    EXPECT_GT(maxAbs(k.submat(0, 6, 2, 8)), 0.0);
}

TEST(Hessian, EmptySystemGivesAnEmptyMatrix) {
    std::vector<cPDBAtom> atoms;
    NeighbourList<std::array<double, 3>> list(cPDBAtom::cNeighbourList<cPDBAtom>{});
    cInfo info(65);
    System system(list, {}, 0.001, &info, nullptr);
    ASSERT_TRUE(system.hasHessian());
    EXPECT_EQ(system.assembleHessian().n_rows, 0u);
    EXPECT_NE(info.logText.find(" : 0 x 0\n"), std::string::npos);
}

TEST(Hessian, TrajectorySystemHasMassesOnly) {
    cTrajectory trajectory(nullptr);
    System system(&trajectory, {1.0, 4.0}, nullptr, nullptr);
    EXPECT_FALSE(system.hasHessian());
    EXPECT_EQ(system.covariance, nullptr);
    EXPECT_EQ(system.nDof, 6u);
    EXPECT_DOUBLE_EQ(system.isqrtMass[4], 0.5);
    EXPECT_DOUBLE_EQ(system.sqrtMass[3], 2.0);
}

TEST(Hessian, ConstructorFromAtomsBuildsItsOwnNetwork) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    atoms.resize(120);
    System system(atoms, 5.0, 0.001, nullptr, nullptr);
    arma::mat const dense = denseHessian(atoms, 5.0, 0.001);
    // From atom records the mass roots are taken in single precision.
    EXPECT_LT(maxAbs(arma::mat(system.assembleHessian()) - dense), 1e-6 * maxAbs(dense));
    EXPECT_FLOAT_EQ(float(system.isqrtMass[0]), 1.0f / std::sqrt(atoms[0].mass));
}

// The count checks end the run with status 1 after their log line (the log goes to standard output, which
// the death test sends to standard error to match it).
TEST(HessianDeathTest, InconsistentNetworksEndTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        char const* name;
        std::vector<cPDBAtom> atoms;
        char const* pattern;
    };
    std::vector<Case> cases = {
        // An atom whose only neighbour sits at its own position has no spring: no diagonal block.
        {"lone coincident pair",
         {atomAt(0, 0, 0), atomAt(0, 0, 0), atomAt(20, 0, 0), atomAt(21, 0, 0)},
         "Error : Hessian contains only.* : 36 values"},
        // Atoms without any record at all.
        {"no records", {atomAt(0, 0, 0), atomAt(10, 0, 0)}, "Error : Hessian contains only.* : 0 values"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto net = networkOf(c.atoms);
        EXPECT_RUN_ERROR(
            {
                dup2(2, 1);
                cInfo info(65);
                System system(*net.list, massesOf(c.atoms), 0.001, &info, nullptr);
            },
            1, c.pattern);
    }
    // A record naming an atom beyond the masses given, and a pair listed twice, are an inconsistent list.
    std::vector<cPDBAtom> atoms = {atomAt(0, 0, 0), atomAt(1, 0, 0)};
    auto net = networkOf(atoms);
    auto outside = *net.list;
    outside.list[0].indexB = 7;
    auto twice = *net.list;
    twice.list.push_back(twice.list[0]);
    EXPECT_RUN_ERROR(
        {
            dup2(2, 1);
            cInfo info(65);
            System system(outside, massesOf(atoms), 0.001, &info, nullptr);
        },
        1, "Error : Hessian contains only.* : 1 interactions");
    EXPECT_RUN_ERROR(
        {
            dup2(2, 1);
            cInfo info(65);
            System system(twice, massesOf(atoms), 0.001, &info, nullptr);
        },
        1, "Error : Hessian contains only.* : 2 interactions");
}
