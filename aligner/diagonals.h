// Diagonal-anchored global alignment: long runs of identical residue groups found by hashing short words, cleaned
// into a chain of compatible diagonals, and the dynamic programme run only in the rectangles between them.
#pragma once

#include <vector>

#include "alignerTypes.h"

struct ProfPos;
class PWPath;

// A run of uLen columns of A from uStartA facing columns of B from uStartB (0-based).
struct Diag {
    unsigned uStartA = 0;
    unsigned uStartB = 0;
    unsigned uLen = 0;
};

class DiagList {
public:
    void Clear() { m_Diags.clear(); }
    void Add(const Diag& d) { m_Diags.push_back(d); }
    void Add(unsigned uStartA, unsigned uStartB, unsigned uLen);
    unsigned GetCount() const { return static_cast<unsigned>(m_Diags.size()); }
    // An index past the last diagonal ends the aligner.
    const Diag& Get(unsigned i) const;
    void Copy(const DiagList& other) { m_Diags = other.m_Diags; }
    // Orders by uStartA, keeping the order of equal starts.
    void Sort();
    bool IsSorted() const;
    // Removes overlapping incompatible diagonals (keeping a much longer one) and then every pair that crosses or
    // stays incompatible, so that the survivors advance in both A and B.
    void DeleteIncompatible();
    // Every run of at least g_uMinDiagLength consecutive M edges.
    void FromPath(const PWPath& Path);
    // Whether a diagonal of the list lies on the same diagonal as d and overlaps it.
    bool NonZeroIntersection(const Diag& d) const;
    void LogMe() const;

private:
    std::vector<Diag> m_Diags;
};

// Does nothing: the cleaned list is used as it is.
void MergeDiags(DiagList& DL);

// Overlap length of two diagonals on the same diagonal (equal uStartB - uStartA), else 0.
unsigned DiagOverlap(const Diag& d1, const Diag& d2);
// Overlap of the A ranges / of the B ranges; 0 when none.
unsigned DiagOverlapA(const Diag& d1, const Diag& d2);
unsigned DiagOverlapB(const Diag& d1, const Diag& d2);
// Same diagonal, or neither the A ranges nor the B ranges overlap.
bool DiagCompatible(const Diag& d1, const Diag& d2);
// On the same diagonal: the gap between them (at least 0); otherwise 0.
unsigned DiagBreak(const Diag& d1, const Diag& d2);

// Diagonals of at least g_uMinDiagLength columns between two amino-acid profiles (five-column words of residue
// groups) or two nucleotide profiles (seven-column words).
void FindDiags(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, DiagList& DL);
void FindDiagsNuc(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, DiagList& DL);

enum DPREGIONTYPE { DPREGIONTYPE_Unknown, DPREGIONTYPE_Diag, DPREGIONTYPE_Rect };

// A diagonal run (uLenA columns) or a rectangle of uLenA x uLenB columns, from uStartA and uStartB.
struct DPRegion {
    DPREGIONTYPE Type = DPREGIONTYPE_Unknown;
    unsigned uStartA = 0;
    unsigned uStartB = 0;
    unsigned uLenA = 0;
    unsigned uLenB = 0;
};

class DPRegionList {
public:
    void Clear() { m_Regions.clear(); }
    void Add(const DPRegion& r) { m_Regions.push_back(r); }
    unsigned GetCount() const { return static_cast<unsigned>(m_Regions.size()); }
    const DPRegion& Get(unsigned i) const;
    // Total area of the rectangles.
    unsigned long long GetDPArea() const;
    void LogMe() const;

private:
    std::vector<DPRegion> m_Regions;
};

// Rectangles between the diagonals, each diagonal's g_uDiagMargin end columns left inside the neighbouring
// rectangles; a final rectangle reaches (LA, LB).
void DiagListToDPRegionList(const DiagList& DL, DPRegionList& RL, unsigned uLengthA, unsigned uLengthB);

// The global path anchored on the diagonals, appended to the (empty) path: M edges along the anchors, the plain
// dynamic programme in the rectangles. Returns 0. Adds to the full and computed areas that ListDiagSavings reports.
SCORE GlobalAlignDiags(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, PWPath& Path);
// In verbose mode with diagonals on, logs the share of the dynamic-programming area the anchors saved.
void ListDiagSavings();
// The two area totals (full and computed) since the start of the process.
void GetDiagSavings(double* ptrdFullArea, double* ptrdComputedArea);
