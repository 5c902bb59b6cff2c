// The scoring set-up: the profile score with its matrix, gap, centre, anchor and distance settings.
#pragma once

#include "alignerEnums.h"

// Chooses the profile score (from the flag options when asked, and by the alphabet in force) and
// writes its scoring settings; value options then override single settings.
void SetPPScore(bool fromOptions);

// Stores the score and runs the set-up.
void SetPPScore(PPSCORE score);
