// Tests of tree building: UPGMA2 on small distance tables worked by hand, the guide trees from sequences and from
// alignments, and the rooting step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DistCalc.h"
#include "MSA.h"
#include "SeqVect.h"
#include "Tree.h"
#include "UPGMA2.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "guideTree.h"
#include "runErrorTest.h"

namespace {

// A symmetric table given by its lower triangle, row by row: d(1,0), d(2,0), d(2,1), ...
class TableCalc : public DistCalc {
public:
    TableCalc(unsigned n, std::vector<float> lower) : m_n(n), m_lower(std::move(lower)) {}
    void CalcDistRange(unsigned i, float Dist[]) const override {
        for (unsigned j = 0; j < i; ++j) Dist[j] = m_lower[i * (i - 1) / 2 + j];
    }
    unsigned GetCount() const override { return m_n; }
    unsigned GetId(unsigned i) const override { return 20 + i; }
    const char* GetName(unsigned i) const override { return m_names[i % 6]; }

private:
    unsigned m_n;
    std::vector<float> m_lower;
    const char* m_names[6] = {"a", "b", "c", "d", "e", "f"};
};

struct Node {
    unsigned node, left, right;
    double leftLength, rightLength;
};

void ExpectJoins(const Tree& tree, const std::vector<Node>& nodes) {
    for (const Node& n : nodes) {
        EXPECT_EQ(tree.GetLeft(n.node), n.left) << n.node;
        EXPECT_EQ(tree.GetRight(n.node), n.right) << n.node;
        EXPECT_NEAR(tree.GetEdgeLength(n.node, n.left), n.leftLength, 1e-6) << n.node;
        EXPECT_NEAR(tree.GetEdgeLength(n.node, n.right), n.rightLength, 1e-6) << n.node;
    }
}

TEST(UPGMA2, ThreeLeavesWithBiasedLinkage) {
    // d(0,1) 1, d(0,2) 4, d(1,2) 4: leaves 0 and 1 join at height 0.5, then node 3 and leaf 2 at height 2.
    TableCalc DC(3, {1, 4, 4});
    Tree tree;
    UPGMA2(DC, tree, LINKAGE_Biased);
    EXPECT_EQ(tree.GetNodeCount(), 5u);
    EXPECT_EQ(tree.GetRootNodeIndex(), 4u);
    ExpectJoins(tree, {{3, 0, 1, 0.5, 0.5}, {4, 3, 2, 1.5, 2.0}});
    EXPECT_EQ(tree.GetNodeHeight(3), 0.5);
    EXPECT_EQ(tree.GetNodeHeight(4), 2.0);
    EXPECT_STREQ(tree.GetLeafName(2), "c");
    EXPECT_EQ(tree.GetLeafId(2), 22u);
}

TEST(UPGMA2, LinkageRulesForTheMergedDistance) {
    // d(0,1) 1, d(0,2) 2, d(1,2) 6: the merged cluster's distance to leaf 2 is the linkage of 2 and 6; the root
    // sits at half of it. Leaf 2 keeps its recorded distance 2: above the merged distance it is chosen second
    // and becomes the left child; at a tie (Min) the lower slot, the merged cluster's, is chosen.
    const struct {
        LINKAGE linkage;
        double merged;
    } cases[] = {{LINKAGE_Min, 2.0}, {LINKAGE_Avg, 4.0}, {LINKAGE_Max, 6.0}, {LINKAGE_Biased, 0.9 * 2 + 0.1 * 4}};
    for (const auto& c : cases) {
        TableCalc DC(3, {1, 2, 6});
        Tree tree;
        UPGMA2(DC, tree, c.linkage);
        const double h = c.merged / 2;
        if (c.linkage == LINKAGE_Min)
            ExpectJoins(tree, {{3, 0, 1, 0.5, 0.5}, {4, 3, 2, h - 0.5, h}});
        else
            ExpectJoins(tree, {{3, 0, 1, 0.5, 0.5}, {4, 2, 3, h, h - 0.5}});
        EXPECT_NEAR(tree.GetNodeHeight(4), h, 1e-6) << c.linkage;
    }
    TableCalc DC(3, {1, 2, 6});
    Tree tree;
    EXPECT_RUN_ERROR(UPGMA2(DC, tree, LINKAGE_NeighborJoining), 2, quits("UPGMA2: Invalid LINKAGE_4"));
}

TEST(UPGMA2, EqualDistancesJoinInInputOrder) {
    TableCalc DC(5, std::vector<float>(10, 1.0f));
    Tree tree;
    UPGMA2(DC, tree, LINKAGE_Biased);
    // A caterpillar: 5 = (0, 1), 6 = (5, 2), 7 = (6, 3), 8 = (7, 4), all at height 0.5.
    ExpectJoins(tree, {{5, 0, 1, 0.5, 0.5}, {6, 5, 2, 0, 0.5}, {7, 6, 3, 0, 0.5}, {8, 7, 4, 0, 0.5}});
    EXPECT_EQ(tree.GetRootNodeIndex(), 8u);
}

TEST(UPGMA2, NearestNeighboursAreNotRefreshedAfterAJoin) {
    // Leaf 2's nearest is leaf 1 at 2. After 0 and 1 join (max linkage puts the merged cluster 10 from leaf 2),
    // slot 2 records slot 0 as nearest and keeps the distance 2: it is chosen next and joins the merged cluster
    // at the current distance 10, not leaf 3 at 5. The last join then gives a negative length.
    TableCalc DC(4, {1, 10, 2, 5, 5, 5});
    Tree tree;
    UPGMA2(DC, tree, LINKAGE_Max);
    ExpectJoins(tree, {{4, 0, 1, 0.5, 0.5}, {5, 2, 4, 5.0, 4.5}, {6, 5, 3, -2.5, 2.5}});
    EXPECT_EQ(tree.GetRootNodeIndex(), 6u);
}

TEST(UPGMA2, FixedTableAndSingleObject) {
    DistCalcTest DC;
    Tree tree;
    UPGMA2(DC, tree, LINKAGE_Avg);
    ExpectJoins(tree, {{5, 0, 1, 1, 1}, {6, 2, 3, 2, 2}, {7, 5, 6, 6, 5}, {8, 7, 4, 3, 10}});
    EXPECT_STREQ(tree.GetLeafName(4), "name");

    TableCalc one(1, {});
    UPGMA2(one, tree, LINKAGE_Biased);
    EXPECT_EQ(tree.GetNodeCount(), 1u);
    EXPECT_EQ(tree.GetRootNodeIndex(), 0u);
    EXPECT_STREQ(tree.GetLeafName(0), "a");
    EXPECT_EQ(tree.GetLeafId(0), 20u);
}

void MakeSeqVect(SeqVect& v, const std::vector<std::string>& letters) {
    v.Clear();
    for (unsigned i = 0; i < letters.size(); ++i) {
        Seq* s = new Seq;
        v.push_back(s);
        s->FromString(letters[i].c_str(), ("seq" + std::to_string(i)).c_str());
        s->SetId(i);
    }
}

TEST(GuideTree, FromUnalignedSequencesWithTheirDistanceFile) {
    SetAlpha(ALPHA_Amino);
    const std::string ubiquitin = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
    const std::string cobrotoxin = "LECHNQQSSQTPTTTGCSGGETNCYKKRWRDHRGYRTERGCGCPSVKNGIEINCCTTDRCNN";
    SeqVect v;
    // Sequences 0 and 2 are the same: Kmer6_6 distance 0; the cobrotoxin shares no group 6-mer with ubiquitin.
    MakeSeqVect(v, {ubiquitin, cobrotoxin, ubiquitin});
    TempFile file;
    Tree tree;
    TreeFromSeqVect(v, tree, CLUSTER_UPGMB, DISTANCE_Kmer6_6, ROOT_Pseudo, file.name());
    EXPECT_EQ(tree.GetRootNodeIndex(), 4u);
    ExpectJoins(tree, {{3, 0, 2, 0, 0}, {4, 3, 1, 1.5, 1.5}});
    EXPECT_STREQ(tree.GetLeafName(1), "seq1");
    EXPECT_EQ(tree.GetLeafId(2), 2u);
    // Per sequence its name in 10 columns and two blanks, then each distance to an earlier one as "  %9g".
    EXPECT_EQ(file.text(),
              "3\n"
              "      seq0  \n"
              "      seq1  "
              "          3\n"
              "      seq2  "
              "          0"
              "          3\n");

    // Neighbour joining through the clustering engine, and rooting by the longest span.
    Tree nj;
    TreeFromSeqVect(v, nj, CLUSTER_NeighborJoining, DISTANCE_Kmer6_6, ROOT_Pseudo);
    EXPECT_EQ(nj.GetNodeCount(), 5u);
    EXPECT_EQ(nj.GetRootNodeIndex(), 4u);
    Tree spanRooted;
    TreeFromSeqVect(v, spanRooted, CLUSTER_UPGMA, DISTANCE_Kmer6_6, ROOT_MidLongestSpan);
    // Spans are 3 (0 to 1 and 2 to 1); the middle lies 1.5 from leaf 0 on the unrooted path 0-3-1.
    EXPECT_TRUE(spanRooted.IsRooted());
    EXPECT_EQ(spanRooted.GetNodeCount(), 5u);
    EXPECT_EQ(spanRooted.GetRootNodeIndex(), 4u);
    EXPECT_NEAR(spanRooted.GetNodeHeight(4), 1.5, 1e-6);

    EXPECT_RUN_ERROR(TreeFromSeqVect(v, tree, CLUSTER_Undefined, DISTANCE_Kmer6_6, ROOT_Pseudo), 2,
                     quits("TreeFromSeqVect_UPGMA, CLUSTER_0 not supported"));
    EXPECT_RUN_ERROR(TreeFromSeqVect(v, tree, CLUSTER_UPGMB, DISTANCE_Kmer6_6, ROOT_Pseudo, "/nonexistent/dir/mx"), 2,
                     quits("Cannot create /nonexistent/dir/mx"));
}

TEST(GuideTree, RootingNeedsARootedTree) {
    Tree tree;
    tree.CreateUnrooted(1.0);
    EXPECT_RUN_ERROR(FixRoot(tree, ROOT_Pseudo), 2, quits("FixRoot: expecting rooted tree"));
    TableCalc DC(3, {1, 4, 4});
    UPGMA2(DC, tree, LINKAGE_Biased);
    FixRoot(tree, ROOT_Pseudo);
    EXPECT_EQ(tree.GetRootNodeIndex(), 4u);
    EXPECT_RUN_ERROR(FixRoot(tree, ROOT_Undefined), 2, quits("Invalid RootMethod=0"));
}

class GuideTreeFresh : public FreshProcessTest {};

TEST_F(GuideTreeFresh, FromAnAlignmentLeafIIsRowI) {
    IN_FRESH_PROCESS({
        SetAlpha(ALPHA_Amino);
        MSA::SetIdCount(3);
        MSA msa;
        const std::vector<std::string> rows = {"ACDEFG", "ACDKLM", "ACHKLM"};
        msa.SetSize(3, 6);
        for (unsigned r = 0; r < 3; ++r) {
            for (unsigned c = 0; c < 6; ++c) msa.SetChar(r, c, rows[r][c]);
            msa.SetSeqName(r, ("row" + std::to_string(r)).c_str());
            msa.SetSeqId(r, 2 - r);
        }
        // Kimura distances of the identities 1/2, 1/3 (rows 0-2) and 5/6 (rows 1-2), identities in single
        // precision; rows 1 and 2 join first.
        auto kimura = [](double identity) {
            const double p = 1 - static_cast<float>(identity);
            return static_cast<float>(-log(1 - p - p * p / 5));
        };
        const float d12 = kimura(5.0 / 6);
        const float d01 = kimura(0.5);
        const float d02 = kimura(1.0 / 3);
        TempFile file;
        Tree tree;
        TreeFromMSA(msa, tree, CLUSTER_UPGMA, DISTANCE_PctIdKimura, ROOT_Pseudo, file.name());
        const float h1 = d12 / 2;
        const float h2 = (d01 + d02) / 2 / 2;
        ExpectJoins(tree, {{3, 1, 2, h1, h1}, {4, 0, 3, h2, h2 - h1}});
        for (unsigned r = 0; r < 3; ++r) {
            EXPECT_STREQ(tree.GetLeafName(r), ("row" + std::to_string(r)).c_str());
            EXPECT_EQ(tree.GetLeafId(r), 2 - r);
        }
        char expected[200];
        snprintf(expected, sizeof expected, "3\n%10.10s  \n%10.10s    %9g\n%10.10s    %9g  %9g\n", "row0", "row1", d01,
                 "row2", d02, d12);
        EXPECT_EQ(file.text(), expected);

        TempFile full;
        Tree nj;
        TreeFromMSA(msa, nj, CLUSTER_NeighborJoining, DISTANCE_PctIdKimura, ROOT_Pseudo, full.name());
        EXPECT_EQ(nj.GetNodeCount(), 5u);
        EXPECT_EQ(nj.GetLeafId(0), 2u);
        // The full matrix, diagonal included, with double-precision distances.
        const std::string text = full.text();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
        EXPECT_EQ(text.substr(0, 12), "      row0  ");
    });
}

}  // namespace
