// Tests of the score arithmetic: tolerant comparisons, conversions, normalisation, correlation and ranks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "alignerTestSupport.h"
#include "scoreArithmetic.h"
#include "runErrorTest.h"

namespace {

// Feeds small hand-worked inputs to the score helpers and checks the results exactly where
// floating point can hold them, with a tolerance elsewhere. Each test builds its own arrays, so
// the tests share no data. Normalisation works in place, so later checks within a test depend on
// what earlier calls left in the arrays.
TEST(ScoreArithmetic, TolerantComparisons) {
    const struct {
        float a, b;
        bool equal;
    } cases[] = {
        {100.0f, 100.4f, true},   // relative difference 0.4 / 200.4 = 0.002
        {100.0f, 101.5f, false},  // 1.5 / 201.5 = 0.0074
        {0.0f, 0.001f, false},    // absolute 0.001, relative 1
        {0.0f, 0.00005f, true},   // absolute below 1e-4
        {0.0f, 0.0f, true},      {-50.0f, -50.2f, true}, {-1.0f, 1.0f, false}, {1e-37f, -1e-37f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScoreEq(c.a, c.b), c.equal) << c.a << " " << c.b;
        // Swapping the operands must not change the verdict.
        EXPECT_EQ(ScoreEq(c.b, c.a), c.equal) << c.a << " " << c.b;
    }
    // Both rounded to single precision first: values that differ only beyond float resolution are equal.
    EXPECT_TRUE(BTEq(16777216.0, 16777217.0));
    EXPECT_TRUE(BTEq(0.0, 0.00009));
    // The relative difference is 0.02 / 2.02 = 0.0099, too large to pass as equal.
    EXPECT_FALSE(BTEq(1.0, 1.02));
}

TEST(ScoreArithmetic, ConversionsAndProbabilities) {
    EXPECT_EQ(ScoreToProb(-1e37f), 0.0f);
    EXPECT_EQ(ScoreToProb(-2e37f), 0.0f);
    // Scores are base-2 logarithms: 3 gives 2^3 = 8, and -1 below gives 2^-1 = 0.5.
    EXPECT_EQ(ScoreToProb(3.0f), 8.0f);
    EXPECT_EQ(ScoreToProb(-1.0f), 0.5f);
    EXPECT_FLOAT_EQ(ScoreToProb(0.5f), static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(DoubleToWeight(0.1), 0.1f);
    EXPECT_EQ(DoubleToScore(-2.5), -2.5f);
    // Widening keeps the float's rounding, so the result differs from the double literal 0.1.
    EXPECT_EQ(WeightToDouble(0.1f), static_cast<double>(0.1f));
}

TEST(ScoreArithmetic, SumsAndNormalisation) {
    const double d[] = {1.5, -0.5, 2.0};
    EXPECT_EQ(VecSum(d, 3), 3.0);
    EXPECT_EQ(VecSum(d, 0), 0.0);

    float v[] = {1, 1, 2};
    Normalize(v, 3);
    EXPECT_EQ(v[0], 0.25f);
    EXPECT_EQ(v[2], 0.5f);
    float w[] = {1, 3};
    // The third argument is the total to reach: the sum is 4, so each value is scaled by 3/4.
    Normalize(w, 2, 3.0);
    EXPECT_EQ(w[0], 0.75f);
    EXPECT_EQ(w[1], 2.25f);
    float zero[] = {0, 0};
    NormalizeUnlessZero(zero, 2);
    EXPECT_EQ(zero[0], 0.0f);
    EXPECT_EQ(zero[1], 0.0f);
    float u[] = {2, 6};
    NormalizeUnlessZero(u, 2);
    EXPECT_EQ(u[1], 0.75f);
    EXPECT_RUN_ERROR(Normalize(zero, 2), 2, quits("Normalize, sum=0"));
    // A count of 0 also sums to 0 and ends in the same error.
    EXPECT_RUN_ERROR(Normalize(zero, 0), 2, quits("Normalize, sum=0"));
    EXPECT_RUN_ERROR(Normalize(zero, 2, 1.0), 2, quits("Normalize, sum=0"));

    double dv[3];
    VectorSet(dv, 3, 0.0);
    EXPECT_TRUE(VectorIsZero(dv, 3));
    // This value would become 0 if narrowed to float, so the test for zero must stay in double.
    dv[2] = 1e-300;
    EXPECT_FALSE(VectorIsZero(dv, 3));
    EXPECT_TRUE(VectorIsZero(dv, 0));
    float fv[2];
    VectorSet(fv, 2, 1.5f);
    EXPECT_EQ(fv[1], 1.5f);
    EXPECT_FALSE(VectorIsZero(fv, 2));

    float counts[20];
    for (unsigned i = 0; i < 20; ++i) counts[i] = 0.25f * i;
    // 0 + 1 + ... + 19 = 190, and multiples of 0.25 this small are exact in float.
    EXPECT_EQ(SumCounts(counts), 0.25f * 190);
}

TEST(ScoreArithmetic, CorrelationAndRanks) {
    const double p[] = {1, 2, 3};
    const double q[] = {1, 3, 2};
    const double r[] = {3, 2, 1};
    const double c[] = {2, 2, 2};
    // Deviations (-1, 0, 1) and (-1, 1, 0): products sum to 1, squares to 2 and 2.
    EXPECT_DOUBLE_EQ(Correl(p, q, 3), 0.5);
    EXPECT_DOUBLE_EQ(Correl(p, p, 3), 1.0);
    EXPECT_DOUBLE_EQ(Correl(p, r, 3), -1.0);
    // A constant vector has no variance; the result is 0 instead of a division by zero.
    EXPECT_EQ(Correl(c, p, 3), 0.0);
    EXPECT_EQ(Correl(p, c, 3), 0.0);
    EXPECT_EQ(Correl(p, q, 0), 0.0);
    const float pf[] = {1, 2, 3};
    const float qf[] = {1, 3, 2};
    EXPECT_FLOAT_EQ(Correl(pf, qf, 3), 0.5f);

    const float values[] = {3, 1, 3};
    float ranks[3];
    // Ties share the mean of their ranks: the two 3s occupy ranks 2 and 3, giving 2.5 each.
    Rank(values, ranks, 3);
    EXPECT_EQ(std::vector<float>(ranks, ranks + 3), (std::vector<float>{2.5f, 1.0f, 2.5f}));
    const double dvalues[] = {1, 2, 2, 2, 0.5};
    double dranks[5];
    // The three 2s occupy ranks 3 to 5, so each gets 4.
    Rank(dvalues, dranks, 5);
    EXPECT_EQ(std::vector<double>(dranks, dranks + 5), (std::vector<double>{2, 4, 4, 4, 1}));
}

}  // namespace
