// The stand-alone aligner's profile commands, each reading its own files named by the aligner's settings: two
// alignments aligned as profiles, a sequence database aligned to a profile, local alignment of two profiles, and the
// profile-profile score of two alignments of equal width.
#pragma once

// Aligns the alignments of the files in1 and in2 and writes the result by the output settings (the profile command;
// Profile names the profile type).
void DoProfile();
// Aligns every sequence of the FASTA file in2, in turn, to the growing alignment read from in1; writes the result.
void ProfDB();
// The best local alignment of the alignments in1 and in2 (the columns outside it unaligned); writes the result.
void Local();
// The column-by-column profile-profile score of the alignments in1 and in2, traced to the aligner log; prints
// "Score=%.4g".
void PPScore();
