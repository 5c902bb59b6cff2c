// Tests of the multiple alignment: sizing and growth, gaps, names, weights, ids, copies, subsets, FASTA and log forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MSA.h"
#include "Seq.h"
#include "TextFile.h"
#include "alignerMessages.h"
#include "alignerTestSupport.h"
#include "msaTestSupport.h"
#include "alpha.h"
#include "runErrorTest.h"

namespace {

// SetSize fixes the rows and the column capacity but not the column count, which stays 0 until a
// cell is written. Rows start with a null name and no weight.
TEST(MSA, EmptyAndSized) {
    MSA empty;
    EXPECT_EQ(empty.GetSeqCount(), 0u);
    EXPECT_EQ(empty.GetColCount(), 0u);
    MSA msa;
    msa.SetSize(3, 10);
    EXPECT_EQ(msa.GetSeqCount(), 3u);
    EXPECT_EQ(msa.GetColCount(), 0u);
    EXPECT_EQ(msa.GetSeqName(1), nullptr);
    EXPECT_FALSE(msa.WeightsSet());
    msa.Free();
    EXPECT_EQ(msa.GetSeqCount(), 0u);
    msa.SetSeqCount(2);
    // The column count is the highest written column plus one, here 499 + 1 = 500, even though no
    // other cell of either row was set.
    msa.SetChar(1, 499, 'A');
    EXPECT_EQ(msa.GetColCount(), 500u);
}

// SetSize(3, 10) gives columns 0 to 9. A write exactly at the capacity adds 500 columns to every
// row, so 10 becomes 510. A write further out ends the process instead, as
// RangeErrorsEndTheProcess shows, so cells past the capacity must be filled in column order.
TEST(MSA, WritingAtTheCapacityGrowsEveryRowByFiveHundred) {
    MSA msa;
    msa.SetSize(3, 10);
    msa.SetChar(0, 9, 'K');
    EXPECT_EQ(msa.GetColCount(), 10u);
    // Row 2 gets a letter before the growth that row 0 causes, so the checks below also show that
    // rows not being written keep their contents.
    msa.SetChar(2, 3, 'W');
    msa.SetChar(0, 10, 'L');
    EXPECT_EQ(msa.GetColCount(), 11u);
    // Capacity now 510: column 510 is the next growth point, 509 is writable.
    msa.SetChar(1, 509, 'M');
    EXPECT_EQ(msa.GetColCount(), 510u);
    EXPECT_EQ(msa.GetChar(0, 9), 'K');
    EXPECT_EQ(msa.GetChar(2, 3), 'W');
    EXPECT_EQ(msa.GetChar(0, 10), 'L');
    EXPECT_EQ(msa.GetChar(1, 509), 'M');
    // New cells of every row hold '?'.
    EXPECT_EQ(msa.GetChar(2, 10), '?');
    // Column 300 lies below the column count of 510 but was never written, so reading it is legal
    // and gives the fill character.
    EXPECT_EQ(msa.GetChar(1, 300), '?');
    EXPECT_EQ(msa.GetChar(0, 509), '?');
    // The second growth, from 510 to 1010 columns, again happens for all rows at once: row 0 can
    // be read at column 510 although only row 2 was written there.
    msa.SetChar(2, 510, 'Y');
    EXPECT_EQ(msa.GetChar(2, 510), 'Y');
    EXPECT_EQ(msa.GetChar(0, 510), '?');
}

// Both '-' and '.' count as gaps throughout. The three rows line up so that columns 0 and 3 hold
// only gaps, column 1 holds one gap and columns 2 and 4 hold none.
TEST(MSA, GapsLengthsAndColumns) {
    // Letter codes and wildcards depend on the alphabet, which is global state, so it has to be
    // set before GetLetter, GetLetterEx or IsWildcard is called.
    SetAlpha(ALPHA_Amino);
    MSA msa;
    Build(msa, {"-AC.D", "-MK-x", "-.C-E"});
    // Only residues are counted: A, C and D in row 0, C and E in row 2.
    EXPECT_EQ(msa.GetSeqLength(0), 3u);
    EXPECT_EQ(msa.GetSeqLength(2), 2u);
    EXPECT_TRUE(msa.IsGap(0, 0));
    EXPECT_TRUE(msa.IsGap(0, 3));
    EXPECT_FALSE(msa.IsGap(0, 1));
    EXPECT_TRUE(msa.IsGapColumn(0));
    EXPECT_TRUE(msa.IsEmptyCol(0));
    EXPECT_TRUE(msa.IsGapColumn(3));  // '.', '-' and '-'
    EXPECT_FALSE(msa.IsGapColumn(1));
    // One gap is enough: column 1 holds A, M and '.'.
    EXPECT_TRUE(msa.ColumnHasGap(1));
    EXPECT_FALSE(msa.ColumnHasGap(2));
    EXPECT_TRUE(msa.HasGap());
    EXPECT_TRUE(msa.IsWildcard(1, 4));
    EXPECT_EQ(msa.GetLetter(1, 1), 10u);  // M
    // GetLetterEx also takes what GetLetter refuses. The twenty residues have codes 0 to 19, the
    // wildcard x comes next with 20, and the gap '.' gives 23.
    EXPECT_EQ(msa.GetLetterEx(1, 4), 20u);
    EXPECT_EQ(msa.GetLetterEx(0, 3), 23u);
    // The count includes the column asked for: row 0 has A and C up to column 3, and D raises it
    // to 3 at column 4.
    EXPECT_EQ(msa.GetCharCount(0, 3), 2u);
    EXPECT_EQ(msa.GetCharCount(0, 4), 3u);
    // Occupancy is the share of rows without a gap in the column: two of three in column 1, none
    // in column 0.
    EXPECT_DOUBLE_EQ(msa.GetOcc(1), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(msa.GetOcc(0), 0.0);
    // Column 2: C, K, C; wildcards and gaps are ignored in column 4: D, x, E.
    EXPECT_EQ(msa.UniqueResidueTypes(2), 2u);
    EXPECT_EQ(msa.UniqueResidueTypes(4), 2u);

    // Later columns move left, so every column index taken before the call is one too high
    // afterwards. The rows are now "AC.D", "MK-x" and ".C-E".
    msa.DeleteCol(0);
    EXPECT_EQ(msa.GetColCount(), 4u);
    EXPECT_EQ(Row(msa, 0), "AC.D");
    EXPECT_EQ(Row(msa, 1), "MK-x");
    // The source column comes first, the target second: column 3 overwrites column 0, which makes
    // row 1 "xK-x".
    msa.CopyCol(3, 0);
    EXPECT_EQ(Row(msa, 1), "xK-x");
    // Columns 1 and 2 go. What is left is the old column 3 and its copy in column 0, so each row
    // holds the same letter twice.
    msa.DeleteColumns(1, 2);
    EXPECT_EQ(Row(msa, 0), "DD");
    EXPECT_EQ(Row(msa, 2), "EE");

    // Without rows, "all are gaps" holds and "one is a gap" fails, and column 0 is accepted
    // although the alignment has no columns.
    MSA noRows;
    EXPECT_TRUE(noRows.IsEmptyCol(0));
    EXPECT_FALSE(noRows.ColumnHasGap(0));
}

// NormalizeWeights scales the weights so that they add up to its argument. With 1, 1 and 2 the
// total is 4, so each weight is divided by 4 to give 0.25, 0.25 and 0.5.
TEST(MSA, WeightsNormaliseToTheTotal) {
    MSA msa;
    Build(msa, {"A", "C", "D"});
    msa.SetSeqWeight(0, 1);
    msa.SetSeqWeight(1, 1);
    msa.SetSeqWeight(2, 2);
    EXPECT_TRUE(msa.WeightsSet());
    EXPECT_FLOAT_EQ(msa.GetTotalSeqWeight(), 4.0f);
    msa.NormalizeWeights(1);
    EXPECT_FLOAT_EQ(msa.GetSeqWeight(0), 0.25f);
    EXPECT_FLOAT_EQ(msa.GetSeqWeight(1), 0.25f);
    EXPECT_FLOAT_EQ(msa.GetSeqWeight(2), 0.5f);

    // A total of zero cannot be scaled. The weights must stay exactly 0, since a division by the
    // total would turn them into NaN and fail the comparisons below.
    MSA zero;
    Build(zero, {"A", "C"});
    zero.SetSeqWeight(0, 0);
    zero.SetSeqWeight(1, 0);
    zero.NormalizeWeights(1);
    EXPECT_EQ(zero.GetSeqWeight(0), 0.0f);
    EXPECT_EQ(zero.GetSeqWeight(1), 0.0f);

    msa.UnWeight();
    EXPECT_FALSE(msa.WeightsSet());
}

TEST(MSA, NamesAndIdentity) {
    MSA msa;
    // Build names its rows r0, r1, r2 in order, which the lookups by name here and in later tests
    // rely on.
    Build(msa, {"AC-GT", "aCTg-", "A-CGT"});
    unsigned row = 99;
    // Names are found without regard to case, and the row number comes back through the pointer.
    EXPECT_TRUE(msa.GetSeqIndex("R1", &row));
    EXPECT_EQ(row, 1u);
    EXPECT_FALSE(msa.GetSeqIndex("r7", &row));
    // SeqsEq compares the residues with gaps skipped, not column by column: "AC-GT" and "A-CGT"
    // both read ACGT. Row 1 reads aCTg, which already differs from row 0 in its third residue.
    EXPECT_TRUE(MSA::SeqsEq(msa, 0, msa, 2));
    EXPECT_FALSE(MSA::SeqsEq(msa, 0, msa, 1));
    double pct = -1;
    unsigned pairs = 0;
    // Columns 0, 1 and 3 are gap-free in rows 0 and 1: A/a, C/C, G/g all identical.
    msa.GetPWID(0, 1, &pct, &pairs);
    EXPECT_EQ(pairs, 3u);
    EXPECT_DOUBLE_EQ(pct, 100.0);
    // Rows 1 and 2: columns 0 (a/A), 2 (T/C) and 3 (g/G) are gap-free; two of three are identical.
    msa.GetPWID(1, 2, &pct, &pairs);
    EXPECT_EQ(pairs, 3u);
    EXPECT_DOUBLE_EQ(pct, 200.0 / 3.0);
    // No column has residues in both rows, so there are no pairs to divide by. The identity is
    // then 0 rather than undefined.
    MSA disjoint;
    Build(disjoint, {"A-", "-C"});
    disjoint.GetPWID(0, 1, &pct, &pairs);
    EXPECT_EQ(pairs, 0u);
    EXPECT_EQ(pct, 0.0);
    // All four columns are gap-free and only A and C agree, so the identity is 2 of 4.
    MSA half;
    Build(half, {"ACDE", "ACWY"});
    half.GetPWID(0, 1, &pct, &pairs);
    EXPECT_DOUBLE_EQ(pct, 50.0);
}

// An alignment never given a size takes its column count from the first appended row. Every later
// row must have that length, or the process ends.
TEST(MSA, RowsAppendedAndDeleted) {
    MSA msa;
    msa.AppendSeq("AC-D", 4, "one");
    msa.AppendSeq("MKV-", 4, "two");
    msa.AppendSeq("W-WW", 4, "three");
    ASSERT_EQ(msa.GetSeqCount(), 3u);
    EXPECT_EQ(msa.GetColCount(), 4u);
    EXPECT_EQ(Row(msa, 1), "MKV-");
    EXPECT_STREQ(msa.GetSeqName(2), "three");
    msa.SetSeqWeight(0, 0.5f);
    // Deleting a row moves the later ones up by one together with their names. It also leaves the
    // weights unset, even though row 0, which had been given one, remains.
    msa.DeleteSeq(1);
    ASSERT_EQ(msa.GetSeqCount(), 2u);
    EXPECT_EQ(Row(msa, 1), "W-WW");
    EXPECT_STREQ(msa.GetSeqName(1), "three");
    EXPECT_FALSE(msa.WeightsSet());

    MSA other;
    // The target has room for only two columns, so copying a row of four has to widen it.
    other.SetSize(2, 2);
    other.CopySeq(0, msa, 1);
    EXPECT_EQ(other.GetColCount(), 4u);
    // The buffer runs on to the capacity and is not terminated at the column count, so the length
    // has to be given.
    EXPECT_EQ(std::string(other.GetSeqBuffer(0), 4), "W-WW");
    EXPECT_STREQ(other.GetSeqName(0), "three");

    Seq s;
    // The gap is dropped on the way out: "AC-D" becomes the sequence ACD, and the row's name goes
    // with it.
    msa.GetSeq(0, s);
    EXPECT_EQ(std::string(s.begin(), s.end()), "ACD");
    EXPECT_STREQ(s.GetName(), "one");
}

TEST(MSA, RowsWrittenThroughTheBufferSurviveGrowth) {
    MSA msa;
    msa.SetSize(2, 4);
    // This write raises the column count to 4. Writing through the buffers does not change the
    // count, so it has to be set by SetChar.
    msa.SetChar(1, 3, 'W');
    // Profile code writes cells directly into the row buffers.
    memcpy(msa.GetSeqBuffer(0), "AC-D", 4);
    // Only three cells are overwritten, so the W set above stays in column 3.
    memcpy(msa.GetSeqBuffer(1), "KL.", 3);
    msa.SetChar(0, 4, 'E');  // at the capacity of 4: every row grows to 504
    EXPECT_EQ(Row(msa, 0), "AC-DE");
    EXPECT_EQ(Row(msa, 1), "KL.W?");
    // Each row stays terminated just past its capacity.
    EXPECT_EQ(strlen(msa.GetSeqBuffer(0)), 504u);
    EXPECT_EQ(strlen(msa.GetSeqBuffer(1)), 504u);
    // The last cell within the capacity is written directly while the column count is still 5.
    // SetChar on row 0 then raises the count to 504 without a growth, which makes the cell
    // readable by GetChar.
    msa.GetSeqBuffer(1)[503] = 'Y';
    msa.SetChar(0, 503, 'Z');
    EXPECT_EQ(msa.GetColCount(), 504u);
    EXPECT_EQ(msa.GetChar(1, 503), 'Y');
    EXPECT_EQ(msa.GetChar(0, 502), '?');
    // Column 504 is the capacity, so every row grows to 1004. The cells written directly must be
    // carried over like those set by SetChar.
    msa.SetChar(1, 504, 'M');
    EXPECT_EQ(msa.GetChar(1, 503), 'Y');
    EXPECT_EQ(msa.GetChar(0, 503), 'Z');
    EXPECT_EQ(strlen(msa.GetSeqBuffer(1)), 1004u);
}

// Callers may hold on to row buffers and names while rows are added or deleted. Only the table of
// rows may change, not the address of a row's text.
TEST(MSA, RowsAndNamesStayPutWhileRowsComeAndGo) {
    MSA msa;
    msa.AppendSeq("AC-D", 4, "alpha");
    msa.AppendSeq("MK.V", 4, "beta");
    const char* row1 = msa.GetSeqBuffer(1);
    const char* name1 = msa.GetSeqName(1);
    // Rows duplicated from the alignment's own buffers and names.
    msa.AppendSeq(msa.GetSeqBuffer(0), 4, msa.GetSeqName(0));
    // The pointers were taken before the previous append, so this reads them after the alignment
    // has grown by a row.
    msa.AppendSeq(row1, 4, name1);
    ASSERT_EQ(msa.GetSeqCount(), 4u);
    const char* rows[] = {"AC-D", "MK.V", "AC-D", "MK.V"};
    const char* names[] = {"alpha", "beta", "alpha", "beta"};
    for (unsigned r = 0; r < 4; ++r) {
        EXPECT_EQ(Row(msa, r), rows[r]) << r;
        EXPECT_STREQ(msa.GetSeqName(r), names[r]) << r;
    }
    // EXPECT_EQ on char pointers compares addresses, not text, so this and the three like it prove
    // that nothing was reallocated or copied.
    EXPECT_EQ(msa.GetSeqBuffer(1), row1);
    EXPECT_EQ(msa.GetSeqName(1), name1);
    msa.DeleteSeq(0);
    EXPECT_EQ(msa.GetSeqBuffer(0), row1);
    EXPECT_EQ(msa.GetSeqName(0), name1);
    // Renaming a row to its own name.
    msa.SetSeqName(0, msa.GetSeqName(0));
    EXPECT_STREQ(msa.GetSeqName(0), "beta");

    // Freeing twice, refilling, copying over a fuller alignment and onto itself.
    msa.Free();
    msa.Free();
    EXPECT_EQ(msa.GetSeqCount(), 0u);
    msa.AppendSeq("G", 1, "g");
    // The target starts with more rows, more columns and a weight. None of it may remain after the
    // copy.
    MSA fuller;
    Build(fuller, {"WWWW", "YYYY", "KKKK"});
    fuller.SetSeqWeight(2, 1);
    fuller.Copy(msa);
    ASSERT_EQ(fuller.GetSeqCount(), 1u);
    EXPECT_EQ(Row(fuller, 0), "G");
    EXPECT_STREQ(fuller.GetSeqName(0), "g");
    EXPECT_FALSE(fuller.WeightsSet());
    // Copying onto itself must leave the row and its name intact, so the old contents may not be
    // released before they are read.
    fuller.Copy(fuller);
    EXPECT_EQ(Row(fuller, 0), "G");
    EXPECT_STREQ(fuller.GetSeqName(0), "g");
}

TEST(MSA, FASTAFormInLinesOfSixty) {
    MSA msa;
    const std::string row61 = std::string(30, 'A') + std::string(30, '-') + "C";
    const std::string row61b = std::string(61, '.');
    msa.SetSize(2, 10);
    // Going column by column reaches column 10, the capacity, before column 11, so the rows grow
    // in time.
    for (unsigned c = 0; c < 61; ++c) {
        msa.SetChar(0, c, row61[c]);
        msa.SetChar(1, c, row61b[c]);
    }
    msa.SetSeqName(0, "first");
    msa.SetSeqName(1, "second");
    TempFile f;
    {
        TextFile file(f.name(), true);
        msa.ToFASTAFile(file);
    }
    // Gaps are written as they stand, both '-' and '.'. With 61 columns each row fills one line of
    // 60 and leaves one character for a second line.
    EXPECT_EQ(f.text(), ">first\n" + row61.substr(0, 60) + "\nC\n>second\n" + row61b.substr(0, 60) + "\n.\n");

    // A row without columns prints its header only. This differs from an empty Seq, whose header
    // is followed by an empty line.
    MSA noColumns;
    noColumns.SetSize(1, 5);
    noColumns.SetSeqName(0, "none");
    TempFile g;
    {
        TextFile file(g.name(), true);
        noColumns.ToFASTAFile(file);
    }
    EXPECT_EQ(g.text(), ">none\n");
}

// The id count is static and cannot be raised once set, so a count left by one test would change
// the result of the next. Each body therefore runs in a process of its own.
class MSAFresh : public FreshProcessTest {};

TEST_F(MSAFresh, IdCountIsSetOnceAndNeverGrows) {
    IN_FRESH_PROCESS({
        EXPECT_EQ(MSA::GetIdCount(), 0u);
        MSA::SetIdCount(4);
        EXPECT_EQ(MSA::GetIdCount(), 4u);
        // A later alignment with fewer sequences works and leaves the count.
        MSA::SetIdCount(3);
        EXPECT_EQ(MSA::GetIdCount(), 4u);
        MSA::SetIdCount(4);
        EXPECT_EQ(MSA::GetIdCount(), 4u);
    });
    // Asking for fewer ids or the same number is accepted without effect, but a larger number ends
    // the process. The largest count must therefore be requested first.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(2);
            MSA::SetIdCount(3);
        },
        2, quits("MSA::SetIdCount: cannot increase count"));
}

