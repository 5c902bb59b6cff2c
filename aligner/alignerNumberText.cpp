// Texts of the aligner's numbers: times, switches, scores and weights.
#include "alignerNumberText.h"

#include <cstdio>

namespace {

// Each buffer holds the longest "%8g" of a float (a sign, 6 digits, a point and a 4-character exponent).
char ring[16][16];
unsigned ringIndex = 0;

char* NextRingBuffer() {
    ringIndex = (ringIndex + 1) % 16;
    return ring[ringIndex];
}

}  // namespace

const char* SecsToStr(long seconds) {
    static char text[64];
    snprintf(text, sizeof(text), "%02ld:%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return text;
}

const char* BoolToStr(bool b) {
    return b ? "True" : "False";
}

const char* ScoreToStr(SCORE score) {
    char* text = NextRingBuffer();
    if (score <= MINUS_INFINITY)
        snprintf(text, 16, "       *");
    else
        snprintf(text, 16, "%8g", score);
    return text;
}

const char* ScoreToStrL(SCORE score) {
    char* text = NextRingBuffer();
    if (score <= MINUS_INFINITY)
        snprintf(text, 16, "*");
    else
        snprintf(text, 16, "%.3g", score);
    return text;
}

const char* WeightToStr(WEIGHT weight) {
    return ScoreToStr(weight);
}
