// The reduced Hessian from the springs: for each block, the rows of K of its atoms are generated one atom at a
// time, multiplied into the projection rows of the partner atoms (K P for that atom's rows), then into the atom's
// own projection rows. Memory and time grow with the number of springs; K, K P and P S are never formed.
#include "reducedHessian.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runInterruption.h"

namespace {

constexpr arma::uword kBlockColumns = 6;  // the translations and rotations of one block
constexpr std::int64_t kNoBlock = -1;

// Selection matrix of the given columns: P * S keeps those columns of P, in order.
arma::sp_mat columnSelection(arma::uword rows, std::vector<arma::uword> const& columns) {
    arma::umat locations(2, columns.size());
    for (size_t t = 0; t < columns.size(); ++t) {
        locations(0, t) = columns[t];
        locations(1, t) = t;
    }
    return arma::sp_mat(locations, arma::vec(columns.size(), arma::fill::ones), rows, columns.size());
}

arma::sp_mat reducedHessianByProducts(System const& system, arma::sp_mat const& projection,
                                      std::vector<arma::uword> const& columns) {
    arma::sp_mat const reducedProjection = projection * columnSelection(projection.n_cols, columns);
    arma::sp_mat const stiffnessTimesProjection = system.assembleHessian() * reducedProjection;
    return reducedProjection.t() * stiffnessTimesProjection;
}

// Each atom's block and its three rows of P within the block's six columns (18 values, row by row). False when
// some atom has entries in the columns of two blocks.
bool atomProjectionRows(arma::sp_mat const& projection, std::vector<std::int64_t>& atomBlock,
                        LargeVector<double>& rows) {
    projection.sync();  // the compressed arrays are read directly
    arma::uword const atoms = projection.n_rows / 3;
    atomBlock.assign(atoms, kNoBlock);
    rows.assign(18 * atoms, 0.0);
    for (arma::uword c = 0; c < projection.n_cols; ++c) {
        std::int64_t const block = static_cast<std::int64_t>(c / kBlockColumns);
        arma::uword const local = c % kBlockColumns;
        for (arma::uword e = projection.col_ptrs[c]; e < projection.col_ptrs[c + 1]; ++e) {
            arma::uword const row = projection.row_indices[e];
            arma::uword const atom = row / 3;
            if (atomBlock[atom] == kNoBlock) atomBlock[atom] = block;
            if (atomBlock[atom] != block) return false;
            rows[18 * atom + kBlockColumns * (row % 3) + local] = projection.values[e];
        }
    }
    return true;
}

// Two doubles side by side: the six columns of a row are three of them, and each lane is rounded as a lone double
// would be, so the sums are the same bit for bit.
typedef double Pair __attribute__((vector_size(16)));

Pair loadPair(double const* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void storePair(double* p, Pair v) {
    std::memcpy(p, &v, sizeof v);
}

// out(r, q) += a(r, 0) b(0, q) + a(r, 1) b(1, q) + a(r, 2) b(2, q), the terms added one by one in that order, for
// the rows r < rows of out (6 columns each) and q < 6; a(r, v) = a[rowStep r + columnStep v], b is 3 x 6 by rows.
void addProductTerms(double* out, size_t rows, double const* a, size_t rowStep, size_t columnStep, double const* b) {
    Pair const b0[3] = {loadPair(b), loadPair(b + 2), loadPair(b + 4)};
    Pair const b1[3] = {loadPair(b + 6), loadPair(b + 8), loadPair(b + 10)};
    Pair const b2[3] = {loadPair(b + 12), loadPair(b + 14), loadPair(b + 16)};
    for (size_t r = 0; r < rows; ++r) {
        double const* ar = a + rowStep * r;
        Pair const a0 = {ar[0], ar[0]};
        Pair const a1 = {ar[columnStep], ar[columnStep]};
        Pair const a2 = {ar[2 * columnStep], ar[2 * columnStep]};
        double* o = out + kBlockColumns * r;
        for (size_t h = 0; h < 3; ++h) {
            Pair sum = loadPair(o + 2 * h);
            sum += a0 * b0[h];
            sum += a1 * b1[h];
            sum += a2 * b2[h];
            storePair(o + 2 * h, sum);
        }
    }
}

// Per block its atoms in increasing order, as a compressed list.
void blockAtomLists(std::vector<std::int64_t> const& atomBlock, size_t blocks, std::vector<size_t>& start,
                    std::vector<size_t>& atoms) {
    start.assign(blocks + 1, 0);
    for (std::int64_t b : atomBlock)
        if (b != kNoBlock) ++start[static_cast<size_t>(b) + 1];
    for (size_t b = 0; b < blocks; ++b) start[b + 1] += start[b];
    atoms.resize(start[blocks]);
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < atomBlock.size(); ++i)
        if (atomBlock[i] != kNoBlock) atoms[fill[static_cast<size_t>(atomBlock[i])]++] = i;
}

// The shape checks of reducedHessianFromSprings; when they pass, atomBlock and projectionRows hold what
// atomProjectionRows found.
bool fromSprings(System const& system, arma::sp_mat const& projection, std::vector<arma::uword> const& columns,
                 std::vector<std::int64_t>& atomBlock, LargeVector<double>& projectionRows) {
    bool const ascending = std::adjacent_find(columns.begin(), columns.end(),
                                              [](arma::uword a, arma::uword b) { return a >= b; }) == columns.end();
    if (!ascending || projection.n_rows != 3 * system.springPosition.size() ||
        (!columns.empty() && columns.back() >= projection.n_cols))
        return false;
    return atomProjectionRows(projection, atomBlock, projectionRows);
}

}  // namespace

