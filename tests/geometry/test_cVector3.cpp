// Tests of the three-vector: layout, arithmetic, products and their identities, comparisons, output and files.
#include "cVector3.h"

#include <gtest/gtest.h>

#include "outputCapture.h"
#include "tempDirectory.h"
#include "testFiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// EXPECT_DOUBLE_EQ accepts a difference of up to four units in the last place, so results such as
// 0.6 need not match bit for bit. NaN equals nothing under it, which is why NaN results are tested
// with std::isnan instead.
void expectVector(cVector3 const& v, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

}  // namespace

TEST(Vector3, ArrayOfVectorsIsARunOfDoubles) {
    const double run[6] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    cVector3 pair[2];
    // Equal sizes mean that the vector has no padding or hidden pointer, which the memcpy below
    // depends on. Adding a data member or a virtual method to cVector3 would break this.
    static_assert(sizeof pair == sizeof run, "two vectors are six doubles");
    std::memcpy(pair, run, sizeof run);
    expectVector(pair[0], 1.0, 2.0, 3.0);
    expectVector(pair[1], 4.0, 5.0, 6.0);
    // The pointer constructor reads three doubles from the given address, here the second half of
    // run.
    expectVector(cVector3(run + 3), 4.0, 5.0, 6.0);
    expectVector(cVector3(2.5), 2.5, 2.5, 2.5);
    cVector3 v(7.0, 8.0, 9.0);
    v.setZero();
    expectVector(v, 0.0, 0.0, 0.0);
}

TEST(Vector3, LengthsAndDirections) {
    // 1 + 4 + 4 = 9 and its root 3 are exact in a double, so plain equality is enough.
    EXPECT_EQ(cVector3(1.0, 2.0, 2.0).norm2(), 9.0);
    EXPECT_EQ(cVector3(1.0, 2.0, 2.0).norm(), 3.0);

    const cVector3 v(3.0, 0.0, 4.0);
    expectVector(v.normalizedVersion(), 0.6, 0.0, 0.8);
    expectVector(v, 3.0, 0.0, 4.0);  // unchanged
    cVector3 w = v;
    w.normalize();
    expectVector(w, 0.6, 0.0, 0.8);

    // A zero vector has no direction. Both forms yield NaN in all components instead of zero or an
    // error, so callers have to rule out zero length themselves.
    const cVector3 zero = cVector3(0.0).normalizedVersion();
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
    cVector3 z(0.0);
    z.normalize();
    EXPECT_TRUE(std::isnan(z.x) && std::isnan(z.y) && std::isnan(z.z));
}

TEST(Vector3, ArithmeticByHand) {
    const cVector3 a(1.0, -2.0, 3.0);
    const cVector3 b(4.0, 5.0, -6.0);
    expectVector(a + b, 5.0, 3.0, -3.0);
    expectVector(a - b, -3.0, -7.0, 9.0);
    expectVector(-a, -1.0, 2.0, -3.0);
    expectVector(a * 2.0, 2.0, -4.0, 6.0);
    expectVector(2.0 * a, 2.0, -4.0, 6.0);
    expectVector(a / 2.0, 0.5, -1.0, 1.5);
    // Between two vectors, * and / work component by component; the dot product is the separate
    // operator |, here 4 - 10 - 18 = -24.
    expectVector(a * b, 4.0, -10.0, -18.0);
    expectVector(a / b, 0.25, -0.4, -0.5);
    EXPECT_EQ(a | b, 4.0 - 10.0 - 18.0);

    cVector3 c = a;
    c += b;
    expectVector(c, 5.0, 3.0, -3.0);
    c -= b;
    expectVector(c, 1.0, -2.0, 3.0);
    c *= 3.0;
    expectVector(c, 3.0, -6.0, 9.0);
    c /= 3.0;
    expectVector(c, 1.0, -2.0, 3.0);
    c.scale(b);
    expectVector(c, 4.0, -10.0, -18.0);
    // Compound assignments return the target.
    cVector3 d(1.0);
    (d += a) *= 2.0;
    // (1,1,1) + a is (2,-1,4), doubled (4,-2,8). Had += returned a copy, d would have stayed at
    // (2,-1,4).
    expectVector(d, 4.0, -2.0, 8.0);

    // Dividing by zero follows floating-point rules and does not trap. All components of a are
    // nonzero; a zero one would give NaN, not infinity.
    const cVector3 inf = a / 0.0;
    EXPECT_TRUE(std::isinf(inf.x) && std::isinf(inf.y) && std::isinf(inf.z));
}

