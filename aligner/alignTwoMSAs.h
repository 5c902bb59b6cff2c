// One alignment step: two alignments to profiles, the global path between them and their merge along it.
#pragma once

#include "alignerTypes.h"

class MSA;
class PWPath;

// Aligns A and B into out (A's rows first). The row weights of A and B are set by the current weighting method.
// A lock makes the first (left) or last (right) columns of the two alignments face each other. Returns 0.
SCORE AlignTwoMSAs(MSA& msaA, MSA& msaB, MSA& msaOut, PWPath& Path, bool bLockLeft = false, bool bLockRight = false);
// Merges two alignments along a path into out: A's rows, then B's rows, with names and ids.
void AlignTwoMSAsGivenPath(const PWPath& Path, const MSA& msaA, const MSA& msaB, MSA& msaOut);
