// Tree differences on small trees worked by hand, re-alignment along the diff tree, and tree-dependent refinement in
// its whole-alignment and low-memory forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MSA.h"
#include "PWPath.h"
#include "SeqVect.h"
#include "Tree.h"
#include "alignTwoMSAs.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "diffTrees.h"
#include "guideTree.h"
#include "guideTreeWeights.h"
#include "msaTestSupport.h"
#include "msaUtilities.h"
#include "progressiveAlign.h"
#include "refine.h"
#include "refineTestSupport.h"
#include "treeTestSupport.h"
#include "sampleSequences.h"
#include "runErrorTest.h"

namespace {

const std::vector<std::string> FourNames = {"a", "b", "c", "d"};

// ((0,1),(2,3)): nodes 4 = (0,1), 5 = (2,3), root 6.
void OldFourTree(Tree& tree) {
    BuildTree(tree, FourNames, {{0, 1, 1, 1}, {2, 3, 1, 1}, {4, 5, 1, 1}});
}

// (((0,1),2),3): nodes 4 = (0,1), 5 = ((0,1),2), root 6.
void NewFourTree(Tree& tree) {
    BuildTree(tree, FourNames, {{0, 1, 1, 1}, {4, 2, 1, 1}, {5, 3, 1, 1}});
}

// The rows of the given ids, all-gap columns removed.
void Cut(const MSA& msa, const std::vector<unsigned>& ids, MSA& out) {
    MSASubsetByIds(msa, ids.data(), static_cast<unsigned>(ids.size()), out);
    DeleteGappedCols(out);
}

class TreeDifferences : public FreshProcessTest {};
class TreeRefinement : public FreshProcessTest {};

// Four real sequences, ids 0..3, aligned progressively along the first guide tree.
void AlignFour(SeqVect& v, Tree& tree, MSA& msa, const std::vector<std::string>& input) {
    ProteinScoring(SEQWEIGHT_ClustalW);
    MakeSeqVect(v, input);
    MSA::SetIdCount(v.Length());
    for (unsigned i = 0; i < v.Length(); ++i) v.SetSeqId(i, i);
    TreeFromSeqVect(v, tree, g_Cluster1, g_Distance1, g_Root1);
    SetMuscleTree(tree);
    ProgressiveAlign(v, tree, msa);
}

// A first tree that keeps the pair (0,1) of the second tree and differs elsewhere.
void FirstTreeDifferingFrom(const std::string& secondShape, Tree& first) {
    const std::vector<std::string> names = {"s0", "s1", "s2", "s3"};
    if (secondShape == "((0,1),(2,3))")
        BuildTree(first, names, {{0, 1, 1, 1}, {4, 2, 1, 1}, {5, 3, 1, 1}});
    else
        BuildTree(first, names, {{0, 1, 1, 1}, {2, 3, 1, 1}, {4, 5, 1, 1}});
}

}  // namespace

