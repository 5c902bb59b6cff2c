// Smith-Waterman alignment of two profiles over three full score matrices, and its traceback.
#include "localAlign.h"

#include <cmath>

#include "PWPath.h"
#include "alignTwoMSAs.h"
#include "alignerMessages.h"
#include "profile.h"
#include "profileScore.h"

namespace {

// A cell value reproduces another within this tolerance.
bool Near(SCORE a, SCORE b) {
    // The tolerance is absolute, so two candidates less than 0.1 apart both match and the order of
    // the tests in TraceBackSW decides between them.
    return std::fabs(a - b) < 0.1f;
}

}  // namespace

SCORE SW(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, PWPath& Path) {
    const unsigned LA = uLengthA;
    const unsigned LB = uLengthB;
    if (LA == 0 || LB == 0) Quit("SW: length=0");
    SWMatrices SM;
    SM.uColCount = LB + 1;
    const size_t cells = static_cast<size_t>(LA + 1) * (LB + 1);
    SM.M.assign(cells, MINUS_INFINITY);
    SM.D.assign(cells, MINUS_INFINITY);
    SM.I.assign(cells, MINUS_INFINITY);
    // The other border cells stay at minus infinity, so no gap can be opened or extended from
    // outside the matrix.
    SM.At(SM.M, 0, 0) = 0;

    // The found flag makes the first cell count whatever its score, so a path of at least one pair
    // comes back even when every score is negative. On equal scores the cell met first stays.
    SCORE best = MINUS_INFINITY;
    unsigned bestA = 0;
    unsigned bestB = 0;
    bool found = false;
    for (unsigned i = 1; i <= LB; ++i) {
        for (unsigned j = 1; j <= LA; ++j) {
            // A gap is closed on its last column, the one just before the current pair, hence
            // index j - 2 in a zero-based profile. The first column has no predecessor to close.
            const SCORE closeA = j > 1 ? PA[j - 2].scoreGapClose : MINUS_INFINITY;
            const SCORE closeB = i > 1 ? PB[i - 2].scoreGapClose : MINUS_INFINITY;
            SCORE prev = SM.At(SM.M, j - 1, i - 1);
            const SCORE fromD = SM.At(SM.D, j - 1, i - 1) + closeA;
            const SCORE fromI = SM.At(SM.I, j - 1, i - 1) + closeB;
            if (fromD > prev) prev = fromD;
            if (fromI > prev) prev = fromI;
            // A predecessor that is not positive is dropped and the path starts here. With M = 2,
            // D = 5, a close score of -1 and a pair score of 3, the cell becomes 3 + max(2, 4) =
            // 7; with the best predecessor at -2 it is just 3.
            const SCORE m = ScoreProfPos2(PA[j - 1], PB[i - 1]) + (prev > 0 ? prev : 0);
            SM.At(SM.M, j, i) = m;

            const SCORE dOpen = SM.At(SM.M, j - 1, i) + PA[j - 1].scoreGapOpen;
            const SCORE dExtend = SM.At(SM.D, j - 1, i);
            // Extending copies the previous value unchanged, which is what lets the traceback test
            // an extension by exact equality.
            SM.At(SM.D, j, i) = dExtend > dOpen ? dExtend : dOpen;
            const SCORE iOpen = SM.At(SM.M, j, i - 1) + PB[i - 1].scoreGapOpen;
            const SCORE iExtend = SM.At(SM.I, j, i - 1);
            SM.At(SM.I, j, i) = iExtend > iOpen ? iExtend : iOpen;

            if (!found || m > best) {
                best = m;
                bestA = j;
                bestB = i;
                found = true;
            }
        }
    }
    TraceBackSW(PA, LA, PB, LB, SM, bestA, bestB, Path);
    return best;
}

// Walks from the best cell to the start, redoing the sums of SW at each cell to find which
// predecessor gave its value. The gap scores and the pair scoring must therefore be the same as
// when SM was filled; a cell that no predecessor explains ends in Quit.
void TraceBackSW(const ProfPos* PA, unsigned, const ProfPos* PB, unsigned, const SWMatrices& SM, unsigned uBestA,
                 unsigned uBestB, PWPath& Path) {
    Path.Clear();
    std::vector<PWEdge> edges;
    unsigned j = uBestA;
    unsigned i = uBestB;
    char state = 'M';
    for (;;) {
        // Each edge stores the prefix lengths with its own column included, so it is recorded
        // before j and i are reduced.
        PWEdge edge;
        edge.cType = state;
        edge.uPrefixLengthA = j;
        edge.uPrefixLengthB = i;
        edges.push_back(edge);
        if (state == 'M') {
            const SCORE s = ScoreProfPos2(PA[j - 1], PB[i - 1]);
            const SCORE m = SM.At(SM.M, j, i);
            const SCORE closeA = j > 1 ? PA[j - 2].scoreGapClose : MINUS_INFINITY;
            const SCORE closeB = i > 1 ? PB[i - 2].scoreGapClose : MINUS_INFINITY;
            const SCORE prevM = SM.At(SM.M, j - 1, i - 1);
            const SCORE prevD = SM.At(SM.D, j - 1, i - 1);
            const SCORE prevI = SM.At(SM.I, j - 1, i - 1);
            // Before the first row or column every value is minus infinity (M(0, 0) = 0 is the local start).
            const bool inner = j > 1 && i > 1;
            // The predecessors are tried before the local start, so where both explain the score
            // the path goes on. Among predecessors M comes before D, and D before I.
            if (inner && Near(prevM + s, m)) {
                state = 'M';
            } else if (inner && Near(prevD + closeA + s, m)) {
                state = 'D';
            } else if (inner && Near(prevI + closeB + s, m)) {
                state = 'I';
            } else if (Near(s, m)) {
                break;
            } else {
                Quit("TraceBack2: failed to match M score=%g M=%g D=%g I=%g S=%g", m, prevM, prevD, prevI, s);
            }
            --j;
            --i;
        } else if (state == 'D') {
            const SCORE d = SM.At(SM.D, j, i);
            // Extension is tested before opening, so on a tie the longer gap is taken.
            if (j > 1 && SM.At(SM.D, j - 1, i) == d) {
                state = 'D';
            } else if (Near(SM.At(SM.M, j - 1, i) + PA[j - 1].scoreGapOpen, d)) {
                state = 'M';
            } else {
                Quit("TraceBack2: failed to match D");
            }
            --j;
        } else {
            const SCORE v = SM.At(SM.I, j, i);
            if (i > 1 && SM.At(SM.I, j, i - 1) == v) {
                state = 'I';
            } else if (Near(SM.At(SM.M, j, i - 1) + PB[i - 1].scoreGapOpen, v)) {
                state = 'M';
            } else {
                Quit("TraceBack2: failed to match I");
            }
            --i;
        }
        // A valid path ends at the break on an M cell, with j and i still at least 1; reaching the
        // border means the scores did not fit together.
        if (j == 0 || i == 0) Quit("TraceBack2: path leaves the matrix");
    }
    // The edges were gathered from the end to the start and are appended in reverse, so that the
    // path runs forward.
    Path.ExpandPath(static_cast<unsigned>(edges.size()));
    for (auto it = edges.rbegin(); it != edges.rend(); ++it) Path.AppendEdge(*it);
}

void AlignTwoMSAsGivenPathSW(const PWPath& Path, const MSA& msaA, const MSA& msaB, MSA& msaOut) {
    AlignTwoMSAsGivenPath(Path, msaA, msaB, msaOut);
}
