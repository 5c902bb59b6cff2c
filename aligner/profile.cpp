// Profiles of alignments: weighted column counts, gap transitions, sort order, residue group and the per-letter
// matrix products that the column score reads, so that the matrix is applied once per column.
#include "profile.h"

#include <cctype>
#include <cmath>

#include "MSA.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "guideTreeWeights.h"
#include "residueGroups.h"
#include "scoreArithmetic.h"

namespace {

// The letter tables are 20 wide; an alphabet size beyond them would index past every per-letter array.
unsigned AlphaSizeChecked() {
    if (g_AlphaSize == 0 || g_AlphaSize > 20) Quit("Invalid alphabet size %u", g_AlphaSize);
    return g_AlphaSize;
}

const SCOREMATRIX& ScoreMatrixChecked() {
    if (g_ptrScoreMatrix == nullptr) Quit("No substitution matrix set");
    return *g_ptrScoreMatrix;
}

// Adds the weight of one wildcard character to the letters it may stand for.
void SpreadWildcard(char c, WEIGHT w, FCOUNT fcCounts[]) {
    // The cast keeps toupper defined for negative char values, and folding the case gives
    // lower-case wildcards the same spread.
    const char upper = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    switch (g_Alpha) {
        case ALPHA_Amino:
            if (upper == 'B') {
                fcCounts[2] += w / 2;   // D
                fcCounts[11] += w / 2;  // N
            } else if (upper == 'Z') {
                fcCounts[3] += w / 2;   // E
                fcCounts[13] += w / 2;  // Q
            } else {
                // Any other wildcard is shared evenly among all letters: a weight of 0.4 adds 0.02
                // to each of the 20. Every branch hands out exactly the weight it was given.
                for (unsigned k = 0; k < 20; ++k) fcCounts[k] += w / 20;
            }
            return;
        case ALPHA_DNA:
        case ALPHA_RNA:
            if (upper == 'R') {
                fcCounts[0] += w / 2;  // A
                fcCounts[2] += w / 2;  // G
            } else if (upper == 'Y') {
                fcCounts[1] += w / 2;  // C
                fcCounts[3] += w / 2;  // T
            } else {
                for (unsigned k = 0; k < 4; ++k) fcCounts[k] += w / 4;
            }
            return;
        default:
            Quit("Alphabet %d not supported", static_cast<int>(g_Alpha));
    }
}

void SetAAScores(ProfPos& PP, unsigned alphaSize, const SCOREMATRIX& matrix) {
    for (unsigned j = 0; j < alphaSize; ++j) {
        SCORE score = 0;
        for (unsigned k = 0; k < alphaSize; ++k) score += matrix[j][k] * PP.fcCounts[k];
        PP.AAScores[j] = score;
    }
}

// Values near zero print as seven blanks, the width of the formatted number, so the columns stay
// in line.
void LogRecordValue(float value) {
    if (std::fabs(value) < 1e-5f)
        Log("       ");
    else
        Log("  %5.3f", value);
}

}  // namespace

