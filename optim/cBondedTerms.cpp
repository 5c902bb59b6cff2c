// Harmonic bond-length and bond-angle energy of a molecule's covalent geometry.
#include "cBondedTerms.h"

#include <algorithm>
#include <cmath>

double cBondedTerms::computeAngle(cVector3 const& a, cVector3 const& b, cVector3 const& c) {
    cVector3 const u = a - b;
    cVector3 const v = c - b;
    double const cosine = (u | v) / (u.norm() * v.norm());
    // A zero-length side leaves the cosine NaN, which the clamp passes through unchanged.
    if (std::isnan(cosine)) return cosine;
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}
