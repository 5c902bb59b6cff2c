// Iterative refinement: column letter scores against brute force, smoothing and anchor spacing worked by hand, the
// score history's repeat rule, single splits (same path, equal score, gap-only side), and whole refinements that
// never lower the sum of pairs and keep every sequence's letters in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MSA.h"
#include "ScoreHistory.h"
#include "Tree.h"
#include "alignTwoMSAs.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "TextFile.h"
#include "anchorCols.h"
#include "currentAlignment.h"
#include "guideTree.h"
#include "guideTreeWeights.h"
#include "msaTestSupport.h"
#include "objScore.h"
#include "PWPath.h"
#include "refine.h"
#include "refineTestSupport.h"
#include "treeTestSupport.h"
#include "treeWalks.h"
#include "runErrorTest.h"

namespace {

const char UBIQUITIN[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";

// Ubiquitin and three relatives made by deletions and substitutions.
std::vector<std::string> UbiquitinFamily() {
    std::string s1 = UBIQUITIN;
    s1.erase(20, 6);
    s1[3] = 'W';
    std::string s2 = UBIQUITIN;
    s2.erase(45, 4);
    std::string s3 = UBIQUITIN;
    s3[5] = 'R';
    s3[30] = 'W';
    s3.erase(60, 3);
    s3.erase(8, 2);
    return {UBIQUITIN, s1, s2, s3};
}

// A made-up family with stretches rich in W, C and H (high substitution scores: anchor material) between ordinary
// stretches, relatives made by deletions after the first rich stretch.
std::vector<std::string> AnchoredFamily() {
    const std::string s0 = std::string("GSHMLEDKVQ") + "WCWYCHWCWF" + "KNLTEIAGRPSDLVKAFQEGTNLSRIAEKL" + "CWYWHCFWCW" +
                           "ADPTGKLVEISNRMQEAKTLGVDPSRLLEA" + "YWCWCHWFCW" + "KRGE";
    std::string s1 = s0;
    s1.erase(25, 5);
    std::string s2 = s0;
    s2.erase(62, 3);
    std::string s3 = s0;
    s3[35] = 'W';
    s3.erase(70, 2);
    return {s0, s1, s2, s3};
}

// A poor alignment: every sequence starts at column 0 and is filled with gaps at the end.
void LeftJustified(const std::vector<std::string>& seqs, MSA& msa) {
    size_t width = 0;
    for (const std::string& s : seqs) width = std::max(width, s.size());
    std::vector<std::string> rows;
    std::vector<unsigned> ids;
    for (unsigned i = 0; i < seqs.size(); ++i) {
        rows.push_back(seqs[i] + std::string(width - seqs[i].size(), '-'));
        ids.push_back(i);
    }
    MSA::SetIdCount(static_cast<unsigned>(seqs.size()));
    Build(msa, rows, ids);
}

// The sum of pairs of the whole alignment with the weights of the current method.
SCORE WholeSP(MSA& msa) {
    SetMSAWeightsMuscle(msa);
    return ObjScoreSP(msa);
}

void ExpectLettersKept(const MSA& msa, const std::vector<std::string>& seqs) {
    ASSERT_EQ(msa.GetSeqCount(), seqs.size());
    const std::vector<std::string> rows = Rows(msa);
    for (unsigned r = 0; r < rows.size(); ++r) EXPECT_EQ(Ungapped(rows[r]), seqs[msa.GetSeqId(r)]) << r;
}

// For each sequence id, the number of letters before the column.
std::vector<unsigned> LettersBefore(const MSA& msa, unsigned col) {
    std::vector<unsigned> counts(msa.GetSeqCount());
    for (unsigned r = 0; r < msa.GetSeqCount(); ++r) {
        unsigned n = 0;
        for (unsigned c = 0; c < col; ++c)
            if (!msa.IsGap(r, c)) ++n;
        counts[msa.GetSeqId(r)] = n;
    }
    return counts;
}

class IterativeRefinement : public FreshProcessTest {};

}  // namespace

TEST_F(IterativeRefinement, ColumnLetterScoresMatchBruteForce) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        MSA msa;
        const std::vector<std::string> rows = {"AWC-X", "AWDKC", "GWc-C", "-W-KC"};
        const std::vector<double> w = {0.1, 0.2, 0.3, 0.4};
        Build(msa, rows);
        for (unsigned r = 0; r < 4; ++r) msa.SetSeqWeight(r, static_cast<WEIGHT>(w[r]));
        std::vector<SCORE> scores;
        GetLetterScores(msa, scores);
        ASSERT_EQ(scores.size(), 5u);
        for (unsigned col = 0; col < 5; ++col) {
            // Every unordered pair of distinct rows holding letters (no gaps, no wildcards).
            double expected = 0;
            for (unsigned i = 0; i < 4; ++i)
                for (unsigned k = i + 1; k < 4; ++k) {
                    const int a = LetterIndex(rows[i][col]);
                    const int b = LetterIndex(rows[k][col]);
                    if (a >= 0 && b >= 0) expected += w[i] * w[k] * Matrix(a, b);
                }
            EXPECT_NEAR(scores[col], expected, Tol(expected)) << col;
            EXPECT_EQ(scores[col], ColumnSPScore(msa, col));
        }
        // No weight at all: 0.
        for (unsigned r = 0; r < 4; ++r) msa.SetSeqWeight(r, 0);
        EXPECT_EQ(ColumnSPScore(msa, 1), 0.0f);
    });
}

