// Structure utility functions on atom lists, coordinate columns and the matrix library's vectors.
#include "structureUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "outputFile.h"
#include "structureFile.h"

void pdbAtoms2armavec(std::vector<cPDBAtom> const& atoms, arma::Col<double>& coords) {
    coords.set_size(3 * atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) {
        coords[3 * i] = atoms[i].position.x;
        coords[3 * i + 1] = atoms[i].position.y;
        coords[3 * i + 2] = atoms[i].position.z;
    }
}

arma::Col<double> pdbAtoms2armavec(std::vector<cPDBAtom> const& atoms) {
    arma::Col<double> coords;
    pdbAtoms2armavec(atoms, coords);
    return coords;
}

void pdbAtoms2Positions(std::vector<cPDBAtom> const& atoms, std::vector<std::array<double, 3>>& positions) {
    positions.resize(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i)
        positions[i] = {atoms[i].position.x, atoms[i].position.y, atoms[i].position.z};
}

std::vector<std::array<double, 3>> pdbAtoms2Positions(std::vector<cPDBAtom> const& atoms) {
    std::vector<std::array<double, 3>> positions;
    pdbAtoms2Positions(atoms, positions);
    return positions;
}

void pdbAtoms2IsCA(std::vector<cPDBAtom> const& atoms, std::vector<bool>& isCA) {
    isCA.resize(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) isCA[i] = atoms[i].isCA();
}

std::vector<bool> pdbAtoms2IsCA(std::vector<cPDBAtom> const& atoms) {
    std::vector<bool> isCA;
    pdbAtoms2IsCA(atoms, isCA);
    return isCA;
}

namespace {

// The common walk of both C-alpha maps; atomAt(j) gives atom j. On failure returns the failing atom's index
// and the position the search stood at, else -1.
template <typename AtomAt>
long mapToCalpha(size_t n, AtomAt atomAt, std::vector<int>& caIds, std::vector<int>& residues, size_t& stoodAt) {
    caIds.resize(n);
    residues.clear();
    for (size_t j = 0; j < n; ++j)
        if (atomAt(j).isCA()) residues.push_back(atomAt(j).resSeq);
    size_t s = 0;
    for (size_t j = 0; j < n; ++j) {
        caIds[j] = -1;
        size_t k = s;
        while (k < residues.size() && residues[k] != atomAt(j).resSeq) ++k;
        if (k == residues.size()) {
            stoodAt = s;
            return static_cast<long>(j);
        }
        caIds[j] = static_cast<int>(k);
        s = k;
    }
    return -1;
}

}  // namespace

bool loadAtomId2CalphaId(std::vector<cPDBAtom> const& atoms, std::vector<int>& caIds) {
    std::vector<int> residues;
    size_t s = 0;
    long const failed = mapToCalpha(
        atoms.size(), [&](size_t j) -> cPDBAtom const& { return atoms[j]; }, caIds, residues, s);
    if (failed < 0) return true;
    int const entry = caIds[static_cast<size_t>(failed)];
    // A structure without any C-alpha has no residue number to show where the search stood.
    int const residue = s < residues.size() ? residues[s] : -1;
    std::printf("err in CAid %d %ld %d %d\n", entry, failed, entry, residue);
    return false;
}

bool loadAtomId2CalphaId(std::vector<cPDBAtom const*> const& atoms, std::vector<int>& caIds) {
    std::vector<int> residues;
    size_t s = 0;
    return mapToCalpha(
               atoms.size(), [&](size_t j) -> cPDBAtom const& { return *atoms[j]; }, caIds, residues, s) < 0;
}

bool loadFromPDB(char const* fileName, std::vector<cPDBAtom>& atoms, std::vector<double>& masses,
                 std::vector<int>& caIds) {
    // All residues but water: hetero groups are kept.
    atoms = readStructureOrEndRun(fileName, false, 1).molecule.atoms;
    masses.resize(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) masses[i] = atoms[i].mass;
    return loadAtomId2CalphaId(atoms, caIds);
}

namespace {

// Writes count atom lines, each atom copied and moved by move(j, copy) first.
template <typename Move>
void writeAtomLines(char const* fileName, cPDBAtom const* atoms, int count, FILE* stream, Move move) {
    auto writeLines = [&](FILE* file) {
        for (int j = 0; j < count; ++j) {
            cPDBAtom copy(atoms[j]);
            move(j, copy);
            writeLinePDB(file, &copy);
        }
    };
    if (stream) {
        writeLines(stream);
        return;
    }
    cOutputFile file(fileName, nullptr);
    if (!file.isOpen()) return;
    writeLines(file.get());
    file.close();
}

}  // namespace

void writePDB(char const* fileName, cPDBAtom const* atoms, int count, arma::Col<double> const& displacement,
              FILE* stream) {
    // Only the atoms the displacement covers are written: none is written at a position it does not give.
    int const covered =
        static_cast<int>(std::min<arma::uword>(displacement.n_elem / 3, static_cast<arma::uword>(std::max(count, 0))));
    writeAtomLines(fileName, atoms, covered, stream, [&](int j, cPDBAtom& a) {
        size_t const r = 3 * static_cast<size_t>(j);
        a.position += cVector3(displacement[r], displacement[r + 1], displacement[r + 2]);
    });
}

void writePDB(char const* fileName, cPDBAtom const* atoms, int count, FILE* stream) {
    writeAtomLines(fileName, atoms, count, stream, [](int, cPDBAtom&) {});
}

