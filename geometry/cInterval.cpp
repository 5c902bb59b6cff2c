// Interval product, box distance, splitting and separation tests, and the printers of intervals and boxes.
#include "cInterval.h"

#include <cstdio>

// Multiplies intervals by the signs of their bounds, and measures, halves and compares boxes one
// axis at a time. The helpers give the gap or the squared distance along a single axis, and the
// box methods sum these over x, y and z, so distances stay squared and no root is taken. Bounds
// are taken to be ordered, lo <= hi, and nothing here checks it.
cInterval cInterval::operator*(cInterval const& o) const {
    // Each bound is one of the four endpoint products, picked by where the two intervals lie against 0.
    const bool aPos = lo >= 0.0, aNeg = hi <= 0.0;
    const bool bPos = o.lo >= 0.0, bNeg = o.hi <= 0.0;
    if (aPos) {
        if (bPos) return cInterval(lo * o.lo, hi * o.hi);
        if (bNeg) return cInterval(hi * o.lo, lo * o.hi);
        return cInterval(hi * o.lo, hi * o.hi);
    }
    if (aNeg) {
        if (bPos) return cInterval(lo * o.hi, hi * o.lo);
        if (bNeg) return cInterval(hi * o.hi, lo * o.lo);
        return cInterval(lo * o.hi, lo * o.lo);
    }
    if (bPos) return cInterval(lo * o.hi, hi * o.hi);
    if (bNeg) return cInterval(hi * o.lo, lo * o.lo);
    // Both contain 0.
    const double p1 = lo * o.hi, p2 = hi * o.lo, p3 = lo * o.lo, p4 = hi * o.hi;
    // For [-2,3] * [-1,4] the products are -8, -3, 2 and 12, which gives [-8,12].
    return cInterval(p1 < p2 ? p1 : p2, p3 > p4 ? p3 : p4);
}

void cInterval::print() const {
    std::printf(" [%g,%g]\n\n", lo, hi);
    std::fflush(stdout);
}

namespace {

double clampedGap(double v, cInterval const& i) {
    if (v < i.lo) return i.lo - v;
    if (v > i.hi) return v - i.hi;
    return 0.0;
}

// Squared gap between two intervals, 0 when they overlap.
double gap2(cInterval const& a, cInterval const& b) {
    double g = 0.0;
    if (b.hi < a.lo)
        g = a.lo - b.hi;
    else if (b.lo > a.hi)
        g = b.lo - a.hi;
    return g * g;
}

// Largest squared distance between a coordinate of a and one of b.
double farthest2(cInterval const& a, cInterval const& b) {
    // The farthest pair lies at opposite ends: for [0,2] and [5,6] the candidates are 36 and 9, so
    // 36.
    const double d1 = (b.hi - a.lo) * (b.hi - a.lo);
    const double d2 = (b.lo - a.hi) * (b.lo - a.hi);
    return d1 > d2 ? d1 : d2;
}

}  // namespace

double cIAVector3::distance2ToPoint(cVector3 const& p) const {
    const double dx = clampedGap(p.x, x), dy = clampedGap(p.y, y), dz = clampedGap(p.z, z);
    return dx * dx + dy * dy + dz * dz;
}

void cIAVector3::split(cIAVector3& A, cIAVector3& B) const {
    // Both halves start as the whole box, so the two axes that are not cut keep their bounds.
    A = *this;
    B = *this;
    const double lx = x.length(), ly = y.length(), lz = z.length();
    cInterval cIAVector3::*axis = &cIAVector3::z;
    if (lx >= ly && lx >= lz)
        axis = &cIAVector3::x;
    else if (ly >= lz)
        axis = &cIAVector3::y;
    // Copied before either half is cut, so A or B may be this box itself.
    const cInterval whole = this->*axis;
    const double mid = (whole.lo + whole.hi) / 2.0;
    (A.*axis).hi = mid;
    (B.*axis).lo = mid;
}

int cIAVector3::overlapsAdvanced(cIAVector3 const& b, const double m, const double r2) const {
    const cInterval cIAVector3::*axes[3] = {&cIAVector3::x, &cIAVector3::y, &cIAVector3::z};
    for (auto axis : axes) {
        cInterval const& a = this->*axis;
        cInterval const& o = b.*axis;
        if (o.hi - a.lo < -m || o.lo - a.hi > m) return 1;
    }
    double dMax = 0.0, dMin = 0.0;
    for (auto axis : axes) {
        dMax += farthest2(this->*axis, b.*axis);
        dMin += gap2(this->*axis, b.*axis);
    }
    // Both tests are strict, so a bound equal to r2 is left undecided. With dMin = 4 and dMax =
    // 18, an r2 of 10 gives 2.
    if (dMax < r2) return 0;
    if (dMin > r2) return 1;
    return 2;
}

void cIAVector3::print() const {
    std::printf(" [%g,%g]\n [%g,%g]\n [%g,%g]\n\n", x.lo, x.hi, y.lo, y.hi, z.lo, z.hi);
    std::fflush(stdout);
}
