// The BLOSUM62 substitution scores over the 20 amino letters, as integers, for the score distance.
#pragma once

// Rows and columns in the aligner's letter order A C D E F G H I K L M N P Q R S T V W Y.
extern const int BLOSUM62[20][20];
// The expected score of a random pair of residues.
extern const double BLOSUM62_Expected;
