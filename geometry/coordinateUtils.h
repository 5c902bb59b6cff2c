// Coordinate utilities on three-double points, dense vectors and matrices, and quaternions (w, x, y, z). Every
// function here but angleAt (the rest angles of the covalent geometry) is offered for callers outside the run: no
// step of a run calls it.
#pragma once

#include <array>
#include <vector>

#include <armadillo>
#include <Eigen/Core>

#include "cVector3.h"

// Unweighted mean point; an empty list gives NaN components.
std::array<double, 3> getCenter(std::vector<std::array<double, 3>> const& points);
// Subtracts c from every point.
void setCenter(std::vector<std::array<double, 3>>& points, std::array<double, 3> const& c);
// Subtracts c from each complete (x, y, z) triple of the column; trailing entries stay as they are.
void setCenter(arma::Col<double>& coords, std::array<double, 3> const& c);
// True when the component sum of a is below that of b.
bool compareVector3d(std::array<double, 3> const& a, std::array<double, 3> const& b);
double norm(std::array<double, 3> const& p);
// No zero test: the zero point gives NaN.
void normalize(std::array<double, 3>& p);
double dot(std::array<double, 3> const& a, std::array<double, 3> const& b);
void cross(std::array<double, 3> const& a, std::array<double, 3> const& b, std::array<double, 3>& out);
double distance(std::array<double, 3> const& a, std::array<double, 3> const& b);
// Root mean squared distance of the points from their mean; an empty list gives NaN.
double getRadiusOfGyration(std::vector<std::array<double, 3>> const& points);
// Angle at the vertex between a - vertex and c - vertex, in radians. The cosine is clamped to [-1, 1] so that a
// straight angle rounded just past -1 gives pi rather than NaN; a zero-length side gives NaN.
double angleAt(cVector3 const& a, cVector3 const& vertex, cVector3 const& c);

// M = v v^T.
void computeTensorProductMatrix(std::array<double, 3> const& v, arma::Mat<double>& M);
// M with M w = v x w.
void computeCrossProductMatrix(std::array<double, 3> const& v, arma::Mat<double>& M);
Eigen::MatrixXd arma2eigen(arma::Mat<double> const& M);
// True when no element exceeds eps in magnitude.
bool isAlmostNull(arma::Mat<double> const& M, double eps);

// q = (cos(angle/2), sin(angle/2) axis); the axis is taken as given, not normalised.
void axisAndAngle2Quaternion(arma::Col<double> const& axis, const double angle, double* q);
void axisAndAngle2Quaternion(cVector3 const& axis, const double angle, double* q);
// Unit axis and angle in [0, pi] of the rotation of the unit quaternion q; axis must hold three entries.
void quaternion2AxisAndAngle(double const* q, arma::Col<double>& axis, double& angle);
// The rotation of q in the superposition's convention (the transpose of the active matrix), row-major.
void quaternion2RotationMatrix(double const* q, double* rot);
void quaternion2RotationMatrix(double const* q, arma::Mat<double>& M);
