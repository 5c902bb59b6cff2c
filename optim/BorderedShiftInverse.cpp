// Shift-invert Lanczos on the bordered matrix. With F = H - sigma I positive definite and w = F^-1 g, the
// system (B(alpha) - sigma I) [y0; y] = [x0; x] is solved by y0 = (x0 - w'x) / s, y = F^-1 x - w y0, where
// s = alpha - sigma - g'w is the Schur complement; B(alpha) - sigma I is positive definite exactly when s > 0,
// that is when sigma lies below the smallest eigenvalue of B(alpha). The largest eigenvalues of the inverse
// are then the smallest of B(alpha), and a shift close below them makes them converge in a few steps.
#include "BorderedShiftInverse.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "runInterruption.h"

BorderedShiftInverse::BorderedShiftInverse(arma::sp_mat const& H, arma::vec const& g, bool semidefinite)
    : n_rows(H.n_rows + 1),
      n_cols(H.n_rows + 1),
      H(H),
      g(g),
      cholesky(H, ShiftedCholesky::Ordering::bySize),
      normG(arma::norm(g)) {
    // Gershgorin discs give a lower bound of the spectrum; a diagonal position without element holds 0.
    H.sync();
    arma::vec diagonal(H.n_rows, arma::fill::zeros);
    arma::vec offDiagonal(H.n_rows, arma::fill::zeros);
    for (arma::uword c = 0; c < H.n_cols; ++c)
        for (arma::uword p = H.col_ptrs[c]; p < H.col_ptrs[c + 1]; ++p) {
            arma::uword const r = H.row_indices[p];
            if (r == c)
                diagonal[r] = H.values[p];
            else
                offDiagonal[r] += std::abs(H.values[p]);
        }
    gershgorinLower = H.n_rows ? arma::min(diagonal - offDiagonal) : 0.0;
    diagonalMin = H.n_rows ? diagonal.min() : 0.0;
    spectralScale = H.n_rows ? arma::max(arma::abs(diagonal) + offDiagonal) : 0.0;
    // Rounding moves the eigenvalues of an assembled semidefinite matrix by some machine epsilons of its scale;
    // this bound leaves a margin of several orders of magnitude.
    if (semidefinite) hBelow = -1e-9 * spectralScale;
}

bool BorderedShiftInverse::setShift(double sigma) {
    ++factorizations;
    if (!cholesky.factorize(sigma)) return false;
    hBelow = std::max(hBelow, sigma);
    w.set_size(g.n_elem);
    cholesky.solve(g.memptr(), w.memptr());
    gw = arma::dot(g, w);
    if (!std::isfinite(gw)) return false;
    return true;
}

void BorderedShiftInverse::chooseShift(double alpha) {
    // Every diagonal element of B(alpha) bounds its smallest eigenvalue from above; the border moves the
    // spectrum of diag(alpha, H) by at most |g|, which bounds it from below. The safe shift keeps a small
    // distance under that bound so that rounding cannot make the shifted matrix singular.
    double const upper = std::min(alpha, diagonalMin);
    double const scale = std::max({spectralScale, std::abs(alpha), normG, 1e-300});
    double const safe = std::min(alpha, gershgorinLower) - normG - 1e-6 * scale;

    double estimate = safe;
    double gap = upper - safe;
    if (hasHistory) {
        // The smallest eigenvalue is concave in alpha with slope v(0)^2: the tangent at the last solve
        // over-estimates it, so the shift goes a part of the last eigenvalue gap below the tangent.
        double const tangent = lastLambda + lastSlope * (alpha - lastAlpha);
        if (std::isfinite(tangent)) estimate = std::min(upper, std::max(safe, tangent));
        if (lastGap > 0.0 && std::isfinite(lastGap)) gap = lastGap;
    }
    if (!(gap > 0.0)) gap = scale;

    // The present factor still serves when it lies below the eigenvalue and not too far from it.
    if (cholesky.isFactorized() && schur(alpha) > 0.0 && cholesky.shift() >= estimate - 4.0 * gap) return;

    double distance = 0.5 * gap;
    for (int attempt = 0; attempt < 40; ++attempt) {
        double const sigma = estimate - distance;
        if (!(sigma > safe)) break;
        if (!setShift(sigma)) {
            // sigma is not below the spectrum of H, hence not below the wanted eigenvalue either.
            estimate = std::min(estimate, sigma);
            distance *= 4.0;
            continue;
        }
        if (schur(alpha) > 0.0) return;
        // sigma lies above the smallest eigenvalue. The secular function alpha - lambda - g'(H - lambda I)^-1 g
        // vanishes there; modelling its last term by one pole, fitted in value and slope at sigma, estimates it.
        double const slope = arma::dot(w, w);
        double model = sigma;
        if (slope > 0.0) {
            double const pole = sigma + gw / slope;
            double const weight = gw * gw / slope;
            model = 0.5 * ((alpha + pole) - std::sqrt((alpha - pole) * (alpha - pole) + 4.0 * weight));
        }
        estimate = std::isfinite(model) ? std::min(sigma, model) : sigma;
        distance *= 2.0;
    }
    setShift(safe);
}

