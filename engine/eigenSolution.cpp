// Eigen-solution of the reduced problem and the modes built from it: frequencies, Cartesian modes and per-block
// angular and linear vectors; mode selection and expansion over set-aside atoms.
#include "NormalModeEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "cInfo.h"
#include "cRunError.h"
#include "lowestEigenpairs.h"
#include "reducedHessian.h"
#include "runInterruption.h"

extern "C" void dlarnv_(int* idist, int* iseed, int* n, double* x);

namespace {

// The null space (rigid-body motions of the whole structure or of pieces without springs between them): it starts
// when the lowest eigenvalue is below this (rounding of zero, far below any motion of a connected network), and
// ends at the first eigenvalue more than 1 / kNullSpaceJump times the one before it.
constexpr double kNullSpaceEigenvalue = 1.0000000000000002e-06;
constexpr double kNullSpaceJump = 1e-4;
// A solution that fails is tried again with twice the modes (a larger subspace), at most this many times.
constexpr int kSolveAttempts = 5;
// Convergence tolerance of the shift-invert Lanczos iterations on the lowest pairs: relative to each
// eigenvalue, well below the differences between neighbouring modes.
constexpr double kLanczosTolerance = 1e-8;
// A variance this small next to the largest one is rounding noise of a zero variance.
constexpr double kNegligibleVariance = 1e-12;

// Settings of the principal-component solution (Lanczos on the frames' covariance, largest variances).
// Iterations before the solver gives up, as for the elastic network.
constexpr int kTrajectoryIterations = 1000;
// Convergence tolerance: the variances of a trajectory span many orders of magnitude, and the small ones must
// still come out right.
constexpr double kTrajectoryTolerance = 1e-10;
// The start vector: uniform numbers in (-1, 1) (LAPACK's distribution 2) from a fixed seed, so that one trajectory
// always gives the same components.
constexpr int kStartDistribution = 2;
constexpr int kStartSeed[4] = {1, 3, 5, 7};

// The same input gives the same files: each eigenvector's largest-magnitude component is made positive.
void fixSigns(arma::mat& eigvec) {
    for (arma::uword c = 0; c < eigvec.n_cols; ++c) {
        arma::uword const largest = arma::index_max(arma::abs(eigvec.col(c)));
        if (eigvec(largest, c) < 0.0) eigvec.col(c) *= -1.0;
    }
}

// Number of leading eigenvalues (ascending by magnitude) that belong to the null space: from a first value below
// kNullSpaceEigenvalue up to the first jump by more than 1 / kNullSpaceJump; all of them when there is no jump.
unsigned int nullSpaceCount(arma::vec const& eigval) {
    arma::uword const pairs = eigval.n_elem;
    if (pairs == 0 || !(std::abs(eigval[0]) < kNullSpaceEigenvalue)) return 0;
    for (arma::uword b = 1; b < pairs; ++b)
        if (std::abs(eigval[b - 1] / eigval[b]) < kNullSpaceJump) return static_cast<unsigned int>(b);
    return static_cast<unsigned int>(pairs);
}

}  // namespace

bool NormalModeEngine::rigidBlockNetwork() const {
    return system && system->hasHessian() && !blockFrames.empty() && 6 * blockFrames.size() == projection.n_cols &&
           projection.n_rows == 3 * system->springPosition.size();
}

std::vector<arma::uword> NormalModeEngine::movingColumns() const {
    arma::vec norms(projection.n_cols, arma::fill::zeros);
    for (arma::sp_mat::const_iterator it = projection.begin(); it != projection.end(); ++it)
        norms[it.col()] += (*it) * (*it);
    std::vector<arma::uword> columns;
    columns.reserve(projection.n_cols);
    for (arma::uword c = 0; c < projection.n_cols; ++c)
        if (norms[c] > 0.0) columns.push_back(c);
    return columns;
}

bool NormalModeEngine::solveElasticNetwork(unsigned int pairs, arma::vec& eigval, arma::mat& eigvec,
                                           PieceRequest const* request) {
    LowestEigenpairsResult const result =
        lowestEigenpairs(reducedHessian, pairs, denseSolveLimit, kLanczosTolerance, eigval, eigvec, request);
    if (!result.solved && info) info->printInfo("Warning: eigen-solution failed", result.failure);
    return result.solved;
}

