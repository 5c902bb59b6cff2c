// Tests of sequence weights: ClustalW weights of small trees worked by hand and against a recursive second route,
// Henikoff and position-based Henikoff weights, GSC weights, three-way weights, and the weights of the guide tree.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ClusterTree.h"
#include "DistFunc.h"
#include "MSA.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "msaTestSupport.h"
#include "alpha.h"
#include "guideTreeWeights.h"
#include "seqWeights.h"
#include "treeTestSupport.h"
#include "runErrorTest.h"

namespace {

std::vector<float> Weights(const MSA& msa) {
    std::vector<float> w;
    for (unsigned r = 0; r < msa.GetSeqCount(); ++r) w.push_back(msa.GetSeqWeight(r));
    return w;
}

void ExpectWeights(const std::vector<float>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << i;
}

TEST(ClustalWWeights, HandWorkedTreesAndTheSmallestCases) {
    // A and B at X (lengths 1), X at the root (2), C at the root (4): shares A 1, B 1, X 2/2, C 4.
    Tree tree;
    BuildTree(tree, {"A", "B", "C"}, {{0, 1, 1, 1}, {3, 2, 2, 4}});
    std::vector<WEIGHT> w;
    CalcClustalWWeights(tree, w);
    ExpectWeights(w, {0.25, 0.25, 0.5});

    // Zero lengths to the root: the path sums 0 and counts as 1, as much as C at distance 1.
    Tree zero;
    BuildTree(zero, {"A", "B", "C"}, {{0, 1, 0, 0}, {3, 2, 0, 1}});
    CalcClustalWWeights(zero, w);
    ExpectWeights(w, {1.0 / 3, 1.0 / 3, 1.0 / 3});

    Tree two;
    BuildTree(two, {"A", "B"}, {{0, 1, 1, 100}});
    CalcClustalWWeights(two, w);
    ExpectWeights(w, {0.5, 0.5});
    Tree one;
    BuildTree(one, {"A"}, {});
    CalcClustalWWeights(one, w);
    ExpectWeights(w, {1.0});
    CalcClustalWWeights(Tree(), w);
    EXPECT_TRUE(w.empty());

    Tree unrooted;
    BuildTree(unrooted, {"A", "B", "C"}, {{0, 1, 1, 1}, {3, 2, 2, 4}});
    unrooted.UnrootByDeletingRoot();
    EXPECT_RUN_ERROR(CalcClustalWWeights(unrooted, w), 2, quits("CalcClustalWWeights requires rooted tree"));
}

TEST(ClustalWWeights, MatchARecursiveSumOfSharedEdges) {
    // Six leaves, leaf order not the join order, with unequal lengths.
    const std::vector<Join> joins = {
        {4, 1, 0.3f, 0.9f}, {0, 6, 1.1f, 0.2f}, {2, 5, 0.7f, 0.4f}, {3, 7, 2.0f, 0.5f}, {8, 9, 0.6f, 0.8f}};
    Tree tree;
    BuildTree(tree, {"a", "b", "c", "d", "e", "f"}, joins);
    // Second route: each edge's length divided among the leaves below it, added to each of them.
    const unsigned L = 6;
    std::vector<double> sums(L, 0);
    std::function<std::vector<unsigned>(unsigned)> leavesBelow = [&](unsigned node) {
        if (node < L) return std::vector<unsigned>{node};
        std::vector<unsigned> l = leavesBelow(joins[node - L].left);
        std::vector<unsigned> r = leavesBelow(joins[node - L].right);
        l.insert(l.end(), r.begin(), r.end());
        return l;
    };
    for (const Join& j : joins) {
        for (auto [child, length] : {std::pair<unsigned, float>{j.left, j.leftLength}, {j.right, j.rightLength}}) {
            const std::vector<unsigned> below = leavesBelow(child);
            for (unsigned leaf : below) sums[leaf] += length / below.size();
        }
    }
    double total = 0;
    for (double s : sums) total += s;
    std::vector<double> expected;
    for (double s : sums) expected.push_back(s / total);
    std::vector<WEIGHT> w;
    CalcClustalWWeights(tree, w);
    ExpectWeights(w, expected);
}

TEST(HenikoffWeights, ColumnSharesWorkedByHand) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    // Column 0: A, A, G (two kinds): 1/4, 1/4, 1/2. Column 1: C, D, D: 1/2, 1/4, 1/4. Sums .75, .5, .75.
    Build(msa, {"AC", "AD", "GD"});
    msa.SetHenikoffWeights();
    ExpectWeights(Weights(msa), {0.375, 0.25, 0.375});

