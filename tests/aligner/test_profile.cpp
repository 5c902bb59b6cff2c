// Profiles and column scores: weighted counts, gap transitions, sort order, residue groups and the LE score.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MSA.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "msaTestSupport.h"
#include "ppScore.h"
#include "profile.h"
#include "profileScore.h"
#include "runErrorTest.h"

namespace {

// Letter indices of the amino-acid alphabet, written out here.
unsigned L(char c) {
    return static_cast<unsigned>(std::string("ACDEFGHIKLMNPQRSTVWY").find(c));
}

// Protein scoring (LE on VTML_LA, gap open -2.9, centre -0.52) with uniform row weights.
void ProteinScoring() {
    SetAlpha(ALPHA_Amino);
    SetPPScore(PPSCORE_LE);
    SetSeqWeightMethod(SEQWEIGHT_None);
}

Profile ProfileOf(const std::vector<std::string>& rows) {
    MSA msa;
    Build(msa, rows);
    return ProfileFromMSA(msa);
}

}  // namespace

TEST(Profile, OneRowColumnHoldsItsLetterOnly) {
    ProteinScoring();
    const Profile prof = ProfileOf({"AWC"});
    ASSERT_EQ(prof.size(), 3u);
    const ProfPos& w = prof[1];
    EXPECT_FALSE(w.bAllGaps);
    EXPECT_EQ(w.fcCounts[L('W')], 1.0f);
    // W first, then every other letter in index order.
    EXPECT_EQ(w.uSortOrder[0], L('W'));
    for (unsigned k = 1, letter = 0; k < 20; ++k, ++letter) {
        if (letter == L('W')) ++letter;
        EXPECT_EQ(w.uSortOrder[k], letter) << k;
    }
    EXPECT_EQ(w.fOcc, 1.0f);
    EXPECT_EQ(w.LL, 1.0f);
    EXPECT_EQ(w.LG + w.GL + w.GG, 0.0f);
    EXPECT_FLOAT_EQ(w.scoreGapOpen, -1.45f);
    EXPECT_FLOAT_EQ(w.scoreGapClose, -1.45f);
    EXPECT_EQ(w.uResidueGroup, 4u);        // F W Y
    EXPECT_EQ(prof[2].uResidueGroup, 5u);  // C alone
    // The matrix product: W's row of VTML_LA.
    EXPECT_FLOAT_EQ(w.AAScores[L('W')], 31.39564f);
    EXPECT_FLOAT_EQ(w.AAScores[L('Y')], 2.51433f);
}

TEST(Profile, LogExpectationScoreOfTwoLetters) {
    ProteinScoring();
    const Profile a = ProfileOf({"A"});
    const Profile y = ProfileOf({"Y"});
    const Profile w = ProfileOf({"W"});
    // ln(VTML_LA[a][b]) + 0.52 with the published likelihood ratios.
    EXPECT_NEAR(ScoreProfPos2(a[0], a[0]), std::log(2.2508) + 0.52, 1e-5);
    EXPECT_NEAR(ScoreProfPos2(y[0], w[0]), std::log(2.51433) + 0.52, 1e-5);
    EXPECT_NEAR(ScoreProfPos2(w[0], y[0]), std::log(2.51433) + 0.52, 1e-5);
    EXPECT_NEAR(ScoreProfPos2(a[0], w[0]), std::log(0.38107) + 0.52, 1e-5);
}

