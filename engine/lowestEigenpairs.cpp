// Lowest eigenpairs: the Lanczos solver (in blocks of vectors for large matrices) runs on (A - sigma I)^-1 with a
// small negative shift sigma, applied through a supernodal Cholesky factor; its largest eigenvalues
// 1/(lambda - sigma) are the smallest lambda of A.
#include "lowestEigenpairs.h"

#include "ShiftedCholesky.h"
#include "blockLanczos.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <numeric>
#include <vector>

#include "runInterruption.h"

namespace {

// Settings of the shift-invert Lanczos solution.
// Iterations (restarts) before the solver gives up; the lowest pairs of a network converge within a few dozen,
// so reaching this means a matrix the solver cannot handle.
constexpr int kMaxIterations = 1000;
// The shift is this times the mean diagonal entry, below zero: far below the lowest motions, whose eigenvalues are
// a small fraction of the diagonal, yet far above the rounding of the zero eigenvalues of the rigid-body motions,
// so that A - sigma I is positive definite and the zero cluster stays apart from the wanted pairs.
constexpr double kShiftFraction = -1e-8;
// Smallest Lanczos subspace: with few pairs asked, a subspace of twice their number converges slowly.
constexpr arma::uword kMinimumSubspace = 20;
// Block Lanczos: columns per block (on a ribosome's 85,308 rows, blocks of 4 to 16 take about the same time for
// 16 pairs and 8 is the fastest for 36), and no fewer than the zero pairs expected plus a margin. The basis may
// grow to kBlockBasisPerPair columns per pair wanted plus kBlockSteps blocks (a ribosome needs 96 columns for 16
// pairs, 152 for 36) before the single-vector solver takes over.
constexpr arma::uword kBlockColumns = 8;
constexpr arma::uword kBlockMargin = 2;
constexpr arma::uword kBlockBasisPerPair = 3;
constexpr arma::uword kBlockSteps = 16;

// The Cholesky factor of A - sigma I, presented to the single-vector Lanczos solver as the operator
// x -> (A - sigma I)^-1 x.
class CholeskyShiftInverse {
public:
    explicit CholeskyShiftInverse(ShiftedCholesky const& factor)
        : n_rows(factor.size()), n_cols(factor.size()), factor(factor) {}

    // y = (A - sigma I)^-1 x; x and y hold n_rows values.
    void perform_op(double const* x, double* y) const {
        stopIfInterrupted();
        factor.solve(x, y);
    }

    arma::uword n_rows;
    arma::uword n_cols;

private:
    ShiftedCholesky const& factor;
};

// The lowest pairs by block Lanczos on (A - sigma I)^-1, when the matrix is large enough for a basis of blocks;
// false leaves the pairs to the single-vector solver. A block holds more columns than the zero pairs expected, so
// that each copy of the zero eigenvalue has a start column of its own.
bool solveByBlocks(ShiftedCholesky const& factor, arma::uword pairs, unsigned int zeroPairs, double tolerance,
                   arma::vec& eigval, arma::mat& eigvec) {
    BlockLanczosSettings settings;
    settings.blockSize = std::max<arma::uword>(kBlockColumns, zeroPairs + kBlockMargin);
    settings.maxColumns =
        std::min<arma::uword>(factor.size(), kBlockBasisPerPair * pairs + kBlockSteps * settings.blockSize);
    settings.tolerance = tolerance;
    if (factor.size() < kBlockLanczosRows || pairs + 2 * settings.blockSize > settings.maxColumns) return false;
    BlockProduct const product = [&factor](arma::mat const& x, arma::mat& y) {
        stopIfInterrupted();
        factor.solve(x, y);
    };
    arma::vec theta;
    if (!blockLanczosLargest(product, factor.size(), pairs, settings, theta, eigvec)) return false;
    // theta = 1 / (lambda - sigma)
    eigval = factor.shift() + 1.0 / theta;
    return true;
}

// Orders pairs by magnitude, the order a smallest-magnitude solver returns them in.
void sortByMagnitude(arma::vec& eigval, arma::mat& eigvec, arma::uword keep) {
    std::vector<arma::uword> order(eigval.n_elem);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&eigval](arma::uword a, arma::uword b) { return std::abs(eigval[a]) < std::abs(eigval[b]); });
    keep = std::min<arma::uword>(keep, order.size());
    arma::uvec selected(keep);
    for (arma::uword i = 0; i < keep; ++i) selected[i] = order[i];
    eigval = arma::vec(eigval.elem(selected));
    eigvec = arma::mat(eigvec.cols(selected));
}

