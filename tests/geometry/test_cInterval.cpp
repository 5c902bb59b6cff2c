// Tests of intervals and interval boxes: interval arithmetic against endpoint products, box hulls and box tests.
#include "cInterval.h"

#include <gtest/gtest.h>

#include "outputCapture.h"

#include <algorithm>
#include <random>

namespace {

// EXPECT_DOUBLE_EQ allows four units in the last place, so a different order of operations passes
// but a real error does not. It also takes -0.0 and 0.0 as equal, which matters for products with
// [0, 0].
void expectInterval(cInterval const& i, double lo, double hi) {
    EXPECT_DOUBLE_EQ(i.lo, lo);
    EXPECT_DOUBLE_EQ(i.hi, hi);
}

// The bounds go low, high for x, then y, then z, the same order as in the six-number constructor
// of cIAVector3.
void expectBox(cIAVector3 const& b, double xlo, double xhi, double ylo, double yhi, double zlo, double zhi) {
    expectInterval(b.x, xlo, xhi);
    expectInterval(b.y, ylo, yhi);
    expectInterval(b.z, zlo, zhi);
}

// The interval product by its definition: the hull of the four endpoint products.
cInterval hullOfProducts(cInterval const& a, cInterval const& b) {
    // A product is linear in each factor, so over two intervals its extremes lie at the endpoints.
    // For [-3, 5] and [-2, 1] the four products are 6, -3, -10 and 5, which gives [-10, 6].
    const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return cInterval(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
}

}  // namespace

TEST(Interval, ProductByHandAndByDefinition) {
    struct Case {
        cInterval a, b;
        double lo, hi;
    };
    // Each factor is positive, negative or contains 0, and which endpoints give the bounds depends
    // on that combination. When both contain 0, two candidates compete for each bound: for [-1, 2]
    // and [-3, 4] the low is the smaller of -4 and -6, the high the larger of 3 and 8.
    const Case cases[] = {
        {{1, 2}, {-3, 4}, -6, 8},   {{-1, 2}, {-3, 4}, -6, 8},  {{-2, -1}, {3, 4}, -8, -3}, {{1, 2}, {3, 4}, 3, 8},
        {{1, 2}, {-4, -3}, -8, -3}, {{-2, -1}, {-4, -3}, 3, 8}, {{-2, -1}, {-3, 4}, -8, 6}, {{-1, 2}, {3, 4}, -4, 8},
        {{-1, 2}, {-4, -3}, -8, 4}, {{0, 0}, {-3, 4}, 0, 0},    {{-3, 5}, {-2, 1}, -10, 6},
    };
    for (Case const& c : cases) {
        expectInterval(c.a * c.b, c.lo, c.hi);
        // Swapping the factors runs the mirrored sign combination with the same expected result.
        expectInterval(c.b * c.a, c.lo, c.hi);
    }
    // Every sign combination against the definition, also for division by intervals without 0.
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> bound(-10.0, 10.0);
    for (int i = 0; i < 2000; ++i) {
        // The two draws are put in order because an interval needs lo <= hi.
        double a1 = bound(engine), a2 = bound(engine), b1 = bound(engine), b2 = bound(engine);
        const cInterval a(std::min(a1, a2), std::max(a1, a2)), b(std::min(b1, b2), std::max(b1, b2));
        const cInterval reference = hullOfProducts(a, b);
        expectInterval(a * b, reference.lo, reference.hi);
        // Only a divisor without 0 has a bounded reciprocal. Its ends swap because 1/x falls: [2,
        // 4] becomes [0.25, 0.5].
        if (b.lo > 0 || b.hi < 0) {
            const cInterval quotient = hullOfProducts(a, cInterval(1 / b.hi, 1 / b.lo));
            expectInterval(a / b, quotient.lo, quotient.hi);
        }
    }
}

TEST(Interval, ArithmeticByHand) {
    const cInterval a(1, 3), b(-2, 5);
    expectInterval(a + b, -1, 8);
    // The low end takes the high end of b, 1 - 5 = -4, and the high end its low end, 3 + 2 = 5.
    expectInterval(a - b, -4, 5);
    expectInterval(-a, -3, -1);
    expectInterval(a * 2.0, 2, 6);
    expectInterval(a * -2.0, -6, -2);
    expectInterval(-2.0 * a, -6, -2);
    expectInterval(10.0 + a, 11, 13);
    expectInterval(cInterval(4.5), 4.5, 4.5);
    cInterval c = a;
    c += b;
    expectInterval(c, -1, 8);
    c -= b;
    expectInterval(c, -6, 10);  // subtraction widens: interval arithmetic has no inverse
    c += 1.0;
    expectInterval(c, -5, 11);
}

TEST(Interval, IntersectionMembershipAndBounds) {
    cInterval i(0, 4);
    // Between intervals ^ intersects the left one in place and returns true when nothing is left.
    // In that case the left interval keeps its old bounds, as the [5, 6] step shows.
    EXPECT_FALSE(i ^ cInterval(2, 6));
    expectInterval(i, 2, 4);
    EXPECT_TRUE(i ^ cInterval(5, 6));
    expectInterval(i, 2, 4);
    EXPECT_FALSE(i ^ cInterval(4, 9));  // touching intervals meet in one point
    expectInterval(i, 4, 4);

    const cInterval j(-1, 2);
    // isEmpty(lo, hi) asks whether the interval and [lo, hi] have no point in common. The ends are
    // closed, so [2, 5] still meets [-1, 2] at 2.
    EXPECT_TRUE(j.isEmpty(3, 5));
    EXPECT_TRUE(j.isEmpty(-5, -2));
    EXPECT_FALSE(j.isEmpty(2, 5));
    EXPECT_FALSE(j.isEmpty(-3, 3));
    EXPECT_TRUE(j.contains(-1));
    EXPECT_TRUE(j.contains(2));
    EXPECT_FALSE(j.contains(2.0000001));

    struct Magnitudes {
        cInterval i;
        double lower, upper;
    };
    // The smallest magnitude is 0 once the interval contains 0. For a negative interval the ends
    // change roles: [-5, -2] gives 2 and 5.
    const Magnitudes magnitudes[] = {{{-2, 3}, 0, 3}, {{1, 3}, 1, 3}, {{-5, -2}, 2, 5}, {{-4, 1}, 0, 4}};
    for (auto const& m : magnitudes) {
        EXPECT_EQ(m.i.getAbsLower(), m.lower);
        EXPECT_EQ(m.i.getAbsUpper(), m.upper);
    }

    // bound only ever widens: taking [0, 7] into [-1, 5] moves the high end to 7 and leaves the
    // low end at -1.
    cInterval k(1, 2);
    k.bound(5.0);
    expectInterval(k, 1, 5);
    k.bound(-1.0);
    expectInterval(k, -1, 5);
    k.bound(cInterval(0, 7));
    expectInterval(k, -1, 7);
    k.expand(0.5);
    expectInterval(k, -1.5, 7.5);

    struct Shrink {
        cInterval i;
        double d, lo, hi;
    };
    // shrink takes d off both ends, but an interval narrower than 2d collapses to its midpoint
    // instead of turning inside out. [0, 4] less 2.5 would be [2.5, 1.5] and becomes [2, 2].
    const Shrink shrinks[] = {{{0, 1}, 1, 0.5, 0.5}, {{0, 4}, 1, 1, 3}, {{0, 4}, 2, 2, 2}, {{0, 4}, 2.5, 2, 2}};
    for (auto const& s : shrinks) {
        cInterval copy = s.i;
        copy.shrink(s.d);
        expectInterval(copy, s.lo, s.hi);
    }
}

TEST(IntervalBox, HullOfPoints) {
    cIAVector3 box(cVector3(1, 2, 3));
    box.bound(cIAVector3(cVector3(-1, 5, 3)));
    expectBox(box, -1, 1, 2, 5, 3, 3);

    // Hull of many points equals the componentwise minimum and maximum.
    std::mt19937 engine(8);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    // Both start far outside the coordinate range of -50 to 50, so the first point replaces them.
    // The hull likewise starts from the first point, so the value of a default box never enters
    // it.
    cVector3 lo(1e9), hi(-1e9);
    cIAVector3 hull;
    for (int i = 0; i < 200; ++i) {
        const cVector3 p(coordinate(engine), coordinate(engine), coordinate(engine));
        if (i == 0)
            hull = cIAVector3(p);
        else
            hull.bound(cIAVector3(p));
        lo = cVector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = cVector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    expectBox(hull, lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
}

TEST(IntervalBox, ConstructionAndArithmetic) {
    expectBox(cIAVector3(2.0), 2, 2, 2, 2, 2, 2);
    expectBox(cIAVector3(1.0, 2.0, 3.0), 1, 1, 2, 2, 3, 3);
    expectBox(cIAVector3(1, 2, 3, 4, 5, 6), 1, 2, 3, 4, 5, 6);
    const double rows[3][2] = {{-1, 1}, {-2, 2}, {-3, 3}};
    expectBox(cIAVector3(rows), -1, 1, -2, 2, -3, 3);
    const cInterval axes[3] = {{0, 1}, {2, 3}, {4, 5}};
    expectBox(cIAVector3(axes), 0, 1, 2, 3, 4, 5);
    expectBox(cIAVector3(axes[0], axes[1], axes[2]), 0, 1, 2, 3, 4, 5);

    cIAVector3 box(0, 1, 2, 3, 4, 5);
    box.setZero();
    expectBox(box, 0, 0, 0, 0, 0, 0);
    box = cVector3(7, 8, 9);
    expectBox(box, 7, 7, 8, 8, 9, 9);

    const cIAVector3 a(0, 1, 2, 3, -1, 1), b(1, 2, -1, 0, 0, 4);
    expectBox(a + b, 1, 3, 1, 3, -1, 5);
    expectBox(a - b, -2, 0, 2, 4, -5, 1);
    cIAVector3 c = a;
    c += b;
    expectBox(c, 1, 3, 1, 3, -1, 5);
    c -= b;
    expectBox(c, -1, 2, 1, 4, -5, 5);  // subtraction widens: interval arithmetic has no inverse
    c += cVector3(1, -1, 0.5);
    expectBox(c, 0, 3, 0, 3, -4.5, 5.5);

    // For point boxes the interval dot and cross products are the exact ones.
    const cVector3 p(1, -2, 3), q(4, 0.5, -1);
    // On vectors and boxes | is the dot and ^ the cross product, unlike ^ on single intervals.
    // Here p | q is 4 - 1 - 3 = 0 and p ^ q is (0.5, 13, 8.5).
    const cInterval d = cIAVector3(p) | cIAVector3(q);
    expectInterval(d, p | q, p | q);
    const cIAVector3 x = cIAVector3(p) ^ cIAVector3(q);
    const cVector3 pq = p ^ q;
    expectBox(x, pq.x, pq.x, pq.y, pq.y, pq.z, pq.z);
    // For wider boxes they enclose every product of members.
    const cIAVector3 wide(0.5, 1.5, -2.5, -1.5, 2.5, 3.5);
    // The dot product is linear in each coordinate, so its extremes over the box lie at the eight
    // corners visited below. The interval result is [-2.75, 2.75].
    const cInterval dw = wide | cIAVector3(q);
    for (double s : {0.5, 1.5})
        for (double t : {-2.5, -1.5})
            for (double u : {2.5, 3.5}) EXPECT_TRUE(dw.contains(cVector3(s, t, u) | q));

    const cIAVector3 m(0, 2, 1, 4, -1, 1);
    EXPECT_DOUBLE_EQ(m.lengthsSum(), 2 + 3 + 2);
    EXPECT_DOUBLE_EQ(m.volume(), 12);
    EXPECT_EQ(m.center(), cVector3(1, 2.5, 0));
    // realComponent gives the lower corner, not the centre, and makePointBox below collapses the
    // box onto that same corner.
    EXPECT_EQ(m.realComponent(), cVector3(0, 1, -1));
    cIAVector3 point = m;
    point.makePointBox();
    expectBox(point, 0, 0, 1, 1, -1, -1);
    cIAVector3 grown = m;
    grown.contain(cIAVector3(-1, 1, 2, 6, 0, 0));
    expectBox(grown, -1, 2, 1, 6, -1, 1);
    grown.expand(1);
    expectBox(grown, -2, 3, 0, 7, -2, 2);
    grown.shrink(1.5);
    expectBox(grown, -0.5, 1.5, 1.5, 5.5, -0.5, 0.5);
}

TEST(IntervalBox, OverlapContainmentDistance) {
    const cIAVector3 unit(0, 1, 0, 1, 0, 1);
    EXPECT_TRUE(unit.overlaps(cIAVector3(0.5, 2, 0.5, 2, 0.5, 2)));
    EXPECT_TRUE(unit.overlaps(cIAVector3(1, 2, 1, 2, 1, 2)));  // touching corners
    EXPECT_FALSE(unit.overlaps(cIAVector3(0.5, 2, 0.5, 2, 1.5, 2)));
    // The gap on z is 1.5 - 1 = 0.5, so a margin of 0.5 just closes it and 0.4 does not.
    double margin = 0.5;
    EXPECT_TRUE(unit.overlaps(cIAVector3(0.5, 2, 0.5, 2, 1.5, 2), margin));
    margin = 0.4;
    EXPECT_FALSE(unit.overlaps(cIAVector3(0.5, 2, 0.5, 2, 1.5, 2), margin));

    EXPECT_TRUE(cIAVector3(0.2, 0.8, 0, 1, 0.5, 0.5).inBounds(unit));
    EXPECT_FALSE(cIAVector3(0.2, 1.1, 0, 1, 0.5, 0.5).inBounds(unit));
    EXPECT_TRUE(unit.inBounds(unit));

    struct Distance {
        cVector3 p;
        double d2;
    };
    const Distance distances[] = {
        {{3, 0, 0}, 4}, {{0.5, 0.5, 0.5}, 0}, {{-1, 2, 0.5}, 2}, {{2, 2, 2}, 3}, {{1, 1, 1}, 0}};
    // The squared distance runs to the nearest point of the box and is 0 inside and on the
    // surface. For (-1, 2, 0.5) it is 1 + 1 + 0 = 2.
    for (auto const& d : distances) EXPECT_DOUBLE_EQ(unit.distance2ToPoint(d.p), d.d2);
}

TEST(IntervalBox, SplitAcrossLongestSide) {
    struct Case {
        cIAVector3 box;
        int axis;
    };
    // On a tie the first of the longest axes in the order x, y, z is cut: sides 1, 2, 2 split on
    // y, and sides 2, 1, 2 on x.
    const Case cases[] = {
        {{0, 2, 0, 2, 0, 1}, 0}, {{0, 1, 0, 3, 0, 2}, 1}, {{0, 1, 0, 1, 0, 5}, 2},
        {{0, 1, 0, 2, 0, 2}, 1}, {{0, 2, 0, 2, 0, 2}, 0}, {{0, 2, 0, 1, 0, 2}, 0},
    };
    for (Case const& c : cases) {
        cIAVector3 A, B;
        c.box.split(A, B);
        // Pointers to members let the loop reach x, y and z by index in the whole box and both
        // halves.
        const cInterval cIAVector3::*axes[3] = {&cIAVector3::x, &cIAVector3::y, &cIAVector3::z};
        for (int k = 0; k < 3; ++k) {
            cInterval const& whole = c.box.*axes[k];
            if (k == c.axis) {
                const double mid = (whole.lo + whole.hi) / 2;
                expectInterval(A.*axes[k], whole.lo, mid);
                expectInterval(B.*axes[k], mid, whole.hi);
            } else {
                expectInterval(A.*axes[k], whole.lo, whole.hi);
                expectInterval(B.*axes[k], whole.lo, whole.hi);
            }
        }
    }
}

TEST(IntervalBox, AdvancedOverlapClassification) {
    const cIAVector3 unit(0, 1, 0, 1, 0, 1);
    struct Case {
        cIAVector3 other;
        double margin, r2;
        int expected;
    };
    // The code 0 means every pair is closer than r, 1 none, and 2 some. The margin is decided
    // first: in the first case no pair is farther apart than sqrt(18), well within r = 10, yet the
    // gap of 2 on z gives 1. The comparison with r2 is strict, so a largest squared distance of
    // exactly 6 gives 2.
    const Case cases[] = {
        // Farther than the margin on the z axis.
        {{0, 1, 0, 1, 3, 4}, 1.0, 100.0, 1},
        {{0, 1, 0, 1, -4, -2.5}, 1.0, 100.0, 1},
        // Every pair closer than r: largest squared distance 1 + 1 + 4 = 6.
        {{0, 1, 0, 1, 1, 2}, 1.0, 6.5, 0},
        // No pair closer than r: smallest squared gap 0.5^2 on z.
        {{0, 1, 0, 1, 1.5, 2}, 1.0, 0.2, 1},
        // Some pairs closer, some not.
        {{0, 1, 0, 1, 1.5, 2}, 1.0, 1.0, 2},
        {{0, 1, 0, 1, 1, 2}, 1.0, 6.0, 2},
    };
    for (Case const& c : cases) EXPECT_EQ(unit.overlapsAdvanced(c.other, c.margin, c.r2), c.expected);
}

TEST(Interval, PrintedForms) {
    EXPECT_EQ(captureStdout([] { cInterval(-1.5, 2).print(); }), " [-1.5,2]\n\n");
    // A box prints one line for each axis and a single blank line after the last, not one after
    // each interval.
    EXPECT_EQ(captureStdout([] { cIAVector3(0, 1, -2, 3e-7, 4, 5).print(); }), " [0,1]\n [-2,3e-07]\n [4,5]\n\n");
}
