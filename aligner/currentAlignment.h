// The alignment being built, with the time limit that saves it in FASTA form when exceeded.
#pragma once

class MSA;

// Makes the alignment the one to save when the time limit is exceeded (borrowed, not owned).
void SetCurrentAlignment(MSA& msa);
// The file the current alignment is saved to; "-" is standard output.
void SetOutputFileName(const char* name);
// Writes the current alignment in FASTA form to the output file; without an alignment or an output
// name it ends the aligner with status 2.
void SaveCurrentAlignment();
// With a time limit set and exceeded: saves the current alignment and ends the aligner with status 0.
void CheckMaxTime();
