// The anchored global alignment: regions between the diagonals and the dynamic programme run only in rectangles.
#include <vector>

#include "PWPath.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "diagonals.h"
#include "globalAlign.h"
#include "profile.h"

namespace {

// Finds diagonals shared by two profiles, cuts the alignment into a chain of regions from (0,0) to
// both full lengths, and appends each region's edges to one path. Diagonal regions become match
// edges directly; only rectangles with columns on both sides reach NWSmall. Regions must be walked
// in list order, because each starts at the prefixes where the one before it ends. The two totals
// add up over the whole process and are not reset.
double g_dDPAreaWithoutDiags = 0;
double g_dDPAreaWithDiags = 0;

DPRegion Rect(unsigned a0, unsigned b0, unsigned a1, unsigned b1) {
    // Equal ends are allowed and give length 0. An end before its start, such as 23 after 25,
    // would wrap the unsigned subtraction to a huge length.
    if (a1 < a0 || b1 < b0) Quit("DiagListToDPRegionList, diagonals overlap (%u,%u)-(%u,%u)", a0, b0, a1, b1);
    DPRegion r;
    r.Type = DPREGIONTYPE_Rect;
    r.uStartA = a0;
    r.uStartB = b0;
    r.uLenA = a1 - a0;
    r.uLenB = b1 - b0;
    return r;
}

// The rectangle's path appended to the whole path with its prefixes shifted by the rectangle's starts. A rectangle
// with columns on one side only is a run of gaps.
void AlignRect(const ProfPos* PA, const ProfPos* PB, const DPRegion& r, PWPath& Path) {
    if (r.uLenA == 0 || r.uLenB == 0) {
        // At least one of the two loops does nothing. From (25,27), two columns of A alone give D
        // edges at (26,27) and (27,27).
        for (unsigned k = 0; k < r.uLenA; ++k) Path.AppendEdge('D', r.uStartA + k + 1, r.uStartB);
        for (unsigned k = 0; k < r.uLenB; ++k) Path.AppendEdge('I', r.uStartA, r.uStartB + k + 1);
        return;
    }
    // Copies: the terminal-gap rule changes the first and last columns of what the programme is given.
    std::vector<ProfPos> subA(PA + r.uStartA, PA + r.uStartA + r.uLenA);
    std::vector<ProfPos> subB(PB + r.uStartB, PB + r.uStartB + r.uLenB);
    PWPath sub;
    NWSmall(subA.data(), r.uLenA, subB.data(), r.uLenB, sub);
    for (unsigned i = 0; i < sub.GetEdgeCount(); ++i) {
        const PWEdge& e = sub.GetEdge(i);
        Path.AppendEdge(e.cType, e.uPrefixLengthA + r.uStartA, e.uPrefixLengthB + r.uStartB);
    }
    // Multiplied as double, since 70000 by 70000 would overflow 32 bits. Gap-only rectangles have
    // already returned and add no area.
    g_dDPAreaWithDiags += static_cast<double>(r.uLenA) * r.uLenB;
}

}  // namespace

const DPRegion& DPRegionList::Get(unsigned i) const {
    if (i >= GetCount()) Quit("DPRegionList::Get(%u), count=%u", i, GetCount());
    return m_Regions[i];
}

unsigned long long DPRegionList::GetDPArea() const {
    unsigned long long area = 0;
    for (const DPRegion& r : m_Regions)
        if (r.Type == DPREGIONTYPE_Rect) area += static_cast<unsigned long long>(r.uLenA) * r.uLenB;
    return area;
}

void DPRegionList::LogMe() const {
    Log("DPRegionList::LogMe, count=%u\n", GetCount());
    Log("Region  Type  StartA  StartB    EndA    EndB\n");
    Log("------  ----  ------  ------    ----    ----\n");
    for (unsigned i = 0; i < GetCount(); ++i) {
        const DPRegion& r = m_Regions[i];
        Log("%6u  ", i);
        if (r.Type == DPREGIONTYPE_Diag)
            Log("Diag  %6u  %6u  %6u  %6u\n", r.uStartA, r.uStartB, r.uStartA + r.uLenA - 1, r.uStartB + r.uLenA - 1);
        else if (r.Type == DPREGIONTYPE_Rect)
            Log("Rect  %6u  %6u  %6u  %6u\n", r.uStartA, r.uStartB, r.uStartA + r.uLenA - 1, r.uStartB + r.uLenB - 1);
        else
            Log(" *** ERROR *** Type=%u\n", static_cast<unsigned>(r.Type));
    }
}

