// Distances between unaligned amino-acid sequences over the 20 letters: shared triples (Kmer20_3), shared
// 4-mers (Kmer20_4) and triple bit sets (Kbit20_3).
#pragma once

#include <string>

class DistFunc;
class SeqVect;

// Number of 4-mer codes over 20 letters.
const unsigned KMER20_4_TABLE_SIZE = 160000;

// 1 - (shared triples / (shorter length - 2)); 1.0 when the shorter length is 2 or less or nothing is shared.
void DistKmer20_3(const SeqVect& v, DistFunc& DF);
// 1 - F with F = shared 4-mers / (shorter length - 3); 0.99 when F is 0.
void FastDistKmer(const SeqVect& v, DistFunc& DF);
// Triples of letters at alternate positions as bit sets; bits set in one set only / shorter length.
void DistKbit20_3(const SeqVect& v, DistFunc& DF);

// Letters (0 to 19) of a sequence, wildcards and other characters counting as A (0).
// Counts the 4-mers of the letters into a table of KMER20_4_TABLE_SIZE 8-bit counters (cleared first).
void CountKmers(const unsigned char Letters[], unsigned uLength, unsigned char KmerCounts[]);
// The shared 4-mer count of the letters against a counted table: the smaller count of each distinct 4-mer of the
// letters.
unsigned CommonKmerCount(const unsigned char Letters[], unsigned uLength, const unsigned char KmerCounts[]);
// The four letters of a 4-mer code, the first most significant.
std::string KmerToStr(unsigned uKmer);
