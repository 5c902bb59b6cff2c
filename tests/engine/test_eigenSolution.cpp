// Eigen-solution: lowest modes of the reduced problem against a dense decomposition written here, the
// null-space rule, mode selection and expansion, and the solver's limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>

#include "NormalModeEngine.h"
#include "cInfo.h"
#include "cParameters.h"
#include "engineTestSupport.h"
#include "blockPieces.h"
#include "lowestEigenpairs.h"
#include "sharedData.h"
#include "runErrorTest.h"

namespace {

// Restores the engine's dense/iterative threshold after a test changes it.
struct SolveLimit {
    explicit SolveLimit(unsigned int limit) : saved(NormalModeEngine::denseSolveLimit) {
        NormalModeEngine::denseSolveLimit = limit;
    }
    ~SolveLimit() { NormalModeEngine::denseSolveLimit = saved; }
    unsigned int saved;
};

struct Solved {
    std::vector<cPDBAtom> atoms;
    std::shared_ptr<System> system;
    std::unique_ptr<NormalModeEngine> engine;
};

Solved solve(std::vector<cPDBAtom> atoms, std::vector<int> const& ids, unsigned int modes, cInfo* info = nullptr,
             cParameters* params = nullptr, double cutoff = 5.0) {
    Solved s;
    s.atoms = std::move(atoms);
    auto net = networkOf(s.atoms, cutoff);
    s.system = std::make_shared<System>(*net.list, massesOf(s.atoms), 0.001, nullptr, params);
    s.engine =
        std::make_unique<NormalModeEngine>(s.system, positionsOf(s.atoms), massesOf(s.atoms), ids, modes, 273.0, info);
    return s;
}

// Dense second route: all eigenpairs of P^T K P, ascending, over all 6B block coordinates (the Hessian and the
// projection are checked against their formulas in their own tests).
void denseReduced(Solved const& s, arma::vec& values, arma::mat& vectors) {
    arma::sp_mat const& p = s.engine->projection;
    arma::mat const reduced(p.t() * (s.system->assembleHessian() * p));
    arma::eig_sym(values, vectors, arma::symmatu(reduced));
}

std::vector<cPDBAtom> shifted(std::vector<cPDBAtom> atoms, double dx, char chain) {
    for (auto& a : atoms) {
        a.position.x += dx;
        a.chainID[0] = chain;
    }
    return atoms;
}

}  // namespace

TEST(EigenSolution, LowestModesMatchADenseDecomposition) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    auto const ids = residueBlocks(atoms);
    for (unsigned int limit : {0u, 100000u}) {
        SCOPED_TRACE(limit ? "dense solve" : "shift-invert Lanczos");
        SolveLimit solveLimit(limit);
        cInfo info(65);
        Solved s = solve(atoms, ids, 10, &info);
        NormalModeEngine const& e = *s.engine;
        arma::vec values;
        arma::mat vectors;
        denseReduced(s, values, vectors);
        // One piece, blocks of several atoms: six zero eigenvalues, then the modes.
        EXPECT_LT(std::abs(values[5]), 1e-12);
        EXPECT_GT(values[6], 1e-9);
        ASSERT_EQ(e.nullSpaceSize, 6u);
        ASSERT_EQ(e.nModes, 10);
        ASSERT_EQ(e.frequencies.n_elem, 10u);
        ASSERT_EQ(e.modes.n_rows, 3 * atoms.size());
        EXPECT_NE(info.logText.find(" : 456 x 456\n"), std::string::npos);
        for (size_t m = 0; m < 10; ++m) {
            double const lambda = values[6 + m];
            EXPECT_NEAR(e.frequencies[m] * e.frequencies[m], lambda, 1e-6 * lambda) << "mode " << m;
            // Modes up to sign, where the eigenvalue is not degenerate.
            if (values[7 + m] - lambda < 1e-3 * lambda || lambda - values[5 + m] < 1e-3 * lambda) continue;
            arma::vec const reduced = vectors.col(6 + m);
            EXPECT_NEAR(std::abs(arma::dot(reduced, e.reducedModes.col(m))), 1.0, 1e-6);
            arma::vec const cartesian = s.system->isqrtMass % (arma::mat(e.projection) * reduced);
            arma::vec const mode = e.modes.col(m);
            EXPECT_NEAR(std::abs(arma::dot(cartesian, mode)) / (arma::norm(cartesian) * arma::norm(mode)), 1.0, 1e-6);
        }
        // The sign rule: each reduced mode's largest component is positive.
        for (size_t m = 0; m < 10; ++m) {
            arma::vec const v = e.reducedModes.col(m);
            EXPECT_GT(v[arma::index_max(arma::abs(v))], 0.0);
        }
        // Block vectors: for block b the displacement of its atoms is w x (x - c) + t.
        for (size_t i = 0; i < atoms.size(); i += 37) {
            size_t const b = static_cast<size_t>(ids[i]);
            for (size_t m = 0; m < 10; m += 3) {
                cVector3 const w = e.blockAngularVelocities[b][m];
                cVector3 const t = e.blockLinearVelocities[b][m];
                arma::vec3 const r = {atoms[i].position.x - e.blockCentres[b][0],
                                      atoms[i].position.y - e.blockCentres[b][1],
                                      atoms[i].position.z - e.blockCentres[b][2]};
                arma::vec3 const move = arma::cross(arma::vec3{w.x, w.y, w.z}, r) + arma::vec3{t.x, t.y, t.z};
                for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(move[c], e.modes(3 * i + c, m), 1e-12);
            }
        }
    }
}