void NormalModeEngine::diagonalize(arma::vec& eigval, arma::mat& eigvec) {
    bool const elastic = projectedFrames.empty() && system && system->hasHessian();
    if (!projectedFrames.empty()) {
        if (info) {
            std::string const size = std::to_string(projection.n_cols) + " x " + std::to_string(projection.n_cols);
            info->printInfo("Reduced Hessian size : ", size);
        }
        solveTrajectory(eigval, eigvec);
        fixSigns(eigvec);
        return;
    }
    if (!elastic) {
        if (info) {
            std::string const size = std::to_string(projection.n_cols) + " x " + std::to_string(projection.n_cols);
            info->printInfo("Reduced Hessian size : ", size);
        }
        eigval.reset();
        eigvec.reset();
        if (system && system->covariance) {
            arma::mat const reduced = arma::mat(projection.t() * (*system->covariance)) * projection;
            if (!arma::eig_sym(eigval, eigvec, reduced)) {
                eigval.reset();
                eigvec.reset();
            }
        }
        fixSigns(eigvec);
        return;
    }

    // Rotations that do not move a block (single atoms, collinear atoms) are left out: their zero columns would
    // only add zero eigenvalues. The log gives the size actually solved.
    std::vector<arma::uword> const columns = movingColumns();
    if (info) {
        std::string const size = std::to_string(columns.size()) + " x " + std::to_string(columns.size());
        info->printInfo("Reduced Hessian size : ", size);
    }
    reducedHessian = assembleReducedHessian(*system, projection, columns);

    // On rigid blocks the pieces of the spring network say how many zero eigenvalues there are: the pairs asked
    // are the modes wanted plus that null space, and more while motions without stiffness take the place of modes.
    bool const rigidBlocks = rigidBlockNetwork();
    BlockPieces const pieces = rigidBlocks ? blockPieces(*system, projection, columns) : BlockPieces{};
    double const zero = rigidBlocks ? zeroEigenvalueTolerance(reducedHessian) : 0.0;
    pairRoles = PairRoles{};
    blocksJoined = !rigidBlocks || pieces.joined();
    freeBlocks = rigidBlocks && blocksJoined ? static_cast<unsigned int>(pieces.freeBlocks()) : 0;
    if (!blocksJoined) {
        // Every eigenvalue is zero: nothing to solve.
        reducedHessian.reset();
        pairRoles.nullSpace = pieces.nullSpace();
        eigval.reset();
        eigvec.zeros(projection.n_cols, 0);
        return;
    }

    arma::vec values;
    arma::mat vectors;
    int attempt = 0;
    auto asked = [&]() {
        std::size_t const trivial =
            rigidBlocks ? pieces.nullSpace() : static_cast<std::size_t>(std::max(0, nTrivialModes));
        return static_cast<unsigned int>(
            std::min<std::size_t>(static_cast<std::size_t>(std::max(0, nModes)) + trivial, columns.size()));
    };
    unsigned int wanted = rigidBlocks ? asked() : static_cast<unsigned int>(std::max(0, nModes + nTrivialModes));
    // Each piece of the reduced matrix is asked for the modes plus the zero pairs of its piece of the network.
    PieceRequest request;
    if (rigidBlocks) {
        request.zeroPairs.resize(columns.size());
        for (size_t t = 0; t < columns.size(); ++t)
            request.zeroPairs[t] = pieces.rigidMotions[pieces.pieceOf[columns[t] / 6]];
    }
    while (true) {
        request.modes = wanted - std::min(wanted, pieces.nullSpace());
        if (solveElasticNetwork(wanted, values, vectors, rigidBlocks ? &request : nullptr)) {
            if (rigidBlocks) {
                pairRoles = classifyPairs(pieces, values, vectors, columns, zero);
                unsigned int const found = pairRoles.modes();
                if (found < static_cast<unsigned int>(std::max(0, nModes)) && values.n_elem == wanted &&
                    wanted < columns.size()) {
                    wanted = static_cast<unsigned int>(
                        std::min<std::size_t>(wanted + (static_cast<unsigned int>(nModes) - found), columns.size()));
                    continue;
                }
            } else if (values.n_elem == wanted && wanted < columns.size() && values.n_elem > 0 &&
                       nullSpaceCount(values) == values.n_elem) {
                // Only rigid-body motions among the pairs (pieces without springs between them have six each, and a
                // few modes asked may all fall among them): more pairs are asked for until the first motion that
                // stretches a spring shows where the null space ends.
                wanted = static_cast<unsigned int>(std::min<size_t>(2 * static_cast<size_t>(wanted), columns.size()));
                continue;
            }
            if (values.n_elem < wanted && info)
                info->printInfo("Warning: eigen-solution returned only", static_cast<int>(values.n_elem), "eigenpairs");
            break;
        }
        ++attempt;
        nModes *= 2;
        wanted =
            std::max(wanted, rigidBlocks ? asked() : static_cast<unsigned int>(std::max(0, nModes + nTrivialModes)));
        if (info) info->printInfo("Warning: Did not converge, increasing nModes to", nModes);
        if (attempt == kSolveAttempts) {
            if (info) {
                info->printInfo("Error: diagonalization did not converge");
                info->printInfo("Try to ask for more modes");
                info->printInfo("Try to set a larger cutoff");
                info->printInfo("And check the topology of the system. Exiting");
            }
            throw cRunError(kRunFailedStatus);
        }
    }
    reducedHessian.reset();
    fixSigns(vectors);

    // Back to block coordinates: the left-out columns get zero.
    eigval = values;
    eigvec.zeros(projection.n_cols, vectors.n_cols);
    for (size_t t = 0; t < columns.size(); ++t) eigvec.row(columns[t]) = vectors.row(t);
}

