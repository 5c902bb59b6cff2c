// Objective scores: the choice by g_ObjScore and the pairwise sums of pairs (exact over all rows, or between two row
// groups), with affine gaps whose terminal gaps follow g_TermGaps.
#include "objScore.h"

#include <vector>

#include "MSA.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "guideTreeWeights.h"
#include "msaUtilities.h"

namespace {

// A letter of the alphabet: gaps, wildcards and unknown characters are not.
bool LetterAt(const MSA& msa, unsigned row, unsigned col, unsigned& letter) {
    // The caller's letter is written even when the result is false, so it must be read only after
    // a true result. The fixed bound of 20 holds as well as the alphabet size because the value
    // goes on to index the matrix.
    letter = msa.GetLetterEx(row, col);
    return letter < g_AlphaSize && letter < 20;
}

// The matrix must be set before a letter is scored. Stopping here gives a message in place of a
// null dereference.
const SCOREMATRIX& Matrix() {
    if (g_ptrScoreMatrix == nullptr) Quit("No substitution matrix set");
    return *g_ptrScoreMatrix;
}

}  // namespace

// Score that stands in for the gap-open score when a gap touches an end of the pair. With a
// gap-open score of -2.9, TERMGAPS_Full gives 0, TERMGAPS_Half gives -1.45, and TERMGAPS_Ext
// charges the gap like one more extension.
SCORE TermGapScore() {
    switch (g_TermGaps) {
        case TERMGAPS_Full:
            return 0;
        case TERMGAPS_Half:
            return g_scoreGapOpen / 2;
        case TERMGAPS_Ext:
            return g_scoreGapExtend;
        default:
            Quit("TermGapScore?!");
    }
}

// The two row groups matter only to the DP and XP scores. SP, PS and SPF score the whole alignment
// and ignore the index lists.
SCORE ObjScore(MSA& msa, const unsigned SeqIndexes1[], unsigned uSeqCount1, const unsigned SeqIndexes2[],
               unsigned uSeqCount2) {
    // A local copy lets SPM turn into another score for this call while the global setting stays
    // as chosen.
    OBJSCORE objScore = g_ObjScore;
    if (objScore == OBJSCORE_SPM) {
        // SPM picks by size: 100 rows still get the pairwise XP score, 101 rows get the
        // column-wise score, whose cost grows linearly with the rows.
        if (msa.GetSeqCount() > 100) {
            SetMSAWeightsMuscle(msa);
            return ObjScoreSPDimer(msa);
        }
        objScore = OBJSCORE_XP;
    }
    if (objScore == OBJSCORE_Undefined || objScore > OBJSCORE_SPF)
        Quit("Invalid g_ObjScore=%d", static_cast<int>(g_ObjScore));

    switch (objScore) {
        case OBJSCORE_SP:
            SetMSAWeightsMuscle(msa);
            return ObjScoreSP(msa);
        case OBJSCORE_PS:
            SetMSAWeightsMuscle(msa);
            return ObjScorePS(msa);
        case OBJSCORE_SPF:
            SetMSAWeightsMuscle(msa);
            return ObjScoreSPDimer(msa);
        default:
            break;
    }

    MSA msa1;
    MSA msa2;
    MSAFromSeqSubset(msa, SeqIndexes1, uSeqCount1, msa1);
    MSAFromSeqSubset(msa, SeqIndexes2, uSeqCount2, msa2);
    // Each group is weighted on its own, not with weights taken from the full alignment.
    // ObjScoreXP reads these weights; ObjScoreDP sets them again while it builds its profiles.
    SetMSAWeightsMuscle(msa1);
    SetMSAWeightsMuscle(msa2);
    if (objScore == OBJSCORE_DP) return ObjScoreDP(msa1, msa2);
    return ObjScoreXP(msa1, msa2);
}

// Ids stay with a sequence while its row can differ between alignments, so they are looked up in
// this alignment before ObjScore, which works on row indices.
SCORE ObjScoreIds(MSA& msa, const unsigned Ids1[], unsigned uCount1, const unsigned Ids2[], unsigned uCount2) {
    std::vector<unsigned> rows1(uCount1);
    std::vector<unsigned> rows2(uCount2);
    for (unsigned i = 0; i < uCount1; ++i) rows1[i] = msa.GetSeqIndex(Ids1[i]);
    for (unsigned i = 0; i < uCount2; ++i) rows2[i] = msa.GetSeqIndex(Ids2[i]);
    return ObjScore(msa, rows1.data(), uCount1, rows2.data(), uCount2);
}

// Unweighted sum; the callers multiply by the row weights. Both rows are read at the same column,
// hence the equal-width check.
SCORE ScoreSeqPairLetters(const MSA& msaA, unsigned uSeqIndexA, const MSA& msaB, unsigned uSeqIndexB) {
    const unsigned cols = msaA.GetColCount();
    if (cols != msaB.GetColCount()) Quit("ScoreSeqPairLetters, different lengths");
    const SCOREMATRIX& M = Matrix();
    SCORE score = 0;
    for (unsigned col = 0; col < cols; ++col) {
        unsigned a = 0;
        unsigned b = 0;
        if (!LetterAt(msaA, uSeqIndexA, col, a) || !LetterAt(msaB, uSeqIndexB, col, b)) continue;
        score += M[a][b];
    }
    return score;
}

