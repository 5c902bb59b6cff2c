// Tests of the alignment utilities: row and column subsets, sequences of rows, all-gap columns, joining
// alignments by id and by name, conservative columns and the equality checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MSA.h"
#include "SeqVect.h"
#include "alignerMessages.h"
#include "alignerTestSupport.h"
#include "msaTestSupport.h"
#include "alpha.h"
#include "msaUtilities.h"
#include "runErrorTest.h"

namespace {

// MSA::SetIdCount is static, so its value belongs to the process and not to one alignment. Bodies
// that set it run in a process of their own, which keeps the different counts (4, 3, 2) apart.
class MsaUtilitiesFresh : public FreshProcessTest {};

// The ids {3, 1, 0, 2} differ from the row positions, so a subset that renumbered its rows would
// be noticed. Ranges are given as start and count: 1, 2 takes rows 1 and 2, and a count of 0 at
// the end of the columns gives an empty alignment.
TEST_F(MsaUtilitiesFresh, RowAndColumnSubsetsKeepNamesAndIds) {
    IN_FRESH_PROCESS({
        MSA::SetIdCount(4);
        MSA msa;
        Build(msa, {"AC-DE", "A-CDE", "GGCD-", "TTTTT"}, {3, 1, 0, 2});

        MSA rows;
        MSAFromSeqRange(msa, 1, 2, rows);
        ASSERT_EQ(rows.GetSeqCount(), 2u);
        EXPECT_EQ(Row(rows, 0), "A-CDE");
        EXPECT_EQ(Row(rows, 1), "GGCD-");
        EXPECT_STREQ(rows.GetSeqName(1), "r2");

        MSA cols;
        MSAFromColRange(msa, 2, 3, cols);  // start + count equal to the column count
        ASSERT_EQ(cols.GetColCount(), 3u);
        EXPECT_EQ(Row(cols, 0), "-DE");
        EXPECT_EQ(Row(cols, 3), "TTT");
        EXPECT_EQ(cols.GetSeqId(0), 3u);
        EXPECT_STREQ(cols.GetSeqName(2), "r2");
        MSAFromColRange(msa, 5, 0, cols);
        EXPECT_EQ(cols.GetColCount(), 0u);

        MSA subset;
        const unsigned picked[] = {3, 0};
        MSAFromSeqSubset(msa, picked, 2, subset);
        EXPECT_EQ(Row(subset, 0), "TTTTT");
        EXPECT_EQ(Row(subset, 1), "AC-DE");
        EXPECT_EQ(subset.GetSeqId(0), 2u);
        EXPECT_EQ(subset.GetSeqIndex(3u), 1u);
    });
    // Start 1 plus count 3 is 4, one past the three columns.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(1);
            MSA msa;
            Build(msa, {"ACD"}, {0});
            MSA cols;
            MSAFromColRange(msa, 1, 3, cols);
        },
        2, quits("MSAFromColRange, out of bounds"));
    // The same limit for rows: 1 + 2 is 3, but there are only two.
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            Build(msa, {"ACD", "ACD"});
            MSA rows;
            MSAFromSeqRange(msa, 1, 2, rows);
        },
        2, quits("MSAFromSeqRange, out of bounds"));
}

// The first two rows of b are swapped against a: id 0 is the second row, "xxx", and must end up
// behind "AC". Joining by position would give "ACyyy".
TEST_F(MsaUtilitiesFresh, AppendJoinsRowsByIdNotByPosition) {
    IN_FRESH_PROCESS({
        MSA::SetIdCount(3);
        MSA a;
        Build(a, {"AC", "DE", "FG"}, {0, 1, 2});
        MSA b;
        Build(b, {"yyy", "xxx", "zz-"}, {1, 0, 2});
        MSAAppend(a, b);
        ASSERT_EQ(a.GetColCount(), 5u);
        EXPECT_EQ(Row(a, 0), "ACxxx");
        EXPECT_EQ(Row(a, 1), "DEyyy");
        EXPECT_EQ(Row(a, 2), "FGzz-");
    });
    // Both alignments have two rows, so equal counts are not enough: id 2 of the first has no
    // partner among ids 1 and 0.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(3);
            MSA a;
            Build(a, {"AC", "DE"}, {0, 2});
            MSA b;
            Build(b, {"yy", "xx"}, {1, 0});
            MSAAppend(a, b);
        },
        2, quits("MSAAppend: sequence id 2 missing in the second alignment"));
}