// Makes two passes over the rows: the first collects letter and gap weight at this column, the
// second compares each row with its neighbouring columns. Row weights are expected to add up to 1,
// because occupancy is taken as 1 minus the gap weight.
void MSA::GetFractionalWeightedCounts(unsigned col, bool bNormalize, FCOUNT fcCounts[], FCOUNT* fcGapStart,
                                      FCOUNT* fcGapEnd, FCOUNT* fcGapExtend, FCOUNT* fOcc, FCOUNT* fcLL, FCOUNT* fcLG,
                                      FCOUNT* fcGL, FCOUNT* fcGG) const {
    const unsigned alphaSize = AlphaSizeChecked();
    const unsigned rows = GetSeqCount();
    const unsigned cols = GetColCount();
    if (col >= cols && rows > 0) Quit("MSA::GetFractionalWeightedCounts(%u), %u columns", col, cols);

    for (unsigned k = 0; k < alphaSize; ++k) fcCounts[k] = 0;
    FCOUNT gapWeight = 0;
    FCOUNT letterWeight = 0;
    for (unsigned row = 0; row < rows; ++row) {
        const WEIGHT w = GetSeqWeight(row);
        // Gaps and wildcards are sorted out before GetLetter, so what reaches it should be a plain
        // letter; the bound check after it protects the write into the counts.
        if (IsGap(row, col)) {
            gapWeight += w;
            continue;
        }
        if (IsWildcard(row, col)) {
            SpreadWildcard(GetChar(row, col), w, fcCounts);
            continue;
        }
        const unsigned letter = GetLetter(row, col);
        if (letter >= alphaSize) Quit("MSA::GetFractionalWeightedCounts, letter %u out of alphabet", letter);
        fcCounts[letter] += w;
        letterWeight += w;
    }
    *fOcc = 1 - gapWeight;

    // Normalizing makes the counts fractions of the letters present. Weights of 0.5 for A, 0.25
    // for C and 0.25 for a gap give 0.667 and 0.333, while occupancy stays 0.75. A column with no
    // plain letter is skipped, which avoids a division by zero.
    if (bNormalize && letterWeight > 0) {
        // The margin allows for rounding; a larger sum means that the row weights were not scaled
        // to 1.
        if (letterWeight > 1.001f) Quit("wTotal=%g\n", letterWeight);
        for (unsigned k = 0; k < alphaSize; ++k) fcCounts[k] /= letterWeight;
    }

    FCOUNT gapStart = 0, gapEnd = 0, gapExtend = 0;
    FCOUNT LL = 0, LG = 0, GL = 0, GG = 0;
    for (unsigned row = 0; row < rows; ++row) {
        const WEIGHT w = GetSeqWeight(row);
        const bool gapHere = IsGap(row, col);
        // Before column 0 each row counts as a letter, so a leading gap is a letter-to-gap
        // transition.
        const bool gapPrev = col > 0 && IsGap(row, col - 1);
        const bool gapNext = col + 1 < cols && IsGap(row, col + 1);
        // A gap over columns 3 to 5 counts as a start at 3, an extension at 4 and an end at 5. A
        // one-column gap is both a start and an end but not an extension.
        if (gapHere) {
            if (col == 0 || !gapPrev) gapStart += w;
            if (col + 1 == cols || !gapNext) gapEnd += w;
            if (col > 0 && col + 1 < cols && gapPrev && gapNext) gapExtend += w;
        }
        // Each row falls into exactly one class, so the four sums add up to the total weight, and
        // LL + GL is the weight of rows not gapped here. ProfScoresFromFreqs relies on that to get
        // occupancy.
        if (gapPrev)
            (gapHere ? GG : GL) += w;
        else
            (gapHere ? LG : LL) += w;
    }
    *fcGapStart = gapStart;
    *fcGapEnd = gapEnd;
    *fcGapExtend = gapExtend;
    *fcLL = LL;
    *fcLG = LG;
    *fcGL = GL;
    *fcGG = GG;
}

// Orders letter indices by falling count and leaves the counts in place: {0.2, 0.5, 0.3} gives 1,
// 2, 0. The strict comparison keeps equal counts in letter order and also lets the loop end, since
// equal neighbours are never swapped.
void SortCounts(const FCOUNT fcCounts[], unsigned SortOrder[]) {
    const unsigned n = AlphaSizeChecked();
    for (unsigned i = 0; i < n; ++i) SortOrder[i] = i;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (unsigned i = 0; i + 1 < n; ++i) {
            if (fcCounts[SortOrder[i + 1]] > fcCounts[SortOrder[i]]) {
                const unsigned t = SortOrder[i];
                SortOrder[i] = SortOrder[i + 1];
                SortOrder[i + 1] = t;
                swapped = true;
            }
        }
    }
}

// Gives a group only when the column is uniform, else -1 as an unsigned value; a column without
// counts also gives -1. The test is against exact zero, so even a tiny count makes a letter
// present.
unsigned ResidueGroupFromFCounts(const FCOUNT fcCounts[]) {
    switch (g_Alpha) {
        case ALPHA_Amino: {
            bool any = false;
            unsigned group = static_cast<unsigned>(-1);
            for (unsigned k = 0; k < 20; ++k) {
                if (fcCounts[k] == 0) continue;
                if (!any) {
                    group = ResidueGroup[k];
                    any = true;
                } else if (ResidueGroup[k] != group) {
                    return static_cast<unsigned>(-1);
                }
            }
            return group;
        }
        case ALPHA_DNA:
        case ALPHA_RNA: {
            unsigned letter = static_cast<unsigned>(-1);
            unsigned present = 0;
            for (unsigned k = 0; k < 4; ++k) {
                if (fcCounts[k] == 0) continue;
                letter = k;
                ++present;
            }
            // For nucleotides the letter itself serves as the group, so two different letters
            // never share one.
            return present == 1 ? letter : static_cast<unsigned>(-1);
        }
        default:
            Quit("ResidueGroupFromFCounts: bad alpha");
    }
}