void NormalModeEngine::solveTrajectory(arma::vec& eigval, arma::mat& eigvec) {
    eigval.reset();
    eigvec.reset();
    arma::uword const n = projection.n_cols;
    n_rows = n_cols = static_cast<int>(n);
    // The covariance is a sum of one rank-one term per frame: beyond as many components as frames, every
    // direction has variance 0 and the solver would return arbitrary ones. Frames that all lie on the reference
    // have no component at all.
    double spread = 0.0;
    for (arma::vec const& v : projectedFrames) spread += arma::dot(v, v);
    arma::uword const rank = projectedFrames.size();
    if (n < 2 || nModes < 1 || !(spread > 0.0)) {
        nModes = 0;
        return;
    }
    if (std::min<arma::uword>(static_cast<arma::uword>(nModes), rank) >= n) {
        // The iterative solver finds at most n - 1 pairs of an n x n operator: a problem this small (one rigid
        // block has six coordinates) is solved densely, all n components.
        arma::mat covariance(n, n, arma::fill::zeros);
        for (arma::vec const& v : projectedFrames) covariance += v * v.t();
        arma::vec values;
        arma::mat vectors;
        if (!arma::eig_sym(values, vectors, covariance)) return;
        arma::uvec const order = arma::sort_index(values, "descend");
        nModes = static_cast<int>(n);
        eigval = values.elem(order);
        eigvec = vectors.cols(order);
        return;
    }
    arma::uword const nev = std::min<arma::uword>({static_cast<arma::uword>(nModes), n - 1, rank});
    nModes = static_cast<int>(nev);
    // A subspace of twice the components asked, the matrix size at most.
    arma::uword const ncv = std::min<arma::uword>(n, 2 * nev);
    try {
        arma::newarp::SymEigsSolver<double, arma::newarp::EigsSelect::LARGEST_ALGE, NormalModeEngine> solver(*this, nev,
                                                                                                             ncv);
        arma::vec start(n);
        int distribution = kStartDistribution;
        int seed[4] = {kStartSeed[0], kStartSeed[1], kStartSeed[2], kStartSeed[3]};
        int length = static_cast<int>(n);
        dlarnv_(&distribution, seed, &length, start.memptr());
        solver.init(start.memptr());
        solver.compute(kTrajectoryIterations, kTrajectoryTolerance);
        arma::vec const values = solver.eigenvalues();
        arma::mat const vectors = solver.eigenvectors();
        // Largest variance first.
        arma::uvec const order = arma::sort_index(values, "descend");
        eigval = values.elem(order);
        eigvec = vectors.cols(order);
    } catch (std::bad_alloc const&) {
        // Lack of memory is reported by the run, not taken for a solution that did not converge.
        throw;
    } catch (std::exception const&) {
        eigval.reset();
        eigvec.reset();
    }
}

