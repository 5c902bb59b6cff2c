// Tests of the root finder on small unrooted trees worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "Tree.h"
#include "alignerTestSupport.h"
#include "findRoot.h"
#include "treeTestSupport.h"
#include "runErrorTest.h"

namespace {

// Leaves a, b, c (0, 1, 2) around x (3) with edges of lengths 1, 2 and 4.
void BuildStar(Tree& tree) {
    BuildTree(tree, {"a", "b", "c"}, {{0, 1, 1.0f, 2.0f}, {3, 2, 1.5f, 2.5f}});
    tree.UnrootByDeletingRoot();
}

struct RootPlace {
    unsigned node1, node2;
    double length1, length2;
};

RootPlace Find(const Tree& tree, ROOT method) {
    RootPlace p{NULL_NEIGHBOR, NULL_NEIGHBOR, -1, -1};
    FindRoot(tree, &p.node1, &p.node2, &p.length1, &p.length2, method);
    return p;
}

TEST(FindRoot, MiddleOfTheLongestSpan) {
    Tree star;
    BuildStar(star);
    // Spans: a 1 + 4, b 2 + 4, c 4 + 2; b starts (first of the tie); half of 6 lies 1 beyond x towards c.
    RootPlace p = Find(star, ROOT_MidLongestSpan);
    EXPECT_EQ(p.node1, 3u);
    EXPECT_EQ(p.node2, 2u);
    EXPECT_EQ(p.length1, 1.0);
    EXPECT_EQ(p.length2, 3.0);

    Tree four;
    BuildTree(four, {"A", "B", "C", "D"}, FourLeafJoins());
    four.UnrootByDeletingRoot();
    // B to C spans 2 + 7 + 0.5; its middle, 4.75 from B, is 2.75 along the edge 4-5.
    p = Find(four, ROOT_MidLongestSpan);
    EXPECT_EQ(p.node1, 4u);
    EXPECT_EQ(p.node2, 5u);
    EXPECT_EQ(p.length1, 2.75);
    EXPECT_EQ(p.length2, 4.25);
}

TEST(FindRoot, BalancedMeanLeafDistanceOnlyWithinTheEdge) {
    Tree star;
    BuildStar(star);
    // Edge a-x: x = (3 - 0 + 1)/2 = 2 lies beyond the edge (its cost, 3, would otherwise win);
    // edge b-x: x = (2.5 + 2)/2 = 2.25 beyond 2; edge c-x: x = (1.5 + 4)/2 = 2.75, cost max(2.75, 2 + 1.25).
    RootPlace p = Find(star, ROOT_MinAvgLeafDist);
    EXPECT_EQ(p.node1, 2u);
    EXPECT_EQ(p.node2, 3u);
    EXPECT_EQ(p.length1, 2.75);
    EXPECT_EQ(p.length2, 1.25);

    Tree four;
    BuildTree(four, {"A", "B", "C", "D"}, FourLeafJoins());
    four.UnrootByDeletingRoot();
    // Only the inner edge balances: mean 1.5 on A, B's side and 0.375 on C, D's: x = (0.375 - 1.5 + 7)/2.
    p = Find(four, ROOT_MinAvgLeafDist);
    EXPECT_EQ(p.node1, 4u);
    EXPECT_EQ(p.node2, 5u);
    EXPECT_EQ(p.length1, 2.9375);
    EXPECT_EQ(p.length2, 7 - 2.9375);
}

TEST(FindRoot, RefusesRootedTreesTinyTreesAndUnknownMethods) {
    Tree rooted;
    BuildTree(rooted, {"a", "b"}, {{0, 1, 1, 1}});
    EXPECT_RUN_ERROR(Find(rooted, ROOT_MidLongestSpan), 2, quits("FindRoot: tree already rooted"));
    EXPECT_RUN_ERROR(Find(Tree(), ROOT_MidLongestSpan), 2, quits("Root: don't support trees with < 2 edges"));
    Tree star;
    BuildStar(star);
    EXPECT_RUN_ERROR(Find(star, ROOT_Pseudo), 2, quits("Invalid RootMethod=1"));
    Tree noLength;
    noLength.CreateRooted();
    noLength.AppendBranch(0);
    noLength.AppendBranch(1);
    noLength.UnrootByDeletingRoot();
    EXPECT_RUN_ERROR(Find(noLength, ROOT_MidLongestSpan), 2, quits("Missing edge length in tree 0-1"));
}

}  // namespace
