// Rigid-block projection: block masses, centres and frames, orthonormal columns for ordinary blocks, zero
// columns for rotations a block cannot make, and the rigid-body null space in both forms.
#include <gtest/gtest.h>

#include <cmath>

#include "NormalModeEngine.h"
#include "cInfo.h"
#include "engineTestSupport.h"
#include "sharedData.h"

namespace {

// An engine with only the projection built (the constructors that solve need a network).
std::unique_ptr<NormalModeEngine> projected(std::vector<cPDBAtom> const& atoms, std::vector<int> const& ids,
                                            cInfo* info = nullptr) {
    // The engine is made from a mode count alone, so no solve runs. The build call then fills
    // projection, blockMasses, blockCentres and blockFrames, which the tests read directly.
    auto engine = std::make_unique<NormalModeEngine>(10u);
    engine->buildRTBProlongationMatrix(positionsOf(atoms), massesOf(atoms), ids, info);
    return engine;
}

}  // namespace

TEST(Projection, OrdinaryBlocksHaveOrthonormalColumns) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    auto const ids = residueBlocks(atoms);
    cInfo info(65);
    auto engine = projected(atoms, ids, &info);
    arma::sp_mat const& p = engine->projection;
    // Three rows per atom and six columns per block: translations in the first three, rotations in
    // the last three. With 76 residues that makes 456 columns.
    ASSERT_EQ(p.n_rows, 3 * atoms.size());
    ASSERT_EQ(p.n_cols, 6u * 76);
    // An atom stores one value in each translation column of its block and three in each rotation
    // column, 3 + 9 = 12.
    EXPECT_EQ(p.n_nonzero, 12 * atoms.size());  // twelve stored values per atom
    arma::mat const gram(p.t() * p);
    EXPECT_LT(arma::abs(gram - arma::eye<arma::mat>(gram.n_rows, gram.n_cols)).max(), 1e-12);
    // 24 bytes for each of the 12 values per atom.
    EXPECT_NE(info.logText.find("Memory required for the RTB projection matrix"), std::string::npos);
    char expected[64];
    // The atom count 602 is written out by hand, so this line is tied to the fixture; the value
    // comes to about 0.165344.
    std::snprintf(expected, sizeof expected, " : %g Mb\n", 24.0 * 12.0 * 602.0 / 1048576.0);
    EXPECT_NE(info.logText.find(expected), std::string::npos);

    // Block data by hand for the first residue.
    double mass = 0.0;
    arma::vec3 centre(arma::fill::zeros);
    // The loop stops at the first atom of another block, so it relies on the first residue's atoms
    // leading the list without a gap.
    for (size_t i = 0; i < atoms.size() && ids[i] == 0; ++i) {
        mass += atoms[i].mass;
        centre += double(atoms[i].mass) * arma::vec3{atoms[i].position.x, atoms[i].position.y, atoms[i].position.z};
    }
    centre /= mass;
    EXPECT_NEAR(engine->blockMasses[0], mass, 1e-12);
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(engine->blockCentres[0][c], centre[c], 1e-12);
}

