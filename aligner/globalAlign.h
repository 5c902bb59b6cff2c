// Global profile-profile alignment: terminal-gap rule, the affine dynamic programme with position-specific gap
// penalties, and its traceback into a path.
#pragma once

#include <vector>

#include "alignerTypes.h"

struct ProfPos;
class PWPath;

// Traceback bits of one dynamic programme, one byte per cell of (LA + 1) x (LB + 1), row stride uCols.
// Bits 0-1: predecessor of M (0 M, 1 D, 2 I); bit 2 (4): D opened from M; bit 3 (8): I opened from M.
struct TraceBackBits {
    std::vector<unsigned char> bits;
    unsigned uRows = 0;
    unsigned uCols = 0;
};

// Applies g_TermGaps to the first column's gap open and (length above 1) the last column's gap close, leaving
// locked (minus infinity) penalties as they are.
void SetTermGaps(ProfPos* Prof, unsigned uLength);

// Both run the dynamic programme on the profiles (which SetTermGaps changes) and return 0.
SCORE GlobalAlign(ProfPos* PA, unsigned uLengthA, ProfPos* PB, unsigned uLengthB, PWPath& Path);
SCORE GlobalAlignNoDiags(ProfPos* PA, unsigned uLengthA, ProfPos* PB, unsigned uLengthB, PWPath& Path);
SCORE NWSmall(ProfPos* PA, unsigned uLengthA, ProfPos* PB, unsigned uLengthB, PWPath& Path);

// The path from cell (LA, LB) in the end state back to the origin.
void BitTraceBack(const TraceBackBits& TB, unsigned uLengthA, unsigned uLengthB, char cEndState, PWPath& Path);