TEST_F(IterativeRefinement, SmoothingWorkedByHand) {
    const SCORE s[] = {1, 2, 3, 4, 5, 6, 7, 8};
    SCORE out[8];
    struct Case {
        unsigned window;
        double ceil;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {3, 100, {0, 2, 3, 4, 5, 6, 7, 0}},
        {3, 4, {0, 2, 3, 11.0f / 3, 4, 4, 4, 0}},  // scores capped at 4 before averaging
        {7, 100, {0, 0, 0, 4, 5, 0, 0, 0}},
        {1, 100, {1, 2, 3, 4, 5, 6, 7, 8}},
        {9, 100, {0, 0, 0, 0, 0, 0, 0, 0}},  // window wider than the scores
    };
    for (const Case& c : cases) {
        for (SCORE& x : out) x = -1;
        WindowSmooth(s, 8, c.window, out, c.ceil);
        for (unsigned i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << c.window << " at " << i;
    }
    EXPECT_RUN_ERROR(WindowSmooth(s, 8, 6, out, 3), 2, quits("WindowSmooth=6 must be odd"));
}

TEST_F(IterativeRefinement, AnchorSpacingWorkedByHand) {
    struct Case {
        std::vector<unsigned> candidates;
        std::vector<std::pair<unsigned, float>> scores;
        std::vector<unsigned> anchors;
    };
    const Case cases[] = {
        // From 10 the window holds 20 only: the better of 10 and 20 (20 on a tie), then 50 as the last candidate.
        {{10, 20, 50}, {{10, 1}, {20, 2}}, {20, 50}},
        {{10, 20, 50}, {{10, 3}, {20, 2}}, {10, 50}},
        {{10, 20, 50}, {{10, 2}, {20, 2}}, {20, 50}},
        // From 10 the window holds 20 and 30: the nearest, 20; the scan resumes at 60.
        {{10, 20, 30, 60}, {{10, 9}, {30, 9}}, {20, 60}},
        // Far enough apart: every candidate.
        {{5, 40, 80}, {}, {5, 40, 80}},
        // A window's second candidate followed closely by the next window's first.
        {{0, 10, 20, 40, 45}, {{40, 1}, {45, 0}}, {10, 40}},
        {{}, {}, {}},
        {{7}, {}, {7}},
    };
    for (const Case& c : cases) {
        std::vector<SCORE> scores(100, 0);
        for (const auto& s : c.scores) scores[s.first] = s.second;
        std::vector<unsigned> anchors = {999};
        SpaceAnchorCandidates(c.candidates, scores, 32, anchors);
        EXPECT_EQ(anchors, c.anchors);
    }
}

TEST_F(IterativeRefinement, AnchorsAreConservedGapFreeColumnsApart) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        const std::string conserved = "WCWCHWYCWFWCWHYCWCWYWCHWFWCWCYWHWCWCWYWCWHCW";
        // 15 columns never give anchors, however conserved.
        MSA narrow;
        Build(narrow, std::vector<std::string>(4, conserved.substr(0, 15)));
        narrow.SetUniformWeights();
        std::vector<unsigned> anchors = {1};
        FindAnchorCols(narrow, anchors);
        EXPECT_TRUE(anchors.empty());

        // A gap in every column: no candidate.
        std::vector<std::string> gapped(4, conserved);
        for (unsigned c = 0; c < conserved.size(); ++c) gapped[c % 4][c] = '-';
        MSA msaGapped;
        Build(msaGapped, gapped);
        msaGapped.SetUniformWeights();
        FindAnchorCols(msaGapped, anchors);
        EXPECT_TRUE(anchors.empty());

        // A conserved alignment with a few gaps: the anchors are the spaced candidates recomputed here from the
        // letter scores, a direct running mean of 7 capped scores and the gap test.
        std::vector<std::string> rows(4, conserved);
        rows[1][5] = '-';
        rows[2][30] = '-';
        rows[3][12] = 'A';
        MSA msa;
        Build(msa, rows);
        msa.SetUniformWeights();
        FindAnchorCols(msa, anchors);
        std::vector<SCORE> letters;
        GetLetterScores(msa, letters);
        std::vector<unsigned> candidates;
        const unsigned cols = msa.GetColCount();
        for (unsigned c = 3; c + 3 < cols; ++c) {
            double mean = 0;
            for (unsigned k = c - 3; k <= c + 3; ++k) mean += std::min<double>(letters[k], 3.0);
            mean /= 7;
            if (letters[c] >= 2 && mean >= 1 - 1e-6 && !msa.ColumnHasGap(c)) candidates.push_back(c);
        }
        std::vector<unsigned> expected;
        SpaceAnchorCandidates(candidates, letters, 32, expected);
        EXPECT_FALSE(anchors.empty());
        EXPECT_EQ(anchors, expected);
    });
}