TEST(EigenSolution, SameInputSameModes) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    SolveLimit solveLimit(0);
    Solved a = solve(atoms, residueBlocks(atoms), 5);
    Solved b = solve(atoms, residueBlocks(atoms), 5);
    EXPECT_EQ(arma::abs(a.engine->modes - b.engine->modes).max(), 0.0);
}

TEST(EigenSolution, NullSpaceRule) {
    auto const atoms = readAtoms(fixturePath("1ubi.pdb"));
    SolveLimit solveLimit(100000);
    {
        SCOPED_TRACE("two separate chains");
        auto both = atoms;
        auto copy = shifted(atoms, 100.0, 'B');
        both.insert(both.end(), copy.begin(), copy.end());
        cInfo info(65);
        Solved s = solve(both, residueBlocks(both), 10, &info);
        // Six rigid-body motions per chain, then the modes asked for.
        EXPECT_EQ(s.engine->nullSpaceSize, 12u);
        EXPECT_EQ(s.engine->nModes, 10);
        EXPECT_EQ(s.engine->frequencies.n_elem, 10u);
        EXPECT_EQ(info.logText.find("Null space larger than expected"), std::string::npos);
        // Two identical chains: every mode frequency appears twice.
        EXPECT_NEAR(s.engine->frequencies[0], s.engine->frequencies[1], 1e-9 * s.engine->frequencies[1]);
    }
    {
        SCOPED_TRACE("fuzzy springs leave the translations only");
        cParameters params;
        params.fuzzy = true;
        Solved s = solve(atoms, residueBlocks(atoms), 10, nullptr, &params);
        EXPECT_EQ(s.engine->nullSpaceSize, 3u);
        EXPECT_EQ(s.engine->nModes, 10);
    }
    {
        SCOPED_TRACE("one block: every value trivial, no mode");
        std::vector<cPDBAtom> rod(2);
        rod[0].position = cVector3(0, 0, 0);
        rod[1].position = cVector3(1.5, 0, 0);
        rod[0].mass = rod[1].mass = 12.0f;
        Solved s = solve(rod, {0, 0}, 10);
        EXPECT_FALSE(s.engine->blocksJoined);
        EXPECT_EQ(s.engine->nullSpaceSize, 5u);  // three translations and the rod's two rotations
        EXPECT_EQ(s.engine->nModes, 0);
        EXPECT_EQ(s.engine->frequencies.n_elem, 0u);
    }
}

// Copies of one structure side by side, without springs between them: every mode of the structure comes once per
// copy, null space included, on both routes and however few modes are asked for. The second route is the dense
// decomposition of the whole reduced matrix of all copies.
TEST(EigenSolution, SeparatedCopiesGiveEveryModeOncePerCopy) {
    auto const atoms = readAtoms(fixturePath("1ubi.pdb"));
    struct Case {
        unsigned int copies;
        unsigned int modes;
        int expectedModes;  // the modes after the null space among the pairs computed
    };
    // The pairs asked are the modes plus six per copy: every mode asked comes out.
    unsigned int denseCopies = 0;
    arma::vec values;
    for (Case const c : {Case{2, 10, 10}, Case{2, 2, 2}, Case{2, 12, 12}, Case{3, 12, 12}, Case{3, 1, 1}}) {
        std::vector<cPDBAtom> all;
        for (unsigned int k = 0; k < c.copies; ++k) {
            auto const copy = shifted(atoms, 150.0 * k, static_cast<char>('A' + k));
            all.insert(all.end(), copy.begin(), copy.end());
        }
        for (unsigned int limit : {0u, 100000u}) {
            SCOPED_TRACE(std::to_string(c.copies) + " copies, " + std::to_string(c.modes) + " modes, " +
                         (limit ? "dense solve" : "shift-invert Lanczos"));
            SolveLimit solveLimit(limit);
            cInfo info(65);
            Solved s = solve(all, residueBlocks(all), c.modes, &info);
            NormalModeEngine const& e = *s.engine;
            if (denseCopies != c.copies) {
                arma::mat vectors;
                denseReduced(s, values, vectors);
                denseCopies = c.copies;
            }
            unsigned int const nullSpace = 6 * c.copies;
            ASSERT_LT(std::abs(values[nullSpace - 1]), 1e-12);
            ASSERT_GT(values[nullSpace], 1e-9);
            EXPECT_EQ(e.nullSpaceSize, nullSpace);
            EXPECT_EQ(info.logText.find("Null space larger than expected"), std::string::npos);
            ASSERT_EQ(e.nModes, c.expectedModes);
            ASSERT_EQ(e.frequencies.n_elem, static_cast<arma::uword>(c.expectedModes));
            arma::sp_mat const hessian = s.system->assembleHessian();
            for (int m = 0; m < c.expectedModes; ++m) {
                double const lambda = values[nullSpace + m];
                EXPECT_NEAR(e.frequencies[m], std::sqrt(lambda), 1e-9 * std::sqrt(lambda)) << "mode " << m;
                // Each copy of a mode is an eigenvector of the whole problem.
                arma::vec const v = e.reducedModes.col(m);
                arma::vec const residual =
                    arma::vec(e.projection.t() * (hessian * arma::vec(e.projection * v))) - lambda * v;
                EXPECT_LT(arma::norm(residual), 1e-6 * lambda) << "mode " << m;
            }
            // The copies of a mode are distinct motions: the reduced modes are orthonormal.
            arma::mat const used = e.reducedModes.cols(0, c.expectedModes - 1);
            EXPECT_LT(arma::abs(used.t() * used - arma::eye(c.expectedModes, c.expectedModes)).max(), 1e-8);
        }
    }
}

