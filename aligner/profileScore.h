// Column scores of profile-profile alignment: the letters of one column against the matrix products of the other.
#pragma once

#include "alignerTypes.h"

struct ProfPos;

// The score of column A against column B under the profile score in force (g_PPScore).
SCORE ScoreProfPos2(const ProfPos& PPA, const ProfPos& PPB);
// One formula each, whatever the setting: log-expectation, sum of pairs (SP and NS) and nucleotide sum of pairs.
SCORE ScoreProfPos2LA(const ProfPos& PPA, const ProfPos& PPB);
SCORE ScoreProfPos2SP(const ProfPos& PPA, const ProfPos& PPB);
SCORE ScoreProfPos2NS(const ProfPos& PPA, const ProfPos& PPB);
SCORE ScoreProfPos2SPN(const ProfPos& PPA, const ProfPos& PPB);
