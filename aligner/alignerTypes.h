// Scalar types and fixed missing-value markers shared by every part of the sequence aligner.
#pragma once

// Scores, weights and letter counts are single precision throughout the aligner.
typedef float SCORE;
typedef float WEIGHT;
typedef float FCOUNT;

// No node or index.
const unsigned NULL_NEIGHBOR = 0xFFFFFFFF;
// Unset sequence id, absorbed cluster slot.
const unsigned uInsane = 8888888;
// Unset score, weight, edge length or height (doubles and floats).
const double dInsane = -9e29;
const float fInsane = -9e29f;
// No distance yet while clustering.
const float VERY_LARGE_DIST = 1e29f;
// Minus infinity: any score at or below it counts as minus infinity; a gap penalty of this value locks an end.
const SCORE MINUS_INFINITY = -1e37f;