// Scores the gaps of two rows in one pass after trimming the columns at both ends where both are
// gapped. For AC--GT against ACGTGT the result is one open score at column 2 plus one extension at
// column 3; for --GT against ACGT it is the terminal score plus one extension.
SCORE ScoreSeqPairGaps(const MSA& msaA, unsigned uSeqIndexA, const MSA& msaB, unsigned uSeqIndexB) {
    const unsigned cols = msaA.GetColCount();
    if (cols != msaB.GetColCount()) Quit("ScoreSeqPairGaps, different lengths");

    // Bounds of the columns where at least one row has a character. Without them, a gap that
    // starts after shared leading gaps would not be seen as terminal.
    unsigned first = NULL_NEIGHBOR;
    unsigned last = NULL_NEIGHBOR;
    for (unsigned col = 0; col < cols; ++col) {
        if (msaA.IsGap(uSeqIndexA, col) && msaB.IsGap(uSeqIndexB, col)) continue;
        if (first == NULL_NEIGHBOR) first = col;
        last = col;
    }
    if (first == NULL_NEIGHBOR) return 0;

    const SCORE term = TermGapScore();
    SCORE score = 0;
    // A flag is cleared only by a column where neither row is gapped. A gap in B, then one in A,
    // then one in B again therefore scores open, open, extend.
    bool gapping1 = false;
    bool gapping2 = false;
    for (unsigned col = first; col <= last; ++col) {
        const bool gap1 = msaA.IsGap(uSeqIndexA, col);
        const bool gap2 = msaB.IsGap(uSeqIndexB, col);
        // A shared gap column leaves the flags alone, so a run that crosses it goes on: A---C
        // against AG-TC scores one open and one extension.
        if (gap1 && gap2) continue;
        if (gap1) {
            if (gapping1) {
                score += g_scoreGapExtend;
            } else {
                score += col == first ? term : g_scoreGapOpen;
                gapping1 = true;
            }
        } else if (gap2) {
            if (gapping2) {
                score += g_scoreGapExtend;
            } else {
                score += col == first ? term : g_scoreGapOpen;
                gapping2 = true;
            }
        } else {
            gapping1 = false;
            gapping2 = false;
        }
    }
    // A gap still open at the last column is a terminal gap: its open score becomes the terminal score.
    if (gapping1 || gapping2) {
        score -= g_scoreGapOpen;
        score += term;
    }
    return score;
}

// Visits each unordered pair of rows once, so 4 rows give 6 pairs and fewer than two rows give 0.
// The work grows with the square of the row count.
SCORE ObjScoreSP(const MSA& msa, std::vector<SCORE>* MatchScore) {
    if (MatchScore != nullptr) MatchScore->assign(msa.GetColCount(), 0);
    const unsigned rows = msa.GetSeqCount();
    SCORE total = 0;
    for (unsigned i = 0; i < rows; ++i) {
        const WEIGHT w1 = msa.GetSeqWeight(i);
        for (unsigned j = i + 1; j < rows; ++j) {
            const WEIGHT w2 = msa.GetSeqWeight(j);
            const SCORE letters = ScoreSeqPairLetters(msa, i, msa, j);
            const SCORE gaps = ScoreSeqPairGaps(msa, i, msa, j);
            total += w1 * w2 * (letters + gaps);
        }
    }
    return total;
}

// Pairs inside a group are left out: groups of 2 and 3 rows give 6 cross pairs, where the full sum
// of pairs would have 10.
SCORE ObjScoreXP(const MSA& msaA, const MSA& msaB) {
    const unsigned colsA = msaA.GetColCount();
    const unsigned colsB = msaB.GetColCount();
    if (colsA != colsB) Quit("ObjScoreXP, alignment lengths differ %u %u", colsA, colsB);
    const unsigned rowsA = msaA.GetSeqCount();
    const unsigned rowsB = msaB.GetSeqCount();
    unsigned pairCount = 0;
    SCORE total = 0;
    for (unsigned i = 0; i < rowsA; ++i) {
        const WEIGHT w1 = msaA.GetSeqWeight(i);
        for (unsigned j = 0; j < rowsB; ++j) {
            const WEIGHT w2 = msaB.GetSeqWeight(j);
            const SCORE letters = ScoreSeqPairLetters(msaA, i, msaB, j);
            const SCORE gaps = ScoreSeqPairGaps(msaA, i, msaB, j);
            total += w1 * w2 * (letters + gaps);
            ++pairCount;
        }
    }
    // An empty group ends the aligner, since a total of 0 could be taken for a real score.
    if (0 == pairCount) Quit("0 == uPairCount");
    return total;
}

// The gap half of ObjScoreSP, with the same pairs and weights, so the row weights must be set
// beforehand.
SCORE ScoreGaps(const MSA& msa, const unsigned /*DiffCols*/[], unsigned /*ColCount*/) {
    const unsigned rows = msa.GetSeqCount();
    SCORE total = 0;
    for (unsigned i = 0; i < rows; ++i) {
        const WEIGHT w1 = msa.GetSeqWeight(i);
        for (unsigned j = i + 1; j < rows; ++j) {
            const WEIGHT w2 = msa.GetSeqWeight(j);
            total += w1 * w2 * ScoreSeqPairGaps(msa, i, msa, j);
        }
    }
    return total;
}
