// Distances between unaligned sequences from shared 6-mers: over the six amino-acid residue groups (Kmer6_6) and
// over the nucleotides with one letter for every ambiguity code (Kmer4_6).
#pragma once

class DistFunc;
class SeqVect;

// The 6-mer starting at the position of an array of extended letter codes, as a base-6 number of the letters'
// residue groups, the first letter most significant (0 to 46655).
unsigned KmerIndex6_6(const unsigned char Letters[], unsigned uPos);
// The same over nucleotide digits: A 0, C 1, G 2, T or U 3, any other code 4.
unsigned KmerIndex4_6(const unsigned char Letters[], unsigned uPos);

// d(j, k) = min(3 (Sk - S) / Sk, 3 (Sj - S) / Sj) with S the shared 6-mer count and Sj, Sk the sequences' own
// counts (1 when 0): 0 for the same 6-mer content, 3 for none shared or a sequence of 5 letters or fewer.
void DistKmer6_6(const SeqVect& v, DistFunc& DF);
// The same over nucleotides; the alphabet in force must be DNA or RNA.
void DistKmer4_6(const SeqVect& v, DistFunc& DF);