TEST(Projection, DegenerateRotationsGiveZeroColumns) {
    // Block 0: one atom. Block 1: two atoms (a rod). Block 2: three collinear atoms. Block 3: a triangle.
    std::vector<cPDBAtom> atoms = {atomAt(0, 0, 0), atomAt(5, 0, 0),  atomAt(6.5, 0, 0),
                                   atomAt(0, 5, 0), atomAt(0, 6, 1),  atomAt(0, 7, 2, 14),
                                   atomAt(9, 9, 9), atomAt(10, 9, 9), atomAt(9, 10, 9, 16)};
    std::vector<int> ids = {0, 1, 1, 2, 2, 2, 3, 3, 3};
    auto engine = projected(atoms, ids);
    arma::mat const gram(engine->projection.t() * engine->projection);
    // Non-zero columns are orthonormal; a degenerate rotation column is exactly zero.
    arma::vec const diagonal = gram.diag();
    // Off-diagonal entries must vanish for zero columns too, so the whole matrix is compared with
    // its own diagonal instead of the identity.
    EXPECT_LT(arma::abs(gram - arma::diagmat(diagonal)).max(), 1e-12);
    std::vector<int> rotations(4, 0);
    for (arma::uword c = 0; c < diagonal.n_elem; ++c) {
        // The comparison is exact on purpose: a column holding only rounding residue would get
        // past it and fail the unit-length check below.
        if (diagonal[c] == 0.0) continue;
        EXPECT_NEAR(diagonal[c], 1.0, 1e-12) << "column " << c;
        // Column 9, for example, gives 9 % 6 = 3 and 9 / 6 = 1, the first rotation of block 1.
        if (c % 6 >= 3) ++rotations[c / 6];
    }
    // A point has no rotation, both collinear blocks lose the one about their own line, and the
    // triangle keeps all three.
    EXPECT_EQ(rotations, (std::vector<int>{0, 2, 2, 3}));
    for (size_t b = 0; b < 4; ++b)
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(diagonal[6 * b + k], 1.0, 1e-12);
    // The rod's two rotations are about axes perpendicular to it.
    arma::mat33 const& f = engine->blockFrames[1];
    // Block 1 has its rotations in columns 9 to 11. The rod lies along x, so the x component of
    // every usable axis must be zero.
    for (size_t a = 0; a < 3; ++a) {
        if (gram(9 + a, 9 + a) > 0.0) {
            EXPECT_NEAR(f(0, a), 0.0, 1e-12);
        }
    }
}

TEST(Projection, InterleavedBlocksUseTheirOwnColumns) {
    std::vector<cPDBAtom> atoms = {atomAt(0, 0, 0), atomAt(10, 0, 0), atomAt(1, 0, 0, 16), atomAt(10, 2, 0)};
    // Block 1 appears first and the two blocks alternate, so columns must follow the block id, not
    // the order of appearance or a contiguous run.
    std::vector<int> ids = {1, 0, 1, 0};
    auto engine = projected(atoms, ids);
    arma::mat const p(engine->projection);
    for (size_t i = 0; i < atoms.size(); ++i) {
        size_t const own = static_cast<size_t>(ids[i]);
        size_t const other = 1 - own;
        // The squared shares of a block sum to one, which gives its translation columns unit
        // length: for block 1, 12/28 + 16/28 = 1.
        double const share = std::sqrt(atoms[i].mass / engine->blockMasses[own]);
        for (size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p(3 * i + k, 6 * own + k), share);
        EXPECT_EQ(arma::abs(p.submat(3 * i, 6 * other, 3 * i + 2, 6 * other + 5)).max(), 0.0);
    }
    EXPECT_DOUBLE_EQ(engine->blockMasses[1], 28.0);
    // Block 1 has mass 12 at x = 0 and 16 at x = 1, so the weighted mean is 16/28.
    EXPECT_NEAR(engine->blockCentres[1][0], 16.0 / 28.0, 1e-15);
}

TEST(Projection, FramesNormaliseTheInertia) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    auto const ids = residueBlocks(atoms);
    auto engine = projected(atoms, ids);
    // Every fifteenth block is sampled: 0, 15, 30, 45, 60 and 75.
    for (size_t b = 0; b < engine->blockFrames.size(); b += 15) {
        arma::mat33 inertia(arma::fill::zeros);
        for (size_t i = 0; i < atoms.size(); ++i) {
            if (ids[i] != static_cast<int>(b)) continue;
            arma::vec3 r = {atoms[i].position.x - engine->blockCentres[b][0],
                            atoms[i].position.y - engine->blockCentres[b][1],
                            atoms[i].position.z - engine->blockCentres[b][2]};
            // Inertia tensor about the block's centre of mass, summed from m (|r|^2 I - r r^T).
            inertia += double(atoms[i].mass) * (arma::dot(r, r) * arma::eye<arma::mat>(3, 3) - r * r.t());
        }
        arma::mat33 const f = engine->blockFrames[b];
        // The frame's columns carry the inverse square root of the inertia, not unit length; this
        // scaling is what makes the rotation columns of the projection orthonormal.
        EXPECT_LT(arma::abs(f.t() * inertia * f - arma::eye<arma::mat>(3, 3)).max(), 1e-10) << "block " << b;
    }
}

