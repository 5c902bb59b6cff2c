// Objective scores: pair gap and letter scores worked by hand, the sums of pairs of small alignments against
// brute-force recomputations, the choice by g_ObjScore around 100 rows, the profile scores and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MSA.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "msaTestSupport.h"
#include "objScore.h"
#include "profile.h"
#include "profileScore.h"
#include "refineTestSupport.h"
#include "runErrorTest.h"

namespace {

class ObjectiveScores : public FreshProcessTest {};

void SetWeights(MSA& msa, const std::vector<double>& w) {
    for (unsigned r = 0; r < msa.GetSeqCount(); ++r) msa.SetSeqWeight(r, static_cast<WEIGHT>(w[r]));
}

}  // namespace

TEST_F(ObjectiveScores, PairGapScoresWorkedByHand) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        ASSERT_EQ(g_TermGaps, TERMGAPS_Half);
        const float g = g_scoreGapOpen;
        ASSERT_FLOAT_EQ(g, -2.9f);
        struct Case {
            std::string a, b;
            float expected;
        };
        const Case cases[] = {
            {"A-C", "ADC", g},                      // opened in the middle, closed by the letters of the last column
            {"AD-", "ADC", g - g + g / 2},          // trailing gap: open taken back, terminal score added
            {"-DC", "ADC", g / 2},                  // leading gap: terminal score at once
            {"--A-C--", "--ADC--", g},              // columns gapped in both rows are ignored at both ends
            {"A--C", "ADEC", g},                    // extension costs g_scoreGapExtend = 0
            {"A-C-E", "AD-FE", g + g},              // a gap in one row does not clear the other's flag: both open once
            {"-----", "ADCEF", g / 2 - g + g / 2},  // one gap from first to last column
            {"--AC", "-DAC", g / 2},                // the first column that counts is the pair's first column
            {"---", "---", 0},                      // no column with a character
            {"ADC", "ADC", 0},
        };
        for (const Case& c : cases) {
            MSA msa;
            Build(msa, {c.a, c.b});
            EXPECT_FLOAT_EQ(ScoreSeqPairGaps(msa, 0, msa, 1), c.expected) << c.a << " / " << c.b;
            EXPECT_FLOAT_EQ(ScoreSeqPairGaps(msa, 1, msa, 0), c.expected) << c.b << " / " << c.a;
            EXPECT_NEAR(BrutePairGaps(c.a, c.b, g, 0, g / 2), c.expected, 1e-5) << "brute force " << c.a;
        }

        // Other terminal-gap treatments, with an extension score.
        g_scoreGapExtend = -0.5f;
        MSA msa;
        Build(msa, {"--AC", "ADAC"});
        g_TermGaps = TERMGAPS_Full;
        EXPECT_FLOAT_EQ(ScoreSeqPairGaps(msa, 0, msa, 1), 0 - 0.5f);
        g_TermGaps = TERMGAPS_Ext;
        EXPECT_FLOAT_EQ(ScoreSeqPairGaps(msa, 0, msa, 1), -0.5f - 0.5f);
        g_TermGaps = TERMGAPS_Half;
        EXPECT_FLOAT_EQ(ScoreSeqPairGaps(msa, 0, msa, 1), g / 2 - 0.5f);
    });
}