TEST_F(IterativeRefinement, ScoreHistoryStopsOnAScoreRepeatedFromTwoPassesBack) {
    ScoreHistory history(4, 5);
    EXPECT_FALSE(history.SetScore(0, 3, true, 1.5f));
    EXPECT_FALSE(history.SetScore(0, 3, false, 2.0f));
    // The preceding pass is not compared.
    EXPECT_FALSE(history.SetScore(1, 3, true, 1.5f));
    EXPECT_FALSE(history.SetScore(1, 3, false, 7.0f));
    // Pass 2 compares with pass 0 only; sides are separate.
    EXPECT_FALSE(history.SetScore(2, 3, false, 7.0f));
    EXPECT_TRUE(history.SetScore(2, 3, true, 1.5f));
    // A repeat is not recorded.
    EXPECT_RUN_ERROR(history.GetScore(2, 3, false, true), 2, quits("ScoreHistory::GetScore"));
    EXPECT_FLOAT_EQ(history.GetScore(2, 3, false, false), 7.0f);
    // Pass 3 compares with passes 0 and 1.
    EXPECT_TRUE(history.SetScore(3, 3, false, 7.0f));

    EXPECT_RUN_ERROR(history.SetScore(4, 0, true, 0), 2, quits("ScoreHistory::SetScore-1"));
    EXPECT_RUN_ERROR(history.SetScore(0, 5, true, 0), 2, quits("ScoreHistory::SetScore-2"));
    EXPECT_RUN_ERROR(history.SetScore(2, 1, true, 0), 2, quits("ScoreHistory::SetScore-3"));
    EXPECT_RUN_ERROR(history.GetScore(0, 9, false, true), 2, quits("ScoreHistory::GetScore"));
}