TEST_F(TreeDifferences, FourLeavesWorkedByHand) {
    // New tree (((0,1),2),3) against old ((0,1),(2,3)): (0,1) occurs in both; ((0,1),2) and the root are changed
    // (the new tree has no node (2,3)). Diff tree: root 0 with children 1 (for ((0,1),2)) and 2 (leaf 3); node 1
    // with children 3 (the unchanged (0,1)) and 4 (leaf 2).
    Tree newTree, oldTree, diffs;
    NewFourTree(newTree);
    OldFourTree(oldTree);
    std::vector<unsigned> map;
    DiffTrees(newTree, oldTree, diffs, map);
    EXPECT_EQ(diffs.GetNodeCount(), 5u);
    EXPECT_EQ((diffs.GetNodeCount() - 1) / 2, 2u);
    EXPECT_EQ(map, (std::vector<unsigned>{3, 3, 4, 2}));
    EXPECT_EQ(diffs.GetLeft(0), 1u);
    EXPECT_EQ(diffs.GetRight(0), 2u);
    EXPECT_EQ(diffs.GetLeft(1), 3u);
    EXPECT_EQ(diffs.GetRight(1), 4u);

    // Low-memory form: leaves map to the old leaves of the same id, (0,1) to old node 4, the rest to nothing.
    std::vector<unsigned> nodeMap;
    DiffTreesE(newTree, oldTree, nodeMap);
    EXPECT_EQ(nodeMap, (std::vector<unsigned>{0, 1, 2, 3, 4, NULL_NEIGHBOR, NULL_NEIGHBOR}));

    // The same shape with children exchanged is no change: one diff node holding every sequence.
    Tree swapped;
    BuildTree(swapped, FourNames, {{3, 2, 2, 1}, {1, 0, 1, 3}, {4, 5, 1, 1}});
    DiffTrees(swapped, oldTree, diffs, map);
    EXPECT_EQ(diffs.GetNodeCount(), 1u);
    EXPECT_EQ(map, (std::vector<unsigned>(4, 0)));
    DiffTreesE(swapped, oldTree, nodeMap);
    EXPECT_EQ(nodeMap, (std::vector<unsigned>{0, 1, 2, 3, 5, 4, 6}));
}

TEST_F(TreeDifferences, FiveLeavesWorkedByHand) {
    // Old (((0,1),2),(3,4)); new ((0,1),((3,4),2)). Unchanged in the new tree: (0,1) and (3,4). Changed: ((3,4),2)
    // (3,4 sits under the old root, 2 under ((0,1),2)) and the root. Diff tree: root 0 -> 1 (the new (0,1)) and 2
    // (for ((3,4),2)); node 2 -> 3 (the unchanged (3,4)) and 4 (leaf 2).
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    Tree oldTree, newTree, diffs;
    BuildTree(oldTree, names, {{0, 1, 1, 1}, {5, 2, 1, 1}, {3, 4, 1, 1}, {6, 7, 1, 1}});
    BuildTree(newTree, names, {{3, 4, 1, 1}, {5, 2, 1, 1}, {0, 1, 1, 1}, {7, 6, 1, 1}});
    std::vector<unsigned> map;
    DiffTrees(newTree, oldTree, diffs, map);
    EXPECT_EQ(diffs.GetNodeCount(), 5u);
    EXPECT_EQ(map, (std::vector<unsigned>{1, 1, 4, 3, 3}));

    std::vector<unsigned> nodeMap;
    DiffTreesE(newTree, oldTree, nodeMap);
    // New node 5 = (3,4) is old node 7, new node 7 = (0,1) is old node 5; nodes 6 and 8 have no counterpart.
    EXPECT_EQ(nodeMap, (std::vector<unsigned>{0, 1, 2, 3, 4, 7, NULL_NEIGHBOR, 5, NULL_NEIGHBOR}));

    // Every internal node changed: each sequence alone in a diff leaf, one diff node per new-tree node.
    Tree other;
    BuildTree(other, names, {{0, 2, 1, 1}, {1, 3, 1, 1}, {5, 6, 1, 1}, {7, 4, 1, 1}});
    DiffTrees(other, oldTree, diffs, map);
    EXPECT_EQ(diffs.GetNodeCount(), 9u);
    for (unsigned i = 0; i < 5; ++i)
        for (unsigned j = i + 1; j < 5; ++j) EXPECT_NE(map[i], map[j]);
}

