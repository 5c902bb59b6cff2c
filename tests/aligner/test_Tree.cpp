// Tests of the guide tree: creation, neighbours and lengths, post-order walks, heights, rooting changes, checks, log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EdgeList.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerTestSupport.h"
#include "treeTestSupport.h"
#include "runErrorTest.h"

namespace {

// Follows the walk from its first node until NULL_NEIGHBOR marks the end after the root. The tree
// must be rooted, because FirstDepthFirstNode ends the process otherwise. The mirrored walk visits
// right subtrees before left ones, still with children before their parent.
std::vector<unsigned> PostOrder(const Tree& tree, bool mirrored) {
    std::vector<unsigned> order;
    unsigned node = mirrored ? tree.FirstDepthFirstNodeR() : tree.FirstDepthFirstNode();
    while (node != NULL_NEIGHBOR) {
        order.push_back(node);
        node = mirrored ? tree.NextDepthFirstNodeR(node) : tree.NextDepthFirstNode(node);
    }
    return order;
}

TEST(Tree, CreateNumbersLeavesFirstThenJoinsAndSetsBothEndsOfEveryEdge) {
    Tree tree;
    std::vector<std::string> names = {"A", "B", "C", "D"};
    // With four leaves, join k makes node 4 + k: node 4 joins leaves 0 and 1, node 5 joins leaves
    // 2 and 3, and node 6 joins 4 and 5 and is the root. The last list gives the leaf ids in leaf
    // order.
    BuildTree(tree, names, FourLeafJoins(), {7, 5, 6, 4});
    names[0] = "changed";  // the tree keeps its own copies

    EXPECT_EQ(tree.GetNodeCount(), 7u);
    EXPECT_EQ(tree.GetLeafCount(), 4u);
    EXPECT_TRUE(tree.IsRooted());
    EXPECT_EQ(tree.GetRootNodeIndex(), 6u);
    for (unsigned node = 0; node < 7; ++node) EXPECT_EQ(tree.IsLeaf(node), node < 4) << node;
    EXPECT_STREQ(tree.GetLeafName(0), "A");
    // Inner nodes carry neither name nor id: the name is a null pointer and the id is uInsane.
    EXPECT_EQ(tree.GetLeafName(4), nullptr);
    EXPECT_EQ(tree.GetLeafId(0), 7u);
    EXPECT_EQ(tree.GetLeafId(3), 4u);
    EXPECT_EQ(tree.GetLeafId(5), uInsane);

    const struct {
        unsigned node, parent, left, right;
    } shape[] = {{0, 4, NULL_NEIGHBOR, NULL_NEIGHBOR},
                 {1, 4, NULL_NEIGHBOR, NULL_NEIGHBOR},
                 {2, 5, NULL_NEIGHBOR, NULL_NEIGHBOR},
                 {3, 5, NULL_NEIGHBOR, NULL_NEIGHBOR},
                 {4, 6, 0, 1},
                 {5, 6, 2, 3},
                 {6, NULL_NEIGHBOR, 4, 5}};
    // Leaves have no children and the root has no parent; these missing neighbours are read as
    // NULL_NEIGHBOR.
    for (const auto& s : shape) {
        EXPECT_EQ(tree.GetParent(s.node), s.parent) << s.node;
        EXPECT_EQ(tree.GetLeft(s.node), s.left) << s.node;
        EXPECT_EQ(tree.GetRight(s.node), s.right) << s.node;
    }
    const struct {
        unsigned a, b;
        double length;
    } edges[] = {{0, 4, 1.0}, {1, 4, 2.0}, {2, 5, 0.5}, {3, 5, 0.25}, {4, 6, 3.0}, {5, 6, 4.0}};
    // An edge is recorded at both of its nodes, so each question is asked from either end; a
    // length set at one end alone would show up here.
    for (const auto& e : edges) {
        EXPECT_TRUE(tree.IsEdge(e.a, e.b) && tree.IsEdge(e.b, e.a)) << e.a << "-" << e.b;
        EXPECT_TRUE(tree.HasEdgeLength(e.a, e.b) && tree.HasEdgeLength(e.b, e.a));
        EXPECT_EQ(tree.GetEdgeLength(e.a, e.b), e.length);
        EXPECT_EQ(tree.GetEdgeLength(e.b, e.a), e.length);
    }
    EXPECT_FALSE(tree.IsEdge(0, 1));

    // Neighbour slot 0 holds the parent, slot 1 the left and slot 2 the right child. Node 4 thus
    // has 6 in slot 0 and leaf 1 in slot 2, and a node that is no neighbour has no slot.
    EXPECT_EQ(tree.GetNeighbor(4, 0), 6u);
    EXPECT_EQ(tree.GetNeighborSubscript(4, 1), 2u);
    EXPECT_EQ(tree.GetNeighborSubscript(4, 3), NULL_NEIGHBOR);
    // These calls list a node's neighbours apart from the one given. Seen from node 6, node 4
    // leaves 0 and 1; the root has just two neighbours, so leaving out 4 gives 5 and then nothing.
    EXPECT_EQ(tree.GetFirstNeighbor(4, 6), 0u);
    EXPECT_EQ(tree.GetSecondNeighbor(4, 6), 1u);
    EXPECT_EQ(tree.GetFirstNeighbor(6, 4), 5u);
    EXPECT_EQ(tree.GetSecondNeighbor(6, 4), NULL_NEIGHBOR);
    EXPECT_EQ(tree.GetLeafParent(2), 5u);
    for (unsigned leaf = 0; leaf < 4; ++leaf) EXPECT_EQ(tree.LeafIndexToNodeIndex(leaf), leaf);
    EXPECT_EQ(tree.GetLeafNodeIndex("C"), 2u);

    // A copy is independent of its source.
    Tree copy;
    copy.Copy(tree);
    tree.SetLeafName(1, "renamed");
    tree.SetEdgeLength(1, 4, 9.0);
    EXPECT_STREQ(copy.GetLeafName(1), "B");
    EXPECT_EQ(copy.GetEdgeLength(4, 1), 2.0);
    EXPECT_EQ(copy.GetRootNodeIndex(), 6u);
    EXPECT_EQ(copy.GetLeafId(0), 7u);
    // The length was set as edge 1-4 and is read as 4-1, so SetEdgeLength has to update both ends.
    EXPECT_EQ(tree.GetEdgeLength(4, 1), 9.0);
}

TEST(Tree, PostOrderWalksMatchARecursiveReadingOfTheJoins) {
    // Joins chosen so that left and right subtrees differ in depth on both sides.
    const std::vector<Join> joins = {{1, 3, 1, 1}, {5, 0, 1, 1}, {2, 6, 1, 1}, {7, 4, 1, 1}};
    Tree tree;
    // The joins make node 5 = (1, 3), 6 = (5, 0), 7 = (2, 6) and the root 8 = (7, 4). The plain
    // walk is therefore 2, 1, 3, 5, 0, 6, 7, 4, 8 and the mirrored one 4, 0, 3, 1, 5, 6, 2, 7, 8.
    BuildTree(tree, {"a", "b", "c", "d", "e"}, joins);
    for (bool mirrored : {false, true}) {
        std::vector<unsigned> expected;
        // The expected order is worked out from the joins alone, starting at root node 8, so it
        // does not depend on the neighbour slots under test.
        PostOrderFromJoins(5, joins, 8, mirrored, expected);
        EXPECT_EQ(PostOrder(tree, mirrored), expected) << mirrored;
    }
    Tree four;
    BuildTree(four, {"A", "B", "C", "D"}, FourLeafJoins());
    EXPECT_EQ(PostOrder(four, false), (std::vector<unsigned>{0, 1, 4, 2, 3, 5, 6}));
    EXPECT_EQ(PostOrder(four, true), (std::vector<unsigned>{3, 2, 5, 1, 0, 4, 6}));
}

TEST(Tree, OneAndTwoLeafTrees) {
    Tree one;
    // Without joins the single leaf is also the root: node 0 is both start and end of the walk,
    // and its height is 0.
    BuildTree(one, {"only"}, {});
    EXPECT_EQ(one.GetNodeCount(), 1u);
    EXPECT_EQ(one.GetRootNodeIndex(), 0u);
    EXPECT_TRUE(one.IsLeaf(0));
    EXPECT_EQ(one.GetLeafCount(), 1u);
    EXPECT_EQ(one.FirstDepthFirstNode(), 0u);
    EXPECT_EQ(one.NextDepthFirstNode(0), NULL_NEIGHBOR);
    EXPECT_EQ(one.GetNodeHeight(0), 0.0);

    Tree rooted;
    // CreateRooted starts from the same shape, one node that is leaf and root at once, which
    // AppendBranch can then grow.
    rooted.CreateRooted();
    EXPECT_EQ(rooted.GetNodeCount(), 1u);
    EXPECT_TRUE(rooted.IsRooted());
    EXPECT_TRUE(rooted.IsLeaf(0));
    EXPECT_EQ(rooted.FirstDepthFirstNodeR(), 0u);

    Tree two;
    BuildTree(two, {"x", "y"}, {{0, 1, 1.5f, 2.5f}});
    EXPECT_EQ(two.GetRootNodeIndex(), 2u);
    EXPECT_EQ(PostOrder(two, false), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(two.GetNodeHeight(2), (1.5 + 2.5) / 2);
}

TEST(Tree, HeightsAverageBothSidesAndCountNegativeLengthsAsZero) {
    Tree tree;
    BuildTree(tree, {"A", "B", "C", "D"}, FourLeafJoins());
    // h4 = (1 + 2)/2, h5 = (0.5 + 0.25)/2, root = ((h4 + 3) + (h5 + 4))/2.
    EXPECT_EQ(tree.GetNodeHeight(4), 1.5);
    EXPECT_EQ(tree.GetNodeHeight(5), 0.375);
    // The root works from the heights of its children, not from the leaves one by one: 4.5 and
    // 4.375 average to 4.4375.
    EXPECT_EQ(tree.GetNodeHeight(6), (4.5 + 4.375) / 2);
    EXPECT_EQ(tree.GetNodeHeight(2), 0.0);

    Tree negative;
    BuildTree(negative, {"A", "B", "C"}, {{0, 1, -1.0f, 3.0f}, {3, 2, -0.5f, 2.0f}});
    EXPECT_EQ(negative.GetEdgeLength(3, 0), -1.0);  // kept as stored
    EXPECT_EQ(negative.GetNodeHeight(3), 1.5);      // (0 + 3)/2
    EXPECT_EQ(negative.GetNodeHeight(4), 1.75);     // ((1.5 + 0) + (0 + 2))/2

    // A cached height stays when a length changes later.
    negative.SetEdgeLength(3, 1, 5.0);
    // Worked out anew, the height would be (0 + 5)/2 = 2.5. The earlier call stored 1.5, so
    // lengths must be in place before a height is first asked for.
    EXPECT_EQ(negative.GetNodeHeight(3), 1.5);
}

TEST(Tree, UnrootingKeepsNodeNumbersAndRootingAgainAppendsTheRoot) {
    Tree tree;
    BuildTree(tree, {"A", "B", "C", "D"}, FourLeafJoins());
    // The root is the last node, 6, so removing it leaves the numbers 0 to 5 as they were. Its two
    // edges, 3 to node 4 and 4 to node 5, merge into one edge 4-5 of length 7.
    tree.UnrootByDeletingRoot();
    EXPECT_FALSE(tree.IsRooted());
    EXPECT_EQ(tree.GetNodeCount(), 6u);
    EXPECT_EQ(tree.GetLeafCount(), 4u);
    EXPECT_TRUE(tree.IsEdge(4, 5) && tree.IsEdge(5, 4));
    EXPECT_EQ(tree.GetEdgeLength(4, 5), 7.0);
    EXPECT_EQ(tree.GetEdgeLength(0, 4), 1.0);
    EXPECT_STREQ(tree.GetLeafName(3), "D");
    double total = 0;
    // The first two arguments name an edge and the side to count: from 5 towards 4 lie leaves A
    // and B. The total is 1 + 2 and leaves out the edge 5-4 itself.
    EXPECT_EQ(tree.GetLeafCountUnrooted(5, 4, &total), 2u);
    EXPECT_EQ(total, 3.0);  // leaf edges of A and B
    // Towards a leaf, the named edge is that leaf's own edge, so here its length is the total.
    EXPECT_EQ(tree.GetLeafCountUnrooted(5, 2, &total), 1u);
    EXPECT_EQ(total, 0.5);

    // The longest span runs from B to C (2 + 7 + 0.5 = 9.5, B first in node order); its middle lies on the
    // edge 4-5 at 4.75 - 2 = 2.75 from node 4.
    tree.RootUnrootedTree(ROOT_MidLongestSpan);
    EXPECT_TRUE(tree.IsRooted());
    EXPECT_EQ(tree.GetNodeCount(), 7u);
    // The new root is appended after the six existing nodes, which is why it gets number 6 again.
    EXPECT_EQ(tree.GetRootNodeIndex(), 6u);
    EXPECT_EQ(tree.GetLeft(6), 4u);
    EXPECT_EQ(tree.GetRight(6), 5u);
    EXPECT_EQ(tree.GetEdgeLength(6, 4), 2.75);
    // The two parts must add up to the edge they replace: 2.75 + 4.25 = 7.
    EXPECT_EQ(tree.GetEdgeLength(5, 6), 4.25);
    // An unrooted tree has no parents, so rooting must set the direction again through the whole
    // tree, down to the leaves.
    EXPECT_EQ(tree.GetParent(4), 6u);
    EXPECT_EQ(tree.GetParent(0), 4u);
    EXPECT_EQ(tree.GetParent(3), 5u);
    // The result is 4.4375, as under the first root: moving the root along the same edge takes
    // from one side what it adds to the other, and the average stays.
    EXPECT_EQ(tree.GetNodeHeight(6), ((1.5 + 2.75) + (0.375 + 4.25)) / 2);
    tree.Validate();

    // Unrooting a three-leaf tree with unset root lengths leaves the joined edge without a length.
    Tree noLengths;
    // The first branch gives node 0 the children 1 and 2, the second gives node 1 the children 3
    // and 4. The root is thus node 0 and not the last node, so the four nodes that remain cannot
    // keep the numbers 1 to 4, and the joined edge is read as 0-1.
    noLengths.CreateRooted();
    noLengths.AppendBranch(0);
    noLengths.AppendBranch(1);
    noLengths.UnrootByDeletingRoot();
    EXPECT_EQ(noLengths.GetNodeCount(), 4u);
    EXPECT_FALSE(noLengths.HasEdgeLength(0, 1));
    EXPECT_FALSE(noLengths.HasEdgeLength(1, 0));
}

TEST(Tree, RootingReordersNeighboursSoThatTheParentComesFirst) {
    // The three-leaf star a, b, c around x (lengths 1, 2, 4) after unrooting a rooted form of it.
    Tree star;
    // The centre x becomes node 3 and the root node 4. Removing the root merges its edges of 1 and
    // 3 into the edge 3-2 of length 4.
    BuildTree(star, {"a", "b", "c"}, {{0, 1, 1.0f, 2.0f}, {3, 2, 1.0f, 3.0f}});
    star.UnrootByDeletingRoot();
    ASSERT_EQ(star.GetEdgeLength(3, 2), 4.0);
    star.RootUnrootedTree(ROOT_MidLongestSpan);
    // b and c span 6; b starts (first in node order); the root lies on x-c, 1 from x and 3 from c.
    const unsigned root = star.GetRootNodeIndex();
    EXPECT_EQ(root, 4u);
    EXPECT_EQ(star.GetLeft(root), 3u);
    EXPECT_EQ(star.GetRight(root), 2u);
    EXPECT_EQ(star.GetEdgeLength(root, 3), 1.0);
    EXPECT_EQ(star.GetEdgeLength(root, 2), 3.0);
    // The parent is read from the first neighbour slot, so the new root has to move there at node
    // 3.
    EXPECT_EQ(star.GetParent(3), root);
    // Lengths must move together with their neighbours when the slots are reordered; otherwise a
    // and b would be given the length of another edge.
    EXPECT_EQ(star.GetEdgeLength(3, 0), 1.0);
    EXPECT_EQ(star.GetEdgeLength(3, 1), 2.0);

    Tree pair;
    // CreateUnrooted makes two leaves joined by one edge of the given length. Rooting puts node 2
    // in its middle, 2 from each leaf.
    pair.CreateUnrooted(4.0);
    EXPECT_EQ(pair.GetLeafCount(), 2u);
    pair.RootUnrootedTree(ROOT_MinAvgLeafDist);
    EXPECT_EQ(pair.GetRootNodeIndex(), 2u);
    EXPECT_EQ(pair.GetEdgeLength(2, 0), 2.0);
    EXPECT_EQ(pair.GetEdgeLength(2, 1), 2.0);
}

TEST(Tree, BranchesGrowTheCacheAndAFileRootKeepsTheTreeValid) {
    Tree tree;
    tree.CreateRooted();
    // The branch turns leaf 0 into an inner node and appends two new leaves without edge lengths.
    // Parents therefore have lower numbers than their children here, the reverse of a tree made
    // from joins.
    tree.AppendBranch(0);
    EXPECT_EQ(tree.GetNodeCount(), 3u);
    EXPECT_EQ(tree.GetLeft(0), 1u);
    EXPECT_EQ(tree.GetRight(0), 2u);
    EXPECT_EQ(tree.GetParent(2), 0u);
    EXPECT_FALSE(tree.HasEdgeLength(0, 1));
    EXPECT_FALSE(tree.HasEdgeLength(1, 0));
    EXPECT_EQ(tree.GetLeafId(1), uInsane);
    tree.Validate();
    // A caterpillar well beyond the first 100 node slots.
    unsigned last = 2;
    // Each step adds two nodes and, since one leaf becomes an inner node, one leaf: 3 + 160 = 163
    // nodes and 2 + 80 = 82 leaves. Hanging each branch on the newest node gives a chain in which
    // 162 is a child of 160.
    for (unsigned i = 0; i < 80; ++i) {
        tree.AppendBranch(last);
        last = tree.GetNodeCount() - 1;
    }
    EXPECT_EQ(tree.GetNodeCount(), 163u);
    EXPECT_EQ(tree.GetLeafCount(), 82u);
    EXPECT_EQ(tree.GetParent(162), 160u);
    tree.Validate();

    // Joining a node to node 0 as for an unrooted Newick tree: valid with or without a length on the edge.
    const unsigned added = tree.UnrootFromFile();
    // The result is the number of the new node, equal to the old node count.
    EXPECT_EQ(added, 163u);
    EXPECT_FALSE(tree.IsRooted());
    // As the root, node 0 had no parent, so its first slot was free for the new node; it now has
    // three neighbours and its children stay where they were.
    EXPECT_EQ(tree.GetNeighbor(0, 0), added);
    EXPECT_EQ(tree.GetNeighbor(added, 0), 0u);
    EXPECT_FALSE(tree.HasEdgeLength(0, added));
    EXPECT_FALSE(tree.HasEdgeLength(added, 0));
    tree.Validate();
    tree.SetEdgeLength(added, 0, 2.5);
    EXPECT_EQ(tree.GetEdgeLength(0, added), 2.5);
    tree.Validate();
}

TEST(Tree, ChecksEndTheProcessWithTheirMessages) {
    // The lambdas capture nothing, so that they convert to plain function pointers; each case
    // therefore builds its own tree.
    const struct {
        void (*body)();
        const char* message;
    } cases[] = {
        {[] { Tree().AppendBranch(0); }, "Tree::AppendBranch: tree has not been created"},
        {[] {
             Tree t;
             t.CreateRooted();
             t.AppendBranch(0);
             // AppendBranch sets no lengths, so the edge exists but reading its length is fatal.
             // HasEdgeLength is the question to ask first.
             t.GetEdgeLength(0, 1);
         },
         "Missing edge length in tree 0-1"},
        {[] {
             Tree t;
             t.CreateUnrooted(1);
             // The tree has nodes 0 and 1, so node 2 is refused for its number before the question
             // of an edge arises.
             t.AssertAreNeighbors(0, 2);
         },
         "AssertAreNeighbors(0,2), are 2 nodes"},
        {[] {
             Tree t;
             t.CreateRooted();
             t.AppendBranch(0);
             t.AssertAreNeighbors(1, 2);
         },
         "AssertAreNeighbors(1,2) failed"},
        {[] {
             Tree t;
             t.CreateRooted();
             t.ValidateNode(1);
         },
         "ValidateNode(1), 1 nodes"},
        // Node 4 lists leaf 0 twice; node 5 has no parent but is checked after node 4.
        {[] {
             Tree t;
             BuildTree(t, {"a", "b", "c", "d"}, {{0, 0, 1, 1}, {4, 1, 1, 1}, {2, 3, 1, 1}});
         },
         "Tree::ValidateNode, duplicate neighbors in node 4"},
        // A leaf that no join takes has no parent.
        {[] {
             Tree t;
             // Node 2 also lists leaf 0 twice, but nodes are checked in ascending order, so the
             // missing parent of node 1 is reported first.
             BuildTree(t, {"a", "b"}, {{0, 0, 1, 1}});
         },
         "Tree::ValiateNode(1), no parent"},
        // Root named inside the tree: the real top has two neighbours without being the root.
        {[] {
             Tree t;
             const unsigned left[] = {0, 3};
             const unsigned right[] = {1, 2};
             const float lengths[] = {1, 1};
             const unsigned ids[] = {0, 1, 2};
             const char* names[] = {"a", "b", "c"};
             // The second argument counts joins, not nodes: with three leaves, 0 names node 3 =
             // (0, 1) as the root, although node 4 = (3, 2) lies above it.
             t.Create(3, 0, left, right, lengths, lengths, ids, names);
         },
         "Tree::ValidateNode: Node 4 has two neighbors, but not root node=3"},
        // A child must be made before its parent: otherwise the arrays could name nodes outside the tree.
        {[] {
             Tree t;
             // With three leaves the first join makes node 3 but names node 4, which is made by
             // the second join.
             BuildTree(t, {"a", "b", "c"}, {{0, 4, 1, 1}, {3, 2, 1, 1}});
         },
         "Tree::Create, invalid children 0 and 4 of node 3"},
        {[] {
             Tree t;
             t.CreateUnrooted(1);
             t.UnrootFromFile();
         },
         "Tree::Unroot, not rooted"},
        {[] {
             Tree t;
             t.CreateUnrooted(1);
             t.GetNodeHeight(0);
         },
         "Tree::GetNodeHeight: undefined unless rooted tree"},
        {[] {
             Tree t;
             t.CreateRooted();
             // A node has the neighbour slots 0 to 2.
             t.GetNeighbor(0, 3);
         },
         "Tree::GetNeighbor, sub=3"},
        {[] {
             Tree t;
             BuildTree(t, {"a", "b"}, {{0, 1, 1, 1}});
             // The index counts leaves and not nodes: node 2 exists, but it is the root, and the
             // two leaves have the indexes 0 and 1.
             t.LeafIndexToNodeIndex(2);
         },
         "LeafIndexToNodeIndex: out of range"},
        {[] { Tree().LeafIndexToNodeIndex(0); }, "LeafIndexToNodeIndex: out of range"},
        {[] {
             Tree t;
             BuildTree(t, {"a", "b"}, {{0, 1, 1, 1}});
             // Names are compared with regard to case, so "A" does not find leaf "a".
             t.GetLeafNodeIndex("A");
         },
         "Tree::GetLeafNodeIndex, name not found"},
        // Node numbers outside the tree are refused wherever they are read.
        {[] {
             Tree t;
             BuildTree(t, {"a", "b"}, {{0, 1, 1, 1}});
             t.GetLeafName(3);
         },
         "Tree::GetLeafName(3), 3 nodes"},
        {[] {
             Tree t;
             BuildTree(t, {"a", "b"}, {{0, 1, 1, 1}});
             t.SetEdgeLength(0, 1, 2.0);
         },
         "Tree::SetEdgeLength(0, 1), not neighbors"},
        // Two nodes that are not joined have no edge length: the fall-back slot holds another edge.
        {[] {
             Tree t;
             BuildTree(t, {"a", "b", "c", "d"}, FourLeafJoins());
             t.GetEdgeLength(4, 2);
         },
         "Tree::GetEdgeLength(4, 2), not neighbors"},
        // Walking an unrooted tree in post-order would never end.
        {[] {
             Tree t;
             t.CreateUnrooted(1);
             t.FirstDepthFirstNode();
         },
         "Tree::FirstDepthFirstNode, tree not rooted"},
        {[] {
             Tree t;
             t.CreateUnrooted(1);
             t.UnrootByDeletingRoot();
         },
         "Tree::UnrootByDeletingRoot, not rooted"},
    };
    // Each body runs as a separate death check that expects exit status 2 and the given message;
    // the text added at the end tells which case failed.
    for (const auto& c : cases) EXPECT_RUN_ERROR(c.body(), 2, quits(c.message)) << c.message;
}

TEST(Tree, LogWritesTheNodeTable) {
    // The log file is set without any object, so the setting would outlast this test in a shared
    // process. In the table an id of uInsane prints as "*" and inner nodes have a blank id. In the
    // second tree, UnrootFromFile has put node 3 into the first slot of node 0, before its
    // children 1 and 2.
    IN_FRESH_PROCESS({
        TempFile log;
        SetListFileName(log.name(), false);
        Tree tree;
        BuildTree(tree, {"A", "B"}, {{0, 1, 1.5f, 0.25f}}, {3, uInsane});
        tree.LogMe();
        Tree open;
        open.CreateRooted();
        open.AppendBranch(0);
        open.UnrootFromFile();
        open.LogMe();
        // Per neighbour slot: the node and its length, "*" without one, or 16 blanks when empty.
        const std::string none(16, ' ');
        const std::string unset = "      *  ";
        // clang-format off
        EXPECT_EQ(log.text(),
                  "Tree::LogMe 3 nodes, rooted.\n"
                  "\n"
                  "Index  Parnt  LengthP  Left   LengthL  Right  LengthR     Id  Name\n"
                  "-----  -----  -------  -----  -------  -----  -------  -----  ----\n"
                  "    0  " "    2  " " 1.5000  " + none + none + "    3" "  A\n"
                  "    1  " "    2  " " 0.2500  " + none + none + "    *" "  B\n"
                  "    2  " + none + "    0  " " 1.5000  " "    1  " " 0.2500  " "     " "  [ROOT] \n"
                  "Tree::LogMe 4 nodes, unrooted.\n"
                  "\n"
                  "Index  Nbr_1  Length1  Nbr_2  Length2  Nbr_3  Length3     Id  Name\n"
                  "-----  -----  -------  -----  -------  -----  -------  -----  ----\n"
                  "    0  " "    3  " + unset + "    1  " + unset + "    2  " + unset + "     \n"
                  "    1  " "    0  " + unset + none + none + "    *\n"
                  "    2  " "    0  " + unset + none + none + "    *\n"
                  "    3  " "    0  " + unset + none + none + "    *\n");
        // clang-format on
    });
}

TEST(EdgeList, GrowsKeepsOrderCopiesAndClears) {
    EdgeList list;
    EXPECT_EQ(list.GetCount(), 0u);
    // The second node of each pair is computed from the first, so a swapped or shifted entry after
    // growing would show: entry 1099 must hold 2199.
    for (unsigned i = 0; i < 1100; ++i) list.Add(i, i * 2 + 1);
    EXPECT_EQ(list.GetCount(), 1100u);
    unsigned a = 0, b = 0;
    list.GetEdge(0, &a, &b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    list.GetEdge(1099, &a, &b);
    EXPECT_EQ(a, 1099u);
    EXPECT_EQ(b, 2199u);

    EdgeList copy;
    // An entry made beforehand shows that Copy replaces the contents: the count is 1100
    // afterwards, not 1101.
    copy.Add(5, 6);
    copy.Copy(list);
    EXPECT_EQ(copy.GetCount(), 1100u);
    copy.GetEdge(513, &a, &b);
    EXPECT_EQ(a, 513u);
    EXPECT_EQ(b, 1027u);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    // Clearing the source leaves the copy whole, so the two lists do not share their storage.
    EXPECT_EQ(copy.GetCount(), 1100u);
    // Valid indexes run from 0 to 1099, which makes 1100 the first one refused.
    EXPECT_RUN_ERROR(copy.GetEdge(1100, &a, &b), 2, quits("EdgeList::GetEdge(1100) count=1100"));
}

}  // namespace
