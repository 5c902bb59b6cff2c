// The rigid-body motion tree: leaf energies and merge costs against an independent computation on point
// masses, the screw motion of a body, and the greedy join order on small hand-made sets of blocks.
#include <gtest/gtest.h>

#include <armadillo>
#include <cmath>
#include <random>

#include "cRBTree.h"

namespace {

// A rigid body made of point masses moving rigidly: v + w x (x - c) at every point.
struct PointBody {
    std::vector<double> masses;
    std::vector<arma::vec3> points;
    arma::vec3 centre;
    arma::mat33 inertia;
    arma::mat33 frame;                        // columns: principal axes divided by the root of their moments
    std::vector<arma::vec3> linear, angular;  // one per mode

    double mass() const { return arma::accu(arma::vec(masses)); }
    arma::vec3 velocity(size_t i, size_t mode) const {
        return linear[mode] + arma::cross(angular[mode], points[i] - centre);
    }
};

arma::vec3 toArma(cVector3 const& v) {
    return {v.x, v.y, v.z};
}
cVector3 toVector(arma::vec3 const& v) {
    return cVector3(v[0], v[1], v[2]);
}

PointBody randomBody(std::mt19937& random, arma::vec3 const& around, size_t modes) {
    std::uniform_real_distribution<double> coordinate(-2.5, 2.5), mass(1.0, 16.0), speed(-1.0, 1.0);
    PointBody b;
    for (int i = 0; i < 6; ++i) {
        b.masses.push_back(mass(random));
        b.points.push_back(around + arma::vec3{coordinate(random), coordinate(random), coordinate(random)});
    }
    b.centre.zeros();
    for (size_t i = 0; i < b.points.size(); ++i) b.centre += b.masses[i] * b.points[i];
    b.centre /= b.mass();
    b.inertia.zeros();
    for (size_t i = 0; i < b.points.size(); ++i) {
        arma::vec3 const r = b.points[i] - b.centre;
        b.inertia += b.masses[i] * (arma::dot(r, r) * arma::eye(3, 3) - r * r.t());
    }
    arma::vec moments;
    arma::mat axes;
    arma::eig_sym(moments, axes, arma::mat(b.inertia));
    for (arma::uword a = 0; a < 3; ++a) b.frame.col(a) = axes.col(a) / std::sqrt(moments[a]);
    for (size_t k = 0; k < modes; ++k) {
        b.linear.push_back({speed(random), speed(random), speed(random)});
        b.angular.push_back({speed(random), speed(random), speed(random)});
    }
    return b;
}

std::array<double, 3> centreOf(PointBody const& b) {
    return {b.centre[0], b.centre[1], b.centre[2]};
}

cRB singleModeLeaf(PointBody const& b, int id) {
    return cRB(toVector(b.angular[0]), toVector(b.linear[0]), b.mass(), centreOf(b), b.frame.memptr(), id);
}

cRB allModesLeaf(PointBody const& b, std::vector<double> const& weights, int id) {
    std::vector<cVector3> w, v;
    for (size_t k = 0; k < b.linear.size(); ++k) {
        w.push_back(toVector(b.angular[k]));
        v.push_back(toVector(b.linear[k]));
    }
    return cRB(w, v, weights, b.mass(), centreOf(b), b.frame.memptr(), id);
}

double pointEnergy(PointBody const& b, size_t mode) {
    double e = 0.0;
    for (size_t i = 0; i < b.points.size(); ++i)
        e += 0.5 * b.masses[i] * arma::dot(b.velocity(i, mode), b.velocity(i, mode));
    return e;
}

// Energy lost when the point masses of a and b are forced onto the one rigid motion V + W x x that fits
// their velocities best (mass-weighted least squares over every point).
double lostEnergy(PointBody const& a, PointBody const& b, size_t mode) {
    std::vector<std::pair<PointBody const*, size_t>> all;
    for (PointBody const* body : {&a, &b})
        for (size_t i = 0; i < body->points.size(); ++i) all.push_back({body, i});
    arma::mat A(3 * all.size(), 6, arma::fill::zeros);
    arma::vec y(3 * all.size());
    for (size_t p = 0; p < all.size(); ++p) {
        PointBody const& body = *all[p].first;
        size_t const i = all[p].second;
        double const root = std::sqrt(body.masses[i]);
        arma::vec3 const x = body.points[i];
        arma::mat33 skew = {{0, x[2], -x[1]}, {-x[2], 0, x[0]}, {x[1], -x[0], 0}};  // W x x = skew * W
        A.submat(3 * p, 0, 3 * p + 2, 2) = root * arma::eye(3, 3);
        A.submat(3 * p, 3, 3 * p + 2, 5) = root * skew;
        y.subvec(3 * p, 3 * p + 2) = root * body.velocity(i, mode);
    }
    arma::vec const fit = arma::solve(A, y);
    return 0.5 * arma::accu(arma::square(y - A * fit));
}

}  // namespace

