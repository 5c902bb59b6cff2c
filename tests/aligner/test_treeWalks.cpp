// Tests of the walks over a guide tree: leaf lists, internal nodes by height, edges, bipartitions, minimum lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Tree.h"
#include "alignerTestSupport.h"
#include "treeTestSupport.h"
#include "treeWalks.h"
#include "runErrorTest.h"

namespace {

// Drops the order of a walk, so that a comparison depends only on which leaves were found.
std::set<unsigned> AsSet(const std::vector<unsigned>& v) {
    return std::set<unsigned>(v.begin(), v.end());
}

TEST(TreeWalks, LeavesBelowANodeLeftBeforeRight) {
    Tree tree;
    // The ids differ from the node indexes, so a walk that returned ids, or a conversion that did
    // nothing, would show. The one vector is reused below: each call replaces its contents.
    BuildTree(tree, {"A", "B", "C", "D"}, FourLeafJoins(), {10, 11, 12, 13});
    std::vector<unsigned> leaves;
    GetLeaves(tree, 6, leaves);
    EXPECT_EQ(leaves, (std::vector<unsigned>{0, 1, 2, 3}));
    GetLeaves(tree, 5, leaves);
    EXPECT_EQ(leaves, (std::vector<unsigned>{2, 3}));
    GetLeaves(tree, 1, leaves);
    EXPECT_EQ(leaves, (std::vector<unsigned>{1}));

    // From the root with its right child excluded: the leaves of the left subtree.
    GetLeavesExcluding(tree, 6, 5, leaves);
    EXPECT_EQ(leaves, (std::vector<unsigned>{0, 1}));
    GetLeavesExcluding(tree, 6, 0, leaves);
    EXPECT_EQ(leaves, (std::vector<unsigned>{1, 2, 3}));
    // Excluding the starting node itself leaves nothing to walk.
    GetLeavesExcluding(tree, 4, 4, leaves);
    EXPECT_TRUE(leaves.empty());

    std::vector<unsigned> ids;
    LeafIndexesToIds(tree, {3, 0}, ids);
    // Ids come back in the order of the indexes given, not sorted.
    EXPECT_EQ(ids, (std::vector<unsigned>{13, 10}));
}

TEST(TreeWalks, InternalNodesByHeightKeepNodeOrderOnTies) {
    // Heights: node 5 (0, 1) 1; node 6 (2, 3) 1; node 7 (5, 4) 2; node 8 (6, 7) 3.
    Tree tree;
    BuildTree(tree, {"a", "b", "c", "d", "e"}, {{0, 1, 1, 1}, {2, 3, 1, 1}, {5, 4, 1, 2}, {6, 7, 2, 1}});
    std::vector<unsigned> nodes;
    GetInternalNodesInHeightOrder(tree, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{5, 6, 7, 8}));

    // Node 6 lower than node 5 moves before it.
    Tree other;
    // Node 5 is at 3, node 6 at 1 and node 7 at 4. Node 8 measures 1 + 4 = 5 through its left
    // child but 4 + 0 = 4 through its right; it comes last either way, because a tie with node 7
    // keeps node order.
    BuildTree(other, {"a", "b", "c", "d", "e"}, {{0, 1, 3, 3}, {2, 3, 1, 1}, {5, 4, 1, 4}, {6, 7, 4, 0}});
    GetInternalNodesInHeightOrder(other, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{6, 5, 7, 8}));

    Tree pair;
    pair.CreateUnrooted(1);
    EXPECT_RUN_ERROR(GetInternalNodesInHeightOrder(pair, nodes), 2,
                     quits("GetInternalNodesInHeightOrder: 2 nodes, none are internal"));
}

