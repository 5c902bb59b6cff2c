// Closed-form mean square deviations between poses of one weighted point set, from sums made once over the points.
#include "RMSD.h"

#include <algorithm>
#include <cmath>

namespace {

// The row-major rotation as a 3 x 3 array.
void asRows(double const* rotation, double (&r)[3][3]) {
    for (int k = 0; k < 9; ++k) r[k / 3][k % 3] = rotation[k];
}

}  // namespace

// Two passes over the points: the deviations in the second need the finished centre from the
// first. The total weight must not be zero, since both the centre and the scale divide by it.
template <class PointAt>
void cPointMoments::initMoments(PointAt point, int nPoints, double const* weights) {
    double w = 0.0;
    double sum[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < nPoints; ++i) {
        double const wi = weights ? weights[i] : 1.0;
        double const* p = point(i);
        for (int c = 0; c < 3; ++c) sum[c] += wi * p[c];
        w += wi;
    }
    totalWeight = weights ? w : static_cast<double>(nPoints);
    for (int c = 0; c < 3; ++c) centre[c] = sum[c] / totalWeight;

    double xx = 0.0, yy = 0.0, zz = 0.0, xy = 0.0, yz = 0.0, xz = 0.0;
    for (int i = 0; i < nPoints; ++i) {
        double const wi = weights ? weights[i] : 1.0;
        double const* p = point(i);
        double const dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
        xx += wi * dx * dx;
        yy += wi * dy * dy;
        zz += wi * dz * dz;
        xy += wi * dx * dy;
        yz += wi * dy * dz;
        xz += wi * dx * dz;
    }
    // The 4 pairs with the 0.5 in getMSDMatrix, and the negated cross moments let that method add
    // every term. Unit-weight points at x = 1 and x = -1 give xx = 2, scale = 2 and momentXX = 4;
    // a half turn about z has r[0][0] = -1, so the spread is 8 and the result 4, the square of the
    // 2 each point moves.
    double const scale = 4.0 / totalWeight;
    momentXX = scale * xx;
    momentYY = scale * yy;
    momentZZ = scale * zz;
    momentYYZZ = momentYY + momentZZ;
    momentZZXX = momentZZ + momentXX;
    momentXXYY = momentXX + momentYY;
    crossXY = -scale * xy;
    crossYZ = -scale * yz;
    crossXZ = -scale * xz;
}

// Adds the centre's squared displacement to the spread about the centre; the mixed term vanishes
// because the weighted deviations from the centre sum to zero. The rotation must be orthonormal,
// as R^T R is taken as I.
double cPointMoments::getMSDMatrix(double const* rotation, double const* translation) const {
    double r[3][3];
    asRows(rotation, r);
    // d = (R - I) c + t: the displacement of the centre.
    double d2 = 0.0;
    for (int p = 0; p < 3; ++p) {
        double d = translation[p] - centre[p];
        for (int q = 0; q < 3; ++q) d += r[p][q] * centre[q];
        d2 += d * d;
    }
    // (1/W) sum w y^T (2 I - R - R^T) y over the centred points y, from the stored moments.
    double const spread = (1.0 - r[0][0]) * momentXX + (1.0 - r[1][1]) * momentYY + (1.0 - r[2][2]) * momentZZ +
                          (r[0][1] + r[1][0]) * crossXY + (r[0][2] + r[2][0]) * crossXZ + (r[1][2] + r[2][1]) * crossYZ;
    return d2 + 0.5 * spread;
}

// The argument order matters: std::max returns its first argument when the comparison fails, so a
// NaN msd also becomes 0.
double rmsdOf(double msd) {
    return std::sqrt(std::max(0.0, msd));
}

void RMSD<cVector3>::init(cVector3 const* points, int nPoints, double const* weights) {
    // initMoments reads three doubles starting at x, so y and z must follow it directly in
    // cVector3.
    initMoments([points](int i) { return &points[i].x; }, nPoints, weights);
}

// The cost grows with the points times the square of the modes, but getMSD afterwards depends on
// the modes alone. A negative count is taken as no modes.
void RMSD<double[3]>::initModes(double const (*points)[3], int nPoints, double (**modes)[3], int count,
                                double const* weights) {
    initMoments([points](int i) { return points[i]; }, nPoints, weights);
    nModes = static_cast<unsigned int>(std::max(count, 0));
    tTriple const zero = {0.0, 0.0, 0.0};
    modeSums.assign(nModes, zero);
    modePointX.assign(nModes, zero);
    modePointY.assign(nModes, zero);
    modePointZ.assign(nModes, zero);
    modeModeX.assign(nModes, std::vector<tTriple>(nModes, zero));
    modeModeY.assign(nModes, std::vector<tTriple>(nModes, zero));
    modeModeZ.assign(nModes, std::vector<tTriple>(nModes, zero));
    for (unsigned int k = 0; k < nModes; ++k) {
        for (int i = 0; i < nPoints; ++i) {
            double const wi = weights ? weights[i] : 1.0;
            double const* m = modes[k][i];
            for (int c = 0; c < 3; ++c) {
                modeSums[k][c] += wi * m[c];
                modePointX[k][c] += wi * m[c] * points[i][0];
                modePointY[k][c] += wi * m[c] * points[i][1];
                modePointZ[k][c] += wi * m[c] * points[i][2];
            }
        }
        // Pair (l, k) is the transpose of pair (k, l); both are stored so that getMSD can index
        // either order directly.
        for (unsigned int l = 0; l < nModes; ++l) {
            for (int i = 0; i < nPoints; ++i) {
                double const wi = weights ? weights[i] : 1.0;
                double const* m = modes[k][i];
                double const* n = modes[l][i];
                for (int c = 0; c < 3; ++c) {
                    modeModeX[k][l][c] += wi * m[c] * n[0];
                    modeModeY[k][l][c] += wi * m[c] * n[1];
                    modeModeZ[k][l][c] += wi * m[c] * n[2];
                }
            }
        }
    }
}