TEST(EigenSolution, OneAtomPerBlockGivesTheNetworkModes) {
    // C-alpha atoms only, one block each: the rotations are left out and the reduced problem is the C-alpha
    // network itself, whose lowest non-trivial modes must come out.
    auto const all = readAtoms(fixturePath("1ubi.pdb"));
    std::vector<cPDBAtom> ca;
    for (auto const& a : all)
        if (std::string(a.name) == "CA") ca.push_back(a);
    ASSERT_EQ(ca.size(), 76u);
    std::vector<int> ids(ca.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
    for (unsigned int limit : {0u, 100000u}) {
        SolveLimit solveLimit(limit);
        cInfo info(65);
        Solved s = solve(ca, ids, 10, &info, nullptr, 10.0);
        EXPECT_NE(info.logText.find(" : 228 x 228\n"), std::string::npos);
        arma::vec values = arma::eig_sym(denseHessian(s.atoms, 10.0, 0.001));
        EXPECT_EQ(s.engine->nullSpaceSize, 6u);
        ASSERT_EQ(s.engine->frequencies.n_elem, 10u);
        for (size_t m = 0; m < 10; ++m)
            EXPECT_NEAR(s.engine->frequencies[m], std::sqrt(values[6 + m]), 1e-8 * std::sqrt(values[6 + m]));
    }
}

TEST(EigenSolution, SelectedModesMoveTogether) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    Solved s = solve(atoms, residueBlocks(atoms), 5);
    NormalModeEngine& e = *s.engine;
    arma::mat const modes = e.modes;
    arma::vec const frequencies = e.frequencies;
    arma::mat const reduced = e.reducedModes;
    auto const angular = e.blockAngularVelocities;
    auto const linear = e.blockLinearVelocities;
    std::vector<int> const leftOut = e.setUsedModes({3, 9, 1, 0});
    EXPECT_EQ(leftOut, (std::vector<int>{9, 0}));
    ASSERT_EQ(e.nModes, 2);
    ASSERT_EQ(e.modes.n_cols, 2u);
    EXPECT_EQ(arma::abs(e.modes.col(0) - modes.col(2)).max(), 0.0);
    EXPECT_EQ(arma::abs(e.modes.col(1) - modes.col(0)).max(), 0.0);
    EXPECT_EQ(e.frequencies[0], frequencies[2]);
    EXPECT_EQ(e.frequencies[1], frequencies[0]);
    EXPECT_EQ(arma::abs(e.reducedModes.col(0) - reduced.col(2)).max(), 0.0);
    EXPECT_EQ(arma::abs(e.reducedModes.col(1) - reduced.col(0)).max(), 0.0);
    for (size_t b = 0; b < angular.size(); b += 11) {
        ASSERT_EQ(e.blockAngularVelocities[b].size(), 2u);
        EXPECT_EQ(e.blockAngularVelocities[b][0].x, angular[b][2].x);
        EXPECT_EQ(e.blockLinearVelocities[b][1].z, linear[b][0].z);
    }
    // Nothing valid: nothing changes.
    EXPECT_EQ(e.setUsedModes({7}), (std::vector<int>{7}));
    EXPECT_EQ(e.nModes, 2);
}

TEST(EigenSolution, ShiftIndicesInsertsZeroRows) {
    NormalModeEngine e(2u);
    e.modes = arma::randu<arma::mat>(12, 2);
    arma::mat const before = e.modes;
    std::set<int> removed = {0, 5};
    e.shiftIndices(removed);
    ASSERT_EQ(e.modes.n_rows, 18u);
    EXPECT_EQ(arma::abs(e.modes.rows(0, 2)).max(), 0.0);
    EXPECT_EQ(arma::abs(e.modes.rows(15, 17)).max(), 0.0);
    EXPECT_EQ(arma::abs(e.modes.rows(3, 14) - before).max(), 0.0);
    EXPECT_EQ(arma::abs(e.getModesMatrix(1) - before.rows(0, 2)).max(), 0.0);
}

