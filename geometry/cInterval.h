// Closed intervals with interval arithmetic, and axis-aligned boxes (one interval per axis) for spatial searches.
#pragma once

#include <type_traits>

#include "cVector3.h"

class cInterval {
public:
    double lo;
    double hi;

    // Bounds are left undefined.
    cInterval() = default;
    explicit cInterval(double v) : lo(v), hi(v) {}
    // [a, b] as given; an improper pair is not reordered.
    cInterval(double a, double b) : lo(a), hi(b) {}

    cInterval operator+(cInterval const& o) const { return cInterval(lo + o.lo, hi + o.hi); }
    cInterval& operator+=(cInterval const& o) {
        lo += o.lo;
        hi += o.hi;
        return *this;
    }
    cInterval& operator+=(double s) {
        lo += s;
        hi += s;
        return *this;
    }
    cInterval operator-(cInterval const& o) const { return cInterval(lo - o.hi, hi - o.lo); }
    cInterval& operator-=(cInterval const& o) {
        const double newLo = lo - o.hi;
        hi -= o.lo;
        lo = newLo;
        return *this;
    }
    cInterval operator-() const { return cInterval(-hi, -lo); }
    cInterval operator*(cInterval const& o) const;
    cInterval operator*(double s) const { return s >= 0.0 ? cInterval(lo * s, hi * s) : cInterval(hi * s, lo * s); }
    // No test for a divisor that contains 0.
    cInterval operator/(cInterval const& o) const { return *this * cInterval(1.0 / o.hi, 1.0 / o.lo); }
    // Intersection in place; returns true, leaving the interval unchanged, when the two are disjoint.
    bool operator^(cInterval const& o) {
        if (hi < o.lo || lo > o.hi) return true;
        if (o.lo > lo) lo = o.lo;
        if (o.hi < hi) hi = o.hi;
        return false;
    }
    // True when [a, b] does not meet the interval.
    bool isEmpty(double a, double b) const { return a > hi || b < lo; }
    // Smallest and largest magnitude in the interval.
    double getAbsLower() const {
        if (lo >= 0.0) return lo;
        if (hi >= 0.0) return 0.0;
        return -hi;
    }
    double getAbsUpper() const { return lo + hi >= 0.0 ? hi : -lo; }
    bool contains(double v) const { return lo <= v && v <= hi; }
    void bound(double v) {
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    // Widens to the hull of both intervals.
    void bound(cInterval const& o) {
        if (o.lo < lo) lo = o.lo;
        if (o.hi > hi) hi = o.hi;
    }
    void expand(double d) {
        lo -= d;
        hi += d;
    }
    // Narrows from both sides; an interval narrower than 2d collapses to its midpoint.
    void shrink(double d) {
        const double mid = (lo + hi) / 2.0;
        if (lo + d > mid) {
            lo = hi = mid;
        } else {
            lo += d;
            hi -= d;
        }
    }
    double length() const { return hi - lo; }

    // Offered for callers outside the run: no step of a run calls it.
    void print() const;
};

inline cInterval operator*(double s, cInterval const& i) {
    return i * s;
}
inline cInterval operator+(double s, cInterval const& i) {
    return cInterval(s + i.lo, s + i.hi);
}

class cIAVector3 {
public:
    cInterval x;
    cInterval y;
    cInterval z;

    // Bounds are left undefined.
    cIAVector3() = default;
    // Point box of p.
    cIAVector3(cVector3 const& p) : x(p.x), y(p.y), z(p.z) {}
    explicit cIAVector3(double v) : x(v), y(v), z(v) {}
    // Point box of (px, py, pz).
    cIAVector3(double px, double py, double pz) : x(px), y(py), z(pz) {}
    cIAVector3(double a, double b, double c, double d, double e, double f) : x(a, b), y(c, d), z(e, f) {}
    // Row i holds the bounds of axis i.
    explicit cIAVector3(double const (*rows)[2])
        : x(rows[0][0], rows[0][1]), y(rows[1][0], rows[1][1]), z(rows[2][0], rows[2][1]) {}
    explicit cIAVector3(cInterval const* axes) : x(axes[0]), y(axes[1]), z(axes[2]) {}
    cIAVector3(cInterval const& ix, cInterval const& iy, cInterval const& iz) : x(ix), y(iy), z(iz) {}