// The pairs of a matrix in one piece (or one piece of a matrix): today's route, unchanged for connected inputs.
LowestEigenpairsResult solveConnected(arma::sp_mat const& matrix, unsigned int pairs, unsigned int denseLimit,
                                      double tolerance, arma::vec& eigval, arma::mat& eigvec, unsigned int zeroPairs) {
    LowestEigenpairsResult result;
    eigval.reset();
    eigvec.reset();
    arma::uword const n = matrix.n_rows;
    if (n == 0 || pairs == 0) {
        result.solved = true;
        return result;
    }
    try {
        // Every pair asked: the iterative solver finds at most n - 1, the dense decomposition all of them.
        if (n <= denseLimit || pairs >= n) {
            if (!arma::eig_sym(eigval, eigvec, arma::mat(matrix))) {
                eigval.reset();
                eigvec.reset();
                result.failure = "dense eigen-decomposition failed";
                return result;
            }
            sortByMagnitude(eigval, eigvec, pairs);
            result.solved = true;
            return result;
        }

        // The solver needs nev < ncv <= n.
        arma::uword const nev = std::min<arma::uword>(pairs, n - 1);
        arma::uword const ncv = std::min<arma::uword>(n, std::max<arma::uword>(2 * nev + 1, kMinimumSubspace));
        double const meanDiagonal = arma::accu(arma::vec(matrix.diag())) / static_cast<double>(n);
        double const sigma = kShiftFraction * (meanDiagonal > 0.0 ? meanDiagonal : 1.0);
        ShiftedCholesky factor(matrix, ShiftedCholesky::Ordering::bySize, ShiftedCholesky::Factor::library);
        if (!factor.factorize(sigma)) {
            result.failure = "Cholesky factorisation failed";
            return result;
        }
        // Block Lanczos first: one solve with several right-hand sides costs much less per column than single
        // solves. The single-vector solver remains for matrices too small for blocks and for a basis that grew too
        // large without converging.
        if (solveByBlocks(factor, nev, zeroPairs, tolerance, eigval, eigvec)) {
            sortByMagnitude(eigval, eigvec, nev);
            result.solved = true;
            return result;
        }
        CholeskyShiftInverse op(factor);
        arma::newarp::SymEigsShiftSolver<double, arma::newarp::EigsSelect::LARGEST_MAGN, CholeskyShiftInverse> solver(
            op, nev, ncv, sigma);
        // The solver's own start vector: the factorised operator makes every start equally good.
        solver.init();
        arma::uword const converged = solver.compute(kMaxIterations, tolerance);
        if (converged == 0) {
            result.failure = "no eigenpair converged";
            return result;
        }
        eigval = solver.eigenvalues();
        eigvec = solver.eigenvectors();
        sortByMagnitude(eigval, eigvec, nev);
        result.solved = true;
    } catch (std::bad_alloc const&) {
        // Out of memory is no failure to converge that more modes could mend: the run reports it.
        throw;
    } catch (std::exception const& e) {
        eigval.reset();
        eigvec.reset();
        result.failure = e.what();
    }
    return result;
}

