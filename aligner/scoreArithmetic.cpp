// Arithmetic of the aligner's single-precision scores and weights: conversions, tolerant comparisons, vector sums,
// normalisation, correlation and ranks.
#include "scoreArithmetic.h"

#include <cmath>

#include "alignerMessages.h"

namespace {

// CorrelT takes two passes: the first finds both means, the second sums products and squares of
// the deviations. The sums are not divided by n, since n would cancel in the ratio. For P = {1, 2,
// 3} and Q = {2, 4, 6}, sumPQ is 4, sumPP 2 and sumQQ 8, so the result is 4 / sqrt(16) = 1.
template <typename T>
T CorrelT(const T P[], const T Q[], unsigned n) {
    // Without values the means below would be 0 / 0.
    if (n == 0) return 0;
    T sumP = 0;
    T sumQ = 0;
    for (unsigned i = 0; i < n; ++i) {
        sumP += P[i];
        sumQ += Q[i];
    }
    const T meanP = sumP / n;
    const T meanQ = sumQ / n;
    T sumPQ = 0;
    T sumPP = 0;
    T sumQQ = 0;
    for (unsigned i = 0; i < n; ++i) {
        const T dp = P[i] - meanP;
        const T dq = Q[i] - meanQ;
        sumPQ += dp * dq;
        sumPP += dp * dp;
        sumQQ += dq * dq;
    }
    // A vector whose deviations are all zero ends here, before the division could become 0 / 0.
    if (sumPQ == 0) return 0;
    const T denominator = std::sqrt(sumPP * sumQQ);
    // Rounding can leave products of deviations where the squares vanish.
    if (denominator == 0) return 0;
    return sumPQ / denominator;
}

// Compares each value with every other, so the time grows with the square of n. Ranks must not be
// the same array as P, because P is read in full again after earlier ranks have been stored. {5,
// 3, 5} gives {2.5, 1, 2.5}.
template <typename T>
void RankT(const T P[], T Ranks[], unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        unsigned smaller = 0;
        unsigned equal = 0;
        for (unsigned j = 0; j < n; ++j) {
            if (P[j] < P[i]) ++smaller;
            if (P[j] == P[i]) ++equal;
        }
        // The count of equals includes element i itself, hence the minus 1. Dividing by a T rather
        // than an integer keeps the half rank of a tied pair.
        Ranks[i] = static_cast<T>(1 + smaller + (equal - 1) / static_cast<T>(2));
    }
}

}  // namespace

SCORE ScoreToProb(SCORE s) {
    if (s <= MINUS_INFINITY) return 0;
    return static_cast<SCORE>(pow(2.0, static_cast<double>(s)));
}

WEIGHT DoubleToWeight(double d) {
    return static_cast<WEIGHT>(d);
}

SCORE DoubleToScore(double d) {
    return static_cast<SCORE>(d);
}

double WeightToDouble(WEIGHT w) {
    return static_cast<double>(w);
}

bool ScoreEq(SCORE s1, SCORE s2) {
    const double diff = fabs(static_cast<double>(s1) - static_cast<double>(s2));
    // This test must come first: two zeros pass it and so never reach the division by a zero sum
    // below.
    if (diff < 1e-4) return true;
    const double sum = fabs(static_cast<double>(s1)) + fabs(static_cast<double>(s2));
    // 100 and 101 are equal here (1 / 201 is just under 0.005), while 100 and 102 are not (2 /
    // 202).
    return diff / sum < 0.005;
}

bool BTEq(double b1, double b2) {
    return ScoreEq(static_cast<SCORE>(b1), static_cast<SCORE>(b2));
}

double VecSum(const double v[], unsigned n) {
    double sum = 0;
    for (unsigned i = 0; i < n; ++i) sum += v[i];
    return sum;
}

void Normalize(float p[], unsigned n) {
    float sum = 0;
    for (unsigned i = 0; i < n; ++i) sum += p[i];
    if (sum == 0) Quit("Normalize, sum=0");
    for (unsigned i = 0; i < n; ++i) p[i] /= sum;
}

void Normalize(float p[], unsigned n, double dRequiredTotal) {
    double sum = 0;
    for (unsigned i = 0; i < n; ++i) sum += p[i];
    if (sum == 0) Quit("Normalize, sum=0");
    const float total = static_cast<float>(dRequiredTotal);
    // With {1, 3} and a total of 2 the factor is 0.5, which gives {0.5, 1.5}.
    const double factor = total / sum;
    for (unsigned i = 0; i < n; ++i) p[i] = static_cast<float>(p[i] * factor);
}

void NormalizeUnlessZero(float p[], unsigned n) {
    float sum = 0;
    for (unsigned i = 0; i < n; ++i) sum += p[i];
    // The sum decides, not the single values, so {1, -1} is left as it is too.
    if (sum == 0) return;
    for (unsigned i = 0; i < n; ++i) p[i] /= sum;
}

// An empty vector counts as zero.
bool VectorIsZero(const double dValues[], unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        if (dValues[i] != 0) return false;
    return true;
}

bool VectorIsZero(const float dValues[], unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        if (dValues[i] != 0) return false;
    return true;
}

void VectorSet(double dValues[], unsigned n, double d) {
    for (unsigned i = 0; i < n; ++i) dValues[i] = d;
}

void VectorSet(float dValues[], unsigned n, float d) {
    for (unsigned i = 0; i < n; ++i) dValues[i] = d;
}

double Correl(const double P[], const double Q[], unsigned n) {
    return CorrelT(P, Q, n);
}

float Correl(const float P[], const float Q[], unsigned n) {
    return CorrelT(P, Q, n);
}

void Rank(const float P[], float Ranks[], unsigned n) {
    RankT(P, Ranks, n);
}

void Rank(const double P[], double Ranks[], unsigned n) {
    RankT(P, Ranks, n);
}

FCOUNT SumCounts(const FCOUNT fcCounts[]) {
    FCOUNT sum = 0;
    // The length is fixed whatever the alphabet, so the caller's array needs at least 20 entries.
    for (unsigned i = 0; i < 20; ++i) sum += fcCounts[i];
    return sum;
}