void NormalModeEngine::setBlockVectors(arma::mat const& solution, std::vector<arma::uword> const& columns) {
    size_t const blockCount = solution.n_rows / 6;
    blockAngularVelocities.assign(blockCount, std::vector<cVector3>(columns.size(), cVector3(0.0)));
    blockLinearVelocities.assign(blockCount, std::vector<cVector3>(columns.size(), cVector3(0.0)));
    if (solution.n_rows < 6) return;
    for (size_t b = 0; b < blockCount && b < blockFrames.size(); ++b) {
        double const rootMass = std::sqrt(blockMasses[b]);
        for (size_t m = 0; m < columns.size(); ++m) {
            // The block's six rows of the column, read in place: a copy of the whole column per block would make
            // this step quadratic in the number of blocks.
            double const* v = solution.colptr(columns[m]);
            arma::vec3 const rotation = {v[6 * b + 3], v[6 * b + 4], v[6 * b + 5]};
            arma::vec3 const w = blockFrames[b] * rotation;
            blockAngularVelocities[b][m] = cVector3(w[0], w[1], w[2]);
            blockLinearVelocities[b][m] =
                rootMass > 0.0 ? cVector3(v[6 * b] / rootMass, v[6 * b + 1] / rootMass, v[6 * b + 2] / rootMass)
                               : cVector3(0.0);
        }
    }
}

void NormalModeEngine::performNMA() {
    arma::vec eigval;
    diagonalize(eigval, reducedModes);
    arma::uword const pairs = eigval.n_elem;
    std::vector<arma::uword> columns;

    if (system && system->hasHessian() && rigidBlockNetwork()) {
        // The null space and the motions without stiffness are no modes; the modes are the pairs left, lowest first.
        for (arma::uword c = 0; c < pairs && c < pairRoles.mode.size(); ++c)
            if (pairRoles.mode[c] && static_cast<int>(columns.size()) < nModes) columns.push_back(c);
        nullSpaceSize = pairRoles.nullSpace;
        stifflessMotions = pairRoles.stiffless;
        if (info) {
            if (!blocksJoined) info->printInfo("no spring joins the rigid blocks: no internal motion");
            if (freeBlocks > 0)
                info->printInfo("Blocks without a spring to another block, in no mode", static_cast<int>(freeBlocks));
            if (stifflessMotions > 0)
                info->printInfo("Motions without stiffness, left out", static_cast<int>(stifflessMotions));
            if (blocksJoined && static_cast<int>(columns.size()) < nModes && nullSpaceSize > 6)
                info->printInfo("Null space larger than expected. Computing only ", static_cast<int>(columns.size()),
                                "modes");
        }
        nModes = static_cast<int>(columns.size());
    } else if (system && system->hasHessian()) {
        unsigned int s = nullSpaceCount(eigval);
        // Every computed value looks trivial: nothing is skipped.
        if (s == pairs) s = 0;
        // The modes follow the null space among the pairs computed: a null space larger than expected leaves fewer
        // of them than asked for when no pairs were added for it, and so does a short solution.
        nModes = std::max(0, std::min(nModes, static_cast<int>(pairs) - static_cast<int>(s)));
        if (static_cast<int>(s) > nTrivialModes && info)
            info->printInfo("Null space larger than expected. Computing only ", nModes, "modes");
        nullSpaceSize = s;
        for (int m = 0; m < nModes; ++m) columns.push_back(static_cast<arma::uword>(m) + s);
    } else {
        nModes = std::max(0, std::min(nModes, static_cast<int>(pairs)));
        bool const descending = system && system->covariance;
        double largest = 0.0;
        for (arma::uword c = 0; c < pairs; ++c) largest = std::max(largest, eigval[c]);
        for (int m = 0; m < nModes; ++m) {
            arma::uword const c = descending ? pairs - 1 - static_cast<arma::uword>(m) : static_cast<arma::uword>(m);
            // A direction without variance (fewer frames than components, frames that stay in a subspace) is an
            // arbitrary vector of the covariance's null space, not a component of the motion.
            if (!(eigval[c] > kNegligibleVariance * largest)) break;
            columns.push_back(c);
        }
        nModes = static_cast<int>(columns.size());
    }

    setBlockVectors(reducedModes, columns);

    arma::uvec selected(columns.size());
    for (size_t m = 0; m < columns.size(); ++m) selected[m] = columns[m];
    frequencies.set_size(columns.size());
    modes.set_size(projection.n_rows, columns.size());
    if (!columns.empty()) {
        // In place: one 3N-row matrix instead of two.
        modes = projection * arma::mat(reducedModes.cols(selected));
        modes.each_col() %= system->isqrtMass;
    }
    bool const elastic = system && system->hasHessian();
    for (size_t m = 0; m < columns.size(); ++m) {
        // A covariance has no negative variance: what rounding makes slightly negative is 0, so that no amplitude
        // (the square root of a variance) is ever NaN.
        frequencies[m] = elastic ? std::sqrt(eigval[columns[m]]) : std::max(0.0, eigval[columns[m]]);
        if (elastic) reducedModes.col(m) = reducedModes.col(columns[m]);
    }
}

