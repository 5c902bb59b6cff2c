// Column scores of profile-profile alignment. Only the letters present in A are visited (in falling count order,
// stopping at the first absent one), each against B's precomputed matrix product.
#include "profileScore.h"

#include <cmath>

#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "profile.h"

namespace {

// Sum of A's counts times B's matrix products over at most maxLetters sorted letters of A. The sort order is
// filled for the alphabet in force only, so the walk never goes beyond it.
SCORE SortedLetterSum(const ProfPos& PPA, const ProfPos& PPB, unsigned maxLetters) {
    unsigned n = g_AlphaSize < maxLetters ? g_AlphaSize : maxLetters;
    if (n > 20) n = 20;
    SCORE sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned letter = PPA.uSortOrder[i];
        if (letter >= 20) Quit("ScoreProfPos2, bad sort order %u", letter);
        const FCOUNT count = PPA.fcCounts[letter];
        if (count == 0) break;
        sum += count * PPB.AAScores[letter];
    }
    return sum;
}

}  // namespace

SCORE ScoreProfPos2LA(const ProfPos& PPA, const ProfPos& PPB) {
    const SCORE sum = SortedLetterSum(PPA, PPB, 20);
    if (sum == 0) return -2.5f;
    return (logf(sum) - g_scoreCenter) * PPA.fOcc * PPB.fOcc;
}

SCORE ScoreProfPos2SP(const ProfPos& PPA, const ProfPos& PPB) {
    return SortedLetterSum(PPA, PPB, 20) - g_scoreCenter;
}

SCORE ScoreProfPos2NS(const ProfPos& PPA, const ProfPos& PPB) {
    return ScoreProfPos2SP(PPA, PPB);
}

SCORE ScoreProfPos2SPN(const ProfPos& PPA, const ProfPos& PPB) {
    return SortedLetterSum(PPA, PPB, 4) - g_scoreCenter;
}

SCORE ScoreProfPos2(const ProfPos& PPA, const ProfPos& PPB) {
    switch (g_PPScore) {
        case PPSCORE_LE:
            return ScoreProfPos2LA(PPA, PPB);
        case PPSCORE_SP:
        case PPSCORE_SV:
            return ScoreProfPos2SP(PPA, PPB);
        case PPSCORE_SPN:
            return ScoreProfPos2SPN(PPA, PPB);
        default:
            Quit("Invalid g_PPScore");
    }
}
