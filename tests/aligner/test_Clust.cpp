// Tests of the clustering engine: joins, lengths and centroid distances worked by hand, and its checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clust.h"
#include "ClustSet.h"
#include "DistFunc.h"
#include "Tree.h"
#include "alignerTestSupport.h"
#include "runErrorTest.h"

namespace {

// A named, numbered distance matrix from its upper triangle, row by row.
void FillMatrix(DistFunc& DF, unsigned n, const std::vector<float>& upper) {
    DF.SetCount(n);
    // Position in the upper triangle, which is read in the order (0,1), (0,2), ..., (1,2), ...;
    // upper must hold n(n-1)/2 values, since nothing checks its length.
    unsigned k = 0;
    for (unsigned i = 0; i < n; ++i) {
        DF.SetDist(i, i, 0);
        DF.SetName(i, std::string(1, static_cast<char>('A' + i)).c_str());
        // Ids start at 100 so that a mix-up of leaf index and id shows in the tests.
        DF.SetId(i, 100 + i);
        for (unsigned j = i + 1; j < n; ++j) DF.SetDist(i, j, upper[k++]);
    }
}

// With two leaves no centroid distance is needed, so the five methods must agree: the distance 3
// is split into 1.5 on both sides, which binary floating point holds exactly.
TEST(Clust, TwoLeavesJoinAtHalfTheirDistanceInEveryStyle) {
    DistFunc DF;
    FillMatrix(DF, 2, {3.0f});
    for (CLUSTER method : {CLUSTER_UPGMA, CLUSTER_UPGMAMax, CLUSTER_UPGMAMin, CLUSTER_UPGMB, CLUSTER_NeighborJoining}) {
        ClustSetDF set(DF);
        Clust C;
        C.Create(set, method);
        EXPECT_EQ(C.GetNodeCount(), 3u) << method;
        // The newest leaf heads the cluster list, so it becomes the left child.
        EXPECT_EQ(C.GetLeftIndex(2), 1u) << method;
        EXPECT_EQ(C.GetRightIndex(2), 0u) << method;
        EXPECT_EQ(C.GetLength(0), 1.5) << method;
        EXPECT_EQ(C.GetLength(1), 1.5) << method;
        // After the last join only the root, node 2, is left in the cluster list, and uInsane
        // marks the end of that list.
        EXPECT_EQ(C.GetClusterCount(), 1u);
        EXPECT_EQ(C.GetFirstCluster(), 2u);
        EXPECT_EQ(C.GetNextCluster(2), uInsane);
    }
}

TEST(Clust, NeighbourJoiningRecoversAnAdditiveTree) {
    // ((A:1,B:2):3,(C:4,D:5)): d(A,B) 3, d(A,C) 8, d(A,D) 9, d(B,C) 9, d(B,D) 10, d(C,D) 9.
    DistFunc DF;
    FillMatrix(DF, 4, {3, 8, 9, 9, 10, 9});
    ClustSetDF set(DF);
    Clust C;
    C.Create(set, CLUSTER_NeighborJoining);
    // r = 10, 11, 13, 14: A-B and D-C tie at -18; D-C comes first in the list (newest first).
    EXPECT_EQ(C.GetLeftIndex(4), 3u);
    EXPECT_EQ(C.GetRightIndex(4), 2u);
    // D's edge is (9 + 14 - 13)/2 = 5, and C gets the remaining 4 of their distance 9.
    EXPECT_EQ(C.GetLength(3), 5.0);
    EXPECT_EQ(C.GetLength(2), 4.0);
    EXPECT_EQ(C.GetDist(4, 1), 5.0f);  // (10 + 9 - 9)/2
    EXPECT_EQ(C.GetDist(4, 0), 4.0f);  // (9 + 8 - 9)/2
    // Three clusters remain with distances 5 (4-B), 4 (4-A) and 3 (B-A), so r = 9, 8, 7 for node
    // 4, B and A. The three pairs tie at -12 and the first in the list, 4-B, wins. Node 4's edge
    // is (5 + 9 - 8)/2 = 3, which leaves 2 for B.
    EXPECT_EQ(C.GetLeftIndex(5), 4u);
    EXPECT_EQ(C.GetRightIndex(5), 1u);
    EXPECT_EQ(C.GetLength(4), 3.0);
    EXPECT_EQ(C.GetLength(1), 2.0);
    // The last edge, A's, is split into halves at the root.
    EXPECT_EQ(C.GetLeftIndex(6), 5u);
    EXPECT_EQ(C.GetRightIndex(6), 0u);
    // The distance left between node 5 and A is (4 + 3 - 5)/2 = 1, A's edge in the additive tree.
    EXPECT_EQ(C.GetLength(5), 0.5);
    EXPECT_EQ(C.GetLength(0), 0.5);
    EXPECT_EQ(C.GetClusterSize(6), 4u);
    // Leaves are counted from left to right, so under node 5 they run D, C, B.
    EXPECT_EQ(C.GetLeaf(5, 0), 3u);
    EXPECT_EQ(C.GetLeaf(5, 2), 1u);

    // The tree keeps the node numbers of the clustering, so the same indexes can be checked in
    // both.
    Tree tree;
    tree.FromClust(C);
    EXPECT_EQ(tree.GetNodeCount(), 7u);
    EXPECT_EQ(tree.GetRootNodeIndex(), 6u);
    EXPECT_STREQ(tree.GetLeafName(2), "C");
    EXPECT_EQ(tree.GetLeafId(3), 103u);
    EXPECT_EQ(tree.GetLeft(4), 3u);
    EXPECT_EQ(tree.GetEdgeLength(4, 3), 5.0);
    EXPECT_EQ(tree.GetEdgeLength(6, 0), 0.5);
}

TEST(Clust, NearestNeighbourLengthsAndCentroidRules) {
    // d(0,1) 1, d(0,2) 4, d(1,2) 6: leaves 1 and 0 join first at height 0.5.
    const struct {
        CLUSTER method;
        // Distance from the joined pair to leaf 2, made from 4 and 6: average 5, maximum 6,
        // minimum 4, and for UPGMB a tenth of the average plus nine tenths of the minimum, 4.1.
        float toLeaf2;
    } cases[] = {{CLUSTER_UPGMA, 5.0f},
                 {CLUSTER_UPGMAMax, 6.0f},
                 {CLUSTER_UPGMAMin, 4.0f},
                 {CLUSTER_UPGMB, 0.1f * 5.0f + 0.9f * 4.0f}};
    DistFunc DF;
    FillMatrix(DF, 3, {1, 4, 6});
    for (const auto& c : cases) {
        ClustSetDF set(DF);
        Clust C;
        C.Create(set, c.method);
        EXPECT_EQ(C.GetLeftIndex(3), 1u);
        EXPECT_EQ(C.GetRightIndex(3), 0u);
        EXPECT_EQ(C.GetLength(1), 0.5);
        // A tolerance is needed here because 4.1 has no exact binary form.
        EXPECT_NEAR(C.GetDist(3, 2), c.toLeaf2, 1e-6) << c.method;
        EXPECT_EQ(C.GetLeftIndex(4), 3u);
        EXPECT_EQ(C.GetRightIndex(4), 2u);
        // Half the joining distance, less the child's height.
        EXPECT_NEAR(C.GetLength(3), c.toLeaf2 / 2 - 0.5, 1e-6) << c.method;
        EXPECT_NEAR(C.GetLength(2), c.toLeaf2 / 2, 1e-6) << c.method;
        EXPECT_NEAR(C.GetHeight(4), c.toLeaf2 / 2, 1e-6) << c.method;
        // A joined node has no id of its own and reports 0, while a leaf keeps its id from the
        // matrix.
        EXPECT_EQ(C.GetNodeId(3), 0u);
        EXPECT_EQ(C.GetNodeId(2), 102u);
    }
}

TEST(Clust, ChecksEndTheProcessWithTheirMessages) {
    const struct {
        // A plain function pointer, so the lambdas can capture nothing and must build their own
        // matrix.
        void (*body)();
        const char* message;
    } cases[] = {
        {[] {
             DistFunc DF;
             // One leaf has no pairs, so the empty list is never read.
             FillMatrix(DF, 1, {});
             ClustSetDF set(DF);
             Clust().Create(set, CLUSTER_UPGMA);
         },
         "Clust::SetLeafCount(1)"},
        {[] {
             DistFunc DF;
             FillMatrix(DF, 2, {1});
             ClustSetDF set(DF);
             Clust().Create(set, CLUSTER_Undefined);
         },
         "Clust::Create, invalid method 0"},
        {[] {
             DistFunc DF;
             FillMatrix(DF, 2, {1});
             ClustSetDF set(DF);
             Clust C;
             set.JoinNodes(C, 0, 1, 2, nullptr, nullptr);
         },
         "ClustSetDF::JoinNodes, should never be called"},
    };
    for (const auto& c : cases) EXPECT_RUN_ERROR(c.body(), 2, quits(c.message)) << c.message;

    // Three leaves give five nodes: leaves 0 to 2, node 3 joining leaves 1 and 0, and root 4. Node
    // 5 and leaf position 2 under node 3 are therefore the first values out of range.
    DistFunc DF;
    FillMatrix(DF, 3, {1, 4, 6});
    ClustSetDF set(DF);
    Clust C;
    C.Create(set, CLUSTER_UPGMA);
    EXPECT_RUN_ERROR(C.GetNodeName(3), 2, quits("Clust::GetNodeName, is not leaf"));
    EXPECT_RUN_ERROR(C.GetLeftIndex(1), 2, quits("Clust::GetLeftIndex: leaf"));
    EXPECT_RUN_ERROR(C.GetRightIndex(0), 2, quits("Clust::GetRightIndex: leaf"));
    EXPECT_RUN_ERROR(C.GetNode(5), 2, quits("ClustNode::GetNode(5) 5"));
    EXPECT_RUN_ERROR(C.GetLeaf(3, 2), 2, quits("Clust::GetLeaf, invalid index"));
    EXPECT_RUN_ERROR(C.GetDist(7, 0), 2, quits("DistVectorIndex(7,0) 5"));
}

}  // namespace