TEST(TreeWalks, EdgesFollowThePostOrderWithoutTheRoot) {
    Tree tree;
    BuildTree(tree, {"A", "B", "C", "D"}, FourLeafJoins());
    // Each pair is a node and its parent, listed when the post-order reaches the node. The root
    // has no parent, so seven nodes give six edges. The mirrored walk takes right children first.
    const std::vector<std::pair<unsigned, unsigned>> expected = {{0, 4}, {1, 4}, {4, 6}, {2, 5}, {3, 5}, {5, 6}};
    const std::vector<std::pair<unsigned, unsigned>> expectedR = {{3, 5}, {2, 5}, {5, 6}, {1, 4}, {0, 4}, {4, 6}};
    for (bool mirrored : {false, true}) {
        // The state carries the position between calls, so each walk needs a fresh one.
        PhyEnumEdgeState state;
        std::vector<std::pair<unsigned, unsigned>> edges;
        while (mirrored ? PhyEnumEdgesR(tree, state) : PhyEnumEdges(tree, state))
            edges.push_back({state.m_uNodeIndex1, state.m_uNodeIndex2});
        EXPECT_EQ(edges, mirrored ? expectedR : expected);
        // The end stays the end.
        EXPECT_FALSE(mirrored ? PhyEnumEdgesR(tree, state) : PhyEnumEdges(tree, state));
    }

    Tree one;
    one.CreateRooted();
    PhyEnumEdgeState state;
    // A tree of one node has no edges: the first call already reports the end and leaves both
    // indexes unset.
    EXPECT_FALSE(PhyEnumEdges(one, state));
    EXPECT_EQ(state.m_uNodeIndex1, NULL_NEIGHBOR);
    EXPECT_EQ(state.m_uNodeIndex2, NULL_NEIGHBOR);
}

TEST(TreeWalks, BipartitionsSplitTheLeavesOncePerEdge) {
    Tree tree;
    BuildTree(tree, {"A", "B", "C", "D"}, FourLeafJoins());
    PhyEnumEdgeState state;
    std::vector<unsigned> side1, side2;
    std::vector<std::set<unsigned>> firstSides;
    while (PhyEnumBiParts(tree, state, side1, side2)) {
        EXPECT_EQ(side1.size() + side2.size(), 4u);
        std::set<unsigned> all = AsSet(side1);
        // The insertion fails for a leaf that is already on the other side. Together with the size
        // check this proves that the sides are disjoint and cover all four leaves.
        for (unsigned leaf : side2) EXPECT_TRUE(all.insert(leaf).second) << leaf;
        firstSides.push_back(AsSet(side1));
        // The walk from the edge's upper end goes first through its first neighbour.
        if (state.m_uNodeIndex1 == 0) {
            // From node 4 the walk goes up through the root to node 5, giving 2 and 3, and only
            // then to the other child 1.
            EXPECT_EQ(side2, (std::vector<unsigned>{2, 3, 1}));
        }
    }
    // The edge 5-6 from the root's right child splits as 4-6 does and is skipped.
    const std::vector<std::set<unsigned>> expected = {{0}, {1}, {0, 1}, {2}, {3}};
    // Six edges give five splits, since both edges at the root part {0, 1} from {2, 3}.
    EXPECT_EQ(firstSides, expected);
    // The call that reports the end also empties both lists, so the last split must be used before
    // calling again.
    EXPECT_TRUE(side1.empty());
    EXPECT_TRUE(side2.empty());
}

TEST(TreeWalks, MinimumEdgeLengthRaisesShortEdgesAtBothEnds) {
    Tree tree;
    BuildTree(tree, {"A", "B", "C", "D"}, FourLeafJoins());
    // Only 0.5 and 0.25 lie below the minimum and are raised to it; 1 and 4 stay. A length is held
    // at both ends of its edge, so both must change together or the validation below would stop
    // the run.
    ApplyMinEdgeLength(tree, 0.75);
    EXPECT_EQ(tree.GetEdgeLength(0, 4), 1.0);
    EXPECT_EQ(tree.GetEdgeLength(2, 5), 0.75);
    EXPECT_EQ(tree.GetEdgeLength(5, 2), 0.75);
    EXPECT_EQ(tree.GetEdgeLength(5, 3), 0.75);
    EXPECT_EQ(tree.GetEdgeLength(6, 5), 4.0);
    tree.Validate();

    Tree unset;
    unset.CreateRooted();
    // The new branches have no lengths. The minimum applies only to lengths that are set and does
    // not create one.
    unset.AppendBranch(0);
    ApplyMinEdgeLength(unset, 1.0);
    EXPECT_FALSE(unset.HasEdgeLength(0, 1));
}

}  // namespace
