// The alignment's side files: the per-column score file and the weights file.
#pragma once

#include <cstdio>
#include <string>

class MSA;

// Mean pair score of the column's letters (VTML_SP for amino acids, NUC_SP for nucleotides); 0 without a pair.
double GetColScore(const MSA& msa, unsigned col);
// One line per column, "%10.3f  " and the column's characters, to the file named by g_pstrScoreFileName.
void WriteScoreFile(const MSA& msa);
// One "name<TAB>weight" line per row.
void OutWeights(const char* fileName, const MSA& msa);
// Writes the text and closes the file; a failed write or close removes the file (a regular
// one) and ends the aligner naming it.
void WriteAndClose(FILE* file, const char* fileName, const std::string& text);
