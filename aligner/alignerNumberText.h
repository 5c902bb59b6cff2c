// Texts of the aligner's numbers: times, switches, scores and weights.
#pragma once

#include "alignerTypes.h"

// "hh:mm:ss" in a static buffer that the next call overwrites.
const char* SecsToStr(long seconds);
// "True" or "False".
const char* BoolToStr(bool b);
// "%8g", or "       *" for minus infinity; "%.3g", or "*"; as ScoreToStr. These three share a ring
// of 16 buffers, so the last 16 results stay valid together.
const char* ScoreToStr(SCORE score);
const char* ScoreToStrL(SCORE score);
const char* WeightToStr(WEIGHT weight);