void reorderAtomList(std::map<unsigned int, std::vector<cPDBAtom const*>> const& a,
                     std::map<unsigned int, std::vector<cPDBAtom const*>> const& b, std::vector<cPDBAtom const*>& outA,
                     std::vector<cPDBAtom const*>& outB) {
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        std::vector<cPDBAtom const*> const& la = ia->second;
        std::vector<cPDBAtom const*> const& lb = ib->second;
        if (la.size() > lb.size()) {
            for (cPDBAtom const* x : la)
                for (cPDBAtom const* y : lb)
                    if (std::strcmp(x->name, y->name) == 0) {
                        outA.push_back(x);
                        outB.push_back(y);
                    }
        } else {
            for (cPDBAtom const* y : lb)
                for (cPDBAtom const* x : la)
                    if (std::strcmp(x->name, y->name) == 0) {
                        outA.push_back(x);
                        outB.push_back(y);
                    }
        }
    }
}

double scaleRandom(int r, double lo, double hi) {
    return lo + (r / 2147483647.0) * (hi - lo);
}

double myRand(double lo, double hi) {
    return scaleRandom(std::rand(), lo, hi);
}

double getRMSD(arma::Col<double> const& a, arma::Mat<double> const& M) {
    // a^T (I - M M^T) a without forming the n x n matrix; the product raises the library's size error when M
    // has another row count.
    arma::Col<double> const projected = M.t() * a;
    double const q = arma::dot(a, a) - arma::dot(projected, projected);
    return std::sqrt(std::max(q, 0.0) / static_cast<double>(a.n_elem));
}

void buildInfinitesimalRotationMatrix(std::vector<std::array<double, 3>> const& positions,
                                      std::vector<double> const& masses, arma::Mat<double>& rotations) {
    size_t const n = std::min(positions.size(), masses.size());
    rotations.zeros(3 * n, 3);
    double total = 0.0;
    arma::vec3 centre(arma::fill::zeros);
    for (size_t e = 0; e < n; ++e) {
        total += masses[e];
        for (int c = 0; c < 3; ++c) centre[c] += masses[e] * positions[e][c];
    }
    if (!(total > 0.0)) return;
    centre /= total;

    // Column k before orthonormalisation: sqrt(m_e) (e_k x d_e), d_e = x_e - centre. Its Gram matrix is the
    // inertia tensor about the centre of mass.
    arma::mat raw(3 * n, 3);
    arma::mat33 inertia(arma::fill::zeros);
    for (size_t e = 0; e < n; ++e) {
        double const dx = positions[e][0] - centre[0], dy = positions[e][1] - centre[1],
                     dz = positions[e][2] - centre[2];
        double const m = masses[e], w = std::sqrt(m);
        inertia(0, 0) += m * (dy * dy + dz * dz);
        inertia(1, 1) += m * (dx * dx + dz * dz);
        inertia(2, 2) += m * (dx * dx + dy * dy);
        inertia(0, 1) -= m * dx * dy;
        inertia(0, 2) -= m * dx * dz;
        inertia(1, 2) -= m * dy * dz;
        size_t const r = 3 * e;
        // e_x x d = (0, -dz, dy), e_y x d = (dz, 0, -dx), e_z x d = (-dy, dx, 0)
        raw(r, 0) = 0.0;
        raw(r + 1, 0) = -w * dz;
        raw(r + 2, 0) = w * dy;
        raw(r, 1) = w * dz;
        raw(r + 1, 1) = 0.0;
        raw(r + 2, 1) = -w * dx;
        raw(r, 2) = -w * dy;
        raw(r + 1, 2) = w * dx;
        raw(r + 2, 2) = 0.0;
    }
    inertia(1, 0) = inertia(0, 1);
    inertia(2, 0) = inertia(0, 2);
    inertia(2, 1) = inertia(1, 2);

    arma::vec lambda;
    arma::mat v;
    arma::eig_sym(lambda, v, inertia);
    // Inverse square root on the directions that carry inertia; a rotation about the line of collinear atoms
    // (or any rotation of a single atom) moves nothing and stays a zero column.
    double const largest = lambda.max();
    arma::vec inverseRoot(3, arma::fill::zeros);
    for (int i = 0; i < 3; ++i)
        if (lambda[i] > 1e-11 * std::max(largest, 1.0)) inverseRoot[i] = 1.0 / std::sqrt(lambda[i]);
    arma::mat33 const w = v * arma::diagmat(inverseRoot) * v.t();
    rotations = raw * w;
}

arma::Mat<double> buildInfinitesimalRotationMatrix(std::vector<std::array<double, 3>> const& positions,
                                                   std::vector<double> const& masses) {
    arma::Mat<double> rotations;
    buildInfinitesimalRotationMatrix(positions, masses, rotations);
    return rotations;
}

void buildInfinitesimalRotationMatrix(arma::Col<double> const& coords, std::vector<double> const& masses,
                                      arma::Mat<double>& rotations) {
    size_t const n = std::min(static_cast<size_t>(coords.n_elem / 3), masses.size());
    std::vector<std::array<double, 3>> positions(n);
    for (size_t e = 0; e < n; ++e) positions[e] = {coords[3 * e], coords[3 * e + 1], coords[3 * e + 2]};
    buildInfinitesimalRotationMatrix(positions, masses, rotations);
}

arma::Mat<double> buildInfinitesimalRotationMatrix(arma::Col<double> const& coords, std::vector<double> const& masses) {
    arma::Mat<double> rotations;
    buildInfinitesimalRotationMatrix(coords, masses, rotations);
    return rotations;
}