// Ids are kept in two maps, from row to id and from id to row. Rows without an id, and ids without
// a row, read as 0xFFFFFFFF. The first SetSeqId creates the maps for an alignment sized before the
// id count was known.
TEST_F(MSAFresh, SetSeqIdCreatesMapsWithNoEntries) {
    IN_FRESH_PROCESS({
        MSA early;
        Build(early, {"AC", "GT", "CC"});  // sized before any id count: no maps
        MSA::SetIdCount(5);
        early.SetSeqId(1, 4);
        EXPECT_EQ(early.GetSeqIndex(4u), 1u);
        EXPECT_EQ(early.GetSeqId(1), 4u);
        for (unsigned id : {0u, 1u, 2u, 3u}) EXPECT_EQ(early.GetSeqIndex(id), 0xFFFFFFFFu) << id;
        EXPECT_EQ(early.GetSeqId(0), 0xFFFFFFFFu);
        EXPECT_EQ(early.GetSeqId(2), 0xFFFFFFFFu);
        unsigned row = 0;
        EXPECT_TRUE(early.GetSeqIndex(4u, &row));
        EXPECT_EQ(row, 1u);
        EXPECT_FALSE(early.GetSeqIndex(2u, &row));
    });
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            Build(msa, {"A"});
            msa.SetSeqId(0, 0);
        },
        2, quits("MSA::SetSeqId, SetIdCount has not been called"));
    // An id beyond the count would be written past the map.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(2);
            MSA msa;
            Build(msa, {"A"});
            msa.SetSeqId(0, 2);
        },
        2, quits("MSA::SetSeqId(0, 2), id count=2"));
    // An unused id below the count reads as 0xFFFFFFFF, but an id outside the count ends the
    // process. Valid ids here are 0 and 1.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(2);
            MSA msa;
            Build(msa, {"A"});
            msa.GetSeqIndex(7u);
        },
        2, quits("MSA::GetSeqIndex(7), id count=2, ids set"));
}