std::vector<int> NormalModeEngine::setUsedModes(std::vector<int> const& usedModes) {
    std::vector<int> kept;
    std::vector<int> leftOut;
    for (int mode : usedModes) {
        if (mode >= 1 && static_cast<arma::uword>(mode) <= modes.n_cols &&
            static_cast<arma::uword>(mode) <= frequencies.n_elem)
            kept.push_back(mode);
        else
            leftOut.push_back(mode);
    }
    if (kept.empty()) return leftOut;

    arma::uvec selected(kept.size());
    for (size_t t = 0; t < kept.size(); ++t) selected[t] = static_cast<arma::uword>(kept[t] - 1);
    modes = arma::mat(modes.cols(selected));
    frequencies = arma::vec(frequencies.elem(selected));
    // Everything labelled mode t moves along the same mode: the reduced modes and block vectors follow.
    if (reducedModes.n_cols >= static_cast<arma::uword>(*std::max_element(kept.begin(), kept.end())))
        reducedModes = arma::mat(reducedModes.cols(selected));
    for (auto* perBlock : {&blockAngularVelocities, &blockLinearVelocities})
        for (std::vector<cVector3>& vectors : *perBlock) {
            std::vector<cVector3> reordered;
            reordered.reserve(kept.size());
            for (int mode : kept)
                reordered.push_back(static_cast<size_t>(mode - 1) < vectors.size() ? vectors[mode - 1] : cVector3(0.0));
            vectors = std::move(reordered);
        }
    nModes = static_cast<int>(kept.size());
    return leftOut;
}

void NormalModeEngine::shiftIndices(std::set<int>& removed) {
    setAsideAtoms = removed;
    if (removed.empty()) return;
    arma::uword const kept = modes.n_rows / 3;
    arma::uword total = kept + removed.size();
    if (*removed.rbegin() >= 0) total = std::max<arma::uword>(total, static_cast<arma::uword>(*removed.rbegin()) + 1);
    arma::mat expanded(3 * total, modes.n_cols, arma::fill::zeros);
    arma::uword next = 0;
    for (arma::uword atom = 0; atom < total && next < kept; ++atom) {
        if (removed.count(static_cast<int>(atom))) continue;
        expanded.rows(3 * atom, 3 * atom + 2) = modes.rows(3 * next, 3 * next + 2);
        ++next;
    }
    modes = std::move(expanded);
}

arma::mat NormalModeEngine::getModesMatrix(int atom) const {
    if (atom < 0 || 3 * static_cast<arma::uword>(atom) + 2 >= modes.n_rows)
        return arma::mat(3, modes.n_cols, arma::fill::zeros);
    arma::uword const row = 3 * static_cast<arma::uword>(atom);
    return arma::mat(modes.rows(row, row + 2));
}

double NormalModeEngine::getEigenValueUpperBound(arma::sp_mat const& a) {
    if (a.n_rows == 0 || a.n_cols == 0) return 0.0;
    double bound = a(0, 0);
    for (arma::uword j = 0; j < a.n_cols; ++j) {
        double sum = 0.0;
        for (arma::sp_mat::const_col_iterator it = a.begin_col(j); it != a.end_col(j); ++it) sum += std::abs(*it);
        double const diagonal = j < a.n_rows ? a(j, j) : 0.0;
        bound = std::max(bound, sum - std::abs(diagonal) + diagonal);
    }
    return bound;
}

unsigned int NormalModeEngine::rows() const {
    return static_cast<unsigned int>(projection.n_cols);
}

unsigned int NormalModeEngine::cols() const {
    return static_cast<unsigned int>(projection.n_cols);
}

void NormalModeEngine::perform_op(double const* x, double* y) const {
    stopIfInterrupted();
    arma::uword const n = static_cast<arma::uword>(n_rows);
    std::fill(y, y + n, 0.0);
    for (arma::vec const& v : projectedFrames) {
        double dot = 0.0;
        for (arma::uword i = 0; i < n; ++i) dot += v[i] * x[i];
        for (arma::uword i = 0; i < n; ++i) y[i] += dot * v[i];
    }
}
