// Arithmetic of the aligner's single-precision scores and weights: conversions, tolerant comparisons, vector sums,
// normalisation, correlation and ranks.
#pragma once

#include "alignerTypes.h"

// 0 for minus infinity (-1e37 or less), else 2 to the power s.
SCORE ScoreToProb(SCORE s);
WEIGHT DoubleToWeight(double d);
SCORE DoubleToScore(double d);
double WeightToDouble(WEIGHT w);

// Equal within an absolute 1e-4 or a relative 0.005 (of the sum of magnitudes), computed in double.
bool ScoreEq(SCORE s1, SCORE s2);
// The same test after rounding both to single precision.
bool BTEq(double b1, double b2);

double VecSum(const double v[], unsigned n);
// Divides every value by their single-precision sum; a zero sum ends the aligner.
void Normalize(float p[], unsigned n);
// Sums in double and scales the values to the total; a zero sum ends the aligner.
void Normalize(float p[], unsigned n, double dRequiredTotal);
// As Normalize, but a zero sum leaves the values as they are.
void NormalizeUnlessZero(float p[], unsigned n);
bool VectorIsZero(const double dValues[], unsigned n);
bool VectorIsZero(const float dValues[], unsigned n);
void VectorSet(double dValues[], unsigned n, double d);
void VectorSet(float dValues[], unsigned n, float d);
// Pearson correlation; 0 for no values or a zero sum of products of deviations.
double Correl(const double P[], const double Q[], unsigned n);
float Correl(const float P[], const float Q[], unsigned n);
// Ranks from 1; equal values share their mean rank.
void Rank(const float P[], float Ranks[], unsigned n);
void Rank(const double P[], double Ranks[], unsigned n);
// Sum of the 20 letter counts.
FCOUNT SumCounts(const FCOUNT fcCounts[]);
