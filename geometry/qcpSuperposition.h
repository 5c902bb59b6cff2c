// Least-squares superposition of two point sets by the quaternion characteristic polynomial (QCP) method.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "cVector3.h"

// Point sets are coordinate arrays: three rows of n doubles (x, y and z of every point), made by
// new_qcprotAtoms and released by delete_qcprotAtoms. Weights are n doubles or null for unit weights.
// The rotation is nine doubles in row-major order and maps the centred second set onto the centred
// first set; it is the right-handed rotation by -2 acos(w) about (x, y, z) of the quaternion (w, x, y, z).

// Fills A (A[3i + j] = sum of w_k c1[i][k] c2[j][k]) and returns E0, half the weighted sum of squared
// coordinates of both sets.
double InnerProduct(double* A, double** coords1, double** coords2, int len, double const* weight);

// Rotation, quaternion and RMSD of the superposition from InnerProduct's A and E0.
// Returns 1 for a rotation found; -1 when minScore > 0 and the RMSD is below it (rotation and quaternion
// not written); 0 when the rotation is not determined (fewer than three points, coincident points, a
// multiple largest eigenvalue): then rot is the identity, quat is (1, 0, 0, 0) and the RMSD is that of the
// centred sets without rotation, so that only the translation between the centres remains.
int FastCalcRMSDAndRotation(double* rot, double* quat, double const* A, double* rmsd, double E0, int len,
                            double minScore);

// Centres both sets in place and returns the RMSD of their superposition; rot receives the rotation.
// Offered for callers outside the run: no step of a run calls it.
double CalcRMSDRotationalMatrix(double** coords1, double** coords2, int len, double* rot, double const* weight);

// Weighted centroid, or the plain mean without weights; no test for zero points or zero total weight.
void GetCenter(double** coords, int len, double const* weight, cVector3& center);
// Offered for callers outside the run: no step of a run calls it.
void CenterCoords(double** coords, int len, double const* weight);
void ShiftCoordsMinus(double** coords, int len, cVector3 s);
// The three functions below are offered for callers outside the run: no step of a run calls them.
// Adds the three doubles s to every point.
void ShiftCoordsPlus(double** coords, int len, double const* s);
// Every point p becomes rot^T (p - c) + c, or rot^T p without a centre: the inverse of the superposing rotation.
void applyRotationMatrix(double** coords, int len, double const* rot, double const* center);
void PrintCoords(double** coords, int len);

double** new_qcprotAtoms(std::size_t n);
void delete_qcprotAtoms(double** coords);

// A coordinate array of n points that is released when it goes out of scope; `rows` is what the functions
// above take.
class cQcpCoordinates {
public:
    explicit cQcpCoordinates(std::size_t n) : rows(new_qcprotAtoms(n)) {}
    ~cQcpCoordinates() { delete_qcprotAtoms(rows); }
    cQcpCoordinates(cQcpCoordinates const&) = delete;
    cQcpCoordinates& operator=(cQcpCoordinates const&) = delete;
    double** rows;
};

// Copies between point containers and coordinate arrays. The index lists pick the points; entry k of the
// array belongs to the point whose index is the k-th of the list.
void std2qcprot(cVector3 const* points, int len, double** coords);
// The list forms are offered for callers outside the run: no step of a run calls them.
void std2qcprot(std::vector<std::array<double, 3>> const& points, std::vector<int> const& indices, double** coords);
void qcprot2std(double** coords, std::vector<int> const& indices, std::vector<std::array<double, 3>>& points);

// The same for atom records (cPDBAtom) through their position; a template keeps this library below the
// atom record's library.
template <class Atom>
void std2qcprot(std::vector<Atom> const& atoms, std::vector<int> const& indices, double** coords) {
    for (std::size_t k = 0; k < indices.size(); ++k) {
        cVector3 const& p = atoms[indices[k]].position;
        coords[0][k] = p.x;
        coords[1][k] = p.y;
        coords[2][k] = p.z;
    }
}

template <class Atom>
void qcprot2std(double** coords, std::vector<int> const& indices, std::vector<Atom>& atoms) {
    for (std::size_t k = 0; k < indices.size(); ++k) {
        cVector3& p = atoms[indices[k]].position;
        p.x = coords[0][k];
        p.y = coords[1][k];
        p.z = coords[2][k];
    }
}