TEST_F(ObjectiveScores, SumsOfPairsMatchBruteForce) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        g_scoreGapExtend = -0.3f;  // so that extensions count too
        struct Case {
            std::vector<std::string> rows;
            std::vector<double> weights;
        };
        const std::vector<Case> cases = {
            {{"ACDEF", "AC-EF", "-CDEX"}, {0.5, 0.3, 0.2}},
            {{"MK-WCHKLLV", "MKAW--KL-V", "-KAWCHKLLV", "MK--CHK--V"}, {0.1, 0.2, 0.3, 0.4}},
            {{"--GY--", "A-GYW-", "--gy-C", "AXG-W-", "------"}, {1, 2, 0.5, 0.25, 1}},
            {{"W"}, {1}},
        };
        for (const Case& c : cases) {
            MSA msa;
            Build(msa, c.rows);
            SetWeights(msa, c.weights);
            const double sp = BruteSP(c.rows, c.weights);
            EXPECT_NEAR(ObjScoreSP(msa), sp, Tol(sp)) << c.rows[0];
            const double dimer = BruteSPDimer(c.rows, c.weights);
            EXPECT_NEAR(ObjScoreSPDimer(msa), dimer, Tol(dimer)) << c.rows[0];

            // Every row of the first part against every row of the rest.
            if (c.rows.size() < 2) continue;
            const unsigned split = static_cast<unsigned>(c.rows.size() / 2);
            std::vector<std::string> ra(c.rows.begin(), c.rows.begin() + split),
                rb(c.rows.begin() + split, c.rows.end());
            std::vector<double> wa(c.weights.begin(), c.weights.begin() + split),
                wb(c.weights.begin() + split, c.weights.end());
            MSA a, b;
            Build(a, ra);
            Build(b, rb);
            SetWeights(a, wa);
            SetWeights(b, wb);
            const double xp = BruteXP(ra, wa, rb, wb);
            EXPECT_NEAR(ObjScoreXP(a, b), xp, Tol(xp)) << c.rows[0];
        }

        // The letter part alone: wildcards and gaps score nothing, case does not matter.
        MSA msa;
        Build(msa, {"AwX-C", "aWGCc"});
        EXPECT_FLOAT_EQ(ScoreSeqPairLetters(msa, 0, msa, 1),
                        static_cast<float>(Matrix(0, 0) + Matrix(18, 18) + Matrix(1, 1)));

        // The per-column vector of the exact sum of pairs is sized and zeroed, not filled.
        std::vector<SCORE> perColumn(2, 7.0f);
        SetWeights(msa, {1, 1});
        ObjScoreSP(msa, &perColumn);
        EXPECT_EQ(perColumn, std::vector<SCORE>(5, 0.0f));

        // No columns: zero.
        MSA empty;
        Build(empty, {"", ""});
        SetWeights(empty, {1, 1});
        EXPECT_EQ(ObjScoreSPDimer(empty), 0.0f);
    });
}

TEST_F(ObjectiveScores, SPMScoresTheSplitUpTo100RowsAndTheWholeAlignmentAbove) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        ASSERT_EQ(g_ObjScore, OBJSCORE_SPM);
        const std::vector<std::string> patterns = {"ACD-EW", "AC-DEW", "-ACDEW", "ACDE-W", "AKD-EY"};
        for (unsigned rows : {100u, 101u}) {
            std::vector<std::string> all;
            for (unsigned r = 0; r < rows; ++r) all.push_back(patterns[(r * 7 + r / 5) % patterns.size()]);
            MSA::SetIdCount(101);
            MSA msa;
            std::vector<unsigned> ids;
            for (unsigned r = 0; r < rows; ++r) ids.push_back(r);
            Build(msa, all, ids);
            std::vector<unsigned> group1, group2;
            for (unsigned r = 0; r < rows; ++r) (r % 3 == 0 ? group1 : group2).push_back(r);
            const SCORE score = ObjScore(msa, group1.data(), static_cast<unsigned>(group1.size()), group2.data(),
                                         static_cast<unsigned>(group2.size()));

            // Uniform weights: each group on its own for the cross score, the whole alignment for the column score.
            std::vector<std::string> ra, rb;
            for (unsigned r : group1) ra.push_back(all[r]);
            for (unsigned r : group2) rb.push_back(all[r]);
            const double xp = BruteXP(ra, std::vector<double>(ra.size(), static_cast<float>(1.0 / ra.size())), rb,
                                      std::vector<double>(rb.size(), static_cast<float>(1.0 / rb.size())));
            const double dimer = BruteSPDimer(all, std::vector<double>(rows, static_cast<float>(1.0 / rows)));
            ASSERT_GT(std::fabs(xp - dimer), 0.01);
            if (rows == 100)
                EXPECT_NEAR(score, xp, Tol(xp));
            else
                EXPECT_NEAR(score, dimer, Tol(dimer));

            // The same groups given as ids.
            EXPECT_FLOAT_EQ(ObjScoreIds(msa, group1.data(), static_cast<unsigned>(group1.size()), group2.data(),
                                        static_cast<unsigned>(group2.size())),
                            score);
        }
    });
}

