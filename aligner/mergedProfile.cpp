// Merged profiles: the profile of two profiles aligned along a path, computed from their counts and gap
// transitions without building the alignment itself.
#include "mergedProfile.h"

#include <vector>

#include "PWPath.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "globalAlign.h"

namespace {

// The column a side shows before it has consumed any: no letters, every row a letter before the first column.
ProfPos StartColumn() {
    // With LL = 1 the side counts as ending in a letter, so a path that begins with a gap on that
    // side puts the side's whole weight into LG, as a gap opening.
    ProfPos PP;
    PP.LL = 1;
    return PP;
}

// Mixes the letter counts of two columns; a side that shows a gap is passed with weight 0. When
// both weights are 0, out is left as it came.
void MergeCounts(const ProfPos& A, WEIGHT a, const ProfPos& B, WEIGHT b, ProfPos& out) {
    const unsigned n = g_AlphaSize <= 20 ? g_AlphaSize : 20;
    if (a + b == 0) return;
    if (g_bNormalizeCounts) {
        // Each side counts by its weight times its occupancy, and the result is scaled back to a
        // sum of 1. With a = 0.6 at occupancy 1 and b = 0.4 at occupancy 0.5, the shares are 0.6
        // and 0.2, which become 0.75 and 0.25.
        const WEIGHT fA = a * A.fOcc / (a + b);
        const WEIGHT fB = b * B.fOcc / (a + b);
        FCOUNT sum = 0;
        for (unsigned k = 0; k < n; ++k) {
            out.fcCounts[k] = A.fcCounts[k] * fA + B.fcCounts[k] * fB;
            sum += out.fcCounts[k];
        }
        if (sum > 0)
            for (unsigned k = 0; k < n; ++k) out.fcCounts[k] /= sum;
    } else {
        for (unsigned k = 0; k < n; ++k) out.fcCounts[k] = A.fcCounts[k] * a + B.fcCounts[k] * b;
    }
}

}  // namespace