// Rows 0 to 3 have the ids 2, 0, 3, 1. Deleting row 1 moves the later rows up, leaving 2, 3, 1,
// and frees id 0 to be given to another row.
TEST_F(MSAFresh, DeletingARowRenumbersTheIds) {
    IN_FRESH_PROCESS({
        MSA::SetIdCount(4);
        MSA msa;
        Build(msa, {"A", "C", "D", "E"});
        const unsigned ids[] = {2, 0, 3, 1};
        for (unsigned r = 0; r < 4; ++r) msa.SetSeqId(r, ids[r]);
        msa.DeleteSeq(1);
        ASSERT_EQ(msa.GetSeqCount(), 3u);
        EXPECT_EQ(Row(msa, 1), "D");
        EXPECT_STREQ(msa.GetSeqName(1), "r2");
        const struct { unsigned row, id; } remaining[] = {{0, 2}, {1, 3}, {2, 1}};
        for (const auto& c : remaining) {
            EXPECT_EQ(msa.GetSeqId(c.row), c.id) << c.row;
            // The reverse map has to follow the shift too: id 3 now finds row 1, where it found
            // row 2 before.
            EXPECT_EQ(msa.GetSeqIndex(c.id), c.row) << c.id;
        }
        EXPECT_EQ(msa.GetSeqIndex(0u), 0xFFFFFFFFu);
        unsigned row = 99;
        EXPECT_FALSE(msa.GetSeqIndex(0u, &row));

        // An appended row has no id until one is set.
        msa.AppendSeq("F", 1, "new");
        EXPECT_EQ(msa.GetSeqId(3), 0xFFFFFFFFu);
        msa.SetSeqId(3, 0);
        EXPECT_EQ(msa.GetSeqIndex(0u), 3u);

        // With every row gone the maps remain: a new row still has an unset id.
        for (unsigned i = 0; i < 4; ++i) msa.DeleteSeq(0);
        EXPECT_EQ(msa.GetSeqCount(), 0u);
        msa.AppendSeq("K", 1, "k");
        EXPECT_EQ(msa.GetSeqId(0), 0xFFFFFFFFu);
        for (unsigned id = 0; id < 4; ++id) EXPECT_EQ(msa.GetSeqIndex(id), 0xFFFFFFFFu) << id;
    });
}