TEST(MotionTreeBody, LeafEnergiesAndMergeCostsMatchPointMasses) {
    std::mt19937 random(7);
    std::vector<double> const weights = {1.5, 3.0, 6.0};  // modes count 1, 1/4, 1/16
    for (int trial = 0; trial < 20; ++trial) {
        // Bodies apart, touching and overlapping.
        double const gap = 1.0 + 3.0 * (trial % 4);
        PointBody const a = randomBody(random, {0, 0, 0}, 3);
        PointBody const b = randomBody(random, {gap, 0.5, -1.0}, 3);

        cRB const la = singleModeLeaf(a, 0), lb = singleModeLeaf(b, 1);
        EXPECT_NEAR(la.kineticEnergy, pointEnergy(a, 0), 1e-9 * (1.0 + pointEnergy(a, 0))) << trial;
        EXPECT_EQ(la.mergeCost, 0.0);
        cRB const joint(&la, &lb);
        double const lost = lostEnergy(a, b, 0);
        EXPECT_NEAR(joint.mergeCost, lost, 1e-8 * (1.0 + lost)) << trial;
        EXPECT_GE(joint.mergeCost, 0.0);
        // Energy is conserved: what the joint body keeps plus what the join lost.
        EXPECT_NEAR(joint.kineticEnergy + joint.mergeCost, la.kineticEnergy + lb.kineticEnergy, 1e-8);
        EXPECT_EQ(joint.totalCost, joint.mergeCost);
        EXPECT_NEAR(joint.mass, a.mass() + b.mass(), 1e-12);

        cRB const ma = allModesLeaf(a, weights, 0), mb = allModesLeaf(b, weights, 1);
        double expectedEnergy = 0.0, expectedLost = 0.0;
        for (size_t k = 0; k < 3; ++k) {
            double const factor = std::pow(weights[0] / weights[k], 2);
            expectedEnergy += factor * pointEnergy(a, k);
            expectedLost += factor * lostEnergy(a, b, k);
        }
        EXPECT_NEAR(ma.kineticEnergy, expectedEnergy, 1e-9 * (1.0 + expectedEnergy)) << trial;
        cRB const mjoint(&ma, &mb, 3);
        EXPECT_NEAR(mjoint.mergeCost, expectedLost, 1e-8 * (1.0 + expectedLost)) << trial;
        // Over fewer modes only those count; below one mode nothing moves.
        EXPECT_NEAR(cRB(&ma, &mb, 1).mergeCost, lostEnergy(a, b, 0), 1e-8);
        cRB const none(&ma, &mb, 0);
        EXPECT_EQ(none.kineticEnergy, 0.0);
        EXPECT_EQ(none.mergeCost, 0.0);
    }
}

TEST(MotionTreeBody, BodiesMovingAsOneLoseNothingAndCostsAreNeverNegative) {
    std::mt19937 random(11);
    PointBody a = randomBody(random, {0, 0, 0}, 1);
    PointBody b = randomBody(random, {3, 0, 0}, 1);
    // b carries on a's rigid motion: the same angular velocity, its centre moving with a's field.
    b.angular[0] = a.angular[0];
    b.linear[0] = a.linear[0] + arma::cross(a.angular[0], b.centre - a.centre);
    cRB const la = singleModeLeaf(a, 0), lb = singleModeLeaf(b, 1);
    cRB const joint(&la, &lb);
    EXPECT_GE(joint.mergeCost, 0.0);
    EXPECT_LT(joint.mergeCost, 1e-12 * la.kineticEnergy + 1e-15);
    // Joins of joins, of every combination, stay non-negative.
    cRB const second(&joint, &la);
    cRB const third(&second, &joint);
    EXPECT_GE(second.mergeCost, 0.0);
    EXPECT_GE(third.mergeCost, 0.0);
    EXPECT_NEAR(third.totalCost, third.mergeCost + second.totalCost + joint.totalCost, 1e-15);
}

