// Global profile-profile alignment by dynamic programming in linear score memory: three states (M column against
// column, D column of A against gaps, I column of B against gaps), gap runs charged the open penalty of their first
// column and the close penalty of their last, and one traceback byte per cell.
#include "globalAlign.h"

#include <algorithm>

#include "PWPath.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "profile.h"
#include "profileScore.h"

namespace {

bool IsLocked(SCORE s) {
    return s <= MINUS_INFINITY;
}

// Working storage kept for the whole process: grown with spare room, never shrunk, so that the steps of one
// progressive alignment do not reallocate.
struct DPStorage {
    std::vector<SCORE> MPrev, MCurr, DPrev, DCurr, IPrev, ICurr;
    TraceBackBits TB;
    unsigned uCacheA = 0;
    unsigned uCacheB = 0;

    void Reserve(unsigned LA, unsigned LB) {
        if (LA + 1 <= uCacheA && LB + 1 <= uCacheB) return;
        uCacheA = LA + 1025;
        uCacheB = LB + 1025;
        for (std::vector<SCORE>* row : {&MPrev, &MCurr, &DPrev, &DCurr, &IPrev, &ICurr})
            std::vector<SCORE>(uCacheB).swap(*row);
        std::vector<unsigned char>(static_cast<size_t>(uCacheA) * uCacheB).swap(TB.bits);
        TB.uRows = uCacheA;
        TB.uCols = uCacheB;
    }
};

DPStorage& Storage() {
    static DPStorage storage;
    return storage;
}

const unsigned char BIT_DOPEN = 4;
const unsigned char BIT_IOPEN = 8;

}  // namespace

void SetTermGaps(ProfPos* Prof, unsigned uLength) {
    if (uLength == 0) return;
    ProfPos& first = Prof[0];
    ProfPos& last = Prof[uLength - 1];
    switch (g_TermGaps) {
        case TERMGAPS_Full:
            return;
        case TERMGAPS_Half:
            if (!IsLocked(first.scoreGapOpen)) first.scoreGapOpen = 0;
            if (uLength > 1 && !IsLocked(last.scoreGapClose)) last.scoreGapClose = 0;
            return;
        case TERMGAPS_Ext:
            if (!IsLocked(first.scoreGapOpen)) first.scoreGapOpen = -first.scoreGapOpen;
            if (uLength > 1 && !IsLocked(last.scoreGapClose)) last.scoreGapClose = -last.scoreGapClose;
            return;
        default:
            Quit("Invalid g_TermGaps");
    }
}

