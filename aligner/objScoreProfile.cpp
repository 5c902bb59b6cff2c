// Profile-based objective scores: two alignments of the same width scored column against column as profiles, and
// every row of an alignment scored against the alignment's own profile.
#include <vector>

#include "MSA.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "objScore.h"
#include "profile.h"
#include "profileScore.h"

// Off by default; ObjScoreDP_Profs reads it at each column.
bool g_bTracePPScore = false;

namespace {

const MSA* g_ptrTraceMSA1 = nullptr;
const MSA* g_ptrTraceMSA2 = nullptr;

// The column test matters because the traced alignments are set separately from the profiles being
// scored and may be narrower.
void LogColumnChars(const MSA* msa, unsigned col) {
    if (msa == nullptr || col >= msa->GetColCount()) return;
    for (unsigned row = 0; row < msa->GetSeqCount(); ++row) Log("%c", msa->GetChar(row, col));
}

}  // namespace

void SetPPScoreTraceMSAs(const MSA* msa1, const MSA* msa2) {
    g_ptrTraceMSA1 = msa1;
    g_ptrTraceMSA2 = msa2;
}

// The arguments are not const because ProfileFromMSA resets their row weights. Widths are compared
// first, as the profile loop indexes both with one column count.
SCORE ObjScoreDP(MSA& msaA, MSA& msaB, std::vector<SCORE>* MatchScore) {
    const unsigned cols = msaA.GetColCount();
    if (cols != msaB.GetColCount()) Quit("ObjScoreDP, must be same length");
    const Profile PA = ProfileFromMSA(msaA);
    const Profile PB = ProfileFromMSA(msaB);
    return ObjScoreDP_Profs(PA.data(), PB.data(), cols, MatchScore);
}

// Open and close scores each carry half a gap-open score. If A is all gaps over columns 3 to 5
// facing letters in B, the run costs B's open score at 3 and B's close score at 5, and column 4
// adds nothing. A column that is all gaps in both adds nothing either.
SCORE ObjScoreDP_Profs(const ProfPos* PA, const ProfPos* PB, unsigned uColCount, std::vector<SCORE>* MatchScore) {
    if (MatchScore != nullptr) MatchScore->assign(uColCount, 0);
    SCORE total = 0;
    for (unsigned col = 0; col < uColCount; ++col) {
        const ProfPos& PPA = PA[col];
        const ProfPos& PPB = PB[col];
        const bool last = col + 1 == uColCount;
        SCORE scoreMatch = 0;
        SCORE scoreGap = 0;
        if (PPA.bAllGaps && !PPB.bAllGaps) {
            // A gap in A facing B's letters: B's gap scores where A's gap run closes and opens.
            if (last || !PA[col + 1].bAllGaps) scoreGap += PPB.scoreGapClose;
            if (col == 0 || !PA[col - 1].bAllGaps) scoreGap += PPB.scoreGapOpen;
        } else if (PPB.bAllGaps && !PPA.bAllGaps) {
            if (last || !PB[col + 1].bAllGaps) scoreGap += PPA.scoreGapClose;
            if (col == 0 || !PB[col - 1].bAllGaps) scoreGap += PPA.scoreGapOpen;
        } else if (!PPA.bAllGaps && !PPB.bAllGaps) {
            scoreMatch = ScoreProfPos2(PPA, PPB);
            // Only match scores are stored per column; gap scores go into the total alone, so the
            // entries need not add up to the result.
            if (MatchScore != nullptr) (*MatchScore)[col] = scoreMatch;
        }
        if (g_bTracePPScore) {
            LogColumnChars(g_ptrTraceMSA1, col);
            LogColumnChars(g_ptrTraceMSA2, col);
            Log("  ");
            Log("  %10.3f", scoreMatch);
            if (scoreGap != 0) Log("  %10.3f", scoreGap);
            Log("\n");
        }
        total += scoreMatch + scoreGap;
    }
    return total;
}

SCORE ObjScorePS(MSA& msa, std::vector<SCORE>* MatchScore) {
    if (g_PPScore != PPSCORE_LE) Quit("FastScoreMSA_LASimple: LA");
    // Building the profile also sets the row weights that the loop below reads, so it has to come
    // first.
    const Profile prof = ProfileFromMSA(msa);
    const unsigned rows = msa.GetSeqCount();
    const unsigned cols = msa.GetColCount();
    if (MatchScore != nullptr) MatchScore->assign(cols, 0);

    SCORE total = 0;
    for (unsigned row = 0; row < rows; ++row) {
        const WEIGHT w = msa.GetSeqWeight(row);
        SCORE rowScore = 0;
        for (unsigned col = 0; col < cols; ++col) {
            const ProfPos& PP = prof[col];
            if (msa.IsGap(row, col)) {
                // A run is charged at its first and last column, and a one-column gap gets both
                // charges. The alignment's ends count as run borders, and g_TermGaps is not
                // consulted.
                if (col == 0 || !msa.IsGap(row, col - 1)) rowScore += PP.scoreGapOpen;
                if (col + 1 == cols || !msa.IsGap(row, col + 1)) rowScore += PP.scoreGapClose;
                continue;
            }
            if (msa.IsWildcard(row, col)) continue;
            const unsigned letter = msa.GetLetter(row, col);
            if (letter >= g_AlphaSize) continue;
            // AAScores already holds the matrix applied to the column's counts, so one lookup
            // scores this residue against the whole column, its own row included.
            const SCORE score = PP.AAScores[letter];
            rowScore += score;
            // The column entries are weighted like the total but leave out the gap scores.
            if (MatchScore != nullptr) (*MatchScore)[col] += w * score;
        }
        total += w * rowScore;
    }
    return total;
}
