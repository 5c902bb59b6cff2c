// Distances between aligned rows: the Kimura-corrected and log identity distances and the BLOSUM62 score distance.
#include "msaDistance.h"

#include <algorithm>
#include <cmath>

#include "MSA.h"
#include "alignerMessages.h"
#include "alpha.h"
#include "blosum62.h"

namespace {

// Hundredths of a distance unit for fractional differences 0.750, 0.751, ..., 0.930.
// clang-format off
const int KimuraTable[181] = {
    195, 196, 197, 198, 199, 200, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 209, 210, 211, 212,
    213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 226, 227, 228, 229, 230, 231, 232, 233,
    234, 236, 237, 238, 239, 240, 241, 243, 244, 245, 246, 248, 249, 250, 252, 253, 254, 255, 257, 258,
    260, 261, 262, 264, 265, 267, 268, 270, 271, 273, 274, 276, 277, 279, 281, 282, 284, 285, 287, 289,
    291, 292, 294, 296, 298, 299, 301, 303, 305, 307, 309, 311, 313, 315, 317, 319, 321, 323, 325, 328,
    330, 332, 335, 337, 339, 342, 344, 347, 349, 352, 354, 357, 360, 362, 365, 368, 371, 374, 377, 380,
    383, 386, 389, 393, 396, 399, 403, 407, 410, 414, 418, 422, 426, 430, 434, 438, 442, 447, 451, 456,
    461, 466, 471, 476, 482, 487, 493, 498, 504, 511, 517, 524, 531, 538, 545, 553, 560, 569, 577, 586,
    595, 605, 615, 626, 637, 649, 661, 675, 688, 703, 719, 736, 754, 775, 796, 819, 845, 874, 907, 945,
    988,
};
// clang-format on

const double SCORE_DIST_SCALE = 1.2873;
const double SCORE_DIST_CUT = 0.001;
const double SCORE_DIST_CAPPED = 3.8619;

// The extended code of a character as a table index, or -1 for a character outside the alphabet.
int LetterEx(char c) {
    return g_CharToLetterEx[CharIndex(c)];
}

}  // namespace

double KimuraDist(double dPctId) {
    const double p = 1 - dPctId;
    // For p = 0.3 this is -ln(1 - 0.3 - 0.018) = 0.383. The argument of the logarithm falls to 0
    // near p = 0.854, so the formula has to be left before that.
    if (p < 0.75) return -log(1 - p - (p * p) / 5);
    // Also a value that is not a number ends here, never as a table index.
    if (!(p <= 0.93)) return 10;
    // Counts thousandths above 0.75, with 0.5 added so that the cast rounds to the nearest. An
    // identity of 0.2 gives p = 0.8, position 50.5, index 50 and the distance 2.46; p = 0.93 gives
    // the last index, 180.
    const double position = (p - 0.75) * 1000 + 0.5;
    const int index = static_cast<int>(position);
    if (index < 0 || index > 180) Quit("Internal error in MSADistKimura::ComputeDist");
    return KimuraTable[index] / 100.0;
}

double PctIdToHeightKimura(double dPctId) {
    return KimuraDist(dPctId);
}

// Solves p^2/5 + p = 1 - e^-d for p and returns 1 - p. A distance of 0.383 gives sqrt(1.2544) =
// 1.12, p = 0.12 / 0.4 = 0.3 and the identity 0.7. For large distances the result levels off near
// 0.146, so it does not reproduce identities that came from the table.
double KimuraDistToPctId(double dKimuraDist) {
    return 1 - (sqrt(1 + 0.8 * (1 - exp(-dKimuraDist))) - 1) / 0.4;
}

double PctIdToMAFFTDist(double dPctId) {
    // The floor keeps the logarithm finite at identity 0 and limits the distance to about 3.0; an
    // identity of 0.5 gives 0.693.
    return -log(std::max(0.05, dPctId));
}

double PctIdToHeightMAFFT(double dPctId) {
    return PctIdToMAFFTDist(dPctId);
}

// Compares the score of the aligned pairs with what the two rows score against themselves, both
// reduced by the score expected by chance. Needs the amino-acid alphabet, since the codes index
// BLOSUM62.
double GetScoreDist(const MSA& msa, unsigned uSeqIndex1, unsigned uSeqIndex2) {
    if (g_Alpha != ALPHA_Amino) Quit("Scoredist is only for amino acid sequences");
    const unsigned colCount = msa.GetColCount();
    int scorePairs = 0;
    unsigned pairCount = 0;
    int selfScore1 = 0;
    int selfScore2 = 0;
    unsigned letterCount2 = 0;
    for (unsigned col = 0; col < colCount; ++col) {
        const int a = LetterEx(msa.GetChar(uSeqIndex1, col));
        const int b = LetterEx(msa.GetChar(uSeqIndex2, col));
        // Only the 20 plain residues are counted; gaps and ambiguity codes have other codes and
        // would index outside that range.
        const bool isLetterA = a >= 0 && a < 20;
        const bool isLetterB = b >= 0 && b < 20;
        // The self scores take in every residue of a row, also one opposite a gap, while the pair
        // score needs a residue on both sides.
        if (isLetterA) selfScore1 += BLOSUM62[a][a];
        if (isLetterB) {
            selfScore2 += BLOSUM62[b][b];
            ++letterCount2;
        }
        if (isLetterA && isLetterB) {
            scorePairs += BLOSUM62[a][b];
            ++pairCount;
        }
    }
    const double S = scorePairs - pairCount * BLOSUM62_Expected;
    const double U = (selfScore1 + selfScore2) / 2.0 - letterCount2 * BLOSUM62_Expected;
    // Avoids a division by zero, for instance when neither row has a residue.
    if (U == 0) return 0;
    const double r = S / U;
    // Also catches a zero or negative ratio, when the pairs score no better than chance, before
    // the logarithm is taken. A ratio of 0.5 gives 0.892.
    if (r < SCORE_DIST_CUT) return SCORE_DIST_CAPPED;
    return -SCORE_DIST_SCALE * log(r);
}