TEST(EigenSolution, PrincipalComponentsOfProjectedFrames) {
    // Four atoms of unit mass, every coordinate its own block coordinate; five frames.
    NormalModeEngine e(3u);
    e.system = std::make_shared<System>(nullptr, std::vector<double>(4, 1.0), nullptr, nullptr);
    e.projection = arma::speye<arma::sp_mat>(12, 12);
    arma::arma_rng::set_seed(7);
    arma::mat frames = arma::randn<arma::mat>(12, 5);
    for (size_t f = 0; f < 5; ++f) e.projectedFrames.push_back(frames.col(f));
    e.performNMA();
    arma::vec values = arma::eig_sym(frames * frames.t());
    ASSERT_EQ(e.frequencies.n_elem, 3u);
    for (size_t m = 0; m < 3; ++m) EXPECT_NEAR(e.frequencies[m], values[11 - m], 1e-8 * values[11]);
    EXPECT_EQ(e.n_rows, 12);
}

TEST(LowestEigenpairs, NeverAsksForAllRowsAndNeverThrows) {
    // Eigenvalues 1..40 in a basis that couples every row with every other (a matrix in one piece).
    arma::arma_rng::set_seed(3);
    arma::mat basis, r;
    arma::qr(basis, r, arma::randn<arma::mat>(40, 40));
    arma::vec spectrum = arma::linspace<arma::vec>(1.0, 40.0, 40);
    auto coupled = [&basis](arma::vec const& values) {
        return arma::sp_mat(arma::symmatu(basis * arma::diagmat(values) * basis.t()));
    };
    arma::sp_mat matrix = coupled(spectrum);
    arma::vec values;
    arma::mat vectors;
    // Iterative path: at most rows - 1 pairs; every pair asked for goes to the dense decomposition.
    LowestEigenpairsResult r0 = lowestEigenpairs(matrix, 39, 0, 1e-10, values, vectors);
    EXPECT_TRUE(r0.solved);
    EXPECT_EQ(values.n_elem, 39u);
    EXPECT_NEAR(values[0], 1.0, 1e-9);
    EXPECT_NEAR(values[38], 39.0, 1e-8);
    r0 = lowestEigenpairs(matrix, 40, 0, 1e-10, values, vectors);
    EXPECT_TRUE(r0.solved);
    EXPECT_EQ(values.n_elem, 40u);
    EXPECT_NEAR(values[39], 40.0, 1e-8);
    // Dense path: all rows.
    r0 = lowestEigenpairs(matrix, 100, 1000, 1e-10, values, vectors);
    EXPECT_TRUE(r0.solved);
    EXPECT_EQ(values.n_elem, 40u);
    // Smallest magnitude first, also with a negative eigenvalue.
    spectrum[0] = -4.5;
    r0 = lowestEigenpairs(coupled(spectrum), 5, 0, 1e-10, values, vectors);
    EXPECT_TRUE(r0.solved);
    ASSERT_EQ(values.n_elem, 5u);
    EXPECT_NEAR(values[3], -4.5, 1e-9);
    EXPECT_NEAR(values[4], 5.0, 1e-9);
    // A matrix that cannot be solved is a failed attempt, not an exception.
    matrix(3, 3) = arma::datum::nan;
    r0 = lowestEigenpairs(matrix, 5, 0, 1e-10, values, vectors);
    EXPECT_FALSE(r0.solved);
    EXPECT_FALSE(r0.failure.empty());
    EXPECT_EQ(values.n_elem, 0u);
}

TEST(LowestEigenpairs, PiecesWithoutCouplingAreSolvedApart) {
    // Rows {0, 2, 4} and {1, 3, 5} form two pieces with the same 3 x 3 matrix, and row 6 is a third piece on its
    // own: every eigenvalue of the first piece comes twice, each eigenvector stays within its piece, and a
    // failure in any piece fails the whole.
    arma::mat const piece = {{2.0, -1.0, 0.0}, {-1.0, 2.0, -1.0}, {0.0, -1.0, 2.0}};
    arma::mat whole(7, 7, arma::fill::zeros);
    for (arma::uword i = 0; i < 3; ++i)
        for (arma::uword j = 0; j < 3; ++j) {
            whole(2 * i, 2 * j) = piece(i, j);
            whole(2 * i + 1, 2 * j + 1) = piece(i, j);
        }
    whole(6, 6) = 0.25;
    arma::vec const exact = {0.25, 2.0 - std::sqrt(2.0), 2.0 - std::sqrt(2.0), 2.0, 2.0};
    for (unsigned int limit : {0u, 1000u}) {
        arma::vec values;
        arma::mat vectors;
        LowestEigenpairsResult const r = lowestEigenpairs(arma::sp_mat(whole), 5, limit, 1e-12, values, vectors);
        ASSERT_TRUE(r.solved) << r.failure;
        ASSERT_EQ(values.n_elem, 5u);
        for (arma::uword t = 0; t < 5; ++t) {
            EXPECT_NEAR(values[t], exact[t], 1e-12) << t;
            EXPECT_NEAR(arma::norm(whole * vectors.col(t) - values[t] * vectors.col(t)), 0.0, 1e-10) << t;
        }
        EXPECT_NEAR(arma::norm(vectors.t() * vectors - arma::eye(5, 5)), 0.0, 1e-10);
        // The two copies of 2 - sqrt(2): one in each piece.
        EXPECT_NEAR(arma::norm(arma::vec(vectors.col(1)).elem(arma::uvec{1, 3, 5})), 0.0, 1e-14);
        EXPECT_NEAR(arma::norm(arma::vec(vectors.col(2)).elem(arma::uvec{0, 2, 4})), 0.0, 1e-14);
        whole(3, 3) = arma::datum::nan;
        EXPECT_FALSE(lowestEigenpairs(arma::sp_mat(whole), 5, limit, 1e-12, values, vectors).solved);
        EXPECT_EQ(values.n_elem, 0u);
        whole(3, 3) = 2.0;
    }
}