TEST(MotionTreeBody, MoveIsARigidScrew) {
    std::mt19937 random(3);
    PointBody const b = randomBody(random, {1, 2, 3}, 2);
    std::vector<cPDBAtom> in(b.points.size());
    for (size_t i = 0; i < in.size(); ++i) in[i].position = toVector(b.points[i]);
    std::vector<double> const weights = {1.0, 2.0};
    cRB const single = singleModeLeaf(b, 0);
    cRB const both = allModesLeaf(b, weights, 0);
    std::vector<cPDBAtom> out;

    // Tiny amplitude: every atom moves with its rigid-motion velocity (the linear limit).
    double const t = 1e-6;
    for (int mode : {0, 1}) {
        if (mode == 0)
            single.move(t, out, in);
        else
            both.move(t, out, in, 1);
        for (size_t i = 0; i < in.size(); ++i) {
            arma::vec3 const moved = (toArma(out[i].position) - toArma(in[i].position)) / t;
            EXPECT_LT(arma::norm(moved - b.velocity(i, static_cast<size_t>(mode))), 1e-5) << mode << " " << i;
        }
    }
    // Large amplitude: distances kept; an amplitude below 1e-11 leaves the atoms exactly in place.
    single.move(7.0, out, in);
    for (size_t i = 0; i < in.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_NEAR((out[i].position - out[j].position).norm(), (in[i].position - in[j].position).norm(), 1e-9);
    single.move(5e-12, out, in);
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i].position, in[i].position);

    // No linear velocity: a rotation about the axis through the centre by |w| t, written with Rodrigues' formula.
    cVector3 const w(0.3, -0.2, 0.4);
    double const frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 3> const centre = {1, 2, 3};
    cRB const spin(w, cVector3(0.0), 1.0, centre, frame, 0);
    double const amplitude = 25.0;  // more than a full turn
    spin.move(amplitude, out, in);
    double const angle = w.norm() * amplitude;
    cVector3 const n = w / w.norm();
    for (size_t i = 0; i < in.size(); ++i) {
        cVector3 const r = in[i].position - cVector3(1, 2, 3);
        cVector3 const turned = r * std::cos(angle) + (n ^ r) * std::sin(angle) + n * ((n | r) * (1 - std::cos(angle)));
        EXPECT_LT((out[i].position - (turned + cVector3(1, 2, 3))).norm(), 1e-9);
    }
    // No angular velocity: a translation by t v.
    cRB const slide(cVector3(0.0), cVector3(1, -2, 0.5), 1.0, centre, frame, 0);
    slide.move(2.0, out, in);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_LT((out[i].position - (in[i].position + cVector3(2, -4, 1))).norm(), 1e-12);
}

namespace {

// A block on the x axis translating along x, with unit inertia: joins of such blocks never turn, and joining
// groups of masses M1, M2 with velocities V1, V2 loses M1 M2 / (M1 + M2) (V1 - V2)^2 / 2.
cRB slidingBlock(double x, double velocity, double mass, int id) {
    double const frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return cRB(cVector3(0.0), cVector3(velocity, 0, 0), mass, {x, 0, 0}, frame, id);
}

double groupLoss(double m1, double v1, double m2, double v2) {
    return 0.5 * m1 * m2 / (m1 + m2) * (v1 - v2) * (v1 - v2);
}

// Leaves of the given velocities and masses; neighbours as listed pairs of leaf numbers.
std::vector<cRBNode*> chain(cRBTree& tree, std::vector<double> const& velocities, std::vector<double> const& masses,
                            std::vector<std::pair<int, int>> const& pairs) {
    std::vector<cRBNode*> leaves;
    for (size_t i = 0; i < velocities.size(); ++i)
        leaves.push_back(tree.addLeaf(slidingBlock(4.0 * i, velocities[i], masses[i], static_cast<int>(i))));
    for (auto const& p : pairs) {
        leaves[p.first]->neighbours.insert(leaves[p.second]);
        leaves[p.second]->neighbours.insert(leaves[p.first]);
    }
    return leaves;
}

// Block numbers under a node, in walk order.
std::vector<int> blocksUnder(cRBNode const* node) {
    if (node->isLeaf()) return {node->body.id};
    std::vector<int> ids = blocksUnder(node->first);
    for (int id : blocksUnder(node->second)) ids.push_back(id);
    return ids;
}

struct RuleGuard {
    explicit RuleGuard(int rule) { cRBNode::treeConstructionRule = rule; }
    ~RuleGuard() { cRBNode::treeConstructionRule = 0; }
};

}  // namespace