bool reducedHessianFromSprings(System const& system, arma::sp_mat const& projection,
                               std::vector<arma::uword> const& columns) {
    std::vector<std::int64_t> atomBlock;
    LargeVector<double> projectionRows;
    return fromSprings(system, projection, columns, atomBlock, projectionRows);
}

arma::sp_mat assembleReducedHessian(System const& system, arma::sp_mat const& projection,
                                    std::vector<arma::uword> const& columns) {
    std::vector<std::int64_t> atomBlock;
    LargeVector<double> projectionRows;
    if (!fromSprings(system, projection, columns, atomBlock, projectionRows))
        return reducedHessianByProducts(system, projection, columns);

    size_t const blocks = (projection.n_cols + kBlockColumns - 1) / kBlockColumns;
    // Reduced index of each column of P, or -1 for a column left out.
    std::vector<std::int64_t> reduced(blocks * kBlockColumns, -1);
    for (size_t t = 0; t < columns.size(); ++t) reduced[columns[t]] = static_cast<std::int64_t>(t);

    std::vector<size_t> blockStart, blockAtoms;
    blockAtomLists(atomBlock, blocks, blockStart, blockAtoms);

    // The block pairs joined by a spring (or by an atom of both, the diagonal), per block its partner blocks in
    // increasing order.
    std::vector<size_t> pairStart(blocks + 1, 0);
    std::vector<size_t> pairBlock;
    std::vector<std::int64_t> slotOf(blocks, -1);  // partner block -> its place in the current block's list
    for (size_t b = 0; b < blocks; ++b) {
        size_t const first = pairBlock.size();
        for (size_t a = blockStart[b]; a < blockStart[b + 1]; ++a) {
            size_t const i = blockAtoms[a];
            size_t const springs = system.springStart[i + 1] - system.springStart[i];
            for (size_t e = 0; e <= springs; ++e) {
                size_t const k = e < springs ? system.springPartner[system.springStart[i] + e] : i;
                if (springs == 0 || atomBlock[k] == kNoBlock) continue;
                size_t const partnerBlock = static_cast<size_t>(atomBlock[k]);
                if (slotOf[partnerBlock] >= 0) continue;
                slotOf[partnerBlock] = 1;
                pairBlock.push_back(partnerBlock);
            }
        }
        std::sort(pairBlock.begin() + static_cast<std::ptrdiff_t>(first), pairBlock.end());
        for (size_t p = first; p < pairBlock.size(); ++p) slotOf[pairBlock[p]] = -1;
        pairStart[b + 1] = pairBlock.size();
    }

    // The 6x6 block of every block pair (b1, b2): H(6 b1 + q1, 6 b2 + q2) = sum over the rows j of b1's atoms, in
    // increasing order, of P(j, 6 b1 + q1) (K P)(j, 6 b2 + q2), where (K P)(j, c) = sum over the rows l of b2's atoms,
    // in increasing order, of K(j, l) P(l, c): the order of the sparse products.
    LargeVector<double> pairValues(pairBlock.size() * kBlockColumns * kBlockColumns, 0.0);
    std::vector<double> rowBlocks;
    std::vector<size_t> partners;
    std::vector<double> stiffnessTimesProjection;  // per partner block of the atom: its 3 x 6 rows of K P
    for (size_t b = 0; b < blocks; ++b) {
        // A check point of a signal: the assembly of a large structure's reduced Hessian takes seconds.
        stopIfInterrupted();
        size_t const first = pairStart[b];
        size_t const count = pairStart[b + 1] - first;
        for (size_t p = 0; p < count; ++p) slotOf[pairBlock[first + p]] = static_cast<std::int64_t>(p);
        for (size_t a = blockStart[b]; a < blockStart[b + 1]; ++a) {
            size_t const i = blockAtoms[a];
            system.hessianRow(i, rowBlocks, partners);
            stiffnessTimesProjection.assign(count * 3 * kBlockColumns, 0.0);
            for (size_t s = 0; s < partners.size(); ++s) {
                size_t const k = partners[s];
                if (atomBlock[k] == kNoBlock) continue;
                double* kp = stiffnessTimesProjection.data() +
                             3 * kBlockColumns * static_cast<size_t>(slotOf[static_cast<size_t>(atomBlock[k])]);
                // (K P)(j, .) += K(j, l) P(l, .) over the partner's rows l, for the atom's rows j.
                addProductTerms(kp, 3, rowBlocks.data() + 9 * s, 3, 1, projectionRows.data() + 18 * k);
            }
            double const* pi = projectionRows.data() + 18 * i;
            for (size_t p = 0; p < count; ++p)
                // H(q1, .) += P(j, q1) (K P)(j, .) over the atom's rows j.
                addProductTerms(pairValues.data() + (first + p) * kBlockColumns * kBlockColumns, kBlockColumns, pi, 1,
                                kBlockColumns, stiffnessTimesProjection.data() + 3 * kBlockColumns * p);
        }
        for (size_t p = 0; p < count; ++p) slotOf[pairBlock[first + p]] = -1;
    }

    // Compressed columns over the kept columns. Column c2 of block b2 holds the blocks (b1, b2) for the partner
    // blocks b1 of b2 (the pairs are symmetric), found in b1's list; zero values are left out as the products
    // leave them out.
    // mirror[p], for the pair p = (b2, b1) of b2's list, is the pair (b1, b2) in b1's list.
    std::vector<size_t> mirror(pairBlock.size(), pairBlock.size());
    for (size_t b2 = 0; b2 < blocks; ++b2)
        for (size_t p = pairStart[b2]; p < pairStart[b2 + 1]; ++p) {
            size_t const b1 = pairBlock[p];
            auto const begin = pairBlock.begin() + static_cast<std::ptrdiff_t>(pairStart[b1]);
            auto const end = pairBlock.begin() + static_cast<std::ptrdiff_t>(pairStart[b1 + 1]);
            auto const found = std::lower_bound(begin, end, b2);
            if (found != end && *found == b2) mirror[p] = static_cast<size_t>(found - pairBlock.begin());
        }
    // Visits the stored entries of column t2 in increasing row order.
    auto visitColumn = [&](arma::uword t2, auto&& visit) {
        size_t const b2 = columns[t2] / kBlockColumns;
        size_t const q2 = columns[t2] % kBlockColumns;
        for (size_t p = pairStart[b2]; p < pairStart[b2 + 1]; ++p) {
            size_t const b1 = pairBlock[p];
            size_t const pair = mirror[p];
            if (pair == pairBlock.size()) continue;
            double const* h = pairValues.data() + pair * kBlockColumns * kBlockColumns;
            for (size_t q1 = 0; q1 < kBlockColumns; ++q1) {
                std::int64_t const t1 = reduced[kBlockColumns * b1 + q1];
                double const x = h[kBlockColumns * q1 + q2];
                if (t1 >= 0 && x != 0.0) visit(static_cast<arma::uword>(t1), x);
            }
        }
    };
    arma::uword const n = columns.size();
    std::vector<arma::uword> columnStart(n + 1, 0);
    for (arma::uword t2 = 0; t2 < n; ++t2) {
        arma::uword count = 0;
        visitColumn(t2, [&count](arma::uword, double) { ++count; });
        columnStart[t2 + 1] = columnStart[t2] + count;
    }
    arma::sp_mat result(arma::arma_reserve_indicator(), n, n, columnStart[n]);
    std::copy(columnStart.begin(), columnStart.end(), arma::access::rwp(result.col_ptrs));
    arma::uword* rowIndex = arma::access::rwp(result.row_indices);
    double* value = arma::access::rwp(result.values);
    arma::uword written = 0;
    for (arma::uword t2 = 0; t2 < n; ++t2)
        visitColumn(t2, [&](arma::uword t1, double x) {
            rowIndex[written] = t1;
            value[written++] = x;
        });
    return result;
}