// The second alignment lists its rows in reverse, so only pairing by id can succeed. In the loose
// check "AC-D" and "acd-" both reduce to ACD.
TEST_F(MsaUtilitiesFresh, EqualityChecksCompareRowsOfTheSameId) {
    IN_FRESH_PROCESS({
        MSA::SetIdCount(2);
        MSA a;
        Build(a, {"AC-D", "GG-T"}, {0, 1});
        MSA same;
        Build(same, {"GG-T", "AC-D"}, {1, 0});
        AssertMSAEq(a, same);
        MSA loose;
        Build(loose, {"g-gt", "acd-"}, {1, 0});
        AssertMSAEqIgnoreCaseAndGaps(a, loose);
    });
    // The pair accepted by the loose check above fails the exact one. The message names the row as
    // the first alignment does; in the second, id 0 belongs to row r1.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(2);
            MSA a;
            Build(a, {"AC-D", "GG-T"}, {0, 1});
            MSA loose;
            Build(loose, {"g-gt", "acd-"}, {1, 0});
            AssertMSAEq(a, loose);
        },
        2, quits("Seq r0 differ "));
    // Ignoring gaps does not hide an extra letter: ACD against ACKD.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(2);
            MSA a;
            Build(a, {"AC-D", "GG-T"}, {0, 1});
            MSA other;
            Build(other, {"GG-T", "ACKD"}, {1, 0});
            AssertMSAEqIgnoreCaseAndGaps(a, other);
        },
        2, quits("Seq r0 differ "));
    // The one row present matches its partner, so the count alone causes the stop.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(2);
            MSA a;
            Build(a, {"AC-D", "GG-T"}, {0, 1});
            MSA one;
            Build(one, {"AC-D"}, {0});
            AssertMSAEq(a, one);
        },
        2, quits("Seq count differs"));
}

TEST(MsaUtilities, SequencesGappedColumnsAndConcatenationByName) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    Build(msa, {"A-c.D-", "--K.-.", "W-Y.--"});
    SeqVect v;
    v.push_back(new Seq);  // replaced
    SeqVectFromMSA(msa, v);
    ASSERT_EQ(v.Length(), 3u);
    EXPECT_EQ(std::string(v.GetSeq(0).begin(), v.GetSeq(0).end()), "AcD");  // case kept
    EXPECT_EQ(std::string(v.GetSeq(1).begin(), v.GetSeq(1).end()), "K");
    EXPECT_STREQ(v.GetSeqName(2), "r2");

    // Works in place. Columns 1, 3 and 5 hold only '-' or '.', and go; column 4 stays because row
    // 0 has a D there, which leaves gaps in the other two rows.
    DeleteGappedCols(msa);
    ASSERT_EQ(msa.GetColCount(), 3u);
    EXPECT_EQ(Row(msa, 0), "AcD");
    EXPECT_EQ(Row(msa, 1), "-K-");
    EXPECT_EQ(Row(msa, 2), "WY-");

    MSA left, right, joined;
    Build(left, {"AC", "DE", "FG"}, {}, {"x", "y", "z"});
    Build(right, {"kkk", "lll", "mmm"}, {}, {"z", "w", "x"});
    // The left alignment decides which rows appear and in what order; a name without a partner is
    // padded with gaps to the full 2 + 3 columns.
    MSACat(left, right, joined);
    ASSERT_EQ(joined.GetSeqCount(), 3u);
    EXPECT_EQ(Row(joined, 0), "ACmmm");
    EXPECT_EQ(Row(joined, 1), "DE---");  // y is not in the right alignment; w is dropped
    EXPECT_EQ(Row(joined, 2), "FGkkk");
    EXPECT_STREQ(joined.GetSeqName(2), "z");
}

TEST(MsaUtilities, ConservativeColumnsShareOneResidueGroup) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    // Column 0 mixes I, L, V and a lower-case m, and still counts as one group. Column 5 fails
    // with a wildcard and a gap beside its D's, column 6 because K stands among I, M and V.
    Build(msa, {"IAIDCXI", "LGIEC-K", "VSVNCDM", "mTIQCDV"});
    const bool expected[] = {true, true, true, true, true, false, false};
    for (unsigned col = 0; col < 7; ++col) EXPECT_EQ(MSAColIsConservative(msa, col), expected[col]) << col;

    SetAlpha(ALPHA_DNA);
    MSA dna;
    // A, G and T in column 1 are not conservative as nucleotides, though the amino acid column A,
    // G, S, T above is: the grouping depends on the alphabet set.
    Build(dna, {"AAC", "AGC", "aTC"});
    EXPECT_TRUE(MSAColIsConservative(dna, 0));
    EXPECT_FALSE(MSAColIsConservative(dna, 1));
    EXPECT_TRUE(MSAColIsConservative(dna, 2));
    // The alphabet is global state, so it is set back for whatever runs next in this process.
    SetAlpha(ALPHA_Amino);

    MSA empty;
    EXPECT_RUN_ERROR(MSAColIsConservative(empty, 0), 2, quits("MSAColIsConservative: empty alignment"));
}

}  // namespace