// Ids travel with the rows into copies, subsets and one-row alignments. Here rows 0, 1, 2 have the
// ids 2, 0, 1, so asking for ids 0, 1, 2 yields rows 1, 2, 0. FromSeq keeps the case of "MkV",
// while GetSeq returns it in upper case.
TEST_F(MSAFresh, CopiesSubsetsAndOneRowAlignmentsKeepIds) {
    IN_FRESH_PROCESS({
        MSA::SetIdCount(3);
        MSA msa;
        Build(msa, {"AC-", "G-T", "-CC"});
        msa.SetSeqId(0, 2);
        msa.SetSeqId(1, 0);
        msa.SetSeqId(2, 1);
        msa.SetSeqWeight(0, 0.5f);

        MSA copy;
        copy.Copy(msa);
        ASSERT_EQ(copy.GetSeqCount(), 3u);
        EXPECT_EQ(copy.GetColCount(), 3u);
        EXPECT_EQ(Row(copy, 1), "G-T");
        EXPECT_STREQ(copy.GetSeqName(2), "r2");
        EXPECT_EQ(copy.GetSeqId(0), 2u);
        EXPECT_EQ(copy.GetSeqIndex(1u), 2u);
        EXPECT_FALSE(copy.WeightsSet());  // weights are not copied
        // The copy's capacity is the column count: the next column grows it.
        copy.SetChar(0, 3, 'W');
        EXPECT_EQ(copy.GetChar(1, 3), '?');

        // Rows in the order of the ids given.
        MSA subset;
        const unsigned ids[] = {0, 1, 2};
        MSASubsetByIds(msa, ids, 3, subset);
        EXPECT_EQ(Row(subset, 0), "G-T");
        EXPECT_EQ(Row(subset, 1), "-CC");
        EXPECT_EQ(Row(subset, 2), "AC-");
        EXPECT_STREQ(subset.GetSeqName(0), "r1");
        EXPECT_EQ(subset.GetSeqId(2), 2u);
        EXPECT_EQ(subset.GetSeqIndex(0u), 0u);

        Seq s;
        s.FromString("MkV", "chain");
        s.SetId(1);
        MSA one;
        one.FromSeq(s);
        ASSERT_EQ(one.GetSeqCount(), 1u);
        EXPECT_EQ(Row(one, 0), "MkV");
        EXPECT_STREQ(one.GetSeqName(0), "chain");
        EXPECT_EQ(one.GetSeqId(0), 1u);
        Seq back;
        one.GetSeq(0, back);
        EXPECT_EQ(std::string(back.begin(), back.end()), "MKV");
        EXPECT_EQ(back.GetId(), 1u);
    });
}

