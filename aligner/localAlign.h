// Local (Smith-Waterman) alignment of two profiles and the merge of two alignments along a local path.
#pragma once

#include <cstddef>
#include <vector>

#include "alignerTypes.h"

struct ProfPos;
class PWPath;
class MSA;

// The best-scoring local path between the profiles (gap open and close penalties, no extension penalty); returns its
// score.
SCORE SW(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, PWPath& Path);
// Cell scores of the local programme: (LA + 1) x (LB + 1), row j of A, column i of B.
struct SWMatrices {
    unsigned uColCount = 0;
    std::vector<SCORE> M, D, I;
    SCORE& At(std::vector<SCORE>& v, unsigned j, unsigned i) { return v[static_cast<size_t>(j) * uColCount + i]; }
    SCORE At(const std::vector<SCORE>& v, unsigned j, unsigned i) const {
        return v[static_cast<size_t>(j) * uColCount + i];
    }
};
// The path back from the best cell to the local start.
void TraceBackSW(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, const SWMatrices& SM,
                 unsigned uBestA, unsigned uBestB, PWPath& Path);
// The merge of the two alignments along a local path; the columns outside it are written as unaligned segments
// (lower case, '.' filling).
void AlignTwoMSAsGivenPathSW(const PWPath& Path, const MSA& msaA, const MSA& msaB, MSA& msaOut);