TEST_F(TreeDifferences, StopsOnTreesThatCannotBeCompared) {
    Tree four, five, unrooted, diffs;
    NewFourTree(four);
    BuildTree(five, {"a", "b", "c", "d", "e"}, {{0, 1, 1, 1}, {5, 2, 1, 1}, {3, 4, 1, 1}, {6, 7, 1, 1}});
    unrooted.Copy(four);
    unrooted.UnrootByDeletingRoot();
    std::vector<unsigned> map;
    EXPECT_RUN_ERROR(DiffTrees(four, unrooted, diffs, map), 2, quits("DiffTrees: requires rooted trees"));
    EXPECT_RUN_ERROR(DiffTreesE(unrooted, four, map), 2, quits("DiffTrees: requires rooted trees"));
    EXPECT_RUN_ERROR(DiffTrees(four, five, diffs, map), 2, quits("DiffTrees: different node counts"));
    EXPECT_RUN_ERROR(DiffTreesE(four, five, map), 2, quits("DiffTreesE: different node counts"));

    // A leaf id beyond the node count; an id of the new tree that the old tree lacks (it holds 0 twice).
    Tree farId, doubled;
    BuildTree(farId, FourNames, {{0, 1, 1, 1}, {2, 3, 1, 1}, {4, 5, 1, 1}}, {0, 1, 2, 9});
    BuildTree(doubled, FourNames, {{0, 1, 1, 1}, {2, 3, 1, 1}, {4, 5, 1, 1}}, {0, 1, 2, 0});
    EXPECT_RUN_ERROR(DiffTrees(farId, four, diffs, map), 2,
                     quits("Diff trees requires existing leaf ids in range 0 .. (N-1)"));
    EXPECT_RUN_ERROR(DiffTrees(four, doubled, diffs, map), 2, quits("DiffTrees, check 2"));
    EXPECT_RUN_ERROR(DiffTreesE(four, doubled, map), 2, quits("DiffTrees, check 2"));
    // A new tree holding one id twice leaves another sequence without a diff leaf.
    EXPECT_RUN_ERROR(DiffTrees(doubled, four, diffs, map), 2, quits("TreeDiffs check 7"));
    // An id at or above the leaf count (but below the node count) is caught while the leaves are mapped.
    Tree highId;
    BuildTree(highId, FourNames, {{0, 1, 1, 1}, {2, 3, 1, 1}, {4, 5, 1, 1}}, {0, 1, 2, 5});
    Tree highIdOld;
    BuildTree(highIdOld, FourNames, {{0, 1, 1, 1}, {2, 3, 1, 1}, {4, 5, 1, 1}}, {0, 1, 2, 5});
    EXPECT_RUN_ERROR(DiffTrees(highId, highIdOld, diffs, map), 2, quits("DiffTrees, check 2"));
    EXPECT_RUN_ERROR(DiffTreesE(highId, highIdOld, map), 2,
                     quits("Diff trees requires existing leaf ids in range 0 .. (N-1)"));
}

TEST_F(TreeRefinement, RealignsAlongTheDiffTreeOfTheFourLeafExample) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        MSA::SetIdCount(4);
        // Rows deliberately out of id order: each diff leaf takes its rows by increasing id.
        MSA input;
        Build(input, {"MQIF-VKTL--", "MQIFRVKT---", "TTC-CPSIVAR", "TTCC-PSIVA-"}, {1, 0, 3, 2});

        Tree newTree, oldTree, diffs;
        NewFourTree(newTree);
        OldFourTree(oldTree);
        std::vector<unsigned> map;
        DiffTrees(newTree, oldTree, diffs, map);
        MSA out;
        RealignDiffs(input, diffs, map, out);

        // By hand from the diff tree: {0,1} cut from the input, aligned with {2}, then with {3}.
        MSA cut01, cut2, cut3, m012, expected;
        Cut(input, {0, 1}, cut01);
        Cut(input, {2}, cut2);
        Cut(input, {3}, cut3);
        PWPath path;
        AlignTwoMSAs(cut01, cut2, m012, path);
        AlignTwoMSAs(m012, cut3, expected, path);
        ASSERT_EQ(out.GetSeqCount(), 4u);
        EXPECT_EQ(Rows(out), Rows(expected));
        for (unsigned row = 0; row < 4; ++row) EXPECT_EQ(out.GetSeqId(row), row);
        EXPECT_EQ(std::string(out.GetSeqName(0)), "r1");  // names travel with their rows

        // The unchanged pair keeps its columns exactly.
        MSA outCut, inCut;
        Cut(out, {0, 1}, outCut);
        EXPECT_EQ(Rows(outCut), Rows(cut01));
    });
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(4);
            MSA input;
            Build(input, {"AC", "AC", "AC", "AC"}, {0, 1, 2, 3});
            Tree diffs;
            diffs.CreateRooted();
            diffs.AppendBranch(0);
            // Sequence 3 is mapped nowhere, so diff leaf 2 holds none.
            RealignDiffs(input, diffs, {1, 1, 1, 7}, input);
        },
        2, quits("MakeNode: no seqs in diff"));
    EXPECT_RUN_ERROR(
        {
            MSA input;
            Tree diffs;
            diffs.CreateUnrooted(1.0);  // two nodes
            RealignDiffs(input, diffs, {}, input);
        },
        2, quits("RealignDiffs: Expected odd number of nodes"));
}

