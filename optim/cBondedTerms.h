// Harmonic bond-length and bond-angle energy of a molecule's covalent geometry.
#pragma once

#include "cVector3.h"

class cBondedTerms {
public:
    // Angle at b between a - b and c - b, in radians. The cosine is clamped to [-1, 1] so that a straight
    // angle rounded just past -1 gives pi rather than NaN.
    static double computeAngle(cVector3 const& a, cVector3 const& b, cVector3 const& c);
};
