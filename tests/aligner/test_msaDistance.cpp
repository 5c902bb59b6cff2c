// Tests of distances from an alignment: identities, conservation, the Kimura correction, the score distance and the
// distance sources over alignment rows, each against its formula evaluated here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Clust.h"
#include "ClustSetMSA.h"
#include "DistCalc.h"
#include "MSA.h"
#include "alignerTestSupport.h"
#include "msaTestSupport.h"
#include "alpha.h"
#include "blosum62.h"
#include "msaDistance.h"
#include "runErrorTest.h"

namespace {

int Blosum(char a, char b) {
    const std::string order = "ACDEFGHIKLMNPQRSTVWY";
    return BLOSUM62[order.find(a)][order.find(b)];
}

// The Kimura formula below a difference of 0.75.
double KimuraFormula(double p) {
    return -log(1 - p - p * p / 5);
}

TEST(MsaDistance, IdentityCountsColumnsWithoutGapsAndComparesCharactersExactly) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    Build(msa, {"ACDEFGHI", "ACDKF-H.", "acdEFGHI", "----FGHI", "ABCD----"});
    const struct {
        unsigned a, b;
        double identity;
    } cases[] = {
        {0, 1, 5.0 / 6.0},  // columns 0-4 and 6 counted; K differs
        {0, 2, 5.0 / 8.0},  // lower case is not the same character
        {1, 3, 1.0},        // F and H over the two columns both hold
        {3, 4, 0.0},        // no column where both hold a residue
        {0, 0, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(msa.GetPctIdentityPair(c.a, c.b), c.identity) << c.a << "," << c.b;
        EXPECT_DOUBLE_EQ(msa.GetPctIdentityPair(c.b, c.a), c.identity) << c.a << "," << c.b;
    }
}

TEST(MsaDistance, GroupIdentityAndConservation) {
    SetAlpha(ALPHA_Amino);
    MSA groups;
    // Row 1 differs from row 0 everywhere but stays in the same groups; row 2 has a wildcard and a gap.
    Build(groups, {"IVLMDAHF", "VIMLNGRW", "IBLM-ACF"});
    EXPECT_DOUBLE_EQ(groups.GetPctIdentityPair(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(groups.GetPctGroupIdentityPair(0, 1), 1.0);
    // Against row 2: B and the gap are left out; H/C and the rest: I-I, L-L, M-M, A-A, F-F same, H-C not.
    EXPECT_DOUBLE_EQ(groups.GetPctGroupIdentityPair(0, 2), 5.0 / 6.0);

    MSA cons;
    Build(cons, {"AAX-", "aCZ-", "GCB-", "AC--"});
    EXPECT_DOUBLE_EQ(cons.GetCons(0), 0.75);  // three A (either case) of four rows
    EXPECT_DOUBLE_EQ(cons.GetCons(1), 0.75);
    EXPECT_DOUBLE_EQ(cons.GetCons(2), 1.0);  // X, Z, B and gaps are not counted
    EXPECT_DOUBLE_EQ(cons.GetCons(3), 1.0);
    EXPECT_DOUBLE_EQ(cons.GetAvgCons(), (0.75 + 0.75 + 1.0) / 3);  // the all-gap column is left out
}

TEST(MsaDistance, KimuraCorrectionFormulaTableAndCap) {
    const struct {
        double identity, distance;
    } cases[] = {
        {1.0, 0.0},         {0.5, KimuraFormula(0.5)},
        {0.3, -log(0.202)},  // about 1.5995
        {0.25, 1.95},        // p = 0.75: first table entry
        {0.2, 2.46},         // p = 0.80: entry 50
        {0.15, 3.30},        // p = 0.85: entry 100
        {0.07, 9.88},        // p = 0.93: last entry
        {0.06, 10.0},       {0.0, 10.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(KimuraDist(c.identity), c.distance, 1e-12) << c.identity;
        EXPECT_EQ(PctIdToHeightKimura(c.identity), KimuraDist(c.identity));
    }
    EXPECT_NEAR(KimuraDist(0.3), 1.5995, 1e-4);
    // The inverse of the formula branch.
    for (double identity : {1.0, 0.9, 0.5, 0.3}) EXPECT_NEAR(KimuraDistToPctId(KimuraDist(identity)), identity, 1e-12);

    EXPECT_NEAR(PctIdToMAFFTDist(0.5), log(2.0), 1e-15);
    EXPECT_NEAR(PctIdToMAFFTDist(0.01), -log(0.05), 1e-15);
    EXPECT_EQ(PctIdToMAFFTDist(1.0), 0.0);
    EXPECT_EQ(PctIdToHeightMAFFT(0.3), PctIdToMAFFTDist(0.3));
}

TEST(MsaDistance, Blosum62IsThePublishedSymmetricMatrix) {
    const std::string order = "ACDEFGHIKLMNPQRSTVWY";
    const int diagonal[] = {4, 9, 6, 5, 6, 6, 8, 4, 5, 4, 5, 6, 7, 5, 5, 4, 5, 4, 11, 7};
    for (unsigned i = 0; i < 20; ++i) {
        EXPECT_EQ(BLOSUM62[i][i], diagonal[i]) << order[i];
        for (unsigned j = 0; j < 20; ++j) EXPECT_EQ(BLOSUM62[i][j], BLOSUM62[j][i]) << order[i] << order[j];
    }
    const struct {
        char a, b;
        int score;
    } pairs[] = {{'W', 'F', 1}, {'Y', 'F', 3},  {'H', 'Y', 2},  {'K', 'R', 2}, {'I', 'V', 3}, {'L', 'I', 2},
                 {'E', 'D', 2}, {'W', 'C', -2}, {'P', 'W', -4}, {'A', 'S', 1}, {'N', 'D', 1}, {'G', 'I', -4}};
    for (const auto& p : pairs) EXPECT_EQ(Blosum(p.a, p.b), p.score) << p.a << p.b;
    EXPECT_EQ(BLOSUM62_Expected, -0.5209);
}

TEST(MsaDistance, ScoreDistanceAgainstItsFormula) {
    SetAlpha(ALPHA_Amino);
    const double E = -0.5209;
    MSA msa;
    Build(msa, {"ACDW", "ACDW", "AC--", "AS--", "A-CX", "AS-C", "WW--", "GG--", "----"});
    EXPECT_NEAR(GetScoreDist(msa, 0, 1), 0.0, 1e-15);  // S = U for identical standard rows

    // AC against AS: S = 4 - 1 - 2E, U = (13 + 8)/2 - 2E.
    const double r1 = (4 - 1 - 2 * E) / ((13 + 8) / 2.0 - 2 * E);
    EXPECT_NEAR(GetScoreDist(msa, 2, 3), -1.2873 * log(r1), 1e-12);
    // A-CX against AS-C: one column of two letters (A-A); row 4's own letters A, C (X is no letter), row 5's
    // A, S, C (three letters).
    const double r2 = (4 - E) / ((4 + 9 + 4 + 4 + 9) / 2.0 - 3 * E);
    EXPECT_NEAR(GetScoreDist(msa, 4, 5), -1.2873 * log(r2), 1e-12);
    // WW against GG scores below the cut: capped.
    EXPECT_EQ(GetScoreDist(msa, 6, 7), 3.8619);
    EXPECT_EQ(GetScoreDist(msa, 8, 8), 0.0);  // U = 0

    SetAlpha(ALPHA_DNA);
    EXPECT_RUN_ERROR(GetScoreDist(msa, 0, 1), 2, quits("Scoredist is only for amino acid sequences"));
    SetAlpha(ALPHA_Amino);
}

TEST(MsaDistance, DistanceSourcesOverTheRows) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    // Identities: rows 1-0 1/2, 2-0 1/3, 2-1 5/6.
    Build(msa, {"ACDEFG", "ACDKLM", "ACHKLM"});
    const double identity[3][3] = {{1, 0.5, 1.0 / 3}, {0.5, 1, 5.0 / 6}, {1.0 / 3, 5.0 / 6, 1}};
    std::vector<float> row(3);

    DistCalcMSA DC;
    DC.Init(msa, DISTANCE_PctIdKimura);
    EXPECT_EQ(DC.GetCount(), 3u);
    EXPECT_STREQ(DC.GetName(2), "r2");
    DC.CalcDistRange(2, row.data());
    // The identity is rounded to single precision before the correction.
    EXPECT_FLOAT_EQ(row[0], static_cast<float>(KimuraFormula(1.0 - static_cast<float>(1.0 / 3))));
    EXPECT_FLOAT_EQ(row[1], static_cast<float>(KimuraFormula(1.0 - static_cast<float>(5.0 / 6))));

    DC.Init(msa, DISTANCE_PctIdLog);
    DC.CalcDistRange(2, row.data());
    EXPECT_FLOAT_EQ(row[0], static_cast<float>(-log(1.0 / 3)));
    DC.Init(msa, DISTANCE_Edit);
    DC.CalcDistRange(1, row.data());
    EXPECT_FLOAT_EQ(row[0], 0.5f);
    DC.Init(msa, DISTANCE_ScoreDist);
    DC.CalcDistRange(1, row.data());
    EXPECT_FLOAT_EQ(row[0], static_cast<float>(GetScoreDist(msa, 1, 0)));
    DC.Init(msa, DISTANCE_Kmer6_6);
    EXPECT_RUN_ERROR(DC.CalcDistRange(1, row.data()), 2, quits("DistCalcMSA: Invalid DISTANCE_1"));

    Clust unused;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
            ClustSetMSA kimura(msa, DISTANCE_PctIdKimura);
            EXPECT_DOUBLE_EQ(kimura.ComputeDist(unused, i, j), KimuraFormula(1 - identity[i][j])) << i << j;
            ClustSetMSA logId(msa, DISTANCE_PctIdLog);
            EXPECT_DOUBLE_EQ(logId.ComputeDist(unused, i, j), -log(identity[i][j])) << i << j;
        }
    }
    ClustSetMSA set(msa, DISTANCE_ScoreDist);
    EXPECT_EQ(set.GetLeafCount(), 3u);
    EXPECT_STREQ(set.GetLeafName(1), "r1");
    EXPECT_DOUBLE_EQ(set.ComputeDist(unused, 0, 2), GetScoreDist(msa, 0, 2));
    ClustSetMSA edit(msa, DISTANCE_Edit);
    EXPECT_RUN_ERROR(edit.ComputeDist(unused, 0, 1), 2, quits("MSADist::ComputeDist, invalid DISTANCE_11"));
    EXPECT_RUN_ERROR(set.JoinNodes(unused, 0, 1, 3, nullptr, nullptr), 2,
                     quits("ClustSetMSA::JoinNodes, should never be called"));
}

TEST(MsaDistance, FixedTestTable) {
    DistCalcTest DC;
    std::vector<float> row(5);
    DC.CalcDistRange(4, row.data());
    EXPECT_EQ(row, (std::vector<float>{20, 20, 20, 20, 0}));
    DC.CalcDistRange(3, row.data());
    EXPECT_EQ(row[0], 14.0f);
    EXPECT_EQ(row[2], 4.0f);
    EXPECT_EQ(DC.GetCount(), 5u);
    EXPECT_EQ(DC.GetId(3), 3u);
    EXPECT_STREQ(DC.GetName(0), "name");
}

}  // namespace