TEST_F(IterativeRefinement, SingleSplits) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        MSA::SetIdCount(3);
        Tree tree;
        BuildTree(tree, {"r0", "r1", "r2"}, {{0, 1, 1, 1}, {3, 2, 1, 1}});
        const std::vector<unsigned> side1 = {2};  // leaf node 2
        const std::vector<unsigned> side2 = {0, 1};

        // The two sides aligned afresh, as the split would.
        MSA a, b, fresh;
        Build(a, {"CAAD"}, {2});
        Build(b, {"CAD", "CAD"}, {0, 1});
        PWPath path;
        AlignTwoMSAs(a, b, fresh, path);
        const std::vector<std::string> freshRows = Rows(fresh);
        ASSERT_TRUE(freshRows[1] == "CA-D" || freshRows[1] == "C-AD") << freshRows[1];

        // Already aligned that way: the same path, nothing scored, nothing changed.
        MSA same;
        Build(same, {freshRows[1], freshRows[2], freshRows[0]}, {0, 1, 2});
        SCORE before = -1, after = -1;
        EXPECT_FALSE(RefineBipartition(same, tree, side1, side2, &before, &after, false, false));
        EXPECT_EQ(before, 0.0f);
        EXPECT_EQ(after, 0.0f);
        EXPECT_EQ(Rows(same), (std::vector<std::string>{freshRows[1], freshRows[2], "CAAD"}));

        // The other placement of the gap scores exactly as much: another path, an equal score, rejected.
        const std::string other = freshRows[1] == "CA-D" ? "C-AD" : "CA-D";
        MSA equal;
        Build(equal, {other, other, "CAAD"}, {0, 1, 2});
        EXPECT_FALSE(RefineBipartition(equal, tree, side1, side2, &before, &after, false, false));
        EXPECT_NE(before, 0.0f);
        EXPECT_EQ(before, after);
        EXPECT_EQ(Rows(equal), (std::vector<std::string>{other, other, "CAAD"}));

        // A worse placement is replaced, side 1 first, and the score is the cross score of the groups.
        MSA worse;
        Build(worse, {"CAD-", "CAD-", "CAAD"}, {0, 1, 2});
        EXPECT_TRUE(RefineBipartition(worse, tree, side1, side2, &before, &after, false, false));
        EXPECT_GT(after, before);
        EXPECT_NEAR(before, BruteXP({"CAAD"}, {1}, {"CAD-", "CAD-"}, {0.5, 0.5}), 1e-4);
        EXPECT_EQ(Rows(worse), freshRows);
        EXPECT_EQ(worse.GetSeqId(0), 2u);

        // One side holding only gaps in this stretch: nothing to align.
        MSA gapSide;
        Build(gapSide, {"CAD", "CAD", "---"}, {0, 1, 2});
        EXPECT_FALSE(RefineBipartition(gapSide, tree, side1, side2, &before, &after, false, false));
        EXPECT_EQ(before, 0.0f);
        EXPECT_EQ(after, 0.0f);

        // Too few rows or columns, or no pass allowed: nothing happens.
        MSA two;
        Build(two, {"CA-D", "CAAD"}, {0, 1});
        EXPECT_FALSE(RefineVert(two, tree, 6));
        EXPECT_FALSE(RefineHoriz(two, tree, 6, false, false));
        MSA narrow;
        Build(narrow, {"C-", "-C", "CC"}, {0, 1, 2});
        EXPECT_FALSE(RefineVert(narrow, tree, 6));
        EXPECT_EQ(Rows(narrow), (std::vector<std::string>{"C-", "-C", "CC"}));
        MSA bad;
        Build(bad, {"CAD-", "CAD-", "CAAD"}, {0, 1, 2});
        EXPECT_FALSE(RefineHoriz(bad, tree, 0, false, false));
        EXPECT_EQ(Rows(bad), (std::vector<std::string>{"CAD-", "CAD-", "CAAD"}));
    });
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(3);
            MSA msa;
            Build(msa, {"CA", "CA", "CA"}, {0, 1, 2});
            Tree tree;
            BuildTree(tree, {"r0", "r1", "r2"}, {{0, 1, 1, 1}, {3, 2, 1, 1}});
            tree.UnrootByDeletingRoot();
            RefineHoriz(msa, tree, 6, false, false);
        },
        2, quits("RefineHeight: requires rooted tree"));
}