void DiagListToDPRegionList(const DiagList& DL, DPRegionList& RL, unsigned uLengthA, unsigned uLengthB) {
    const unsigned m = g_uDiagMargin;
    // With 2*m within the minimum length, the trimmed ends of a diagonal of at least that length
    // cannot cross.
    if (m > g_uMinDiagLength / 2)
        Quit("Invalid parameters, diagmargin=%d must be <= 2*diaglength=%d", static_cast<int>(m),
             static_cast<int>(g_uMinDiagLength));
    RL.Clear();
    unsigned a0 = 0;
    unsigned b0 = 0;
    for (unsigned i = 0; i < DL.GetCount(); ++i) {
        const Diag& d = DL.Get(i);
        // The rectangle reaches m columns into the diagonal, leaving its ends to the dynamic
        // programme. With m=5, a diagonal at (10,12) of length 20 gives a rectangle ending at
        // (15,17), a diagonal region of length 10 and a next start of (25,27).
        RL.Add(Rect(a0, b0, d.uStartA + m, d.uStartB + m));
        if (d.uLen > 2 * m) {
            DPRegion r;
            r.Type = DPREGIONTYPE_Diag;
            r.uStartA = d.uStartA + m;
            r.uStartB = d.uStartB + m;
            // This length serves both sides of a diagonal region; uLenB is not set and must not be
            // read.
            r.uLenA = d.uLen - 2 * m;
            RL.Add(r);
        }
        a0 = d.uStartA + d.uLen - m;
        b0 = d.uStartB + d.uLen - m;
    }
    // With no diagonals this one rectangle covers the whole problem.
    RL.Add(Rect(a0, b0, uLengthA, uLengthB));
}

SCORE GlobalAlignDiags(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, PWPath& Path) {
    DiagList DL;
    if (g_Alpha == ALPHA_Amino)
        FindDiags(PA, uLengthA, PB, uLengthB, DL);
    else if (g_Alpha == ALPHA_DNA || g_Alpha == ALPHA_RNA)
        FindDiagsNuc(PA, uLengthA, PB, uLengthB, DL);
    else
        Quit("GlobalAlignDiags: bad alpha");
    // The region list needs diagonals that advance in both sequences; one that steps back makes
    // Rect stop the run.
    DL.Sort();
    DL.DeleteIncompatible();
    MergeDiags(DL);
    DPRegionList RL;
    DiagListToDPRegionList(DL, RL, uLengthA, uLengthB);
    g_dDPAreaWithoutDiags += static_cast<double>(uLengthA) * uLengthB;

    for (unsigned i = 0; i < RL.GetCount(); ++i) {
        const DPRegion& r = RL.Get(i);
        switch (r.Type) {
            case DPREGIONTYPE_Diag:
                // Edges carry prefix lengths, hence the + 1: a region at (15,17) of length 10 runs
                // from (16,18) to (25,27).
                for (unsigned k = 0; k < r.uLenA; ++k) Path.AppendEdge('M', r.uStartA + k + 1, r.uStartB + k + 1);
                break;
            case DPREGIONTYPE_Rect:
                AlignRect(PA, PB, r, Path);
                break;
            default:
                Quit("GlobalAlignDiags, Invalid region type %u", static_cast<unsigned>(r.Type));
        }
    }
    return 0;
}

void ListDiagSavings() {
    // The zero test prevents a division by 0 when no area has been added yet.
    if (!g_bVerbose || !g_bDiags || g_dDPAreaWithoutDiags == 0) return;
    const double saved = g_dDPAreaWithoutDiags - g_dDPAreaWithDiags;
    Log("DP area saved by diagonals %-4.1f%%\n", saved * 100 / g_dDPAreaWithoutDiags);
}

void GetDiagSavings(double* ptrdFullArea, double* ptrdComputedArea) {
    *ptrdFullArea = g_dDPAreaWithoutDiags;
    *ptrdComputedArea = g_dDPAreaWithDiags;
}
