// Column-wise sum of pairs: per column, weighted counts of letters and of letter/gap transitions turn the quadratic
// sum over row pairs into sums over 20 letters and 4 transition classes.
#include <vector>

#include "MSA.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "objScore.h"

namespace {

// Transition classes of a row at a column by (gap at the previous column, gap at this one).
enum { LL = 0, LG = 1, GL = 2, GG = 3 };

// The gap-transition scores of two rows by their classes, rebuilt from the gap-open score.
void BuildGapScoreMatrix(SCORE G[4][4]) {
    const SCORE g = g_scoreGapOpen;
    const SCORE g2 = static_cast<SCORE>(0.2 * g);
    const SCORE table[4][4] = {
        {0, g, 0, 0},
        {g, 0, g, g2},
        {0, g, 0, 0},
        {0, g2, 0, 0},
    };
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) G[i][j] = table[i][j];
    // Fails only when the gap-open score is not a number.
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < i; ++j)
            if (!(G[i][j] == G[j][i])) Quit("GapScoreMatrix not symmetrical");
}

}  // namespace

SCORE ObjScoreSPDimer(const MSA& msa) {
    SCORE G[4][4];
    BuildGapScoreMatrix(G);
    if (g_ptrScoreMatrix == nullptr) Quit("No substitution matrix set");
    const SCOREMATRIX& M = *g_ptrScoreMatrix;

    const unsigned rows = msa.GetSeqCount();
    const unsigned cols = msa.GetColCount();
    std::vector<WEIGHT> weights(rows);
    for (unsigned row = 0; row < rows; ++row) weights[row] = msa.GetSeqWeight(row);

    SCORE total = 0;
    for (unsigned col = 0; col < cols; ++col) {
        WEIGHT classCounts[4] = {0, 0, 0, 0};
        WEIGHT letterCounts[20] = {};
        SCORE selfGaps = 0;
        SCORE selfLetters = 0;
        for (unsigned row = 0; row < rows; ++row) {
            const WEIGHT w = weights[row];
            // Before the first column every row counts as a letter.
            const bool gapBefore = col > 0 && msa.IsGap(row, col - 1);
            const bool gapHere = msa.IsGap(row, col);
            const unsigned cls = gapBefore ? (gapHere ? GG : GL) : (gapHere ? LG : LL);
            classCounts[cls] += w;
            selfGaps += w * w * G[cls][cls];
            if (gapHere) continue;
            // Wildcards have a transition class but no letter score.
            const unsigned letter = msa.GetLetterEx(row, col);
            if (letter >= g_AlphaSize || letter >= 20) continue;
            letterCounts[letter] += w;
            selfLetters += w * w * M[letter][letter];
        }

        SCORE gapDiagonal = 0;
        SCORE gapBelow = 0;
        for (unsigned u = 0; u < 4; ++u) {
            gapDiagonal += classCounts[u] * classCounts[u] * G[u][u];
            for (unsigned v = 0; v < u; ++v) gapBelow += classCounts[u] * classCounts[v] * G[u][v];
        }
        const SCORE gapPairs = gapDiagonal + 2 * gapBelow;

        unsigned present[20];
        unsigned presentCount = 0;
        for (unsigned a = 0; a < 20; ++a)
            if (letterCounts[a] != 0) present[presentCount++] = a;
        SCORE letterDiagonal = 0;
        SCORE letterBelow = 0;
        for (unsigned i = 0; i < presentCount; ++i) {
            const unsigned a = present[i];
            letterDiagonal += letterCounts[a] * letterCounts[a] * M[a][a];
            for (unsigned k = 0; k < i; ++k) {
                const unsigned b = present[k];
                letterBelow += letterCounts[a] * letterCounts[b] * M[a][b];
            }
        }
        const SCORE letterPairs = letterDiagonal + 2 * letterBelow;

        total += gapPairs - selfGaps + letterPairs - selfLetters;
    }
    return total / 2;
}
