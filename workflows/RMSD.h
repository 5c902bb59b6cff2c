// Closed-form mean square deviations between poses of one weighted point set: a rigid motion of the points, or a
// rigid motion combined with displacements along modes, evaluated from sums over the points made once, without
// touching the points again.
#pragma once

#include <array>
#include <vector>

#include "cVector3.h"

// The weighted centre and second moments of a point set: with them the mean square displacement of any rigid
// transform x -> R x + t of the points is a handful of products.
class cPointMoments {
public:
    double centre[3] = {0.0, 0.0, 0.0};
    // (4 / W) times the weighted second moments about the centre, their pair sums, and the cross moments negated.
    double momentXX = 0.0, momentYY = 0.0, momentZZ = 0.0;
    double momentYYZZ = 0.0, momentZZXX = 0.0, momentXXYY = 0.0;
    double crossXY = 0.0, crossYZ = 0.0, crossXZ = 0.0;
    double totalWeight = 0.0;  // W: the sum of the weights, or the number of points without weights

    // Mean square displacement, (1/W) sum of w_i |R x_i + t - x_i|^2, of the transform with the rotation given as
    // nine doubles row by row. Rounding can make it slightly negative for a transform close to the identity: the
    // caller of a square root clamps (rmsdOf).
    double getMSDMatrix(double const* rotation, double const* translation) const;

protected:
    // point(i) gives point i as three doubles; weights may be null (unit weights).
    template <class PointAt>
    void initMoments(PointAt point, int nPoints, double const* weights);
};

// sqrt(max(0, msd)): a deviation from rounding never becomes NaN.
double rmsdOf(double msd);

template <class Point>
class RMSD;

// Rigid transforms of one structure, such as the docking poses of a partner.
template <>
class RMSD<cVector3> : public cPointMoments {
public:
    // Replaces the content by the moments of the points with the weights (null: unit weights).
    void init(cVector3 const* points, int nPoints, double const* weights);
};

// A structure with displacement modes: a pose is the structure displaced along the modes (amplitudes a_k, the
// points x_i + sum a_k m_k,i) and then moved rigidly.
template <>
class RMSD<double[3]> : public cPointMoments {
public:
    using tTriple = std::array<double, 3>;

    unsigned int nModes = 0;
    // Per mode k: sum w_i m_k,i; and sum w_i m_k,i X_i (likewise Y, Z) with the uncentred point coordinates.
    std::vector<tTriple> modeSums;
    std::vector<tTriple> modePointX, modePointY, modePointZ;
    // Per ordered pair (k, l): sum w_i m_k,i (m_l,i)_x (likewise y, z).
    std::vector<std::vector<tTriple>> modeModeX, modeModeY, modeModeZ;

    // Replaces the content by the sums of nPoints points, nModes modes (modes[k] holds nPoints displacements)
    // and the weights (null: unit weights).
    void initModes(double const (*points)[3], int nPoints, double (**modes)[3], int nModes, double const* weights);

    // Mean square deviation between the pose with amplitudes a moved by x -> R x + t (rotation row by row) and the
    // pose with amplitudes b left in place; a and b hold nModes amplitudes each.
    double getMSD(double const* rotation, double const* translation, double const* a, double const* b) const;
    // The same for two poses that differ by their amplitudes only.
    double getMSD(double const* a, double const* b) const;
};

// A pose of a flexible structure: its amplitudes along the modes, as whole numbers.
struct dockingPoseFlex {
    int const* amplitudes = nullptr;
};

// Mean square distance of two flexible poses in mode space: sum over the modes of rmsd of (a_k - b_k)^2, divided by
// its total weight. Exact for modes orthonormal under the weights; no square root.
double fastRmsdTest(RMSD<double[3]>& rmsd, dockingPoseFlex& a, dockingPoseFlex& b);
// Mean square distance of two point lists of n points (n not above 0: 0); no square root.
double slowRmsdTest(cVector3* a, cVector3* b, double n);
