// Distances between aligned rows: the Kimura-corrected and log identity distances and the BLOSUM62 score distance.
#pragma once

class MSA;

// From a fractional identity x, with p = 1 - x: -ln(1 - p - p^2/5) below p = 0.75, a fixed table from
// 0.75 to 0.93, and 10 above.
double KimuraDist(double dPctId);
// The same value as KimuraDist.
double PctIdToHeightKimura(double dPctId);
// The inverse of the formula branch of KimuraDist: 1 - (sqrt(1 + 0.8 (1 - e^-d)) - 1) / 0.4.
double KimuraDistToPctId(double dKimuraDist);
// -ln(max(0.05, identity)).
double PctIdToMAFFTDist(double dPctId);
double PctIdToHeightMAFFT(double dPctId);
// The score distance of two rows of an amino-acid alignment: -1.2873 ln(S / U), capped at 3.8619.
double GetScoreDist(const MSA& msa, unsigned uSeqIndex1, unsigned uSeqIndex2);
