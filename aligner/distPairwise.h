// Distances between unaligned sequences through a pairwise alignment of every pair.
#pragma once

class DistFunc;
class SeqVect;

// Kimura-corrected fractional identity of each pair's two-row alignment.
void DistPWKimura(const SeqVect& v, DistFunc& DF);
// BLOSUM62 score distance of each pair's two-row alignment (amino acids only).
void DistPWScoreDist(const SeqVect& v, DistFunc& DF);