TEST_F(ObjectiveScores, OtherObjectivesFollowTheSetting) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        MSA::SetIdCount(4);
        const std::vector<std::string> rows = {"ACD-EW", "AC-DEW", "-ACDEW", "ACDE-W"};
        MSA msa;
        Build(msa, rows, {0, 1, 2, 3});
        const unsigned g1[] = {0, 2};
        const unsigned g2[] = {1, 3};
        const std::vector<double> quarter(4, 0.25);

        g_ObjScore = OBJSCORE_SP;
        const double sp = BruteSP(rows, quarter);
        EXPECT_NEAR(ObjScore(msa, g1, 2, g2, 2), sp, Tol(sp));
        g_ObjScore = OBJSCORE_SPF;
        const double dimer = BruteSPDimer(rows, quarter);
        EXPECT_NEAR(ObjScore(msa, g1, 2, g2, 2), dimer, Tol(dimer));
        g_ObjScore = OBJSCORE_XP;
        const double xp = BruteXP({rows[0], rows[2]}, {0.5, 0.5}, {rows[1], rows[3]}, {0.5, 0.5});
        EXPECT_NEAR(ObjScore(msa, g1, 2, g2, 2), xp, Tol(xp));
        g_ObjScore = OBJSCORE_DP;
        MSA a, b;
        Build(a, {rows[0], rows[2]}, {0, 2});
        Build(b, {rows[1], rows[3]}, {1, 3});
        EXPECT_FLOAT_EQ(ObjScore(msa, g1, 2, g2, 2), ObjScoreDP(a, b));
        g_ObjScore = OBJSCORE_PS;
        MSA whole;
        Build(whole, rows, {0, 1, 2, 3});
        whole.SetUniformWeights();
        EXPECT_FLOAT_EQ(ObjScore(msa, g1, 2, g2, 2), ObjScorePS(whole));
    });
}

TEST_F(ObjectiveScores, ProfileScoresPlaceGapScoresAtRunEnds) {
    IN_FRESH_PROCESS({
        ProteinScoring(SEQWEIGHT_None);
        // A's columns 2 and 3 are gaps facing B's letters: B's gap-open at the run's first column, its gap-close at
        // the run's last column, and column scores elsewhere.
        MSA a, b;
        Build(a, {"AC--E", "AC--Y"});
        Build(b, {"ACWWE"});
        std::vector<SCORE> perColumn;
        const SCORE dp = ObjScoreDP(a, b, &perColumn);
        const Profile PA = ProfileFromMSA(a);
        const Profile PB = ProfileFromMSA(b);
        double expected = 0;
        for (unsigned col : {0u, 1u, 4u}) {
            expected += ScoreProfPos2(PA[col], PB[col]);
            EXPECT_FLOAT_EQ(perColumn[col], ScoreProfPos2(PA[col], PB[col]));
        }
        expected += PB[2].scoreGapOpen + PB[3].scoreGapClose;
        EXPECT_NEAR(dp, expected, Tol(expected));
        EXPECT_EQ(perColumn[2], 0.0f);
        EXPECT_EQ(perColumn[3], 0.0f);
        // The same with the roles exchanged, and a single gap column taking both scores.
        MSA c;
        Build(c, {"A-CWE"});
        const Profile PC = ProfileFromMSA(c);
        const Profile PB2 = ProfileFromMSA(b);
        double expected2 = 0;
        for (unsigned col : {0u, 2u, 3u, 4u}) expected2 += ScoreProfPos2(PB2[col], PC[col]);
        expected2 += PB2[1].scoreGapClose + PB2[1].scoreGapOpen;
        EXPECT_NEAR(ObjScoreDP(b, c), expected2, Tol(expected2));

        // Each row against the alignment's own profile: letters by the profile's letter scores, a gap run by the
        // gap-open of its first and the gap-close of its last column, wildcards nothing.
        MSA ps;
        Build(ps, {"AC--E", "ACWXE"});
        std::vector<SCORE> psColumns;
        const SCORE total = ObjScorePS(ps, &psColumns);
        const Profile P = ProfileFromMSA(ps);
        const double w = 0.5;
        const double row0 =
            P[0].AAScores[0] + P[1].AAScores[1] + P[2].scoreGapOpen + P[3].scoreGapClose + P[4].AAScores[3];
        const double row1 = P[0].AAScores[0] + P[1].AAScores[1] + P[2].AAScores[18] + P[4].AAScores[3];
        EXPECT_NEAR(total, w * row0 + w * row1, Tol(w * (row0 + row1)));
        EXPECT_NEAR(psColumns[2], w * P[2].AAScores[18], 1e-5);
        EXPECT_EQ(psColumns[3], 0.0f);
    });
}