TEST(LowestEigenpairs, LargePieceGivesWhatTheSmallOnesLeave) {
    // A piece with eigenvalues 1..40 (every row coupled) and three single rows: the small pieces are decomposed
    // whole, and the large one is asked for the rest, then for more while all it gave lie among the lowest.
    arma::arma_rng::set_seed(5);
    arma::mat basis, r;
    arma::qr(basis, r, arma::randn<arma::mat>(40, 40));
    arma::mat whole(43, 43, arma::fill::zeros);
    whole.submat(0, 0, 39, 39) =
        arma::symmatu(basis * arma::diagmat(arma::linspace<arma::vec>(1.0, 40.0, 40)) * basis.t());
    for (double small : {0.0, 100.0}) {
        SCOPED_TRACE(small);
        for (arma::uword i = 40; i < 43; ++i) whole(i, i) = small;
        arma::vec values;
        arma::mat vectors;
        ASSERT_TRUE(lowestEigenpairs(arma::sp_mat(whole), 10, 0, 1e-12, values, vectors).solved);
        arma::vec const exact = small == 0.0
                                    ? arma::join_cols(arma::vec(3, arma::fill::zeros), arma::linspace(1.0, 7.0, 7))
                                    : arma::linspace(1.0, 10.0, 10);
        ASSERT_EQ(values.n_elem, 10u);
        for (arma::uword t = 0; t < 10; ++t) EXPECT_NEAR(values[t], exact[t], 1e-10) << t;
        EXPECT_LT(arma::norm(whole * vectors - vectors * arma::diagmat(values)), 1e-9);
    }
}

TEST(EigenSolution, AdenylateKinaseAgreesWithDense) {
    // The bundled example, solved by the default route (shift-invert Lanczos at this size).
    auto atoms = readAtoms(std::string(VELK_EXAMPLES) + "/adk_open.pdb");
    ASSERT_EQ(atoms.size(), 3341u);  // tests/data/reader_counts.py
    Solved s = solve(atoms, residueBlocks(atoms), 10);
    ASSERT_GT(s.engine->projection.n_cols, NormalModeEngine::denseSolveLimit);
    arma::vec values;
    arma::mat vectors;
    denseReduced(s, values, vectors);
    EXPECT_EQ(s.engine->nullSpaceSize, 6u);
    ASSERT_EQ(s.engine->frequencies.n_elem, 10u);
    for (size_t m = 0; m < 10; ++m)
        EXPECT_NEAR(s.engine->frequencies[m], std::sqrt(values[6 + m]), 1e-8 * std::sqrt(values[6 + m]));
}

// A reduced problem that cannot be solved (a spring of undefined length makes the Hessian NaN): five attempts with
// doubled mode counts, then the four titles and status 1.
TEST(EigenSolutionDeathTest, FailedSolutionsEndTheRunAfterFiveAttempts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    atoms.resize(80);
    auto net = networkOf(atoms);
    for (auto& record : net.list->list)
        if ((record.indexA == 0 && record.indexB == 1) || (record.indexA == 1 && record.indexB == 0))
            record.d2 = arma::datum::nan;
    auto system = std::make_shared<System>(*net.list, massesOf(atoms), 0.001, nullptr, nullptr);
    auto const ids = residueBlocks(atoms);
    for (unsigned int limit : {0u, 100000u}) {
        SolveLimit solveLimit(limit);
        EXPECT_RUN_ERROR(
            {
                dup2(2, 1);
                cInfo info(65);
                NormalModeEngine engine(system, positionsOf(atoms), massesOf(atoms), ids, 10, 273.0, &info);
            },
            1,
            "increasing nModes to.* : 20\n(.|\n)*: 40\n(.|\n)*: 80\n(.|\n)*: 160\n(.|\n)*: 320\n(.|\n)*"
            "Error: diagonalization did not converge(.|\n)*Try to ask for more modes(.|\n)*"
            "Try to set a larger cutoff(.|\n)*And check the topology of the system. Exiting");
    }
}