    // Gaps and wildcards add nothing: column 1 gives only rows 2 and 3 a share (1/2 each).
    Build(msa, {"A-", "AX", "GD", "GD"});
    msa.SetHenikoffWeights();
    ExpectWeights(Weights(msa), {0.125, 0.125, 0.375, 0.375});
    // The position-based form counts gaps and wildcards as one more class: every row gets 1/2 per column.
    msa.SetHenikoffWeightsPB();
    ExpectWeights(Weights(msa), {0.25, 0.25, 0.25, 0.25});

    // A column of one letter: 1/3 to each row under Henikoff, nothing under the position-based form.
    Build(msa, {"AC", "AD", "AD"});
    msa.SetHenikoffWeights();
    ExpectWeights(Weights(msa), {(1.0 / 3 + 0.5) / 2, (1.0 / 3 + 0.25) / 2, (1.0 / 3 + 0.25) / 2});
    msa.SetHenikoffWeightsPB();
    ExpectWeights(Weights(msa), {0.5, 0.25, 0.25});

    // A row of gaps only weighs 0.
    Build(msa, {"AC", "AD", "--"});
    msa.SetHenikoffWeights();
    EXPECT_EQ(msa.GetSeqWeight(2), 0.0f);
    msa.SetHenikoffWeightsPB();
    EXPECT_EQ(msa.GetSeqWeight(2), 0.0f);
    EXPECT_TRUE(msa.IsGapSeq(2));
    EXPECT_FALSE(msa.IsGapSeq(1));

    // Two rows: one half each whatever the columns; one row: 1.
    Build(msa, {"AC", "--"});
    msa.SetHenikoffWeights();
    ExpectWeights(Weights(msa), {0.5, 0.5});
    msa.SetHenikoffWeightsPB();
    ExpectWeights(Weights(msa), {0.5, 0.5});
    Build(msa, {"W"});
    msa.SetHenikoffWeights();
    ExpectWeights(Weights(msa), {1.0});

    // Rows of gaps only: the position-based form falls back to equal weights, Henikoff cannot normalise.
    Build(msa, {"--", "..", "-."});
    msa.SetHenikoffWeightsPB();
    ExpectWeights(Weights(msa), {1.0 / 3, 1.0 / 3, 1.0 / 3});
    EXPECT_RUN_ERROR(msa.SetHenikoffWeights(), 2, quits("Normalize, sum=0"));

    msa.SetUniformWeights();
    ExpectWeights(Weights(msa), {1.0 / 3, 1.0 / 3, 1.0 / 3});
}

TEST(GSCWeights, ClusterTreeSharesWorkedByHand) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    // Distances 1 - identity: d(0,1) 0.2, d(0,2) 0.6, d(1,2) 0.4. Single linkage: node 3 = (0, 1) at 0.2,
    // node 4 = (3, 2) at 0.4. Cluster weights: CW(4) = 0.6, CW(3) = 0.2. w(3) = (0.2 + 0.4)/(0.6 + 0.4) = 0.6,
    // w(2) = 0.4, w(0) = w(1) = 0.6 (0 + 0.2)/(0.2 + 0.2) = 0.3.
    Build(msa, {"AAAAAAAAAA", "AAAAAAAACC", "AAAADDDDCC"});
    msa.SetGSCWeights();
    ExpectWeights(Weights(msa), {0.3, 0.3, 0.4});

    ClusterTree tree;
    EXPECT_EQ(msa.CalcBLOSUMWeights(tree), 2u);  // {0, 1} joined below 0.38; 2 alone
    ExpectWeights(Weights(msa), {0.5, 0.5, 1.0});
    const ClusterNode* root = tree.GetRoot();
    EXPECT_EQ(root->GetIndex(), 4u);
    EXPECT_EQ(root->GetClusterSize(), 3u);
    EXPECT_NEAR(root->GetClusterWeight(), 0.6, 1e-6);
    EXPECT_NEAR(root->GetLeftBranchWeight(), 0.2, 1e-6);
    EXPECT_NEAR(root->GetRightBranchWeight(), 0.4, 1e-6);
    EXPECT_NEAR(root->GetLeftWeight(), 0.6, 1e-6);
    EXPECT_NEAR(root->GetRightWeight(), 0.4, 1e-6);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(root->GetClusterLeaf(i)->GetIndex(), i);
    EXPECT_EQ(tree.GetNode(0)->GetLeftWeight(), 0.0);

    // Identical rows join at height 0: their cluster weight is 0 and they share by size.
    Build(msa, {"AAAA", "AAAA", "CCCC"});
    msa.SetGSCWeights();
    ExpectWeights(Weights(msa), {0.25, 0.25, 0.5});
    Build(msa, {"MK"});
    msa.SetGSCWeights();
    ExpectWeights(Weights(msa), {1.0});
}

