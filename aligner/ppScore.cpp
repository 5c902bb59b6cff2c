// The scoring set-up: the profile score with its matrix, gap, centre, anchor and distance settings.
#include "ppScore.h"

#include <strings.h>

#include <cstdlib>

#include "alignerMessages.h"
#include "alignerOptions.h"
#include "alignerSettings.h"
#include "alpha.h"

namespace {

// The settings that go together for one profile score. SetUp fills it by position, so the field
// order must match the brace lists there.
struct ScoreSetup {
    PTR_SCOREMATRIX matrix;
    SCORE gapOpen;
    SCORE center;
    bool normalizeCounts;
    double smoothScoreCeil;
    double minBestColScore;
    double minSmoothScore;
    DISTANCE distance1;
    DISTANCE distance2;
    // When false, g_scoreGapExtend keeps whatever value it had; the set-up does not reset it.
    bool zeroGapExtend;
};

void Apply(const ScoreSetup& s) {
    g_ptrScoreMatrix = s.matrix;
    g_scoreGapOpen = s.gapOpen;
    g_scoreCenter = s.center;
    g_bNormalizeCounts = s.normalizeCounts;
    g_dSmoothScoreCeil = s.smoothScoreCeil;
    g_dMinBestColScore = s.minBestColScore;
    g_dMinSmoothScore = s.minSmoothScore;
    g_Distance1 = s.distance1;
    g_Distance2 = s.distance2;
    if (s.zeroGapExtend) g_scoreGapExtend = 0;
}

// A missing option leaves the setting untouched. Text that does not begin with a number becomes 0,
// as atof does.
template <typename T>
void NumberOpt(const char* name, T* setting) {
    const char* text = ValueOpt(name);
    if (text) *setting = static_cast<T>(atof(text));
}

DISTANCE DistanceOpt(const char* option, const char* text) {
    int value = 0;
    if (!FindEnumName(DISTANCENames, text, &value)) Quit("Invalid parameter -%s %s", option, text);
    return static_cast<DISTANCE>(value);
}

// The SP and SV scores read tables the aligner does not have (see scoreMatrices.cpp): refused unless a matrix file
// took their place.
void RequireBuiltTable() {
    // The test compares addresses, so a matrix read from a file passes whatever the score's name
    // is.
    if (g_ptrScoreMatrix == &PAM200) RequireBuiltMatrix(PAM200, "PAM200", "The SP profile score needs");
    if (g_ptrScoreMatrix == &VTML_SP) RequireBuiltMatrix(VTML_SP, "VTML_SP", "The SV profile score needs");
}

// The order matters: the score is chosen, then fitted to the alphabet, then its settings are
// applied, and only then do single options and a given matrix override them. An earlier override
// would be overwritten by Apply.
void SetUp(bool fromOptions, PTR_SCOREMATRIX matrix) {
    if (fromOptions) {
        // The first flag found wins, in the order SP, LE, SV, SPN. With none given, g_PPScore
        // stays as it was.
        if (FlagOpt("SP"))
            g_PPScore = PPSCORE_SP;
        else if (FlagOpt("LE"))
            g_PPScore = PPSCORE_LE;
        else if (FlagOpt("SV"))
            g_PPScore = PPSCORE_SV;
        else if (FlagOpt("SPN"))
            g_PPScore = PPSCORE_SPN;
    }

    if (g_PPScore < PPSCORE_LE || g_PPScore > PPSCORE_SPN) Quit("Invalid g_PPScore");

    // The alphabet must be known by now. Nucleotides always end up with SPN, whatever was asked
    // for, and amino acids asking for SPN get LE.
    if (g_Alpha == ALPHA_DNA || g_Alpha == ALPHA_RNA)
        g_PPScore = PPSCORE_SPN;
    else if (g_PPScore == PPSCORE_SPN && g_Alpha == ALPHA_Amino)
        g_PPScore = PPSCORE_LE;

    // Gap and threshold values belong with the matrix beside them: gap open is -2.9 with VTML_LA
    // but -1439 with PAM200. Changing one without the other would upset the balance between
    // matches and gaps.
    switch (g_PPScore) {
        case PPSCORE_LE:
            Apply({&VTML_LA, -2.9f, -0.52f, true, 3, 2, 1, DISTANCE_Kmer6_6, DISTANCE_PctIdKimura, false});
            break;
        case PPSCORE_SP:
            Apply({&PAM200, -1439, 0, false, 200, 300, 125, DISTANCE_Kmer6_6, DISTANCE_PctIdKimura, false});
            break;
        case PPSCORE_SV:
            Apply({&VTML_SP, -300, 0, false, 90, 130, 40, DISTANCE_Kmer6_6, DISTANCE_PctIdKimura, false});
            break;
        case PPSCORE_SPN:
            if (g_Alpha == ALPHA_DNA)
                Apply({&NUC_SP, -400, 0, false, 999, 90, 90, DISTANCE_Kmer4_6, DISTANCE_PctIdKimura, true});
            else if (g_Alpha == ALPHA_RNA)
                Apply({&NUC_SP, -420, -300, false, 999, 90, 90, DISTANCE_Kmer4_6, DISTANCE_PctIdKimura, true});
            else
                Quit("Invalid alpha %d", static_cast<int>(g_Alpha));
            break;
        default:
            Quit("Invalid g_PPScore");
    }

    NumberOpt("GapOpen", &g_scoreGapOpen);
    NumberOpt("GapOpen2", &g_scoreGapOpen2);
    NumberOpt("GapExtend", &g_scoreGapExtend);
    NumberOpt("GapExtend2", &g_scoreGapExtend2);
    NumberOpt("Center", &g_scoreCenter);
    NumberOpt("SmoothScoreCeil", &g_dSmoothScoreCeil);
    NumberOpt("MinBestColScore", &g_dMinBestColScore);
    NumberOpt("MinSmoothScore", &g_dMinSmoothScore);
    NumberOpt("GapAmbig", &g_scoreAmbigFactor);
    // The general option sets both distances first, so Distance1 or Distance2 can still replace
    // its half.
    if (const char* text = ValueOpt("Distance")) g_Distance1 = g_Distance2 = DistanceOpt("Distance", text);
    if (const char* text = ValueOpt("Distance1")) g_Distance1 = DistanceOpt("Distance1", text);
    if (const char* text = ValueOpt("Distance2")) g_Distance2 = DistanceOpt("Distance2", text);

    // Replaces the matrix alone; gap, centre and threshold values remain those of the score. It
    // must precede the table check, which would otherwise refuse SP or SV even with a matrix
    // supplied.
    if (matrix != nullptr) g_ptrScoreMatrix = matrix;
    RequireBuiltTable();
    if (g_bVerbose) ListParams();
}

}  // namespace

void SetPPScore(bool fromOptions) {
    SetUp(fromOptions, nullptr);
}

// Options are still read, so a score flag on the command line beats the score passed here.
void SetPPScore(PPSCORE score) {
    g_PPScore = score;
    SetUp(true, nullptr);
}

// The matrix is stored as a pointer, so it must outlive the scoring that uses it. A null one
// leaves the score's own matrix in force.
void SetPPScore(PPSCORE score, PTR_SCOREMATRIX matrix) {
    g_PPScore = score;
    SetUp(true, matrix);
}
