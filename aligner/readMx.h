// The substitution-matrix file reader: a header line of column letters, then one row per letter.
#pragma once

#include "scoreMatrices.h"

class TextFile;

// Reads the file into the process-wide matrix (reused by every call) and returns it. Lines starting with '#' are
// comments; the header starts with a blank and lists at least the 20 amino letters ('*' last is dropped); each of the
// 20 amino letters needs exactly one row with a number for every header column. Letters are taken from the alphabet
// in force, which must be amino acids. A malformed file ends the aligner with a message naming the fault.
PTR_SCOREMATRIX ReadMx(TextFile& file);