TEST_F(IterativeRefinement, SplitsNeverLowerTheSumOfPairs) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_ClustalW);
        const std::vector<std::string> seqs = UbiquitinFamily();
        MSA msa;
        LeftJustified(seqs, msa);
        Tree tree;
        TreeFromMSA(msa, tree, g_Cluster2, g_Distance2, g_Root2);
        SetMuscleTree(tree);

        // Every split of the tree once, in both directions: an accepted split raises its own score and never lowers
        // the weighted sum of pairs of the whole alignment.
        std::vector<unsigned> internal;
        GetInternalNodesInHeightOrder(tree, internal);
        unsigned accepted = 0;
        SCORE sp = WholeSP(msa);
        for (unsigned node : internal) {
            for (unsigned child : {tree.GetRight(node), tree.GetLeft(node)}) {
                std::vector<unsigned> leaves1, leaves2;
                GetLeaves(tree, child, leaves1);
                GetLeavesExcluding(tree, tree.GetRootNodeIndex(), child, leaves2);
                SCORE before = 0, after = 0;
                const bool changed = RefineBipartition(msa, tree, leaves1, leaves2, &before, &after, false, false);
                const SCORE spAfter = WholeSP(msa);
                if (changed) {
                    ++accepted;
                    EXPECT_GT(after, before);
                    EXPECT_GT(spAfter, sp - Tol(sp));
                } else {
                    EXPECT_EQ(spAfter, sp);
                }
                sp = spAfter;
                ExpectLettersKept(msa, seqs);
            }
        }
        EXPECT_GT(accepted, 0u);
    });
}

TEST_F(IterativeRefinement, HorizontalAndVerticalRefinementImproveAPoorAlignment) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_ClustalW);
        for (bool anchors : {false, true}) {
            const std::vector<std::string> seqs = anchors ? AnchoredFamily() : UbiquitinFamily();
            MSA msa;
            LeftJustified(seqs, msa);
            Tree tree;
            TreeFromMSA(msa, tree, g_Cluster2, g_Distance2, g_Root2);
            SetMuscleTree(tree);
            const SCORE before = WholeSP(msa);

            const unsigned iterBefore = GetIter();
            bool changed = false;
            std::vector<unsigned> anchorCols;
            std::vector<std::vector<unsigned>> anchorPositions;
            if (anchors) {
                FindAnchorCols(msa, anchorCols);
                for (unsigned col : anchorCols) anchorPositions.push_back(LettersBefore(msa, col));
                changed = RefineVert(msa, tree, 6);
            } else {
                changed = RefineHoriz(msa, tree, 6, false, false);
            }
            EXPECT_TRUE(changed);
            EXPECT_GT(GetIter(), iterBefore);  // at least one pass ran
            const SCORE after = WholeSP(msa);
            EXPECT_GT(after, before);
            ExpectLettersKept(msa, seqs);
            // Rows stay in the input order after the anchored refinement (blocks are joined by id).
            if (anchors) {
                EXPECT_FALSE(anchorCols.empty());
                for (unsigned r = 0; r < msa.GetSeqCount(); ++r) EXPECT_EQ(msa.GetSeqId(r), r);
            }

            // The anchor columns stay gap-free columns: some column still holds, for every sequence, the letter
            // that sat in the anchor column.
            for (const std::vector<unsigned>& positions : anchorPositions) {
                bool found = false;
                for (unsigned col = 0; col < msa.GetColCount() && !found; ++col)
                    found = !msa.ColumnHasGap(col) && LettersBefore(msa, col) == positions;
                EXPECT_TRUE(found);
            }
            // The record of the current alignment (saved when the time limit strikes) is the caller's alignment,
            // never one of the block alignments that are gone by now.
            if (anchors) {
                TempFile saved, expected;
                SetOutputFileName(saved.name());
                SaveCurrentAlignment();
                {
                    TextFile file(expected.name(), true);
                    msa.ToFASTAFile(file);
                }
                EXPECT_EQ(saved.text(), expected.text());
            }

            // A refined alignment refined again may still improve, but never gets worse.
            RefineHoriz(msa, tree, 6, false, false);
            EXPECT_GT(WholeSP(msa), after - Tol(after));
        }
    });
}
