// The substitution matrices that the scoring set-up chooses between (32 x 32 floats indexed by letter).
#pragma once

typedef float SCOREMATRIX[32][32];
typedef SCOREMATRIX* PTR_SCOREMATRIX;

// Likelihood ratios of the LE profile score (amino acids).
extern SCOREMATRIX VTML_LA;
// Scores of the SP profile score (amino acids).
extern SCOREMATRIX PAM200;
// Scores of the SV profile score (amino acids).
extern SCOREMATRIX VTML_SP;
// Scores of the SPN profile score (nucleotides).
extern SCOREMATRIX NUC_SP;

// Ends the aligner with "<user> the <name> matrix, which is empty" when the matrix has no entry: a table the
// aligner does not have is refused rather than read as zeros. user names who needs it, verb included
// ("Score files of amino-acid alignments need").
void RequireBuiltMatrix(const SCOREMATRIX& matrix, const char* name, const char* user);