bool BorderedShiftInverse::lanczos(double alpha, unsigned pairs, double tol, arma::vec& eigval, arma::mat& eigvec) {
    schurNow = schur(alpha);
    if (!(schurNow > 0.0) || !std::isfinite(schurNow)) return false;
    arma::uword const nev = std::min<arma::uword>(pairs, n_rows - 1);
    // Krylov space: started from the last eigenvectors the pairs converge within a few steps, and a short space
    // saves the applications that building a long one would take before the first convergence test; a cold start
    // has to separate the second pair from the dense low end of the spectrum, which a long space does in fewer
    // applications and restarts (on adk, 39 against 51 for 20 vectors; warm starts 11 against 19).
    bool const warm = startVector.n_elem == n_rows;
    arma::uword const ncv = std::min<arma::uword>(n_rows, std::max<arma::uword>(2 * nev + 1, warm ? 12 : 40));
    arma::newarp::SymEigsShiftSolver<double, arma::newarp::EigsSelect::LARGEST_MAGN, BorderedShiftInverse> solver(
        *this, nev, ncv, cholesky.shift());
    if (warm) {
        // The last solve's eigenvectors change little with alpha: starting from them saves most of the run.
        // A small deterministic spread keeps every other direction present in the Krylov space.
        arma::vec start = startVector + 1e-3 * arma::norm(startVector) / std::sqrt(double(n_rows)) *
                                            arma::cos(arma::linspace(0.0, 1e3, n_rows));
        solver.init(start.memptr());
    } else {
        solver.init();
    }
    if (solver.compute(1000, tol) < nev) return false;
    arma::vec values = solver.eigenvalues();
    arma::mat vectors = solver.eigenvectors();
    arma::uvec const order = arma::sort_index(values);
    eigval = values.elem(order);
    eigvec = vectors.cols(order);
    return eigval.is_finite() && eigvec.is_finite();
}

bool BorderedShiftInverse::lowest(double alpha, unsigned pairs, double tol, arma::vec& eigval, arma::mat& eigvec) {
    try {
        chooseShift(alpha);
        for (int attempt = 0;; ++attempt) {
            if (!cholesky.isFactorized() || !lanczos(alpha, pairs, tol, eigval, eigvec)) return false;
            // Ritz values approach the smallest eigenvalue from above, and a dense spectrum far above the shift
            // can hide it from a short Lanczos run. The inertia test at a point just under the Ritz value
            // confirms it: nothing lies below when B(alpha) - point I is positive definite. The confirming
            // factor then serves as the shift of later solves, being closer than the present one.
            double const sigma = cholesky.shift();
            double const ritz = eigval[0];
            double const check = ritz - 10.0 * tol * (ritz - sigma) - 1e-12 * std::abs(ritz);
            if (!(check > sigma) || attempt == 4) break;
            if (confirmedByInterlacing(alpha, eigval, eigvec, check)) break;
            if (setShift(check) && schur(alpha) > 0.0) break;
            // An eigenvalue lies between sigma and check: bisect on the inertia until the shift below it is
            // closer to it than the Ritz value found, then solve again.
            double lo = sigma;
            double hi = check;
            for (int step = 0; step < 60 && hi - lo > 0.25 * (ritz - hi); ++step) {
                double const mid = 0.5 * (lo + hi);
                if (setShift(mid) && schur(alpha) > 0.0)
                    lo = mid;
                else
                    hi = mid;
            }
            if (cholesky.shift() != lo && !(setShift(lo) && schur(alpha) > 0.0)) return false;
        }
    } catch (std::bad_alloc const&) {
        // Lack of memory is no failure of the method that another shift could mend: the run reports it.
        throw;
    } catch (std::exception const&) {
        return false;
    }
    if (!cholesky.isFactorized() || !(schur(alpha) > 0.0)) return false;
    hasHistory = true;
    lastAlpha = alpha;
    lastLambda = eigval[0];
    lastSlope = eigvec(0, 0) * eigvec(0, 0);
    lastGap = eigval.n_elem > 1 ? eigval[1] - eigval[0] : 0.0;
    startVector = arma::sum(eigvec, 1);
    return true;
}

bool BorderedShiftInverse::confirmedByInterlacing(double alpha, arma::vec const& eigval, arma::mat const& eigvec,
                                                  double floor) {
    // H is a principal submatrix of B(alpha): their eigenvalues interlace, so B(alpha) has at most one eigenvalue
    // below the smallest eigenvalue of H, and at most one below hBelow. An eigenvalue lies within the residual
    // r = |B v - ritz v| of the Ritz value (B being symmetric); when ritz + r < hBelow it is that one, the
    // smallest, and so lies in [ritz - r, ritz] (Ritz values of the inverse bound it from above).
    if (eigval.n_elem < 2 || eigvec.n_rows != n_rows) return false;
    double const ritz = eigval[0];
    arma::uword const n = g.n_elem;
    double const v0 = eigvec(0, 0);
    arma::vec const u = eigvec.col(0).tail(n);
    double const head = alpha * v0 + arma::dot(g, u) - ritz * v0;
    double const r = std::sqrt(head * head + std::pow(arma::norm(H * u + v0 * g - ritz * u), 2));
    if (!std::isfinite(r)) return false;
    if (!(ritz + r < hBelow) && !hBelowRaised) {
        // One test, per object, of a bound just under the second Ritz value: that value lies above the second
        // eigenvalue of B(alpha), which interlacing puts above the smallest of H, so the bound often holds and
        // then serves every later alpha whose smallest eigenvalue lies below it.
        hBelowRaised = true;
        double const bound = eigval[1] - 1e-3 * (eigval[1] - ritz);
        if (bound > ritz + r) {
            ++factorizations;
            if (cholesky.isPositiveDefiniteAt(bound)) hBelow = std::max(hBelow, bound);
        }
    }
    return ritz + r < hBelow && ritz - r >= floor;
}

void BorderedShiftInverse::perform_op(double const* x, double* y) const {
    stopIfInterrupted();
    ++applications;
    arma::uword const n = g.n_elem;
    cholesky.solve(x + 1, y + 1);
    double wx = 0.0;
    for (arma::uword i = 0; i < n; ++i) wx += w[i] * x[i + 1];
    double const y0 = (x[0] - wx) / schurNow;
    y[0] = y0;
    for (arma::uword i = 0; i < n; ++i) y[i + 1] -= w[i] * y0;
}