// The Gershgorin bound, offered for callers outside the run: every eigenvalue of symmetric matrices lies at or
// below it (dense decomposition as the second route), and on a hand-worked matrix it is the largest row sum of
// the diagonal and the off-diagonal magnitudes.
TEST(EigenSolution, GershgorinBoundLiesAboveEveryEigenvalue) {
    arma::mat const hand = {{2.0, -1.0, 0.0}, {-1.0, 3.0, 0.5}, {0.0, 0.5, -4.0}};
    EXPECT_DOUBLE_EQ(NormalModeEngine::getEigenValueUpperBound(arma::sp_mat(hand)), 4.5);
    EXPECT_EQ(NormalModeEngine::getEigenValueUpperBound(arma::sp_mat()), 0.0);
    arma::arma_rng::set_seed(11);
    for (int trial = 0; trial < 20; ++trial) {
        arma::sp_mat random = arma::sprandn<arma::sp_mat>(30, 30, 0.2);
        arma::sp_mat const symmetric = random + random.t();
        arma::vec const values = arma::eig_sym(arma::mat(symmetric));
        EXPECT_GE(NormalModeEngine::getEigenValueUpperBound(symmetric), values.max() - 1e-12) << trial;
    }
}

namespace {

std::vector<cPDBAtom> residueAtoms(std::vector<cPDBAtom> const& atoms, int residue,
                                   std::vector<std::string> const& names = {}) {
    std::vector<cPDBAtom> kept;
    for (auto const& a : atoms)
        if (a.resSeq == residue && (names.empty() || std::find(names.begin(), names.end(), a.name) != names.end()))
            kept.push_back(a);
    return kept;
}

std::vector<cPDBAtom> joined(std::vector<std::vector<cPDBAtom>> const& parts) {
    std::vector<cPDBAtom> all;
    for (auto const& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Ubiquitin and a block of three atoms (N, CA, C of glycine 10) placed beyond its outermost atom, so that exactly one
// pair of atoms lies within the cutoff: the block hangs on one spring.
std::vector<cPDBAtom> hangingBlock(std::vector<cPDBAtom> const& protein, double cutoff) {
    auto const outermost = std::max_element(protein.begin(), protein.end(), [](cPDBAtom const& a, cPDBAtom const& b) {
        return a.position.x < b.position.x;
    });
    auto const block = residueAtoms(protein, 10, {"N", "CA", "C"});
    for (double gap = 0.90 * cutoff; gap < cutoff; gap += 0.01 * cutoff) {
        // The first atom at the gap along x, the other two farther out.
        cVector3 const anchor = outermost->position + cVector3(gap, 0.0, 0.0);
        std::vector<cPDBAtom> placed = block;
        cVector3 const offsets[3] = {cVector3(0.0, 0.0, 0.0), cVector3(1.5, 0.0, 0.0), cVector3(2.0, 1.4, 0.0)};
        for (size_t k = 0; k < 3; ++k) {
            placed[k].position = anchor + offsets[k];
            placed[k].resSeq = 100;
        }
        int springs = 0;
        for (auto const& a : protein)
            for (auto const& b : placed)
                if ((a.position - b.position).norm() < cutoff) ++springs;
        if (springs == 1) return joined({protein, placed});
    }
    return {};
}

}  // namespace

// The null space of the reduced problem as the spring network implies it, against a dense decomposition over the
// moving coordinates: every eigenvalue below 1e-12 is zero there (a gap of three orders of magnitude separates them
// from the motions), and the counts come from the structure itself: six rigid-body motions per piece of joined
// blocks (five for collinear atoms), every coordinate of a free block, and the motions without stiffness of a block
// held by too few springs. The modes that follow are the lowest non-zero eigenvalues, as many as asked.
TEST(EigenSolution, NullSpaceFollowsThePiecesOfTheNetwork) {
    auto const ubi = readAtoms(fixturePath("1ubi.pdb"));
    auto far = [](std::vector<cPDBAtom> atoms, double dx) {
        for (auto& a : atoms) {
            a.position.x += dx;
            a.resSeq += 1000;
        }
        return atoms;
    };
    struct Case {
        char const* name;
        std::vector<cPDBAtom> atoms;
        double cutoff;
        size_t pieces;
        unsigned int freeBlocks;
        unsigned int nullSpace;
        unsigned int stiffless;
        bool joined;
    };
    auto const copy2 = shifted(ubi, 150.0, 'B');
    auto const copy3 = shifted(ubi, 300.0, 'C');
    std::vector<Case> const cases = {
        // Valine 5 and glutamine 40 of ubiquitin, far apart: no spring between them, every eigenvalue zero.
        {"reduced Hessian zero", joined({residueAtoms(ubi, 5), residueAtoms(ubi, 40)}), 5.0, 2, 2, 12, 0, false},
        // The C and O of leucine 50, the CA and C of aspartate 52: two collinear blocks 5.2 A apart.
        {"four atoms, no spring between blocks",
         joined({residueAtoms(ubi, 50, {"C", "O"}), residueAtoms(ubi, 52, {"CA", "C"})}), 5.0, 2, 2, 10, 0, false},
        // The same atoms with two springs between the blocks: 10 coordinates, rank 2, six rigid-body motions.
        {"four atoms, two springs", joined({residueAtoms(ubi, 50, {"C", "O"}), residueAtoms(ubi, 52, {"CA", "C"})}),
         5.5, 1, 0, 6, 2, true},
        {"reduced Hessian partly zero", joined({ubi, far(residueAtoms(ubi, 5), 100.0)}), 5.0, 2, 1, 12, 0, true},
        {"one spring to a small block", hangingBlock(ubi, 5.0), 5.0, 1, 0, 6, 5, true},
        {"detached 3-atom block", joined({ubi, far(residueAtoms(ubi, 10, {"N", "CA", "C"}), 100.0)}), 5.0, 2, 1, 12, 0,
         true},
        {"detached 2-atom block", joined({ubi, far(residueAtoms(ubi, 10, {"CA", "C"}), 100.0)}), 5.0, 2, 1, 11, 0,
         true},
        {"two separate pieces", joined({ubi, copy2}), 5.0, 2, 0, 12, 0, true},
        {"three separate pieces", joined({ubi, copy2, copy3}), 5.0, 3, 0, 18, 0, true},
    };
    for (Case const& c : cases) {
        ASSERT_FALSE(c.atoms.empty()) << c.name;
        arma::vec values;
        for (unsigned int limit : {0u, 100000u}) {
            SCOPED_TRACE(std::string(c.name) + (limit ? ", dense solve" : ", shift-invert Lanczos"));
            SolveLimit solveLimit(limit);
            cInfo info(65);
            Solved s = solve(c.atoms, residueBlocks(c.atoms), 10, &info, nullptr, c.cutoff);
            NormalModeEngine const& e = *s.engine;
            // The dense route over the coordinates that move an atom.
            arma::sp_mat const& p = e.projection;
            arma::mat const full(p.t() * (s.system->assembleHessian() * p));
            std::vector<arma::uword> moving;
            for (arma::uword col = 0; col < p.n_cols; ++col)
                if (arma::norm(arma::vec(arma::mat(p.col(col)))) > 0.0) moving.push_back(col);
            arma::uvec const keep = arma::conv_to<arma::uvec>::from(moving);
            values = arma::eig_sym(arma::symmatu(arma::mat(full.submat(keep, keep))));
            arma::uword const zeros = arma::accu(arma::abs(values) < 1e-12);
            ASSERT_EQ(zeros, c.nullSpace + c.stiffless);
            if (zeros < values.n_elem) {
                EXPECT_GT(values[zeros], 1e-9);
            }

            std::vector<arma::uword> columns(moving.begin(), moving.end());
            EXPECT_EQ(blockPieces(*s.system, p, columns).blocks.size(), c.pieces);
            EXPECT_EQ(e.blocksJoined, c.joined);
            EXPECT_EQ(e.freeBlocks, c.joined ? c.freeBlocks : 0u);
            EXPECT_EQ(e.nullSpaceSize, c.nullSpace);
            EXPECT_EQ(e.stifflessMotions, c.stiffless);
            size_t const expectedModes = std::min<size_t>(10, values.n_elem - zeros);
            ASSERT_EQ(e.frequencies.n_elem, expectedModes);
            EXPECT_EQ(e.nModes, static_cast<int>(expectedModes));
            for (size_t m = 0; m < expectedModes; ++m) {
                double const lambda = values[zeros + m];
                EXPECT_NEAR(e.frequencies[m], std::sqrt(lambda), 1e-7 * std::sqrt(lambda)) << "mode " << m;
            }
            EXPECT_EQ(info.logText.find("no spring joins the rigid blocks: no internal motion") != std::string::npos,
                      !c.joined);
            if (c.freeBlocks > 0 && c.joined) {
                // The free blocks take no part in any mode.
                EXPECT_NE(info.logText.find("Blocks without a spring to another block, in no mode"), std::string::npos);
                arma::uword const block = e.blockMasses.size() - 1;
                if (expectedModes > 0) {
                    EXPECT_EQ(arma::abs(e.reducedModes.submat(6 * block, 0, 6 * block + 5, expectedModes - 1)).max(),
                              0.0);
                }
            }
            EXPECT_EQ(info.logText.find("Motions without stiffness, left out") != std::string::npos, c.stiffless > 0);
        }
    }
}

namespace {

// Rank of the rigid-body motions of a set of points (three translations and three rotations about the origin,
// by singular values): 6, 5 for collinear points, 3 for one point.
unsigned int rigidRank(std::vector<cVector3> const& points) {
    arma::mat motions(3 * points.size(), 6, arma::fill::zeros);
    cVector3 centre(0.0);
    for (auto const& x : points) centre += x;
    centre = centre / static_cast<double>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        arma::vec3 const r = {points[i].x - centre.x, points[i].y - centre.y, points[i].z - centre.z};
        motions.submat(3 * i, 0, 3 * i + 2, 2) = arma::eye(3, 3);
        for (size_t a = 0; a < 3; ++a) {
            arma::vec3 axis(arma::fill::zeros);
            axis[a] = 1.0;
            motions.submat(3 * i, 3 + a, 3 * i + 2, 3 + a) = arma::cross(axis, r);
        }
    }
    arma::vec const s = arma::svd(motions);
    return static_cast<unsigned int>(arma::accu(s > 1e-6 * s.max()));
}

}  // namespace

// Small random fragments of ubiquitin (one to four residues, some of their atoms, a random cutoff, blocks per residue
// or per atom), fixed seed: no input crashes the solution, the null space is what the network implies (computed
// here from the atom pairs and the geometry alone), and the modes are the lowest non-zero eigenvalues of a dense
// decomposition.
TEST(EigenSolution, RandomFragmentsGiveTheNullSpaceTheNetworkImplies) {
    auto const ubi = readAtoms(fixturePath("1ubi.pdb"));
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    int checked = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        int const first = 1 + static_cast<int>(uniform(random) * 74);
        int const residues = 1 + static_cast<int>(uniform(random) * 4);
        double const keep = 0.2 + 0.8 * uniform(random);
        double const cutoff = 1.0 + 7.0 * uniform(random);
        bool const perAtom = uniform(random) < 0.2;
        std::vector<cPDBAtom> atoms;
        for (auto const& a : ubi)
            if (a.resSeq >= first && a.resSeq < first + residues && uniform(random) < keep) atoms.push_back(a);
        // Atoms without a neighbour within the cutoff are set aside before the network is built, as a run does.
        std::vector<cPDBAtom> held;
        for (auto const& a : atoms)
            for (auto const& b : atoms)
                if (&a != &b && (a.position - b.position).norm() < cutoff) {
                    held.push_back(a);
                    break;
                }
        atoms = held;
        if (atoms.size() < 2) continue;
        std::vector<int> ids = residueBlocks(atoms);
        if (perAtom)
            for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": residues " + std::to_string(first) + "+" +
                     std::to_string(residues) + ", " + std::to_string(atoms.size()) + " atoms, cutoff " +
                     std::to_string(cutoff) + (perAtom ? ", one atom per block" : ""));
        bool const dense = uniform(random) < 0.5;
        SolveLimit solveLimit(dense ? 100000u : 0u);
        unsigned int const asked = 1 + static_cast<unsigned int>(uniform(random) * 12);
        Solved s = solve(atoms, ids, asked, nullptr, nullptr, cutoff);
        NormalModeEngine const& e = *s.engine;