SCORE NWSmall(ProfPos* PA, unsigned uLengthA, ProfPos* PB, unsigned uLengthB, PWPath& Path) {
    const unsigned LA = uLengthA;
    const unsigned LB = uLengthB;
    if (LA == 0 || LB == 0) Quit("Internal error, NWSmall: length=0");
    SetTermGaps(PA, LA);
    SetTermGaps(PB, LB);

    DPStorage& S = Storage();
    S.Reserve(LA, LB);
    TraceBackBits& TB = S.TB;
    for (unsigned i = 0; i <= LA; ++i) std::fill_n(TB.bits.begin() + static_cast<size_t>(i) * TB.uCols, LB + 1, 0);
    auto bits = [&TB](unsigned i, unsigned j) -> unsigned char& {
        return TB.bits[static_cast<size_t>(i) * TB.uCols + j];
    };

    const SCORE e = g_scoreGapExtend;
    // Profiles are 1-based below: A(i) is column i - 1 of PA.
    auto A = [PA](unsigned i) -> const ProfPos& { return PA[i - 1]; };
    auto B = [PB](unsigned j) -> const ProfPos& { return PB[j - 1]; };

    std::vector<SCORE>* MPrev = &S.MPrev;
    std::vector<SCORE>* MCurr = &S.MCurr;
    std::vector<SCORE>* DPrev = &S.DPrev;
    std::vector<SCORE>* DCurr = &S.DCurr;
    std::vector<SCORE>* IPrev = &S.IPrev;
    std::vector<SCORE>* ICurr = &S.ICurr;

    // Row 0.
    (*MPrev)[0] = 0;
    for (unsigned j = 1; j <= LB; ++j) {
        (*MPrev)[j] = MINUS_INFINITY;
        (*DPrev)[j] = MINUS_INFINITY;
        (*IPrev)[j] = MINUS_INFINITY;
    }
    (*DPrev)[0] = MINUS_INFINITY;
    (*IPrev)[0] = MINUS_INFINITY;

    for (unsigned i = 1; i <= LA; ++i) {
        std::vector<SCORE>& Mp = *MPrev;
        std::vector<SCORE>& Mc = *MCurr;
        std::vector<SCORE>& Dp = *DPrev;
        std::vector<SCORE>& Dc = *DCurr;
        std::vector<SCORE>& Ip = *IPrev;
        std::vector<SCORE>& Ic = *ICurr;
        Mc[0] = MINUS_INFINITY;
        Dc[0] = MINUS_INFINITY;
        Ic[0] = MINUS_INFINITY;
        for (unsigned j = 1; j <= LB; ++j) {
            // Gap states.
            const SCORE dExtend = Dp[j] + e;
            const SCORE dOpen = Mp[j] + A(i).scoreGapOpen;
            if (dExtend > dOpen) {
                Dc[j] = dExtend;
            } else {
                Dc[j] = dOpen;
                bits(i, j) |= BIT_DOPEN;
            }
            const SCORE iOpen = Mc[j - 1] + B(j).scoreGapOpen;
            const SCORE iExtend = Ic[j - 1] + e;
            if (iOpen >= iExtend) {
                Ic[j] = iOpen;
                bits(i, j) |= BIT_IOPEN;
            } else {
                Ic[j] = iExtend;
            }

            // Match state.
            const SCORE s = ScoreProfPos2(A(i), B(j));
            if (i == 1 && j == 1) {
                Mc[j] = s;
            } else if (i == 1) {
                // B(1) .. B(j - 1) against gaps before A(1).
                Mc[j] = s + B(1).scoreGapOpen + (j - 2) * e + B(j - 1).scoreGapClose;
                bits(i, j) |= 2;
            } else if (j == 1) {
                Mc[j] = s + A(1).scoreGapOpen + (i - 2) * e + A(i - 1).scoreGapClose;
                bits(i, j) |= 1;
            } else {
                const SCORE fromM = Mp[j - 1];
                const SCORE fromD = Dp[j - 1] + A(i - 1).scoreGapClose;
                const SCORE fromI = Ip[j - 1] + B(j - 1).scoreGapClose;
                if (fromM >= fromD && fromM >= fromI) {
                    Mc[j] = s + fromM;
                } else if (fromD >= fromI) {
                    Mc[j] = s + fromD;
                    bits(i, j) |= 1;
                } else {
                    Mc[j] = s + fromI;
                    bits(i, j) |= 2;
                }
            }
        }
        std::swap(MPrev, MCurr);
        std::swap(DPrev, DCurr);
        std::swap(IPrev, ICurr);
    }

    // A gap run that reaches the end is charged the close penalty of the last column. Under the half terminal-gap
    // rule that penalty is 0 (or the state cannot be reached for one-column profiles), so only a locked right end
    // changes the outcome: it then keeps the last columns aligned.
    const SCORE MEnd = (*MPrev)[LB];
    const SCORE DEnd = (*DPrev)[LB] + A(LA).scoreGapClose;
    const SCORE IEnd = (*IPrev)[LB] + B(LB).scoreGapClose;
    char cEndState = 'M';
    if (IEnd > MEnd && IEnd > DEnd)
        cEndState = 'I';
    else if (DEnd > MEnd)
        cEndState = 'D';

    BitTraceBack(TB, LA, LB, cEndState, Path);
    return 0;
}

SCORE GlobalAlign(ProfPos* PA, unsigned uLengthA, ProfPos* PB, unsigned uLengthB, PWPath& Path) {
    return NWSmall(PA, uLengthA, PB, uLengthB, Path);
}

SCORE GlobalAlignNoDiags(ProfPos* PA, unsigned uLengthA, ProfPos* PB, unsigned uLengthB, PWPath& Path) {
    return NWSmall(PA, uLengthA, PB, uLengthB, Path);
}

void BitTraceBack(const TraceBackBits& TB, unsigned uLengthA, unsigned uLengthB, char cEndState, PWPath& Path) {
    if (uLengthA >= TB.uRows || uLengthB >= TB.uCols)
        Quit("BitTraceBack, cell %u,%u outside %u x %u", uLengthA, uLengthB, TB.uRows, TB.uCols);
    Path.Clear();
    // Collected backwards and reversed once, which gives the same path as prepending each edge.
    std::vector<PWEdge> edges;
    edges.reserve(uLengthA + uLengthB);
    unsigned i = uLengthA;
    unsigned j = uLengthB;
    char c = cEndState;
    for (;;) {
        PWEdge edge;
        edge.cType = c;
        edge.uPrefixLengthA = i;
        edge.uPrefixLengthB = j;
        edges.push_back(edge);
        const unsigned char b = TB.bits[static_cast<size_t>(i) * TB.uCols + j];
        switch (c) {
            case 'M': {
                const unsigned pred = b & 3u;
                if (pred == 3) Quit("Huh!?");
                if (i == 0 || j == 0) Quit("BitTraceBack MA=0");
                c = pred == 0 ? 'M' : pred == 1 ? 'D' : 'I';
                --i;
                --j;
                break;
            }
            case 'D':
                c = (b & BIT_DOPEN) ? 'M' : 'D';
                if (i == 0) Quit("BitTraceBack DA=0");
                --i;
                break;
            case 'I':
                c = (b & BIT_IOPEN) ? 'M' : 'I';
                if (j == 0) Quit("BitTraceBack IB=0");
                --j;
                break;
            default:
                Quit("Huh?");
        }
        if (i == 0 && j == 0) break;
    }
    Path.ExpandPath(static_cast<unsigned>(edges.size()));
    for (auto it = edges.rbegin(); it != edges.rend(); ++it) Path.AppendEdge(*it);
}
