// Profile-to-profile alignment without alignments: the path between two profiles and the profile of their merge.
#pragma once

#include "alignerTypes.h"
#include "profile.h"

class PWPath;

// Aligns the profiles (copies of them get the terminal-gap rule) and merges them along the path with the weights
// wA / (wA + wB) and wB / (wA + wB). Returns the score of the global alignment.
SCORE AlignTwoProfs(const ProfPos* PA, unsigned uLengthA, WEIGHT wA, const ProfPos* PB, unsigned uLengthB, WEIGHT wB,
                    PWPath& Path, Profile& Merged);
// One merged column per edge: weighted counts, gap transitions of both sides' rows, and the derived scores.
void AlignTwoProfsGivenPath(const PWPath& Path, const ProfPos* PA, unsigned uLengthA, WEIGHT wA, const ProfPos* PB,
                            unsigned uLengthB, WEIGHT wB, Profile& Merged);