TEST(RigidBodyNullSpace, BlockFormIsInTheKernelOfTheReducedHessian) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    auto net = networkOf(atoms);
    System system(*net.list, massesOf(atoms), 0.001, nullptr, nullptr);
    auto engine = projected(atoms, residueBlocks(atoms));
    arma::mat nullSpace;
    engine->computeRTBNullSpace(nullSpace, 4.0);
    ASSERT_EQ(nullSpace.n_rows, engine->projection.n_cols);
    ASSERT_EQ(nullSpace.n_cols, 6u);
    // The argument 4.0 sets the squared length, so each column has norm sqrt(4) = 2.
    for (size_t c = 0; c < 6; ++c) EXPECT_NEAR(arma::norm(nullSpace.col(c)), 2.0, 1e-12);
    for (size_t a = 0; a < 3; ++a)
        for (size_t b = a + 1; b < 3; ++b) EXPECT_NEAR(arma::dot(nullSpace.col(a), nullSpace.col(b)), 0.0, 1e-12);
    arma::mat const reduced(engine->projection.t() * system.assembleHessian() * engine->projection);
    double const scale = arma::abs(reduced).max();
    // Moving the whole structure rigidly strains no spring, so the product should vanish. The
    // bound is relative to the largest entry because rounding error grows with the size of the
    // Hessian.
    EXPECT_LT(arma::abs(reduced * nullSpace).max(), 1e-9 * scale);
}

TEST(RigidBodyNullSpace, CartesianVectorsAreOrthonormalRigidMotions) {
    auto atoms = readAtoms(fixturePath("1ubi.pdb"));
    // The cut comes before the network is built, so the network and the masses given to System
    // cover the same 40 atoms.
    atoms.resize(40);
    std::vector<double> masses(atoms.size(), 1.0);
    auto net = networkOf(atoms);
    System system(*net.list, massesOf(atoms), 0.001, nullptr, nullptr);
    std::set<int> const excluded = {3, 17};
    system.buildNullSpace(atoms, excluded);
    ASSERT_EQ(system.nullSpace.size(), 6u);
    // Excluded atoms get no rows: 40 - 2 = 38 atoms, 114 rows.
    arma::mat v(3 * 38, 6);
    for (size_t c = 0; c < 6; ++c) v.col(c) = system.nullSpace[c];
    EXPECT_LT(arma::abs(v.t() * v - arma::eye<arma::mat>(6, 6)).max(), 1e-12);
    // Each vector is a rigid motion of the kept atoms: distances between kept atoms do not change to first order.
    std::vector<cPDBAtom> kept;
    // Keeping the order makes kept[i] match rows 3i to 3i + 2; atom 4 becomes kept[3] because atom
    // 3 is dropped.
    for (size_t i = 0; i < atoms.size(); ++i)
        if (!excluded.count(static_cast<int>(i))) kept.push_back(atoms[i]);
    for (size_t c = 0; c < 6; ++c)
        for (size_t i = 0; i < kept.size(); i += 5)
            for (size_t j = i + 1; j < kept.size(); j += 7) {
                arma::vec3 d = {kept[i].position.x - kept[j].position.x, kept[i].position.y - kept[j].position.y,
                                kept[i].position.z - kept[j].position.z};
                arma::vec3 u = v.col(c).subvec(3 * i, 3 * i + 2) - v.col(c).subvec(3 * j, 3 * j + 2);
                // The squared distance changes at the rate 2 d.u, so a zero dot product means the
                // pair keeps its length to first order.
                EXPECT_NEAR(arma::dot(d, u), 0.0, 1e-10);
            }

    std::vector<cPDBAtom> single = {atomAt(1, 2, 3)};
    system.buildNullSpace(single, {});
    // With one atom each translation has a single entry of 1, while a rotation about the atom's
    // own position moves nothing and must stay exactly zero instead of being normalised.
    for (size_t c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(arma::norm(system.nullSpace[c]), 1.0);
    for (size_t c = 3; c < 6; ++c) EXPECT_EQ(arma::norm(system.nullSpace[c]), 0.0);
}
