// One alignment step: profiles of both alignments, the global path between them, and the column-by-column merge.
#include "alignTwoMSAs.h"

#include "MSA.h"
#include "PWPath.h"
#include "alignerMessages.h"
#include "alpha.h"
#include "globalAlign.h"
#include "profile.h"

// Turns both alignments into profiles, has GlobalAlign find Path between them and then builds the
// output along it, so Path must be filled before the merge starts. The merge walks the edges with
// three running column positions, one for each input and one for the output, and writes one output
// column per edge. Columns that the path skips, in the middle or at the end, go out through
// AppendUnalignedSegment, so each input column still reaches the output.
SCORE AlignTwoMSAs(MSA& msaA, MSA& msaB, MSA& msaOut, PWPath& Path, bool bLockLeft, bool bLockRight) {
    Profile PA = ProfileFromMSA(msaA);
    Profile PB = ProfileFromMSA(msaB);
    const unsigned LA = static_cast<unsigned>(PA.size());
    const unsigned LB = static_cast<unsigned>(PB.size());
    // Minus infinity on the opening score steers the path away from a gap at the first column. The
    // length test is needed because an empty profile has no element 0.
    if (bLockLeft && LA > 0 && LB > 0) {
        PA[0].scoreGapOpen = MINUS_INFINITY;
        PB[0].scoreGapOpen = MINUS_INFINITY;
    }
    // With a length of 0, LA - 1 would wrap round to a huge index, so the same length test stands
    // here.
    if (bLockRight && LA > 0 && LB > 0) {
        PA[LA - 1].scoreGapClose = MINUS_INFINITY;
        PB[LB - 1].scoreGapClose = MINUS_INFINITY;
    }
    const SCORE score = GlobalAlign(PA.data(), LA, PB.data(), LB, Path);
    AlignTwoMSAsGivenPath(Path, msaA, msaB, msaOut);
    return score;
}

namespace {

// Copies the row's name and, when the rows carry ids, its id.
void CopyRowHeader(const MSA& from, unsigned fromRow, MSA& to, unsigned toRow) {
    to.SetSeqName(toRow, from.GetSeqName(fromRow));
    if (!from.HasSeqIds()) return;
    const unsigned id = from.GetSeqId(fromRow);
    // NULL_NEIGHBOR marks a row without an id; skipping it keeps the mark from being stored as if
    // it were one.
    if (id != NULL_NEIGHBOR) to.SetSeqId(toRow, id);
}

// Writes the next output column: A's column colA (or gaps when colA is NULL_NEIGHBOR), then B's.
void AppendMergedColumn(const MSA& msaA, unsigned colA, const MSA& msaB, unsigned colB, MSA& msaOut, unsigned colOut) {
    const unsigned rowsA = msaA.GetSeqCount();
    for (unsigned row = 0; row < rowsA; ++row)
        msaOut.SetChar(row, colOut, colA == NULL_NEIGHBOR ? '-' : msaA.GetChar(row, colA));
    for (unsigned row = 0; row < msaB.GetSeqCount(); ++row)
        msaOut.SetChar(rowsA + row, colOut, colB == NULL_NEIGHBOR ? '-' : msaB.GetChar(row, colB));
}

// nA columns of A and nB of B side by side in unaligned (lower-case) form, each side filled with '.' to the wider.
void AppendUnalignedSegment(const MSA& msaA, unsigned& colA, unsigned nA, const MSA& msaB, unsigned& colB, unsigned nB,
                            MSA& msaOut, unsigned& colOut) {
    // With nA = 3 and nB = 1 the segment is 3 columns wide, and B's rows hold '.' in the last two.
    const unsigned width = nA > nB ? nA : nB;
    const unsigned rowsA = msaA.GetSeqCount();
    for (unsigned k = 0; k < width; ++k) {
        for (unsigned row = 0; row < rowsA; ++row)
            msaOut.SetChar(row, colOut + k, k < nA ? g_UnalignChar[CharIndex(msaA.GetChar(row, colA + k))] : '.');
        for (unsigned row = 0; row < msaB.GetSeqCount(); ++row)
            msaOut.SetChar(rowsA + row, colOut + k,
                           k < nB ? g_UnalignChar[CharIndex(msaB.GetChar(row, colB + k))] : '.');
    }
    // The positions belong to the caller and are passed by reference. They move only after the
    // loop, whose reads count k from the old values.
    colA += nA;
    colB += nB;
    colOut += width;
}

}  // namespace