TEST_F(ObjectiveScores, StopsOnInconsistentInput) {
    const auto run = [](auto body) {
        ProteinScoring(SEQWEIGHT_None);
        body();
    };
    EXPECT_RUN_ERROR(run([] {
                         MSA a, b;
                         Build(a, {"AC"});
                         Build(b, {"ACD"});
                         ScoreSeqPairLetters(a, 0, b, 0);
                     }),
                     2, quits("ScoreSeqPairLetters, different lengths"));
    EXPECT_RUN_ERROR(run([] {
                         MSA a, b;
                         Build(a, {"AC"});
                         Build(b, {"ACD"});
                         ScoreSeqPairGaps(a, 0, b, 0);
                     }),
                     2, quits("ScoreSeqPairGaps, different lengths"));
    EXPECT_RUN_ERROR(run([] {
                         MSA a, b;
                         Build(a, {"AC"});
                         Build(b, {"ACD"});
                         a.SetUniformWeights();
                         b.SetUniformWeights();
                         ObjScoreXP(a, b);
                     }),
                     2, quits("ObjScoreXP, alignment lengths differ 2 3"));
    EXPECT_RUN_ERROR(run([] {
                         MSA a, b;
                         Build(b, {"", ""});
                         b.SetUniformWeights();
                         ObjScoreXP(a, b);
                     }),
                     2, quits("0 == uPairCount"));
    EXPECT_RUN_ERROR(run([] {
                         MSA a, b;
                         Build(a, {"AC"});
                         Build(b, {"ACD"});
                         ObjScoreDP(a, b);
                     }),
                     2, quits("ObjScoreDP, must be same length"));
    EXPECT_RUN_ERROR(run([] {
                         g_TermGaps = TERMGAPS_Undefined;
                         MSA a;
                         Build(a, {"A-C", "AWC"});
                         ScoreSeqPairGaps(a, 0, a, 1);
                     }),
                     2, quits("TermGapScore?!"));
    EXPECT_RUN_ERROR(run([] {
                         g_scoreGapOpen = std::numeric_limits<float>::quiet_NaN();
                         MSA a;
                         Build(a, {"AC", "AC"});
                         a.SetUniformWeights();
                         ObjScoreSPDimer(a);
                     }),
                     2, quits("GapScoreMatrix not symmetrical"));
    EXPECT_RUN_ERROR(run([] {
                         // Nucleotides score by SPN, not LA.
                         SetAlpha(ALPHA_DNA);
                         SetPPScore(true);
                         MSA a;
                         Build(a, {"AC", "AC"});
                         ObjScorePS(a);
                     }),
                     2, quits("FastScoreMSA_LASimple: LA"));
    for (int value : {0, 7}) {
        EXPECT_RUN_ERROR(run([value] {
                             g_ObjScore = static_cast<OBJSCORE>(value);
                             MSA a;
                             Build(a, {"AC", "AC"});
                             const unsigned g1[] = {0};
                             const unsigned g2[] = {1};
                             ObjScore(a, g1, 1, g2, 1);
                         }),
                         2, quits("Invalid g_ObjScore=" + std::to_string(value)));
    }
}