// Names take exactly twelve characters, cut if longer and right-aligned if shorter. Row 1 has no
// weight, so its weight field is filled with blanks of the same width to keep the columns in line.
// The id stands in brackets at the end.
TEST_F(MSAFresh, LogFormOfAnAlignment) {
    TempFile log;
    IN_FRESH_PROCESS({
        SetListFileName(log.name(), false);
        MSA empty;
        empty.LogMe();
        MSA::SetIdCount(2);
        MSA msa;
        Build(msa, {"AC-DE", "MK.LW"});
        msa.SetSeqName(0, "averylongname_cut");
        msa.SetSeqWeight(0, 0.25f);
        msa.SetSeqId(0, 1);
        msa.SetSeqId(1, 0);
        msa.LogMe();
        const std::string expected =
            "MSA empty\n"
            "                       01234\n"
            "                       0          5         \n"
            "averylongnam (0.250)   AC-DE [    1]\n"
            "          r1           MK.LW [    0]\n\n";
        EXPECT_EQ(log.text(), expected);
    });
}

TEST_F(MSAFresh, RangeErrorsEndTheProcess) {
    // The message gives each index with its count. Column 5 of 5 is the first one out of range.
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            Build(msa, {"ACDEF"});
            msa.GetChar(0, 5);
        },
        2, quits("MSA::GetChar(0/1,5/5)"));
    // GetSeqLength reads the row through GetChar, so a bad row is reported under that name, at
    // column 0.
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            Build(msa, {"ACDEF"});
            msa.GetSeqLength(3);
        },
        2, quits("MSA::GetChar(3/1,0/5)"));
    // A wildcard has no residue code, so GetLetter ends the process where GetLetterEx would return
    // one. The 88 is the character code of 'X'.
    EXPECT_RUN_ERROR(
        {
            SetAlpha(ALPHA_Amino);
            MSA msa;
            Build(msa, {"AXD"});
            msa.GetLetter(0, 1);
        },
        2, quits("MSA::GetLetter(0/1, 1/3)='X'/88"));
    // Column 10 would still be accepted and grow the rows; 11 skips the growth point.
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            msa.SetSize(1, 10);
            msa.SetChar(0, 11, 'A');
        },
        2, quits("MSA::SetChar(0,11)"));
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            msa.SetSize(1, 10);
            msa.SetChar(1, 0, 'A');
        },
        2, quits("MSA::SetChar(1,0)"));
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            msa.SetSize(2, 10);
            msa.SetSeqName(2, "x");
        },
        2, quits("MSA::SetSeqName(2, x), count=2"));
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            msa.SetSize(2, 10);
            msa.GetSeqName(5);
        },
        2, quits("MSA::GetSeqName(5), count=2"));
    // There is no default weight: reading one before it is set ends the process.
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            msa.SetSize(2, 10);
            msa.GetSeqWeight(0);
        },
        2, quits("Seq weight not set"));
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            msa.SetSize(2, 10);
            msa.SetSeqWeight(2, 1);
        },
        2, quits("MSA::SetSeqWeight(2), count=2"));
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            Build(msa, {"AC"});
            msa.DeleteCol(2);
        },
        2, quits("MSA::DeleteCol(2), count=2"));
    // The first row fixed the column count at 2, so a row of three cannot be appended.
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            msa.AppendSeq("AC", 2, "a");
            msa.AppendSeq("ACD", 3, "b");
        },
        2, quits("Internal error MSA::ExpandCache, ColCount changed"));
    // The alignment itself accepts any character. The check comes only when the row is turned into
    // a sequence.
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            Build(msa, {"A1"});
            Seq s;
            msa.GetSeq(0, s);
        },
        2, quits("Invalid character '1' in sequence"));
    EXPECT_RUN_ERROR(MSA().CalcWeights(), 2, quits("Calc weights not implemented"));
    EXPECT_RUN_ERROR(MSA().AlignedColIndexToColIndex(0), 2, quits("MSA::AlignedColIndexToColIndex not implemented"));
}

}  // namespace
