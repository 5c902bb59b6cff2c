// The scoring set-up: the profile score with its matrix, gap, centre, anchor and distance settings.
#pragma once

#include "alignerEnums.h"
#include "scoreMatrices.h"

// Chooses the profile score (from the flag options when asked, and by the alphabet in force) and
// writes its scoring settings; value options then override single settings. A score whose table the aligner
// does not have (SP on PAM200, SV on VTML_SP) ends the aligner with a message.
void SetPPScore(bool fromOptions);

// Stores the score and runs the set-up.
void SetPPScore(PPSCORE score);

// Stores the score and runs the set-up with the given matrix (read from a file) in place of the score's own.
void SetPPScore(PPSCORE score, PTR_SCOREMATRIX matrix);
