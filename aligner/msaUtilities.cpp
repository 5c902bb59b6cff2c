// Alignment utilities: row and column subsets, the sequences of the rows, removal of all-gap columns, joining
// alignments side by side, conservative columns and equality checks.
#include "msaUtilities.h"

#include <string>

#include "MSA.h"
#include "Seq.h"
#include "SeqVect.h"
#include "alignerMessages.h"
#include "alpha.h"
#include "residueGroups.h"

namespace {

std::string RowText(const MSA& msa, unsigned row) {
    std::string text;
    for (unsigned col = 0; col < msa.GetColCount(); ++col) text += msa.GetChar(row, col);
    return text;
}

// The residue group of a character: the amino-acid group, or the letter itself for nucleotides; NULL_NEIGHBOR for a
// character outside the alphabet.
unsigned GroupOf(char c) {
    const int code = g_CharToLetterEx[CharIndex(c)];
    // The range test must come before the lookup, because the code is used as an index into
    // ResidueGroup.
    if (code < 0 || code >= 24) return NULL_NEIGHBOR;
    if (g_Alpha == ALPHA_Amino) return ResidueGroup[code];
    return static_cast<unsigned>(code);
}

// Rows are paired by sequence id, not by position, so two alignments with the same rows in a
// different order can still be equal. The comparison gets a row index of msa1 and one of msa2.
template <typename Equal>
void AssertEq(const MSA& msa1, const MSA& msa2, Equal equal) {
    if (msa1.GetSeqCount() != msa2.GetSeqCount()) Quit("Seq count differs");
    for (unsigned row1 = 0; row1 < msa1.GetSeqCount(); ++row1) {
        const unsigned id = msa1.GetSeqId(row1);
        const unsigned row2 = msa2.GetSeqIndex(id);
        // An id that has no row in msa2 counts as a difference; testing this first keeps the
        // comparison from getting a row index out of range.
        if (row2 >= msa2.GetSeqCount() || !equal(row1, row2)) {
            Log("Input:\n");
            Log("%s\n", RowText(msa1, row1).c_str());
            Log("Output:\n");
            if (row2 < msa2.GetSeqCount()) Log("%s\n", RowText(msa2, row2).c_str());
            Quit("Seq %s differ ", msa1.GetSeqName(row1) ? msa1.GetSeqName(row1) : "");
        }
    }
}

}  // namespace

void MSAFromSeqRange(const MSA& msaIn, unsigned uFromSeqIndex, unsigned uSeqCount, MSA& msaOut) {
    const unsigned rows = msaIn.GetSeqCount();
    // The count is compared with the rows left after the start, because start + count could wrap
    // around. With 10 rows, start 8 and count 3, 3 > 2 ends the aligner.
    if (uFromSeqIndex > rows || uSeqCount > rows - uFromSeqIndex) Quit("MSAFromSeqRange, out of bounds");
    const unsigned cols = msaIn.GetColCount();
    msaOut.SetSize(uSeqCount, cols);
    // Only names and characters are copied; ids are not set here, so a caller that looks up rows
    // by id must assign them first.
    for (unsigned i = 0; i < uSeqCount; ++i) {
        const unsigned row = uFromSeqIndex + i;
        msaOut.SetSeqName(i, msaIn.GetSeqName(row));
        for (unsigned col = 0; col < cols; ++col) msaOut.SetChar(i, col, msaIn.GetChar(row, col));
    }
}

void MSAFromColRange(const MSA& msaIn, unsigned uFromColIndex, unsigned uColCount, MSA& msaOut) {
    const unsigned cols = msaIn.GetColCount();
    // The first test keeps the subtraction from wrapping. A start equal to the column count passes
    // with a count of 0.
    if (uFromColIndex > cols || uColCount > cols - uFromColIndex) Quit("MSAFromColRange, out of bounds");
    const unsigned rows = msaIn.GetSeqCount();
    msaOut.SetSize(rows, uColCount);
    for (unsigned row = 0; row < rows; ++row) {
        msaOut.SetSeqName(row, msaIn.GetSeqName(row));
        msaOut.SetSeqId(row, msaIn.GetSeqId(row));
        for (unsigned col = 0; col < uColCount; ++col)
            msaOut.SetChar(row, col, msaIn.GetChar(row, uFromColIndex + col));
    }
}