TEST(Profile, TwoRowColumnsMixLettersAndGaps) {
    ProteinScoring();
    // Uniform weights 1/2. Column 1: one row opens a gap; column 2: the gap ends; column 3: both letters.
    const Profile prof = ProfileOf({"AAAY", "A-AW"});
    const ProfPos& c1 = prof[1];
    EXPECT_FLOAT_EQ(c1.fOcc, 0.5f);
    EXPECT_FLOAT_EQ(c1.LL, 0.5f);
    EXPECT_FLOAT_EQ(c1.LG, 0.5f);
    // A gap run starting here in half the rows: the open penalty shrinks by half.
    EXPECT_FLOAT_EQ(c1.scoreGapOpen, 0.5f * -1.45f);
    EXPECT_FLOAT_EQ(c1.scoreGapClose, 0.5f * -1.45f);
    // Normalised counts: the letter weight is 0.5, all of it A.
    EXPECT_FLOAT_EQ(c1.fcCounts[L('A')], 1.0f);
    EXPECT_FLOAT_EQ(prof[2].GL, 0.5f);
    EXPECT_FLOAT_EQ(prof[2].LL, 0.5f);

    const ProfPos& c3 = prof[3];
    EXPECT_FLOAT_EQ(c3.fcCounts[L('Y')], 0.5f);
    EXPECT_FLOAT_EQ(c3.fcCounts[L('W')], 0.5f);
    // Equal counts: the lower letter index (W) first.
    EXPECT_EQ(c3.uSortOrder[0], L('W'));
    EXPECT_EQ(c3.uSortOrder[1], L('Y'));
    EXPECT_EQ(c3.uResidueGroup, 4u);
    // Against a one-row W column: S = 0.5 (W-W) + 0.5 (Y-W).
    const Profile w = ProfileOf({"W"});
    EXPECT_NEAR(ScoreProfPos2(c3, w[0]), std::log(0.5 * 31.39564 + 0.5 * 2.51433) + 0.52, 1e-5);
    // Two groups present: no common group.
    EXPECT_EQ(ProfileOf({"A", "W"})[0].uResidueGroup, static_cast<unsigned>(-1));
}

TEST(Profile, GapColumnsAndGapStarts) {
    ProteinScoring();
    const Profile prof = ProfileOf({"A-A", "A-A"});
    const ProfPos& gap = prof[1];
    EXPECT_TRUE(gap.bAllGaps);
    EXPECT_EQ(gap.fOcc, 0.0f);
    for (unsigned k = 0; k < 20; ++k) EXPECT_EQ(gap.fcCounts[k], 0.0f);
    // Every row opens a gap here: nothing is charged for opening at this column.
    EXPECT_EQ(gap.scoreGapOpen, 0.0f);
    EXPECT_EQ(gap.scoreGapClose, 0.0f);
    EXPECT_EQ(gap.uResidueGroup, static_cast<unsigned>(-1));
    // No letter at all: S = 0 gives the fixed score, whatever the other column.
    EXPECT_EQ(ScoreProfPos2(gap, prof[0]), -2.5f);
    // The column after the gap: every row went from a gap to a letter.
    EXPECT_FLOAT_EQ(prof[2].GL, 1.0f);
    EXPECT_FLOAT_EQ(prof[2].fOcc, 1.0f);
}

TEST(Profile, WildcardsSpreadWithoutNormalising) {
    ProteinScoring();
    const Profile prof = ProfileOf({"BZX"});
    EXPECT_FLOAT_EQ(prof[0].fcCounts[L('D')], 0.5f);
    EXPECT_FLOAT_EQ(prof[0].fcCounts[L('N')], 0.5f);
    EXPECT_EQ(prof[0].uResidueGroup, 2u);
    EXPECT_FLOAT_EQ(prof[1].fcCounts[L('E')], 0.5f);
    EXPECT_FLOAT_EQ(prof[1].fcCounts[L('Q')], 0.5f);
    EXPECT_EQ(prof[1].uResidueGroup, 2u);
    for (unsigned k = 0; k < 20; ++k) EXPECT_FLOAT_EQ(prof[2].fcCounts[k], 0.05f);
    EXPECT_EQ(prof[2].uResidueGroup, static_cast<unsigned>(-1));
    // A wildcard with a letter: the letter weight alone normalises, so the counts sum to more than 1.
    const Profile mixed = ProfileOf({"X", "A"});
    EXPECT_FLOAT_EQ(mixed[0].fcCounts[L('A')], (0.5f + 0.5f / 20) / 0.5f);
    EXPECT_FLOAT_EQ(mixed[0].fcCounts[L('C')], (0.5f / 20) / 0.5f);
}