TEST(Vector3, CrossProductByHand) {
    const cVector3 ex(1.0, 0.0, 0.0), ey(0.0, 1.0, 0.0), ez(0.0, 0.0, 1.0);
    expectVector(ex ^ ey, 0.0, 0.0, 1.0);
    expectVector(ey ^ ez, 1.0, 0.0, 0.0);
    expectVector(ez ^ ex, 0.0, 1.0, 0.0);
    expectVector(ey ^ ex, 0.0, 0.0, -1.0);
    // (1,2,3) x (4,5,6) = (2*6-3*5, 3*4-1*6, 1*5-2*4)
    expectVector(cVector3(1.0, 2.0, 3.0) ^ cVector3(4.0, 5.0, 6.0), -3.0, 6.0, -3.0);
}

TEST(Vector3, ProductIdentitiesOnRandomVectors) {
    std::mt19937 engine(20240611);
    std::uniform_real_distribution<double> component(-10.0, 10.0);
    auto random = [&] { return cVector3(component(engine), component(engine), component(engine)); };
    for (int i = 0; i < 200; ++i) {
        const cVector3 a = random(), b = random(), c = random();
        const double s = component(engine);
        const cVector3 axb = a ^ b;
        // Rounding errors grow with the size of the factors, so the tolerances below are
        // multiplied by the lengths involved.
        const double scale = a.norm() * b.norm();
        // Orthogonal to both factors; Lagrange's identity; anticommutative.
        EXPECT_NEAR(axb | a, 0.0, 1e-12 * scale * a.norm());
        EXPECT_NEAR(axb | b, 0.0, 1e-12 * scale * b.norm());
        // The terms are products of four lengths, hence the squared scale.
        EXPECT_NEAR(axb.norm2(), a.norm2() * b.norm2() - (a | b) * (a | b), 1e-11 * scale * scale);
        const cVector3 bxa = b ^ a;
        // Exact comparison: swapping the factors subtracts the same products in the opposite
        // order, which changes only the sign.
        EXPECT_EQ(bxa.x, -axb.x);
        EXPECT_EQ(bxa.y, -axb.y);
        EXPECT_EQ(bxa.z, -axb.z);
        // Triple product is cyclic; the dot product is linear and symmetric.
        EXPECT_NEAR(axb | c, (b ^ c) | a, 1e-10 * scale * c.norm());
        EXPECT_NEAR((a + b) | c, (a | c) + (b | c), 1e-11 * (a.norm() + b.norm()) * c.norm());
        EXPECT_NEAR((s * a) | b, s * (a | b), 1e-11 * std::fabs(s) * scale);
        EXPECT_NEAR(a.norm2(), a | a, 1e-12 * a.norm2());
        EXPECT_NEAR(a.normalizedVersion().norm(), 1.0, 1e-15);
        const cVector3 back = (a * s) / s;
        EXPECT_NEAR((back - a).norm(), 0.0, 1e-13 * a.norm());
    }
}

TEST(Vector3, Comparisons) {
    const cVector3 a(1.0, 2.0, 3.0);
    EXPECT_TRUE(a == cVector3(1.0, 2.0, 3.0));
    EXPECT_FALSE(a != cVector3(1.0, 2.0, 3.0));
    // Equality has no tolerance, so a difference of 1e-7 in one component already counts.
    EXPECT_TRUE(a != cVector3(1.0, 2.0, 3.0000001));
    // NaN differs from itself, so a vector holding one is not even equal to an identical vector.
    EXPECT_FALSE(cVector3(std::nan("")) == cVector3(std::nan("")));
    // Strict in every component, so neither of two crossing vectors is smaller.
    EXPECT_TRUE(a < cVector3(2.0, 3.0, 4.0));
    EXPECT_FALSE(a < cVector3(2.0, 3.0, 3.0));
    EXPECT_FALSE(a < a);
    // With both directions false, "not smaller" does not mean "greater or equal". This operator is
    // therefore no valid ordering for std::sort or std::map keys.
    EXPECT_FALSE(a < cVector3(0.0, 9.0, 9.0));
    EXPECT_FALSE(cVector3(0.0, 9.0, 9.0) < a);
}

TEST(Vector3, RoundTakesTheFloor) {
    cVector3 v(1.7, -1.2, 2.0);
    v.round();
    // -1.2 goes down to -2, where truncation would give -1; 1.7 goes to 1, where rounding to
    // nearest would give 2.
    expectVector(v, 1.0, -2.0, 2.0);
    cVector3 w(-0.5, 0.0, -3.0);
    w.round();
    expectVector(w, -1.0, 0.0, -3.0);
    // Beyond the 32-bit range the result saturates instead of being undefined.
    cVector3 big(3e9, -3e9, 2147483647.5);
    big.round();
    expectVector(big, 2147483647.0, -2147483648.0, 2147483647.0);
}