// Works in weighted totals and divides by the weight at the end. The result is not clamped, so
// rounding can leave it slightly negative for nearly equal poses; use rmsdOf for the root.
double RMSD<double[3]>::getMSD(double const* rotation, double const* translation, double const* a,
                               double const* b) const {
    double r[3][3];
    asRows(rotation, r);
    // With D_i = (R - I) x_i + t, A_i and B_i the displacements of point i at amplitudes a and b:
    // |R (x_i + A_i) + t - x_i - B_i|^2 = |D_i|^2 + |A_i|^2 + |B_i|^2 + 2 D_i.R A_i - 2 D_i.B_i - 2 R A_i.B_i.
    // E_kl[p][q] = sum w (m_k)_p (m_l)_q and F_k[p][q] = sum w x_p (m_k)_q come from the stored sums.
    auto modeMode = [this](unsigned int k, unsigned int l, int p, int q) {
        // The second mode's axis q selects the array and the first mode's axis p the entry; in
        // modePoint the point's axis selects the array.
        std::vector<std::vector<tTriple>> const* byColumn[3] = {&modeModeX, &modeModeY, &modeModeZ};
        return (*byColumn[q])[k][l][static_cast<std::size_t>(p)];
    };
    auto modePoint = [this](unsigned int k, int p, int q) {
        std::vector<tTriple> const* byPoint[3] = {&modePointX, &modePointY, &modePointZ};
        return (*byPoint[p])[k][static_cast<std::size_t>(q)];
    };
    // (R - I)^T R = I - R for a rotation.
    double iMinusR[3][3];
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) iMinusR[p][q] = (p == q ? 1.0 : 0.0) - r[p][q];

    double sum = totalWeight * getMSDMatrix(rotation, translation);
    for (unsigned int k = 0; k < nModes; ++k) {
        // sum w D_i.R m_k,i and sum w D_i.m_k,i.
        double dRm = 0.0, dm = 0.0;
        for (int p = 0; p < 3; ++p) {
            double rs = 0.0;
            for (int q = 0; q < 3; ++q) {
                dRm += iMinusR[p][q] * modePoint(k, p, q);
                // This term needs (R - I)^T without a following R, hence the swapped indices and
                // the minus sign.
                dm -= iMinusR[q][p] * modePoint(k, p, q);
                rs += r[p][q] * modeSums[k][static_cast<std::size_t>(q)];
            }
            dRm += translation[p] * rs;
            dm += translation[p] * modeSums[k][static_cast<std::size_t>(p)];
        }
        sum += 2.0 * a[k] * dRm - 2.0 * b[k] * dm;
        for (unsigned int l = 0; l < nModes; ++l) {
            double dot = 0.0, rotated = 0.0;
            for (int p = 0; p < 3; ++p) {
                dot += modeMode(k, l, p, p);
                for (int q = 0; q < 3; ++q) rotated += r[q][p] * modeMode(k, l, p, q);
            }
            // The loops visit both (k, l) and (l, k), which supplies the doubled mixed terms.
            // rotated is sum w (R m_k).m_l and can differ between the two orders, so both visits
            // are needed.
            sum += (a[k] * a[l] + b[k] * b[l]) * dot - 2.0 * a[k] * b[l] * rotated;
        }
    }
    return sum / totalWeight;
}

// Without motion every D_i is zero and rotated equals dot, so the sum reduces to (a_k - b_k)(a_l -
// b_l) dot over the pairs.
double RMSD<double[3]>::getMSD(double const* a, double const* b) const {
    double const identity[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    double const none[3] = {0.0, 0.0, 0.0};
    return getMSD(identity, none, a, b);
}

double fastRmsdTest(RMSD<double[3]>& rmsd, dockingPoseFlex& a, dockingPoseFlex& b) {
    double sum = 0.0;
    for (unsigned int k = 0; k < rmsd.nModes; ++k) {
        // Converting before subtracting avoids integer overflow. Amplitudes (3, 1) against (1, 0)
        // with total weight 10 give (4 + 1) / 10 = 0.5.
        double const d = static_cast<double>(a.amplitudes[k]) - static_cast<double>(b.amplitudes[k]);
        sum += d * d;
    }
    return sum / rmsd.totalWeight;
}

double slowRmsdTest(cVector3* a, cVector3* b, double n) {
    // The negated test also returns 0 for a NaN n.
    if (!(n > 0.0)) return 0.0;
    double sum = 0.0;
    for (int i = 0; static_cast<double>(i) < n; ++i) sum += (a[i] - b[i]).norm2();
    return sum / n;
}