TEST(Profile, NucleotideColumns) {
    SetAlpha(ALPHA_DNA);
    SetPPScore(PPSCORE_SPN);
    SetSeqWeightMethod(SEQWEIGHT_None);
    const Profile prof = ProfileOf({"AGR", "AGY"});
    EXPECT_EQ(prof[0].uResidueGroup, 0u);  // A alone
    EXPECT_EQ(prof[1].uResidueGroup, 2u);  // G alone
    // R spreads over A and G, Y over C and T: four letters, no group. Counts are not normalised under SPN.
    EXPECT_FLOAT_EQ(prof[2].fcCounts[0], 0.25f);
    EXPECT_FLOAT_EQ(prof[2].fcCounts[3], 0.25f);
    EXPECT_EQ(prof[2].uResidueGroup, static_cast<unsigned>(-1));
    // SPN: sum of weighted NUC_SP entries (A-A 151, G-G 160 with weight 1 each), no centre for DNA.
    EXPECT_FLOAT_EQ(ScoreProfPos2(prof[0], prof[0]), 151.0f);
    EXPECT_FLOAT_EQ(ScoreProfPos2(prof[0], prof[1]), 29.0f);
}

TEST(Profile, ConsensusCharacter) {
    ProteinScoring();
    const Profile prof = ProfileOf({"W-AC", "W-AD", "W-YD"});
    EXPECT_EQ(ConsensusChar(prof[0]), 'W');
    EXPECT_EQ(ConsensusChar(prof[1]), '-');
    EXPECT_EQ(ConsensusChar(prof[2]), 'a');  // A twice, Y once: lower case
    EXPECT_EQ(ConsensusChar(prof[3]), 'd');
}

TEST(Profile, MergedFreqsRecomputeDerivedFields) {
    ProteinScoring();
    Profile prof = ProfileOf({"AW-", "AWC"});
    Profile again = prof;
    for (ProfPos& PP : again) {
        PP.uResidueGroup = 99;
        PP.scoreGapOpen = 0;
    }
    ProfScoresFromFreqs(again.data(), static_cast<unsigned>(again.size()));
    // fOcc = LL + GL and open = (1 - LG) x open / 2 agree with the alignment's own profile here.
    for (unsigned i = 0; i < prof.size(); ++i) {
        EXPECT_EQ(again[i].uResidueGroup, prof[i].uResidueGroup) << i;
        EXPECT_FLOAT_EQ(again[i].fOcc, prof[i].fOcc) << i;
        EXPECT_FLOAT_EQ(again[i].scoreGapOpen, prof[i].scoreGapOpen) << i;
    }
    AssertProfsEq(prof.data(), 3, prof.data(), 3);
    EXPECT_RUN_ERROR(AssertProfsEq(prof.data(), 3, prof.data(), 2), 2, quits("AssertProfsEq: lengths differ 3 2"));
    again[1].fcCounts[L('W')] = 0.25f;
    EXPECT_RUN_ERROR(AssertProfsEq(prof.data(), 3, again.data(), 3), 2, quits("AssertProfPosEq j=18 fcCounts[j]"));
}

TEST(Profile, LettersOutsideTheAlphabetEndTheRunInsteadOfIndexingPastTables) {
    ProteinScoring();
    MSA msa;
    Build(msa, {"A?"});
    EXPECT_RUN_ERROR(ProfileFromMSA(msa), 2, containing("MSA::GetLetter"));
    g_PPScore = PPSCORE_Undefined;
    const Profile a = ProfileOf({"A"});
    EXPECT_RUN_ERROR(ScoreProfPos2(a[0], a[0]), 2, quits("Invalid g_PPScore"));
    g_PPScore = PPSCORE_LE;
}
