// Anchor columns: letter scores per column, smoothed by a running mean, thresholded on gap-free columns and thinned
// to the anchor spacing.
#include "anchorCols.h"

#include "MSA.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"

// Chooses the columns at which an alignment can be cut. FindAnchorCols gets a score for each
// column from GetLetterScores, which calls ColumnSPScore, then has WindowSmooth average them over
// neighbouring columns. Columns that pass both score limits and hold no gap go, in increasing
// order, to SpaceAnchorCandidates, which thins them out. The scores rest on the row weights, the
// global substitution matrix and g_AlphaSize, so all three must be set first.
SCORE ColumnSPScore(const MSA& msa, unsigned uColIndex) {
    const unsigned rows = msa.GetSeqCount();
    if (rows == 0) return 0;
    if (uColIndex >= msa.GetColCount()) Quit("ColumnSPScore, column %u of %u", uColIndex, msa.GetColCount());
    const WEIGHT totalWeight = msa.GetTotalSeqWeight();
    if (totalWeight <= 0) return 0;
    if (g_ptrScoreMatrix == nullptr) Quit("No substitution matrix set");
    const SCOREMATRIX& M = *g_ptrScoreMatrix;
    // Capped at the size of counts, so that a letter index below it is always a valid slot.
    const unsigned alphaSize = g_AlphaSize < 20 ? g_AlphaSize : 20;

    WEIGHT counts[20] = {};
    // Working from weight totals per letter avoids a loop over all row pairs, but also pairs each
    // row with itself; this sum takes those out again. Rows A, A, C of weight 1 give 4 AA + 4 AC +
    // CC with a symmetric matrix, less 2 AA + CC, halved: AA + 2 AC, the three real pairs.
    SCORE selfScore = 0;
    for (unsigned row = 0; row < rows; ++row) {
        const unsigned letter = msa.GetLetterEx(row, uColIndex);
        // Drops gaps and wildcards, whose extended indices start at the alphabet size; their
        // weight adds nothing to the column.
        if (letter >= alphaSize) continue;
        const WEIGHT w = msa.GetSeqWeight(row);
        counts[letter] += w;
        selfScore += w * w * M[letter][letter];
    }
    SCORE pairScore = 0;
    for (unsigned a = 0; a < alphaSize; ++a) {
        if (counts[a] == 0) continue;
        for (unsigned b = 0; b < alphaSize; ++b) pairScore += counts[a] * counts[b] * M[a][b];
    }
    // Each pair was added in both orders, hence the halving.
    return (pairScore - selfScore) / 2;
}

void GetLetterScores(const MSA& msa, std::vector<SCORE>& Scores) {
    const unsigned cols = msa.GetColCount();
    Scores.assign(cols, 0);
    for (unsigned col = 0; col < cols; ++col) Scores[col] = ColumnSPScore(msa, col);
}

void WindowSmooth(const SCORE Score[], unsigned uCount, unsigned uWindowLength, SCORE SmoothScore[], double dCeil) {
    // An odd length gives the centre column equally many neighbours on each side.
    if (uWindowLength % 2 == 0) Quit("WindowSmooth=%u must be odd", uWindowLength);
    for (unsigned i = 0; i < uCount; ++i) SmoothScore[i] = 0;
    if (uWindowLength >= uCount) return;

    // The cap keeps a single very high score from lifting its whole neighbourhood.
    auto capped = [&](unsigned i) { return static_cast<SCORE>(Score[i] > dCeil ? dCeil : Score[i]); };
    const unsigned half = uWindowLength / 2;
    SCORE windowTotal = 0;
    for (unsigned i = 0; i < uWindowLength; ++i) windowTotal += capped(i);
    // The window centred on column i covers i - half to i + half; it moves before each column after the first,
    // so it never reaches past the last score.
    for (unsigned i = half; i + half < uCount; ++i) {
        if (i > half) {
            // With 10 scores and a window of 5, i runs from 2 to 7; the step to column 3 drops
            // score 0 and adds score 5. Columns 0, 1, 8 and 9 keep 0.
            windowTotal -= capped(i - half - 1);
            windowTotal += capped(i + half);
        }
        SmoothScore[i] = windowTotal / uWindowLength;
    }
}

void SpaceAnchorCandidates(const std::vector<unsigned>& Candidates, const std::vector<SCORE>& LetterScores,
                           unsigned uSpacing, std::vector<unsigned>& AnchorCols) {
    AnchorCols.clear();
    const size_t m = Candidates.size();
    size_t p = 0;
    while (p < m) {
        const unsigned col = Candidates[p];
        if (p + 1 == m) {
            AnchorCols.push_back(col);
            break;
        }
        // The unsigned difference is only meaningful because candidates increase; a smaller
        // successor would wrap to a huge gap.
        if (Candidates[p + 1] - col >= uSpacing) {
            AnchorCols.push_back(col);
            ++p;
            continue;
        }
        // The candidates after p within the spacing form a window; one anchor is taken from it.
        size_t w = 0;
        while (p + 1 + w < m && Candidates[p + 1 + w] - col < uSpacing) ++w;
        // The spacing test above failed, so w is at least 1 and this candidate exists.
        const unsigned next = Candidates[p + 1];
        if (w == 1)
            AnchorCols.push_back(LetterScores[col] > LetterScores[next] ? col : next);
        else
            AnchorCols.push_back(next);
        // Passes over the current candidate and its whole window, so each candidate is considered
        // for one anchor at most.
        p += 1 + w;
    }
}

void FindAnchorCols(const MSA& msa, std::vector<unsigned>& AnchorCols) {
    AnchorCols.clear();
    const unsigned cols = msa.GetColCount();
    if (cols < 16) return;

    std::vector<SCORE> letterScores;
    GetLetterScores(msa, letterScores);
    std::vector<SCORE> smoothScores(cols, 0);
    // An even window length ends the run here. A window as wide as the alignment leaves every
    // smoothed score at 0, so the limit below is then compared with 0.
    WindowSmooth(letterScores.data(), cols, g_uSmoothWindowLength, smoothScores.data(), g_dSmoothScoreCeil);

    std::vector<unsigned> candidates;
    for (unsigned col = 0; col < cols; ++col) {
        // Tests the column's own score, uncapped, so a weak column between strong neighbours is
        // still refused.
        if (letterScores[col] < g_dMinBestColScore) continue;
        if (smoothScores[col] < g_dMinSmoothScore) continue;
        if (msa.ColumnHasGap(col)) continue;
        candidates.push_back(col);
    }
    SpaceAnchorCandidates(candidates, letterScores, g_uAnchorSpacing, AnchorCols);
}