void MSAFromSeqSubset(const MSA& msaIn, const unsigned uSeqIndexes[], unsigned uSeqCount, MSA& msaOut) {
    const unsigned cols = msaIn.GetColCount();
    msaOut.SetSize(uSeqCount, cols);
    for (unsigned i = 0; i < uSeqCount; ++i) {
        // Each entry must be a valid row of msaIn. A row listed twice appears twice, with the same
        // id both times.
        const unsigned row = uSeqIndexes[i];
        msaOut.SetSeqName(i, msaIn.GetSeqName(row));
        msaOut.SetSeqId(i, msaIn.GetSeqId(row));
        for (unsigned col = 0; col < cols; ++col) msaOut.SetChar(i, col, msaIn.GetChar(row, col));
    }
}

void SeqVectFromMSA(const MSA& msa, SeqVect& v) {
    v.Clear();
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row) {
        // Each row gives one sequence, even if it is all gaps and the sequence stays empty. Row
        // ids are not passed on.
        Seq* s = new Seq;
        v.push_back(s);
        for (unsigned col = 0; col < msa.GetColCount(); ++col)
            if (!msa.IsGap(row, col)) s->push_back(msa.GetChar(row, col));
        s->SetName(msa.GetSeqName(row));
    }
}

void DeleteGappedCols(MSA& msa) {
    unsigned col = 0;
    while (col < msa.GetColCount()) {
        // After a deletion the next column takes this index, so the index advances only when a
        // column is kept. If columns 3 and 4 are all gaps, both are deleted at index 3.
        if (msa.IsGapColumn(col))
            msa.DeleteCol(col);
        else
            ++col;
    }
}

void MSAAppend(MSA& msa1, const MSA& msa2) {
    // The old width is read once, before any write, so that every row starts at the same column.
    // With 5 and 3 columns, the new characters go to columns 5 to 7.
    const unsigned cols1 = msa1.GetColCount();
    const unsigned cols2 = msa2.GetColCount();
    for (unsigned row1 = 0; row1 < msa1.GetSeqCount(); ++row1) {
        const unsigned id = msa1.GetSeqId(row1);
        const unsigned row2 = msa2.GetSeqIndex(id);
        if (row2 >= msa2.GetSeqCount()) Quit("MSAAppend: sequence id %u missing in the second alignment", id);
        for (unsigned col = 0; col < cols2; ++col) msa1.SetChar(row1, cols1 + col, msa2.GetChar(row2, col));
    }
}

void MSACat(const MSA& msa1, const MSA& msa2, MSA& msaCat) {
    const unsigned rows = msa1.GetSeqCount();
    const unsigned cols1 = msa1.GetColCount();
    const unsigned cols2 = msa2.GetColCount();
    msaCat.SetSize(rows, cols1 + cols2);
    for (unsigned row = 0; row < rows; ++row) {
        const char* name = msa1.GetSeqName(row);
        msaCat.SetSeqName(row, name);
        for (unsigned col = 0; col < cols1; ++col) msaCat.SetChar(row, col, msa1.GetChar(row, col));
        unsigned row2 = 0;
        // Rows are matched by name here, not by id as in MSAAppend. A row without a name can't be
        // matched and gets gaps, and msaCat's ids are not set.
        const bool found = name != nullptr && msa2.GetSeqIndex(name, &row2);
        for (unsigned col = 0; col < cols2; ++col)
            msaCat.SetChar(row, cols1 + col, found ? msa2.GetChar(row2, col) : '-');
    }
}

bool MSAColIsConservative(const MSA& msa, unsigned uColIndex) {
    const unsigned rows = msa.GetSeqCount();
    if (rows == 0) Quit("MSAColIsConservative: empty alignment");
    unsigned group = NULL_NEIGHBOR;
    for (unsigned row = 0; row < rows; ++row) {
        if (msa.IsGap(row, uColIndex)) return false;
        // For nucleotides the group is the letter code itself, so the column needs one letter
        // throughout; amino acids may differ within a group. A character outside the alphabet
        // makes the column not conservative.
        const unsigned g = GroupOf(msa.GetChar(row, uColIndex));
        if (g == NULL_NEIGHBOR) return false;
        if (row == 0)
            group = g;
        else if (g != group)
            return false;
    }
    return true;
}

void AssertMSAEq(const MSA& msa1, const MSA& msa2) {
    AssertEq(msa1, msa2, [&](unsigned row1, unsigned row2) { return RowText(msa1, row1) == RowText(msa2, row2); });
}

void AssertMSAEqIgnoreCaseAndGaps(const MSA& msa1, const MSA& msa2) {
    AssertEq(msa1, msa2, [&](unsigned row1, unsigned row2) { return MSA::SeqsEq(msa1, row1, msa2, row2); });
}
