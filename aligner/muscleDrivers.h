// The aligner's entries: pairwise and multiple drivers from a sequence list to an alignment, the leading-methionine
// substitution, row reordering by id, the output step and the stand-alone drivers.
#pragma once

class MSA;
class SeqVect;

// Both set the alphabet and scoring, give sequence i the id i, hide a leading methionine and align progressively
// along a guide tree; the multiple driver then refines (three or more sequences). One sequence is written in FASTA
// form to the output file (standard output) and the alignment stays empty; none ends the aligner.
void DoPairwiseMuscle(SeqVect& v, MSA& msaOut);
void DoMultipleMuscle(SeqVect& v, MSA& msaOut);

// Amino acids only: a first letter M or m becomes X while aligning, and comes back as M in the alignment.
void MHackStart(SeqVect& v);
void MHackEnd(MSA& msa);

// A copy whose row i is the source row of id i, with id i.
void Stabilize(const MSA& msa, MSA& msaStable);

// Restores the leading methionines and writes the alignment by the output settings.
void MuscleOutput(MSA& msa);
// Writes the alignment to every named format file, then to the output file, then the score file when one is named.
void WriteAlignmentOutputs(const MSA& msa);

// Stand-alone driver: the FASTA file named by the input setting aligned by the multiple driver's steps and written
// by the output settings.
void DoMuscle();
// Stand-alone entry: the first mode its switch selects (refinement of an alignment file, window refinement, profile
// database, local alignment, sum-of-pairs score, profile-profile alignment, profile score, sub-families, tree
// making), else DoMuscle.
void Run();