TEST_F(TreeRefinement, KeepsTheAlignmentWhenTheSecondTreeHasTheSameShape) {
    IN_FRESH_PROCESS({
        SeqVect v;
        Tree first;
        MSA msa;
        AlignFour(v, first, msa, {UBIQUITIN, UbiquitinVariant(), CRAMBIN, COBROTOXIN});
        Tree second;
        TreeFromMSA(msa, second, g_Cluster2, g_Distance2, g_Root2);

        // The caller's tree: the second tree's shape with other edge lengths.
        Tree tree;
        tree.Copy(second);
        for (unsigned node = 0; node < tree.GetNodeCount(); ++node)
            if (!tree.IsRoot(node)) tree.SetEdgeLength(node, tree.GetParent(node), 0.125);
        const std::vector<std::string> before = Rows(msa);
        RefineTree(msa, tree);
        EXPECT_EQ(Rows(msa), before);
        EXPECT_EQ(Shape(tree), Shape(second));
        for (unsigned node = 0; node < tree.GetNodeCount(); ++node) {
            if (tree.IsRoot(node)) continue;
            EXPECT_EQ(tree.GetEdgeLength(node, tree.GetParent(node)),
                      second.GetEdgeLength(node, second.GetParent(node)));
        }

        // No pass allowed: neither argument changes.
        Tree untouched;
        FirstTreeDifferingFrom(Shape(second), untouched);
        const std::string shapeBefore = Shape(untouched);
        g_uMaxTreeRefineIters = 0;
        RefineTree(msa, untouched);
        EXPECT_EQ(Shape(untouched), shapeBefore);
        EXPECT_EQ(Rows(msa), before);
        g_uMaxTreeRefineIters = 1;

        // Two sequences: nothing happens at all.
        MSA two;
        MSASubsetByIds(msa, std::vector<unsigned>{0, 1}.data(), 2, two);
        Tree pair;
        BuildTree(pair, {"s0", "s1"}, {{0, 1, 1, 1}});
        const std::vector<std::string> twoRows = Rows(two);
        RefineTree(two, pair);
        EXPECT_EQ(Rows(two), twoRows);
        EXPECT_EQ(pair.GetEdgeLength(0, 2), 1.0);
    });
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(3);
            MSA msa;
            Build(msa, {"AC", "AC", "AC"}, {0, 1, 2});
            Tree tree;
            NewFourTree(tree);
            RefineTree(msa, tree);
        },
        2, quits("Refine tree, tree has different number of nodes"));
}