// Builds one record per column. It changes the alignment's row weights, and callers such as
// ObjScorePS go on to use them.
Profile ProfileFromMSA(MSA& msa) {
    const unsigned alphaSize = AlphaSizeChecked();
    const SCOREMATRIX& matrix = ScoreMatrixChecked();
    // Must precede the column loop, since all counts and transitions below are sums of these
    // weights.
    SetMSAWeightsMuscle(msa);

    const unsigned cols = msa.GetColCount();
    Profile prof(cols);
    for (unsigned col = 0; col < cols; ++col) {
        ProfPos& PP = prof[col];
        PP.bAllGaps = msa.IsGapColumn(col);
        FCOUNT gapStart, gapEnd, gapExtend, occ;
        // Fills the counts that the sort order, residue group and letter scores are derived from,
        // so it has to run before them.
        msa.GetFractionalWeightedCounts(col, g_bNormalizeCounts, PP.fcCounts, &gapStart, &gapEnd, &gapExtend, &occ,
                                        &PP.LL, &PP.LG, &PP.GL, &PP.GG);
        SortCounts(PP.fcCounts, PP.uSortOrder);
        PP.uResidueGroup = ResidueGroupFromFCounts(PP.fcCounts);
        SetAAScores(PP, alphaSize, matrix);
        PP.fOcc = occ;
        // Share of the row weight that does not start a gap here; the next line does the same for
        // gap ends.
        PP.fcStartOcc = 1 - gapStart;
        PP.fcEndOcc = 1 - gapEnd;
        // Half the gap-open score is charged where a gap opens and half where it closes, and less
        // where rows already have a gap border. If gaps starting here weigh 0.25 and the gap-open
        // score is -2.9, the open score is 0.75 * -2.9 * 0.5 = -1.0875.
        PP.scoreGapOpen = PP.fcStartOcc * g_scoreGapOpen * 0.5f;
        PP.scoreGapClose = PP.fcEndOcc * g_scoreGapOpen * 0.5f;
    }
    return prof;
}

// Rebuilds the derived fields from counts and transitions already in the records, with no
// alignment at hand. bAllGaps, fcStartOcc and fcEndOcc are not written, so the caller has to keep
// them in step.
void ProfScoresFromFreqs(ProfPos* Prof, unsigned uLength) {
    const unsigned alphaSize = AlphaSizeChecked();
    const SCOREMATRIX& matrix = ScoreMatrixChecked();
    for (unsigned i = 0; i < uLength; ++i) {
        ProfPos& PP = Prof[i];
        SortCounts(PP.fcCounts, PP.uSortOrder);
        PP.uResidueGroup = ResidueGroupFromFCounts(PP.fcCounts);
        PP.fOcc = PP.LL + PP.GL;
        PP.scoreGapOpen = (1 - PP.LG) * g_scoreGapOpen * 0.5f;
        // Rows whose gap ends at i are those that go from gap to letter at i + 1. At the last
        // column there is no successor, so all rows gapped there count as closing, matching the
        // gap ends counted from an alignment.
        const FCOUNT closing = i + 1 < uLength ? Prof[i + 1].GL : PP.LG + PP.GG;
        PP.scoreGapClose = (1 - closing) * g_scoreGapOpen * 0.5f;
        SetAAScores(PP, alphaSize, matrix);
    }
}

// The strict comparison gives a tie to the earlier letter. A column with several letters shows the
// commonest one in its g_UnalignChar form, which sets it apart from a uniform column.
char ConsensusChar(const ProfPos& PP) {
    const unsigned alphaSize = AlphaSizeChecked();
    unsigned best = 0;
    unsigned present = 0;
    FCOUNT bestCount = 0;
    for (unsigned k = 0; k < alphaSize; ++k) {
        if (PP.fcCounts[k] <= 0) continue;
        ++present;
        if (PP.fcCounts[k] > bestCount) {
            bestCount = PP.fcCounts[k];
            best = k;
        }
    }
    if (present == 0) return '-';
    const char c = g_LetterToChar[best];
    return present == 1 ? c : g_UnalignChar[CharIndex(c)];
}