TEST(ThreeWayWeights, SplitEdgeWeightsAndGotohEdgeWeights) {
    // Each leaf receives the length of its own edge (the root's two edges count as one).
    Tree tree;
    BuildTree(tree, {"A", "B", "C", "D"}, FourLeafJoins(), {3, 2, 1, 0});
    std::vector<WEIGHT> w;
    CalcThreeWayWeights(tree, 4, 6, w);  // the root stands for its other child
    ExpectWeights(w, {0.25, 0.5, 2.0, 1.0});

    // Unrooted star a, b, c around x with lengths 1, 4 (to c, neighbour 1 of x) and 2: the edge a-x weighs
    // sqrt((a + c)(a + b) b c / (a (b + c)(ab + ac + bc))) with a = 1, b = 4, c = 2.
    Tree star;
    BuildTree(star, {"a", "b", "c"}, {{0, 1, 1.0f, 2.0f}, {3, 2, 1.5f, 2.5f}});
    star.UnrootByDeletingRoot();
    std::vector<std::array<WEIGHT, 3>> edges;
    CalcThreeWayEdgeWeights(star, edges);
    const double expected = std::sqrt((1.0 + 2) * (1.0 + 4) * 4 * 2 / (1.0 * (4 + 2) * (4 + 2 + 8)));
    EXPECT_NEAR(edges[0][0], expected, 1e-6);
    EXPECT_NEAR(edges[3][1], expected, 1e-6);  // the same edge seen from x

    for (SEQWEIGHT s : {SEQWEIGHT_None, SEQWEIGHT_Henikoff, SEQWEIGHT_HenikoffPB, SEQWEIGHT_GSC})
        EXPECT_FALSE(TreeNeededForWeighting(s)) << s;
    EXPECT_TRUE(TreeNeededForWeighting(SEQWEIGHT_ClustalW));
    EXPECT_TRUE(TreeNeededForWeighting(SEQWEIGHT_ThreeWay));
}

class GuideTreeWeightsFresh : public FreshProcessTest {};