TEST(MotionTree, GreedyJoinsOfAChainOfFiveBlocks) {
    RuleGuard rule(0);
    cRBTree tree(5);
    // Pair costs 0.0025 (0,1), 0.2025 (1,2), 0.01 (2,3), 0.81 (3,4).
    auto const leaves = chain(tree, {0.0, 0.1, 1.0, 1.2, 3.0}, {1, 1, 1, 1, 1}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    tree.construct();

    // Accepted: (0,1); then (2,3), which ends the candidate (2, {0,1}); then {0,1} with {2,3}, which beats
    // (4, {2,3}); the last candidate, 4 with the rest, is the root and is not among the nodes.
    ASSERT_EQ(tree.nodes.size(), 8u);
    EXPECT_EQ(tree.leafCount, 5u);
    EXPECT_EQ(blocksUnder(tree.nodes[5].get()), (std::vector<int>{0, 1}));
    EXPECT_EQ(blocksUnder(tree.nodes[6].get()), (std::vector<int>{2, 3}));
    EXPECT_EQ(blocksUnder(tree.nodes[7].get()), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(blocksUnder(tree.root), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_NEAR(tree.nodes[5]->body.mergeCost, groupLoss(1, 0.0, 1, 0.1), 1e-14);
    EXPECT_NEAR(tree.nodes[6]->body.mergeCost, groupLoss(1, 1.0, 1, 1.2), 1e-14);
    EXPECT_NEAR(tree.nodes[7]->body.mergeCost, groupLoss(2, 0.05, 2, 1.1), 1e-14);
    EXPECT_NEAR(tree.root->body.mergeCost, groupLoss(1, 3.0, 4, 0.575), 1e-14);
    EXPECT_NEAR(tree.root->body.totalCost, 0.0025 + 0.01 + 0.55125 + 2.35225, 1e-12);
    EXPECT_EQ(tree.root->depth, 3);
    EXPECT_EQ(tree.root->leafCount, 5);
    EXPECT_EQ(tree.nodes[7]->parent, nullptr);  // its join with 4 is the root, never accepted
    EXPECT_EQ(leaves[0]->parent, tree.nodes[5].get());
    EXPECT_EQ(tree.nodes[5]->parent, tree.nodes[7].get());
    int count = 0, other = 42;
    cRBTree::analyzeTree(tree.root, count, other);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(other, 42);
}

TEST(MotionTree, RuleOneWeighsCostsByMass) {
    // (0,1) is light and costs 0.25; (1,2) is heavy and costs more, but less per unit of mass.
    for (int rule : {0, 1}) {
        RuleGuard guard(rule);
        cRBTree tree(3);
        chain(tree, {0.0, 1.0, 1.8}, {1, 1, 100}, {{0, 1}, {1, 2}});
        tree.construct();
        ASSERT_EQ(tree.nodes.size(), 4u) << rule;
        EXPECT_EQ(blocksUnder(tree.nodes[3].get()), rule == 0 ? (std::vector<int>{0, 1}) : (std::vector<int>{1, 2}));
        EXPECT_GT(groupLoss(1, 1.0, 100, 1.8), groupLoss(1, 0.0, 1, 1.0));
    }
}

TEST(MotionTree, EqualCostsJoinInCreationOrder) {
    RuleGuard rule(0);
    // Blocks 1 and 2 move alike and join first; 0 and 3 then cost exactly the same to join with them, and the
    // candidate of the block created first is accepted first.
    cRBTree tree(4);
    chain(tree, {-1.0, 0.0, 0.0, 1.0}, {1, 1, 1, 1}, {{0, 1}, {1, 2}, {2, 3}});
    tree.construct();
    ASSERT_EQ(tree.nodes.size(), 6u);
    EXPECT_EQ(blocksUnder(tree.nodes[4].get()), (std::vector<int>{1, 2}));
    EXPECT_EQ(blocksUnder(tree.nodes[5].get()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(blocksUnder(tree.root), (std::vector<int>{3, 0, 1, 2}));

    // Two separate pairs of equal cost: the pair proposed first is accepted, the other one is the root, and
    // the accepted pair stays outside the root's subtree.
    cRBTree split(4);
    chain(split, {0.0, 1.0, 5.0, 6.0}, {1, 1, 1, 1}, {{0, 1}, {2, 3}});
    split.construct();
    ASSERT_EQ(split.nodes.size(), 5u);
    EXPECT_EQ(blocksUnder(split.nodes[4].get()), (std::vector<int>{0, 1}));
    EXPECT_EQ(blocksUnder(split.root), (std::vector<int>{2, 3}));
}

TEST(MotionTree, TreesWithoutARoot) {
    struct Case {
        char const* what;
        std::vector<double> velocities;
        std::vector<std::pair<int, int>> pairs;
        size_t nodes;
        bool root;
    };
    std::vector<Case> const cases = {
        {"no leaf", {}, {}, 0, false},
        {"one leaf", {1.0}, {}, 1, false},
        {"leaves without neighbours", {1.0, 2.0, 3.0}, {}, 3, false},
        {"two neighbours: the root is their join, not accepted", {1.0, 2.0}, {{0, 1}}, 2, true},
    };
    for (Case const& c : cases) {
        cRBTree tree(static_cast<int>(c.velocities.size()));
        chain(tree, c.velocities, std::vector<double>(c.velocities.size(), 1.0), c.pairs);
        tree.construct(1);
        EXPECT_EQ(tree.nodes.size(), c.nodes) << c.what;
        EXPECT_EQ(tree.root != nullptr, c.root) << c.what;
        EXPECT_EQ(tree.leafCount, c.velocities.size()) << c.what;
    }
}
