// Properties of guide trees built from many random distance tables: every builder and walk keeps the tree whole,
// ClustalW weights match a recursive second route, and re-rooting keeps leaves and lengths. Also tables whose
// distances are not usable numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Clust.h"
#include "ClustSet.h"
#include "DistCalc.h"
#include "DistFunc.h"
#include "Tree.h"
#include "UPGMA2.h"
#include "alignerTestSupport.h"
#include "guideTree.h"
#include "seqWeights.h"
#include "treeWalks.h"
#include "runErrorTest.h"

namespace {

// A random symmetric table with some repeated values (ties) over the objects.
void RandomTable(std::mt19937& rng, unsigned n, DistFunc& DF) {
    std::uniform_int_distribution<int> pick(1, 12);
    DF.SetCount(n);
    for (unsigned i = 0; i < n; ++i) {
        DF.SetDist(i, i, 0);
        DF.SetName(i, ("n" + std::to_string(i)).c_str());
        DF.SetId(i, n - 1 - i);
        for (unsigned j = 0; j < i; ++j) DF.SetDist(i, j, static_cast<float>(pick(rng)) / 4);
    }
}

// Leaves below a node by a recursive reading of the child slots.
void LeavesBelow(const Tree& tree, unsigned node, std::vector<unsigned>& leaves) {
    if (tree.IsLeaf(node)) {
        leaves.push_back(node);
        return;
    }
    LeavesBelow(tree, tree.GetLeft(node), leaves);
    LeavesBelow(tree, tree.GetRight(node), leaves);
}

void CheckTree(const Tree& tree, unsigned n) {
    tree.Validate();
    ASSERT_EQ(tree.GetNodeCount(), 2 * n - 1);
    ASSERT_EQ(tree.GetLeafCount(), n);
    // The post-order visits every node once, children before parents, the root last.
    std::vector<bool> seen(tree.GetNodeCount(), false);
    unsigned count = 0;
    for (unsigned node = tree.FirstDepthFirstNode(); node != NULL_NEIGHBOR; node = tree.NextDepthFirstNode(node)) {
        ASSERT_FALSE(seen[node]);
        if (!tree.IsLeaf(node)) {
            EXPECT_TRUE(seen[tree.GetLeft(node)] && seen[tree.GetRight(node)]);
        }
        seen[node] = true;
        ++count;
        if (node == tree.GetRootNodeIndex()) {
            EXPECT_EQ(count, tree.GetNodeCount());
        }
    }
    EXPECT_EQ(count, tree.GetNodeCount());

    std::vector<unsigned> walked, recursive;
    GetLeaves(tree, tree.GetRootNodeIndex(), walked);
    LeavesBelow(tree, tree.GetRootNodeIndex(), recursive);
    EXPECT_EQ(walked, recursive);
    EXPECT_EQ(std::set<unsigned>(walked.begin(), walked.end()).size(), n);

    // ClustalW weights: each edge shared among the leaves below it, summed on the way to the root.
    if (n >= 3) {
        std::vector<double> sums(tree.GetNodeCount(), 0);
        for (unsigned node = 0; node < tree.GetNodeCount(); ++node) {
            if (node == tree.GetRootNodeIndex()) continue;
            std::vector<unsigned> below;
            LeavesBelow(tree, node, below);
            const double share = tree.GetEdgeLength(node, tree.GetParent(node)) / below.size();
            for (unsigned leaf : below) sums[leaf] += share;
        }
        double total = 0;
        for (unsigned leaf = 0; leaf < n; ++leaf) {
            if (sums[leaf] < 0.0001) sums[leaf] = 1;
            total += static_cast<float>(sums[leaf]);
        }
        std::vector<WEIGHT> weights;
        CalcClustalWWeights(tree, weights);
        for (unsigned leaf = 0; leaf < n; ++leaf) EXPECT_NEAR(weights[leaf], sums[leaf] / total, 1e-5) << leaf;
    }

    if (n >= 3) {
        std::vector<unsigned> internal;
        GetInternalNodesInHeightOrder(tree, internal);
        for (size_t i = 1; i < internal.size(); ++i)
            EXPECT_LE(tree.GetNodeHeight(internal[i - 1]), tree.GetNodeHeight(internal[i]));
    }
    PhyEnumEdgeState state;
    std::vector<unsigned> side1, side2;
    unsigned splits = 0;
    while (PhyEnumBiParts(tree, state, side1, side2)) ++splits;
    EXPECT_EQ(splits, n >= 2 ? 2 * n - 3 : 0);
}

TEST(TreeProperties, RandomTablesGiveWholeTreesWithEveryBuilderAndRooting) {
    std::mt19937 rng(20240611);
    for (unsigned trial = 0; trial < 60; ++trial) {
        const unsigned n = 1 + trial % 12;
        DistFunc DF;
        RandomTable(rng, n, DF);
        DistCalcDF DC;
        DC.Init(DF);
        for (LINKAGE linkage : {LINKAGE_Min, LINKAGE_Avg, LINKAGE_Max, LINKAGE_Biased}) {
            Tree tree;
            UPGMA2(DC, tree, linkage);
            CheckTree(tree, n);
            EXPECT_EQ(tree.GetRootNodeIndex(), 2 * n - 2);
            for (unsigned leaf = 0; leaf < n; ++leaf) EXPECT_EQ(tree.GetLeafId(leaf), n - 1 - leaf);
            if (n < 3) continue;
            for (ROOT root : {ROOT_MidLongestSpan, ROOT_MinAvgLeafDist}) {
                Tree rerooted;
                rerooted.Copy(tree);
                FixRoot(rerooted, root);
                CheckTree(rerooted, n);
                for (unsigned leaf = 0; leaf < n; ++leaf) {
                    EXPECT_EQ(rerooted.GetLeafId(leaf), n - 1 - leaf);
                    EXPECT_STREQ(rerooted.GetLeafName(leaf), tree.GetLeafName(leaf));
                }
            }
        }
        if (n >= 2) {
            ClustSetDF set(DF);
            Clust C;
            C.Create(set, CLUSTER_NeighborJoining);
            Tree nj;
            nj.FromClust(C);
            CheckTree(nj, n);
        }
    }
}

void FillTable(DistFunc& DF, float value) {
    DF.SetCount(4);
    for (unsigned i = 0; i < 4; ++i) {
        DF.SetId(i, i);
        for (unsigned j = 0; j < i; ++j) DF.SetDist(i, j, value);
    }
}

TEST(TreeProperties, DistancesThatAreNotUsableStillGiveATreeOfAllLeaves) {
    // Without any distance below the "none yet" value no slot records a nearest neighbour: the joins take the
    // lowest live slots in turn instead of an index outside the table.
    DistFunc DF;
    FillTable(DF, 1e30f);
    DistCalcDF DC;
    DC.Init(DF);
    Tree tree;
    UPGMA2(DC, tree, LINKAGE_Avg);
    tree.Validate();
    EXPECT_EQ(tree.GetNodeCount(), 7u);
    EXPECT_EQ(tree.GetLeft(4), 0u);
    EXPECT_EQ(tree.GetRight(4), 1u);
    EXPECT_EQ(tree.GetLeft(5), 4u);
    EXPECT_EQ(tree.GetRight(5), 2u);
    EXPECT_EQ(tree.GetRight(6), 3u);
    EXPECT_EQ(tree.GetNodeHeight(6), static_cast<double>(1e30f / 2));

    ClustSetDF set(DF);
    Clust C;
    C.Create(set, CLUSTER_UPGMA);
    Tree fromClust;
    fromClust.FromClust(C);
    EXPECT_EQ(fromClust.GetLeafCount(), 4u);

    // Distances that are not numbers, or infinite, give lengths that are not numbers: the tree check stops the
    // run with its message rather than reading outside the tables.
    for (float value : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        FillTable(DF, value);
        EXPECT_RUN_ERROR(UPGMA2(DC, tree, LINKAGE_Biased), 2,
                         containing("Tree::AssertAreNeighbors, Edge length disagrees"));
    }
}

class TreePropertiesFresh : public FreshProcessTest {};

TEST_F(TreePropertiesFresh, FixedTableCheckRuns) {
    IN_FRESH_PROCESS({ ::Test(); });
}

}  // namespace