// Connected pieces of the matrix's graph (rows i and j joined when entry (i, j) or entry (j, i) is stored): one
// label per row, labels numbered in the order of their first row. Returns the number of pieces. Both entries count:
// the two triangles of a matrix summed in different orders may round one entry of a pair to exactly zero, which is
// then not stored, and a piece found from one triangle alone could leave a stored entry between two pieces.
arma::uword connectedPieces(arma::sp_mat const& matrix, std::vector<arma::uword>& label) {
    arma::uword const n = matrix.n_rows;
    std::vector<arma::uword> parent(n);
    std::iota(parent.begin(), parent.end(), arma::uword{0});
    auto root = [&parent](arma::uword r) {
        while (parent[r] != r) {
            parent[r] = parent[parent[r]];
            r = parent[r];
        }
        return r;
    };
    for (arma::uword c = 0; c < matrix.n_cols && c < n; ++c)
        for (arma::uword p = matrix.col_ptrs[c]; p < matrix.col_ptrs[c + 1]; ++p) {
            arma::uword const a = root(matrix.row_indices[p]);
            arma::uword const b = root(c);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    arma::uword constexpr unlabelled = std::numeric_limits<arma::uword>::max();
    std::vector<arma::uword> pieceOfRoot(n, unlabelled);
    label.assign(n, unlabelled);
    arma::uword pieces = 0;
    for (arma::uword r = 0; r < n; ++r) {
        arma::uword const top = root(r);
        if (pieceOfRoot[top] == unlabelled) pieceOfRoot[top] = pieces++;
        label[r] = pieceOfRoot[top];
    }
    return pieces;
}

// The rows and columns of one piece, in their order: a symmetric matrix has no entry between pieces.
arma::sp_mat pieceMatrix(arma::sp_mat const& matrix, std::vector<arma::uword> const& rows,
                         std::vector<arma::uword> const& position) {
    arma::uword const m = rows.size();
    arma::uword entries = 0;
    for (arma::uword c : rows) entries += matrix.col_ptrs[c + 1] - matrix.col_ptrs[c];
    arma::umat locations(2, entries);
    arma::vec values(entries);
    arma::uword e = 0;
    for (arma::uword t = 0; t < m; ++t)
        for (arma::uword p = matrix.col_ptrs[rows[t]]; p < matrix.col_ptrs[rows[t] + 1]; ++p, ++e) {
            locations(0, e) = position[matrix.row_indices[p]];
            locations(1, e) = t;
            values[e] = matrix.values[p];
        }
    return arma::sp_mat(locations, values, m, m, true, false);
}

}  // namespace