TEST(Vector3, UpdateMinMax) {
    cVector3 lo(0.0), hi(0.0);
    // The vector is the point, and both arguments are read and updated in place. z lies on both
    // bounds and moves neither.
    cVector3(-1.0, 2.0, 0.0).updateMinMax(lo, hi);
    expectVector(lo, -1.0, 0.0, 0.0);
    expectVector(hi, 0.0, 2.0, 0.0);

    // The upper bound is not examined when the lower one moved (inverted box).
    cVector3 lo2(5.0), hi2(-5.0);
    // In each component 1 < 5 lowers the minimum, so the maximum stays at -5. A box must therefore
    // not be started inverted, as is often done with other min/max code.
    cVector3(1.0, 1.0, 1.0).updateMinMax(lo2, hi2);
    expectVector(lo2, 1.0, 1.0, 1.0);
    expectVector(hi2, -5.0, -5.0, -5.0);

    // Bounding box of a point set started at its first point.
    const cVector3 points[] = {{1.0, 5.0, -2.0}, {3.0, -1.0, 0.0}, {-4.0, 2.0, 7.0}, {0.0, 0.0, 0.0}};
    // Starting both corners at one point keeps lo <= hi. No value can then lie below the minimum
    // and above the maximum at once, so skipping the second test loses nothing.
    cVector3 boxLo = points[0], boxHi = points[0];
    for (cVector3 const& p : points) p.updateMinMax(boxLo, boxHi);
    expectVector(boxLo, -4.0, -1.0, -2.0);
    expectVector(boxHi, 3.0, 5.0, 7.0);
}

TEST(Vector3, PrintAndStreamOutput) {
    EXPECT_EQ(captureStdout([] { cVector3(0.5, -2.0, 0.0000001).print(); }), " [0.5 x -2 x 1e-07]\n");
    EXPECT_EQ(captureStdout([] { cVector3(1.0, 2.0, 3.0).print(); }), " [1 x 2 x 3]\n");
    EXPECT_EQ(captureStdout([] { cVector3(1234567.0, 0.1234567, -1e300).print(); }),
              " [1.23457e+06 x 0.123457 x -1e+300]\n");

    std::ostringstream out;
    out << cVector3(1.0, -2.5, 1e-7);
    // Unlike save, the stream operator puts no space after the last component.
    EXPECT_EQ(out.str(), "1 -2.5 1e-07");
    std::ostringstream fixed;
    fixed.setf(std::ios::fixed);
    fixed.precision(2);
    fixed << cVector3(1.0, 2.0, 3.0) << "|";
    // The stream's own flags and precision apply to all three components, whereas print uses six
    // significant digits.
    EXPECT_EQ(fixed.str(), "1.00 2.00 3.00|");
}

TEST(Vector3, SaveAndLoad) {
    std::stringstream stream;
    cVector3(1.5, -2.0, 3e-5).save(stream);
    // The space after the last number separates this vector from whatever is written next to the
    // same stream.
    EXPECT_EQ(stream.str(), "1.5 -2 3e-05 ");
    cVector3 read(0.0);
    read.load(stream);
    expectVector(read, 1.5, -2.0, 3e-5);

    // Malformed input leaves the vector as it was.
    std::istringstream bad("1.0 abc 2.0");
    cVector3 kept(9.0);
    // 1.0 parses before "abc" fails, so load may store nothing until all three numbers have been
    // read; otherwise x would become 1.
    kept.load(bad);
    expectVector(kept, 9.0, 9.0, 9.0);

    TempDirectory temp;
    const std::string dir = temp.path();
    const std::string file = dir + "/v.txt";
    {
        // The inner block closes this stream, so the old text is on disk before save opens the
        // file. Since that text is longer than the new one, the comparison fails unless save
        // truncates.
        std::ofstream old(file);
        old << "a much longer old content that must disappear";
    }
    cVector3(-1.0, 0.25, 100.0).save(file);
    EXPECT_EQ(readFile(file), "-1 0.25 100 ");
    cVector3 fromFile(0.0);
    fromFile.load(file);
    expectVector(fromFile, -1.0, 0.25, 100.0);

    // Files that cannot be opened: nothing written, nothing read, no error.
    cVector3 untouched(4.0);
    untouched.load(dir + "/missing.txt");
    expectVector(untouched, 4.0, 4.0, 4.0);
    // Opening a file for writing does not create missing directories, so save fails here without a
    // sign to the caller.
    cVector3(1.0).save(dir + "/no/such/dir.txt");
    // Shows that the temporary directory itself still exists, so the failed access below is due to
    // the missing subdirectories.
    EXPECT_NE(access(dir.c_str(), F_OK), -1);
    EXPECT_EQ(access((dir + "/no/such/dir.txt").c_str(), F_OK), -1);
}