        // Pieces of blocks joined by an atom pair within the cutoff, and the rigid-body motions of each.
        size_t const blocks = static_cast<size_t>(*std::max_element(ids.begin(), ids.end()) + 1);
        std::vector<size_t> piece(blocks);
        std::iota(piece.begin(), piece.end(), size_t{0});
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = 0; i < atoms.size(); ++i)
                for (size_t j = 0; j < atoms.size(); ++j) {
                    size_t const a = piece[static_cast<size_t>(ids[i])], b = piece[static_cast<size_t>(ids[j])];
                    if (a != b && (atoms[i].position - atoms[j].position).norm() < cutoff) {
                        for (size_t& p : piece)
                            if (p == std::max(a, b)) p = std::min(a, b);
                        changed = true;
                    }
                }
        }
        std::set<size_t> const pieces(piece.begin(), piece.end());
        unsigned int nullSpace = 0;
        for (size_t p : pieces) {
            std::vector<cVector3> points;
            for (size_t i = 0; i < atoms.size(); ++i)
                if (piece[static_cast<size_t>(ids[i])] == p) points.push_back(atoms[i].position);
            nullSpace += rigidRank(points);
        }
        EXPECT_EQ(e.blocksJoined, pieces.size() < blocks);

        // Dense route over the moving coordinates.
        arma::sp_mat const& p = e.projection;
        arma::sp_mat const hessian = s.system->assembleHessian();
        arma::mat const full(p.t() * (hessian * p));
        std::vector<arma::uword> moving;
        for (arma::uword col = 0; col < p.n_cols; ++col)
            if (arma::norm(arma::vec(arma::mat(p.col(col)))) > 0.0) moving.push_back(col);
        arma::uvec const kept = arma::conv_to<arma::uvec>::from(moving);
        arma::vec const values = arma::eig_sym(arma::symmatu(arma::mat(full.submat(kept, kept))));
        // The scale of the network's stiffness: the largest diagonal entry of the Hessian.
        double const scale = arma::abs(arma::vec(hessian.diag())).max();
        // Fragments whose lowest motion is too soft to tell from rounding by a factor 1e4 either way are not judged.
        if (arma::any(arma::abs(values) > 1e-14 * scale && arma::abs(values) < 1e-10 * scale)) continue;
        arma::uword const zeros = arma::accu(arma::abs(values) < 1e-12 * scale);
        ASSERT_GE(zeros, nullSpace);
        EXPECT_EQ(e.nullSpaceSize, nullSpace);
        // The motions without stiffness are one eigenvalue many times over: the dense decomposition finds every copy,
        // single-vector Lanczos may return fewer of them (never a mode less).
        if (e.blocksJoined && dense) {
            EXPECT_EQ(e.stifflessMotions, zeros - nullSpace);
        } else if (e.blocksJoined) {
            EXPECT_LE(e.stifflessMotions, zeros - nullSpace);
        }
        size_t const modes = e.blocksJoined ? std::min<size_t>(asked, values.n_elem - zeros) : 0;
        ASSERT_EQ(e.frequencies.n_elem, modes);
        for (size_t m = 0; m < modes; ++m)
            EXPECT_NEAR(e.frequencies[m], std::sqrt(values[zeros + m]), 1e-6 * std::sqrt(values[zeros + m]));
        ++checked;
    }
    EXPECT_GT(checked, 500);
}