void AlignTwoMSAsGivenPath(const PWPath& Path, const MSA& msaA, const MSA& msaB, MSA& msaOut) {
    const unsigned rowsA = msaA.GetSeqCount();
    const unsigned rowsB = msaB.GetSeqCount();
    const unsigned colsA = msaA.GetColCount();
    const unsigned colsB = msaB.GetColCount();
    // Each output column uses up at least one input column, so the merge cannot need more than
    // colsA + colsB columns.
    msaOut.SetSize(rowsA + rowsB, colsA + colsB);
    for (unsigned row = 0; row < rowsA; ++row) CopyRowHeader(msaA, row, msaOut, row);
    for (unsigned row = 0; row < rowsB; ++row) CopyRowHeader(msaB, row, msaOut, rowsA + row);

    unsigned colA = 0;
    unsigned colB = 0;
    unsigned colOut = 0;
    for (unsigned i = 0; i < Path.GetEdgeCount(); ++i) {
        const PWEdge& edge = Path.GetEdge(i);
        const unsigned prefixA = edge.uPrefixLengthA;
        const unsigned prefixB = edge.uPrefixLengthB;
        // A path that claims more columns than the alignments hold would read past their rows.
        if (prefixA > colsA || prefixB > colsB)
            Quit("AlignTwoMSAsGivenPath, edge %u (%u, %u) beyond %u x %u columns", i, prefixA, prefixB, colsA, colsB);
        // A prefix length counts the edge's own column, so colA + 1 means that nothing was
        // skipped. With colA = 2 and prefixA = 5, nA is 2: columns 2 and 3 go out unaligned, and
        // the edge then takes column 4.
        if ((prefixA != 0 && prefixA > colA + 1) || (prefixB != 0 && prefixB > colB + 1)) {
            const unsigned nA = prefixA > colA + 1 ? prefixA - colA - 1 : 0;
            const unsigned nB = prefixB > colB + 1 ? prefixB - colB - 1 : 0;
            AppendUnalignedSegment(msaA, colA, nA, msaB, colB, nB, msaOut, colOut);
        }
        switch (edge.cType) {
            case 'M':
                // The prefix test above does not cover this, because an edge takes the next column
                // whatever its prefix says.
                if (colA >= colsA || colB >= colsB) Quit("AlignTwoMSAsGivenPath, M edge %u past the end", i);
                AppendMergedColumn(msaA, colA, msaB, colB, msaOut, colOut);
                ++colA;
                ++colB;
                break;
            case 'D':
                if (colA >= colsA) Quit("AlignTwoMSAsGivenPath, D edge %u past the end", i);
                AppendMergedColumn(msaA, colA, msaB, NULL_NEIGHBOR, msaOut, colOut);
                ++colA;
                break;
            case 'I':
                if (colB >= colsB) Quit("AlignTwoMSAsGivenPath, I edge %u past the end", i);
                AppendMergedColumn(msaA, NULL_NEIGHBOR, msaB, colB, msaOut, colOut);
                ++colB;
                break;
            default:
                Quit("AlignTwoMSAsGivenPath, invalid edge type '%c'", edge.cType);
        }
        ++colOut;
    }
    // Neither subtraction can wrap, since the checks in the loop keep colA and colB within the
    // column counts.
    if (colA < colsA || colB < colsB)
        AppendUnalignedSegment(msaA, colA, colsA - colA, msaB, colB, colsB - colB, msaOut, colOut);
}
