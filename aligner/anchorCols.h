// Anchor columns of an alignment: well-conserved gap-free columns, at least a spacing apart, at which the iterative
// refinement cuts the alignment into blocks.
#pragma once

#include <vector>

#include "alignerTypes.h"

class MSA;

// Weighted sum over the pairs of distinct rows holding a letter in the column of their substitution score; 0 without
// rows or with a total weight of 0 or less. Row weights must be set.
SCORE ColumnSPScore(const MSA& msa, unsigned uColIndex);
// ColumnSPScore of every column.
void GetLetterScores(const MSA& msa, std::vector<SCORE>& Scores);
// Running mean over an odd window of the scores capped at the ceiling; the half-window at each end gets 0, and all
// values are 0 when the window is not narrower than the count.
void WindowSmooth(const SCORE Score[], unsigned uCount, unsigned uWindowLength, SCORE SmoothScore[], double dCeil);
// The anchor columns in increasing order (none for 15 columns or fewer). Row weights must be set.
void FindAnchorCols(const MSA& msa, std::vector<unsigned>& AnchorCols);
// The spacing rule alone: anchors chosen among candidate columns (increasing) by their letter scores.
void SpaceAnchorCandidates(const std::vector<unsigned>& Candidates, const std::vector<SCORE>& LetterScores,
                           unsigned uSpacing, std::vector<unsigned>& AnchorCols);