TEST_F(TreeRefinement, RealignsOnlyTheChangedPart) {
    IN_FRESH_PROCESS({
        const std::vector<std::string> input = {UBIQUITIN, UbiquitinVariant(), CRAMBIN, COBROTOXIN};
        SeqVect v;
        Tree guide;
        MSA msa;
        AlignFour(v, guide, msa, input);
        Tree second;
        TreeFromMSA(msa, second, g_Cluster2, g_Distance2, g_Root2);
        ASSERT_NE(Shape(second).find("(0,1)"), std::string::npos) << Shape(second);

        Tree tree;
        FirstTreeDifferingFrom(Shape(second), tree);
        ASSERT_NE(Shape(tree), Shape(second));
        MSA pairBefore;
        Cut(msa, {0, 1}, pairBefore);
        RefineTree(msa, tree);

        EXPECT_EQ(Shape(tree), Shape(second));
        ASSERT_EQ(msa.GetSeqCount(), 4u);
        for (unsigned row = 0; row < 4; ++row) EXPECT_EQ(Ungapped(Rows(msa)[row]), input[msa.GetSeqId(row)]);
        // The unchanged pair is cut from the old alignment, not re-aligned.
        MSA pairAfter;
        Cut(msa, {0, 1}, pairAfter);
        EXPECT_EQ(Rows(pairAfter), Rows(pairBefore));
    });
}

TEST_F(TreeRefinement, LowMemoryFormReusesTheKeptProfiles) {
    IN_FRESH_PROCESS({
        const std::vector<std::string> input = {UBIQUITIN, UbiquitinVariant(), CRAMBIN, COBROTOXIN};
        SeqVect v;
        Tree guide;
        MSA msa;
        AlignFour(v, guide, msa, input);
        Tree second;
        TreeFromMSA(msa, second, g_Cluster2, g_Distance2, g_Root2);

        // A first tree of another shape: the progressive alignment along it, then the low-memory refinement.
        Tree tree;
        FirstTreeDifferingFrom(Shape(second), tree);
        SetMuscleTree(tree);
        MSA low;
        std::vector<ProgNode> nodes = ProgressiveAlignE(v, tree, low);
        MSA pairBefore;
        Cut(low, {0, 1}, pairBefore);
        Tree secondOfLow;
        TreeFromMSA(low, secondOfLow, g_Cluster2, g_Distance2, g_Root2);
        ASSERT_NE(Shape(secondOfLow), Shape(tree));
        RefineTreeE(low, v, tree, nodes);
        EXPECT_EQ(Shape(tree), Shape(secondOfLow));
        for (unsigned row = 0; row < 4; ++row) EXPECT_EQ(Ungapped(Rows(low)[row]), input[low.GetSeqId(row)]);
        MSA pairAfter;
        Cut(low, {0, 1}, pairAfter);
        EXPECT_EQ(Rows(pairAfter), Rows(pairBefore));

        // Same shape: alignment and caller's tree untouched (edge lengths included). A tree whose own alignment gives
        // back a tree of its shape is found by aligning along the second tree until the shape repeats.
        Tree same;
        same.Copy(secondOfLow);
        MSA again;
        std::vector<ProgNode> nodesAgain;
        bool fixedPoint = false;
        for (int k = 0; k < 5 && !fixedPoint; ++k) {
            SetMuscleTree(same);
            nodesAgain = ProgressiveAlignE(v, same, again);
            Tree next;
            TreeFromMSA(again, next, g_Cluster2, g_Distance2, g_Root2);
            if (Shape(next) == Shape(same))
                fixedPoint = true;
            else
                same.Copy(next);
        }
        ASSERT_TRUE(fixedPoint);
        for (unsigned node = 0; node < same.GetNodeCount(); ++node)
            if (!same.IsRoot(node)) same.SetEdgeLength(node, same.GetParent(node), 0.125);
        const std::vector<std::string> before = Rows(again);
        RefineTreeE(again, v, same, nodesAgain);
        EXPECT_EQ(Rows(again), before);
        for (unsigned node = 0; node < same.GetNodeCount(); ++node) {
            if (same.IsRoot(node)) continue;
            EXPECT_EQ(same.GetEdgeLength(node, same.GetParent(node)), 0.125);
        }

        // Freeing a node clears its profile and edit strings.
        ProgNode& root = nodesAgain[same.GetRootNodeIndex()];
        DeleteProgNode(root);
        EXPECT_TRUE(root.prof.empty());
        EXPECT_TRUE(root.estringL.empty());
        EXPECT_TRUE(root.estringR.empty());
    });
}