LowestEigenpairsResult lowestEigenpairs(arma::sp_mat const& matrix, unsigned int pairs, unsigned int denseLimit,
                                        double tolerance, arma::vec& eigval, arma::mat& eigvec,
                                        PieceRequest const* request) {
    eigval.reset();
    eigvec.reset();
    // The pieces are read from the compressed arrays, which element writes the library still caches leave stale.
    matrix.sync();
    std::vector<arma::uword> label;
    arma::uword const pieces = connectedPieces(matrix, label);
    bool const zeroPairsKnown = request && request->zeroPairs.size() == matrix.n_rows;
    if (pieces <= 1 || pairs == 0)
        return solveConnected(matrix, pairs, denseLimit, tolerance, eigval, eigvec,
                              zeroPairsKnown && matrix.n_rows > 0 ? request->zeroPairs.front() : 0);

    // Pieces without a spring between them (separate chains, copies of one structure side by side): the matrix is
    // block-diagonal, and its lowest pairs are the lowest of all pieces' own lowest pairs. Each piece is solved on
    // its own, so that a frequency shared by several pieces comes out once per piece, to the accuracy of the rest;
    // one solution of the whole would return an eigenvalue of several pieces fewer times than it occurs.
    std::vector<std::vector<arma::uword>> rows(pieces);
    std::vector<arma::uword> position(matrix.n_rows);
    for (arma::uword r = 0; r < matrix.n_rows; ++r) {
        position[r] = rows[label[r]].size();
        rows[label[r]].push_back(r);
    }
    struct Pair {
        double value;
        arma::uword piece;
        arma::uword column;
    };
    std::vector<arma::vec> values(pieces);
    std::vector<arma::mat> vectors(pieces);
    std::vector<unsigned int> asked(pieces, 0);
    auto solvePiece = [&](arma::uword k, unsigned int wanted) {
        arma::uword const size = rows[k].size();
        asked[k] = wanted;
        // A piece no larger than the pairs asked (a lone block, a small ligand) is decomposed whole.
        unsigned int const limit = size <= wanted ? static_cast<unsigned int>(size) : denseLimit;
        return solveConnected(pieceMatrix(matrix, rows[k], position), wanted, limit, tolerance, values[k], vectors[k],
                              zeroPairsKnown ? request->zeroPairs[rows[k].front()] : 0);
    };
    auto failed = [&eigval, &eigvec](LowestEigenpairsResult const& result) {
        eigval.reset();
        eigvec.reset();
        return result;
    };
    if (zeroPairsKnown) {
        // Each piece is asked once for the modes wanted plus its own zero pairs: together they hold the lowest pairs
        // of the whole, and no piece is solved twice unless motions without stiffness take the place of its modes.
        for (arma::uword k = 0; k < pieces; ++k) {
            std::size_t const wanted = std::min<std::size_t>(
                rows[k].size(), static_cast<std::size_t>(request->modes) + request->zeroPairs[rows[k].front()]);
            LowestEigenpairsResult const result = solvePiece(k, static_cast<unsigned int>(wanted));
            if (!result.solved) return failed(result);
        }
    } else {
        // Small pieces first, whole; a larger piece is then asked for no more pairs than the small ones leave, and
        // for more only while all it returned lie among the lowest pairs of the whole (below).
        arma::uword whole = 0;
        for (int large = 0; large < 2; ++large)
            for (arma::uword k = 0; k < pieces; ++k) {
                bool const small = rows[k].size() <= pairs;
                if (small == (large == 1)) continue;
                unsigned int const wanted =
                    small ? pairs : static_cast<unsigned int>(pairs - std::min<arma::uword>(whole, pairs - 1));
                LowestEigenpairsResult const result = solvePiece(k, wanted);
                if (!result.solved) return failed(result);
                if (small) whole += values[k].n_elem;
            }
    }
    std::vector<Pair> all;
    while (true) {
        all.clear();
        for (arma::uword k = 0; k < pieces; ++k)
            for (arma::uword c = 0; c < values[k].n_elem; ++c) all.push_back({values[k][c], k, c});
        // Smallest magnitude first; equal values keep the order of their pieces.
        std::stable_sort(all.begin(), all.end(),
                         [](Pair const& a, Pair const& b) { return std::abs(a.value) < std::abs(b.value); });
        double const cutoff =
            all.size() >= pairs ? std::abs(all[pairs - 1].value) : std::numeric_limits<double>::infinity();
        // A piece that returned all it was asked for, every value below the cutoff, may hold more of the lowest.
        bool more = false;
        for (arma::uword k = 0; k < pieces; ++k) {
            unsigned int const most = static_cast<unsigned int>(std::min<arma::uword>(pairs, rows[k].size()));
            if (asked[k] >= most || values[k].n_elem < asked[k] || !(arma::abs(values[k]).max() < cutoff)) continue;
            LowestEigenpairsResult const result = solvePiece(k, std::min(2 * asked[k], most));
            if (!result.solved) return failed(result);
            more = true;
        }
        if (!more) break;
    }
    arma::uword const kept = std::min<arma::uword>(pairs, all.size());
    eigval.set_size(kept);
    eigvec.zeros(matrix.n_rows, kept);
    for (arma::uword t = 0; t < kept; ++t) {
        Pair const& p = all[t];
        eigval[t] = p.value;
        for (arma::uword i = 0; i < rows[p.piece].size(); ++i)
            eigvec(rows[p.piece][i], t) = vectors[p.piece](i, p.column);
    }
    LowestEigenpairsResult result;
    result.solved = true;
    return result;
}