    void setZero() { x = y = z = cInterval(0.0); }
    cIAVector3& operator=(cVector3 const& p) {
        x = cInterval(p.x);
        y = cInterval(p.y);
        z = cInterval(p.z);
        return *this;
    }

    cIAVector3 operator+(cIAVector3 const& b) const { return cIAVector3(x + b.x, y + b.y, z + b.z); }
    cIAVector3& operator+=(cIAVector3 const& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    cIAVector3& operator+=(cVector3 const& p) {
        x += p.x;
        y += p.y;
        z += p.z;
        return *this;
    }
    cIAVector3 operator-(cIAVector3 const& b) const { return cIAVector3(x - b.x, y - b.y, z - b.z); }
    cIAVector3& operator-=(cIAVector3 const& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    // Interval dot and cross products.
    cInterval operator|(cIAVector3 const& b) const { return x * b.x + y * b.y + z * b.z; }
    cIAVector3 operator^(cIAVector3 const& b) const {
        return cIAVector3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }

    // Grows to the hull of both boxes.
    void bound(cIAVector3 const& b) {
        x.bound(b.x);
        y.bound(b.y);
        z.bound(b.z);
    }
    double lengthsSum() const { return x.length() + y.length() + z.length(); }
    double volume() const { return x.length() * y.length() * z.length(); }
    void makePointBox() {
        x.hi = x.lo;
        y.hi = y.lo;
        z.hi = z.lo;
    }
    cVector3 center() const { return cVector3((x.lo + x.hi) / 2.0, (y.lo + y.hi) / 2.0, (z.lo + z.hi) / 2.0); }
    cVector3 realComponent() const { return cVector3(x.lo, y.lo, z.lo); }
    void contain(cIAVector3 const& b) { bound(b); }
    bool overlaps(cIAVector3 const& b) const {
        return x.lo <= b.x.hi && b.x.lo <= x.hi && y.lo <= b.y.hi && b.y.lo <= y.hi && z.lo <= b.z.hi && b.z.lo <= z.hi;
    }
    // Overlap with the margin m on every axis.
    bool overlaps(cIAVector3 const& b, double& m) const {
        return x.lo <= b.x.hi + m && b.x.lo <= x.hi + m && y.lo <= b.y.hi + m && b.y.lo <= y.hi + m &&
               z.lo <= b.z.hi + m && b.z.lo <= z.hi + m;
    }
    // True when this box lies inside b.
    bool inBounds(cIAVector3 const& b) const {
        return b.x.lo <= x.lo && x.hi <= b.x.hi && b.y.lo <= y.lo && y.hi <= b.y.hi && b.z.lo <= z.lo && z.hi <= b.z.hi;
    }
    // Squared distance from p to the box, 0 inside. Offered for callers outside the run: no step of a run calls it.
    double distance2ToPoint(cVector3 const& p) const;
    // Halves the box across its longest side (x before y before z on ties). Offered for callers outside the run: no
    // step of a run calls it.
    void split(cIAVector3& A, cIAVector3& B) const;
    void expand(double d) {
        x.expand(d);
        y.expand(d);
        z.expand(d);
    }
    void shrink(double d) {
        x.shrink(d);
        y.shrink(d);
        z.shrink(d);
    }
    // 1 when b is farther than m from the box on some axis; otherwise, against the squared distance r2,
    // 0 when every pair of points of the boxes is closer, 1 when none is, 2 when it depends on the points.
    // Offered for callers outside the run: no step of a run calls it.
    int overlapsAdvanced(cIAVector3 const& b, const double m, const double r2) const;

    // Offered for callers outside the run: no step of a run calls it.
    void print() const;
};

static_assert(std::is_trivially_copyable<cInterval>::value, "cInterval must be trivially copyable");
static_assert(std::is_trivially_copyable<cIAVector3>::value, "cIAVector3 must be trivially copyable");
