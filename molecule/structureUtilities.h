// Structure utility functions: atom lists as coordinate containers, the atom-to-C-alpha map, one-call structure
// loading and writing, pairing of atoms by name, random numbers, residual RMSD and infinitesimal rotations.
// Every function here but the random numbers (which the decoys draw) is offered for callers outside the run: no
// step of a run calls it.
#pragma once

#include <armadillo>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "cPDBAtom.h"

// x, y, z of every atom in atom order (3N values).
void pdbAtoms2armavec(std::vector<cPDBAtom> const& atoms, arma::Col<double>& coords);
arma::Col<double> pdbAtoms2armavec(std::vector<cPDBAtom> const& atoms);
void pdbAtoms2Positions(std::vector<cPDBAtom> const& atoms, std::vector<std::array<double, 3>>& positions);
std::vector<std::array<double, 3>> pdbAtoms2Positions(std::vector<cPDBAtom> const& atoms);
void pdbAtoms2IsCA(std::vector<cPDBAtom> const& atoms, std::vector<bool>& isCA);
std::vector<bool> pdbAtoms2IsCA(std::vector<cPDBAtom> const& atoms);

// Per atom the index, among all C-alpha atoms, of the first C-alpha at or after the previous atom's entry with the
// atom's residue number; the search never moves backwards, so chains numbered alike are told apart by their order.
// False when an atom finds none: the record form then prints "err in CAid -1 j -1 R" with R the residue number of
// the C-alpha the search stood at (-1 when the structure has no C-alpha at all); the pointer form prints nothing.
bool loadAtomId2CalphaId(std::vector<cPDBAtom> const& atoms, std::vector<int>& caIds);
bool loadAtomId2CalphaId(std::vector<cPDBAtom const*> const& atoms, std::vector<int>& caIds);

// The first model of a structure file with hetero groups (never water), the atom masses and the C-alpha map;
// returns the result of the map. A file that cannot be opened ends the process as the structure reader does.
bool loadFromPDB(char const* fileName, std::vector<cPDBAtom>& atoms, std::vector<double>& masses,
                 std::vector<int>& caIds);

// Atom lines of the first count atoms, into the stream when one is given (left open), else into the named file
// (removed again when its writing fails).
// The displaced form moves atom j by entries 3j..3j+2 of the displacement and writes only the atoms it covers.
void writePDB(char const* fileName, cPDBAtom const* atoms, int count, arma::Col<double> const& displacement,
              FILE* stream);
void writePDB(char const* fileName, cPDBAtom const* atoms, int count, FILE* stream);

// Pairs the residues of a and b in key order (first with first, ...) up to the shorter map and appends every pair
// of atoms with equal names to outA and outB; the outer loop runs over the longer residue (over b when equal).
void reorderAtomList(std::map<unsigned int, std::vector<cPDBAtom const*>> const& a,
                     std::map<unsigned int, std::vector<cPDBAtom const*>> const& b, std::vector<cPDBAtom const*>& outA,
                     std::vector<cPDBAtom const*>& outB);

// lo + (r / 2147483647) (hi - lo) for a generator value r; both ends can occur.
double scaleRandom(int r, double lo, double hi);
// Uniform in [lo, hi] from the C library generator rand().
double myRand(double lo, double hi);

// sqrt(a^T (I - M M^T) a / n), n the length of a: with orthonormal columns the RMS per coordinate of the part of a
// that M does not span. Rounding below zero gives 0. M must have as many rows as a has entries.
double getRMSD(arma::Col<double> const& a, arma::Mat<double> const& M);

// The three infinitesimal rotations of the structure about its centre of mass, mass-weighted (sqrt(m) times the
// displacement) and orthonormalised with the inverse square root of the inertia tensor: 3N x 3, N the atoms that
// both the positions and the masses cover. Directions without inertia (one atom, atoms on a line) give zero columns.
void buildInfinitesimalRotationMatrix(std::vector<std::array<double, 3>> const& positions,
                                      std::vector<double> const& masses, arma::Mat<double>& rotations);
arma::Mat<double> buildInfinitesimalRotationMatrix(std::vector<std::array<double, 3>> const& positions,
                                                   std::vector<double> const& masses);
void buildInfinitesimalRotationMatrix(arma::Col<double> const& coords, std::vector<double> const& masses,
                                      arma::Mat<double>& rotations);
arma::Mat<double> buildInfinitesimalRotationMatrix(arma::Col<double> const& coords, std::vector<double> const& masses);