void AlignTwoProfsGivenPath(const PWPath& Path, const ProfPos* PA, unsigned uLengthA, WEIGHT wA, const ProfPos* PB,
                            unsigned uLengthB, WEIGHT wB, Profile& Merged) {
    const WEIGHT a = wA;
    const WEIGHT b = wB;
    const ProfPos start = StartColumn();
    Merged.clear();
    Merged.reserve(Path.GetEdgeCount());

    char cPrevType = 'M';
    for (unsigned i = 0; i < Path.GetEdgeCount(); ++i) {
        const PWEdge& edge = Path.GetEdge(i);
        const char cType = edge.cType;
        if (cType != 'M' && cType != 'D' && cType != 'I') {
            cPrevType = cType;
            continue;
        }
        if (cPrevType != 'M' && cPrevType != 'D' && cPrevType != 'I') Quit("Bad cPrevType");
        const unsigned prefixA = edge.uPrefixLengthA;
        const unsigned prefixB = edge.uPrefixLengthB;
        if (prefixA > uLengthA || prefixB > uLengthB)
            Quit("AlignTwoProfsGivenPath, edge %u (%u, %u) beyond profiles of %u and %u columns", i, prefixA, prefixB,
                 uLengthA, uLengthB);
        // The prefix length points at the last column consumed. For the side that shows a gap this
        // is the column before the gap, whose transitions tell which of its rows ended in a
        // letter.
        const ProfPos& A = prefixA > 0 ? PA[prefixA - 1] : start;
        const ProfPos& B = prefixB > 0 ? PB[prefixB - 1] : start;

        ProfPos PP;
        PP.bAllGaps = false;
        const WEIGHT ea = cType == 'I' ? 0 : a;
        const WEIGHT eb = cType == 'D' ? 0 : b;
        MergeCounts(A, ea, B, eb, PP);

        // The first letter is the state in the previous column and the second the state in this
        // one: L a letter, G a gap. These use the full weights even for a gapped side, because its
        // rows still take part in the transitions.
        const FCOUNT LLA = A.LL * a, LGA = A.LG * a, GLA = A.GL * a, GGA = A.GG * a;
        const FCOUNT LLB = B.LL * b, LGB = B.LG * b, GLB = B.GL * b, GGB = B.GG * b;
        switch (cType) {
            case 'M':
                if (cPrevType == 'M') {
                    PP.LL = LLA + LLB;
                    PP.LG = LGA + LGB;
                    PP.GL = GLA + GLB;
                    PP.GG = GGA + GGB;
                } else if (cPrevType == 'D') {
                    PP.LL = LLA;
                    PP.LG = LGA;
                    // B showed a gap in the previous merged column, so its rows with a letter now
                    // (LL + GL) all close a gap and the rest (LG + GG) stay in one, whatever B's
                    // own previous column held.
                    PP.GL = GLA + (LLB + GLB);
                    PP.GG = GGA + (LGB + GGB);
                } else {
                    PP.LL = LLB;
                    PP.LG = LGB;
                    PP.GL = GLB + (LLA + GLA);
                    PP.GG = GGB + (LGA + GGA);
                }
                break;
            case 'D':
                if (cPrevType == 'M') {
                    PP.LL = LLA;
                    // B's rows that ended in a letter open a gap here, and those already in a gap
                    // continue it. With b = 0.5 and B at LL = 0.7, GL = 0.1, LG = 0.2, this adds
                    // 0.4 to LG and 0.1 to GG.
                    PP.LG = LGA + (LLB + GLB);
                    PP.GL = GLA;
                    PP.GG = GGA + (LGB + GGB);
                } else if (cPrevType == 'D') {
                    PP.LL = LLA;
                    PP.LG = LGA;
                    PP.GL = GLA;
                    // B's rows were all gaps in the previous column and are again, so its whole
                    // weight is gap to gap.
                    PP.GG = GGA + b;
                } else {
                    // The gap passes straight from A to B's side, so no row can have letters in
                    // both columns: A's letters follow a gap and B's letters precede one.
                    PP.LL = 0;
                    PP.LG = LLB + GLB;
                    PP.GL = LLA + GLA;
                    PP.GG = (LGA + GGA) + (LGB + GGB);
                }
                break;
            case 'I':
                if (cPrevType == 'I') {
                    PP.LL = LLB;
                    PP.LG = LGB;
                    PP.GL = GLB;
                    PP.GG = GGB + a;
                } else if (cPrevType == 'M') {
                    PP.LL = LLB;
                    PP.LG = LGB + (LLA + GLA);
                    PP.GL = GLB;
                    PP.GG = GGB + (LGA + GGA);
                } else {
                    PP.LL = 0;
                    PP.LG = LLA + GLA;
                    PP.GL = LLB + GLB;
                    PP.GG = (LGA + GGA) + (LGB + GGB);
                }
                break;
        }
        Merged.push_back(PP);
        cPrevType = cType;
    }

    // The scores are derived in one pass after the loop, when the counts and transitions of every
    // column are in place.
    ProfScoresFromFreqs(Merged.data(), static_cast<unsigned>(Merged.size()));
    // Not read by any alignment step; set as a profile of an alignment would have them.
    for (unsigned i = 0; i < Merged.size(); ++i) {
        Merged[i].fcStartOcc = 1 - Merged[i].LG;
        // A gap ends at column i where the next column has gap-to-letter rows. The last column has
        // no next one, so all its gap rows (LG + GG) count as ending there.
        Merged[i].fcEndOcc = 1 - (i + 1 < Merged.size() ? Merged[i + 1].GL : Merged[i].LG + Merged[i].GG);
    }
}

SCORE AlignTwoProfs(const ProfPos* PA, unsigned uLengthA, WEIGHT wA, const ProfPos* PB, unsigned uLengthB, WEIGHT wB,
                    PWPath& Path, Profile& Merged) {
    // The dynamic programme applies the terminal-gap rule to the profiles it is given: it works on copies, so
    // that the callers' profiles stay as built.
    Profile copyA(PA, PA + uLengthA);
    Profile copyB(PB, PB + uLengthB);
    const SCORE score = GlobalAlign(copyA.data(), uLengthA, copyB.data(), uLengthB, Path);
    const WEIGHT sum = wA + wB;
    // The merge reads the callers' profiles, not the copies, so the terminal-gap changes do not
    // reach the result. Weights 3 and 1 become 0.75 and 0.25; their sum must not be 0.
    AlignTwoProfsGivenPath(Path, PA, uLengthA, wA / sum, PB, uLengthB, wB / sum, Merged);
    return score;
}