TEST_F(GuideTreeWeightsFresh, EveryRowGetsTheWeightOfItsOwnSequence) {
    IN_FRESH_PROCESS({
        SetAlpha(ALPHA_Amino);
        MSA::SetIdCount(3);
        // Leaf order A, B, C carries the ids 2, 0, 1; A and B weigh 0.25, C 0.5.
        Tree tree;
        BuildTree(tree, {"A", "B", "C"}, {{0, 1, 1, 1}, {3, 2, 2, 4}}, {2, 0, 1});
        SetSeqWeightMethod(SEQWEIGHT_ClustalW);
        SetMuscleTree(tree);
        EXPECT_FLOAT_EQ(GetMuscleSeqWeightById(2), 0.25f);
        EXPECT_FLOAT_EQ(GetMuscleSeqWeightById(1), 0.5f);

        MSA msa;
        Build(msa, {"AC", "AD", "GD"});
        for (unsigned r = 0; r < 3; ++r) msa.SetSeqId(r, r);  // rows by id: B, C, A
        SetMSAWeightsMuscle(msa);
        ExpectWeights(Weights(msa), {0.25, 0.5, 0.25});

        MSA subset;
        Build(subset, {"AC", "GD"});
        subset.SetSeqId(0, 1);
        subset.SetSeqId(1, 2);
        SetMSAWeightsMuscle(subset);  // 0.5 and 0.25, normalised
        ExpectWeights(Weights(subset), {2.0 / 3, 1.0 / 3});

        // The same through the alignment's own ClustalW weighting.
        msa.UnWeight();
        msa.SetClustalWWeights(tree);
        ExpectWeights(Weights(msa), {0.25, 0.5, 0.25});

        // Other methods do not touch the kept weights.
        SetSeqWeightMethod(SEQWEIGHT_None);
        SetMSAWeightsMuscle(msa);
        ExpectWeights(Weights(msa), {1.0 / 3, 1.0 / 3, 1.0 / 3});
        EXPECT_FLOAT_EQ(GetMuscleSeqWeightById(0), 0.25f);
        // AC AD GD, position-based: column 0 gives 1/2, 1/2, 1; column 1 gives 1, 1/2, 1/2.
        SetSeqWeightMethod(SEQWEIGHT_HenikoffPB);
        SetMSAWeightsMuscle(msa);
        ExpectWeights(Weights(msa), {0.375, 0.25, 0.375});
        // Without a split edge three-way weighting is position-based Henikoff.
        SetSeqWeightMethod(SEQWEIGHT_ThreeWay);
        msa.UnWeight();
        SetMSAWeightsMuscle(msa);
        ExpectWeights(Weights(msa), {0.375, 0.25, 0.375});
        g_uTreeSplitNode1 = 3;
        g_uTreeSplitNode2 = 4;
        SetMSAWeightsMuscle(msa);
        // Own edge lengths: B (id 0) 1, C (id 1) 6 (both root edges), A (id 2) 1.
        ExpectWeights(Weights(msa), {1.0 / 8, 6.0 / 8, 1.0 / 8});
    });
}

TEST_F(GuideTreeWeightsFresh, MissingTablesAndIdsOutOfRangeEndTheProcess) {
    EXPECT_RUN_ERROR(GetMuscleSeqWeightById(0), 2, quits("g_MuscleWeights = 0"));
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(4);
            SetSeqWeightMethod(SEQWEIGHT_ClustalW);
            MSA msa;
            Build(msa, {"A"});
            msa.SetSeqId(0, 0);
            SetMSAWeightsMuscle(msa);
        },
        2, quits("g_MuscleWeights = 0"));
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(4);
            SetSeqWeightMethod(SEQWEIGHT_ClustalW);
            Tree tree;
            BuildTree(tree, {"A", "B"}, {{0, 1, 1, 1}});
            SetMuscleTree(tree);
            MSA msa;
            Build(msa, {"A"});
            msa.SetSeqId(0, 3);
            SetMSAWeightsMuscle(msa);
        },
        2, quits("SetClustalWWeightsMuscle: id out of range"));
    EXPECT_RUN_ERROR(
        {
            SetSeqWeightMethod(SEQWEIGHT_ClustalW);
            Tree tree;
            BuildTree(tree, {"A", "B"}, {{0, 1, 1, 1}});
            SetMuscleTree(tree);
            GetMuscleSeqWeightById(2);
        },
        2, quits("GetMuscleSeqWeightById(2): count=2"));
    // A leaf id beyond the leaf count would be stored outside the table.
    EXPECT_RUN_ERROR(
        {
            SetSeqWeightMethod(SEQWEIGHT_ClustalW);
            Tree tree;
            BuildTree(tree, {"A", "B", "C"}, {{0, 1, 1, 1}, {3, 2, 1, 1}}, {0, 7, 1});
            SetMuscleTree(tree);
        },
        2, quits("SetMuscleTree: leaf id 7 out of range, 3 leaves"));
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            SetSeqWeightMethod(SEQWEIGHT_Undefined);
            SetMSAWeightsMuscle(msa);
        },
        2, quits("SetMSAWeightsMuscle, Invalid method=0"));
}

TEST_F(GuideTreeWeightsFresh, WeightListGoesToTheLog) {
    IN_FRESH_PROCESS({
        TempFile log;
        SetListFileName(log.name(), false);
        MSA msa;
        Build(msa, {"A", "C"});
        msa.SetSeqWeight(0, 0.25f);
        msa.SetSeqWeight(1, 0.75f);
        msa.ListWeights();
        EXPECT_EQ(log.text(), "Weights:\n 0.250 r0\n 0.750 r1\nTotal weights =  1.000, should be 1.0\n");
    });
}

}  // namespace
