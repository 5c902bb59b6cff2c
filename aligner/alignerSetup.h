// The set-up steps that every entry of the aligner shares: the alphabet chosen by the sequence-type setting, the
// scoring (with an optional substitution-matrix file), sequence numbering and statistics, and alignment files read.
#pragma once

#include "alignerEnums.h"

class MSA;
class SeqVect;

// Protein, DNA and RNA give their alphabet; Auto guesses it from the sequences. Another value ends the aligner
// with "Invalid seq type" (or the given message for an alignment).
ALPHA AlphaBySeqType(const SeqVect& v);
ALPHA AlphaBySeqType(const MSA& msa, const char* invalidMessage = "Invalid seq type");

// The scoring set-up after the alphabet. With a matrix file (looked for under $MUSCLE_MXPATH when that is set) the
// alphabet becomes amino acids, the profile score SP, and the file's matrix replaces the SP matrix.
void SetScoring(const char* matrixFileName);

// Reports the count and the least, largest and mean lengths, sets the id count and gives sequence i the id i.
void NumberSequences(SeqVect& v);

// Replaces the alignment by the FASTA alignment file (rows numbered 0 to N - 1 when numbered is set, which also sets
// the id count).
void ReadMSAFile(const char* fileName, MSA& msa, bool numbered);
// Replaces the list by the sequences of the FASTA file.
void ReadSeqFile(const char* fileName, SeqVect& v);