void ListProfile(const ProfPos* Prof, unsigned uLength, const MSA* ptrMSA) {
    const unsigned alphaSize = AlphaSizeChecked();
    Log("  Pos  Occ     LL     LG     GL     GG     Open  Close\n");
    for (unsigned i = 0; i < uLength; ++i) {
        const ProfPos& PP = Prof[i];
        Log("%5u", i);
        for (float value : {PP.fOcc, PP.LL, PP.LG, PP.GL, PP.GG}) LogRecordValue(value);
        // Gap scores are stored as negative numbers; the sign is turned so that the table shows
        // them as positive penalties.
        Log("  %5.1f", -PP.scoreGapOpen);
        Log("  %5.1f", -PP.scoreGapClose);
        // The alignment is optional and may be narrower than the profile; positions beyond its
        // width are listed without characters.
        if (ptrMSA != nullptr && i < ptrMSA->GetColCount()) {
            Log("  ");
            for (unsigned row = 0; row < ptrMSA->GetSeqCount(); ++row) Log("%c", ptrMSA->GetChar(row, i));
        }
        Log("\n");
    }

    Log("\n");
    Log("  Pos G");
    for (unsigned k = 0; k < alphaSize; ++k) Log("     %c", g_LetterToChar[k]);
    Log("\n");
    for (unsigned i = 0; i < uLength; ++i) {
        const ProfPos& PP = Prof[i];
        Log("%5u", i);
        // The no-group value is -1 held as unsigned, so it is caught here and shown as a dash.
        if (PP.uResidueGroup == static_cast<unsigned>(-1))
            Log(" -");
        else
            Log(" %d", static_cast<int>(PP.uResidueGroup));
        for (unsigned k = 0; k < alphaSize; ++k) {
            if (PP.fcCounts[k] == 0)
                Log("      ");
            else
                Log(" %5.3f", PP.fcCounts[k]);
        }
        Log("\n");
    }
}

void LogProfPos(const ProfPos& PP) {
    const unsigned alphaSize = AlphaSizeChecked();
    Log("ResidueGroup   %u\n", PP.uResidueGroup);
    Log("AllGaps      %d\n", PP.bAllGaps ? 1 : 0);
    Log("Occ          %.3g\n", PP.fOcc);
    Log("LL=%.3g LG=%.3g GL=%.3g GG=%.3g\n", PP.LL, PP.LG, PP.GL, PP.GG);
    Log("Freqs        ");
    for (unsigned k = 0; k < alphaSize; ++k)
        if (PP.fcCounts[k] > 0) Log("%c=%.3g ", g_LetterToChar[k], PP.fcCounts[k]);
    Log("\n");
}

namespace {

// Flags and groups must match exactly, while fractions and scores are compared through BTEq. The
// sort order, fcStartOcc and fcEndOcc are not compared, so a difference there goes unnoticed.
void AssertProfPosEq(const ProfPos* PA, const ProfPos* PB, unsigned i) {
    const ProfPos& A = PA[i];
    const ProfPos& B = PB[i];
    // Both records are logged before Quit, which ends the run, so that the differing values can be
    // read in the log.
    auto fail = [&](const char* what) {
        LogProfPos(A);
        LogProfPos(B);
        Quit("%s", what);
    };
    if (A.bAllGaps != B.bAllGaps) fail("AssertProfPosEq.bAllGaps");
    if (A.uResidueGroup != B.uResidueGroup) fail("AssertProfPosEq.uResidueGroup");
    if (!BTEq(A.LL, B.LL)) fail("AssertProfPosEq.LL");
    if (!BTEq(A.LG, B.LG)) fail("AssertProfPosEq.LG");
    if (!BTEq(A.GL, B.GL)) fail("AssertProfPosEq.GL");
    if (!BTEq(A.GG, B.GG)) fail("AssertProfPosEq.GG");
    if (!BTEq(A.fOcc, B.fOcc)) fail("AssertProfPosEq.fOcc");
    if (!BTEq(A.scoreGapOpen, B.scoreGapOpen)) fail("AssertProfPosEq.scoreGapOpen");
    if (!BTEq(A.scoreGapClose, B.scoreGapClose)) fail("AssertProfPosEq.scoreGapClose");
    // Entries beyond the alphabet in use are left out, as the profile builders do not fill them.
    const unsigned alphaSize = AlphaSizeChecked();
    for (unsigned j = 0; j < alphaSize; ++j) {
        if (BTEq(A.fcCounts[j], B.fcCounts[j])) continue;
        LogProfPos(A);
        LogProfPos(B);
        Quit("AssertProfPosEq j=%u fcCounts[j]", j);
    }
    for (unsigned j = 0; j < alphaSize; ++j) {
        if (BTEq(A.AAScores[j], B.AAScores[j])) continue;
        LogProfPos(A);
        LogProfPos(B);
        Quit("AssertProfPosEq j=%u AAScores[j]", j);
    }
}

}  // namespace

// The length check comes first because the loop indexes both profiles by the first one's length.
// Two empty profiles count as equal.
void AssertProfsEq(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB) {
    if (uLengthA != uLengthB) Quit("AssertProfsEq: lengths differ %u %u", uLengthA, uLengthB);
    for (unsigned i = 0; i < uLengthA; ++i) AssertProfPosEq(PA, PB, i);
}
