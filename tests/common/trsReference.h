// Test support for the trust-region solver: a second route to the solution through a dense
// eigen-decomposition of H and the secular equation |x(mu)| = radius, and the optimality conditions.
#pragma once

#include <armadillo>
#include <cmath>
#include <string>

struct ReferenceSolution {
    arma::vec x;
    double mu = 0.0;  // multiplier: (H + mu I) x = -g
    enum Kind { interior, boundary, hardCase } kind = interior;
};

// x(mu) = -(H + mu I)^-1 g in the eigenbasis, leaving out the eigenvalues below cutoff + lowest (the
// eigenspace of the lowest eigenvalue in the hard case).
inline arma::vec secularStep(arma::vec const& lambda, arma::mat const& q, arma::vec const& gamma, double mu,
                             arma::uword first = 0) {
    arma::vec y(lambda.n_elem, arma::fill::zeros);
    for (arma::uword i = first; i < lambda.n_elem; ++i) y[i] = -gamma[i] / (lambda[i] + mu);
    return q * y;
}

// Global minimiser of 1/2 x'Hx + g'x subject to |x| <= radius. Eigenvalues within degenerate of the lowest
// count as its eigenspace; g counts as orthogonal to it when its components there are below hardTol |g|.
inline ReferenceSolution referenceSolution(arma::mat const& h, arma::vec const& g, double radius,
                                           double hardTol = 1e-10) {
    arma::vec lambda;
    arma::mat q;
    arma::eig_sym(lambda, q, h);
    arma::vec const gamma = q.t() * g;
    double const lowest = lambda[0];
    double const scale = std::max(1.0, arma::abs(lambda).max());
    arma::uword first = 0;
    while (first < lambda.n_elem && lambda[first] - lowest <= 1e-10 * scale) ++first;
    double const gLow = arma::norm(gamma.head(first));

    ReferenceSolution s;
    if (lowest > 0.0) {
        s.x = secularStep(lambda, q, gamma, 0.0);
        if (arma::norm(s.x) <= radius) return s;
    }
    double const muMin = std::max(0.0, -lowest);
    if (gLow <= hardTol * std::max(arma::norm(g), 1e-300)) {
        // Hard-case candidate: the step without the lowest eigenspace at mu = -lowest.
        arma::vec const x0 = secularStep(lambda, q, gamma, muMin, first);
        if (arma::norm(x0) <= radius) {
            s.kind = ReferenceSolution::hardCase;
            s.mu = muMin;
            s.x = x0 + std::sqrt(radius * radius - arma::dot(x0, x0)) * q.col(0);
            return s;
        }
    }
    // |x(mu)| decreases from above radius (at muMin) to at most radius (at |g| / radius - lowest): bisection.
    double lo = muMin;
    double hi = std::max(muMin, arma::norm(g) / radius - lowest) + 1e-300;
    for (int i = 0; i < 2000 && hi - lo > 1e-15 * std::max(1.0, hi); ++i) {
        double const mid = 0.5 * (lo + hi);
        if (arma::norm(secularStep(lambda, q, gamma, mid)) > radius)
            lo = mid;
        else
            hi = mid;
    }
    s.kind = ReferenceSolution::boundary;
    s.mu = hi;
    s.x = secularStep(lambda, q, gamma, hi);
    return s;
}

inline double modelValue(arma::mat const& h, arma::vec const& g, arma::vec const& x) {
    return 0.5 * arma::dot(x, h * x) + arma::dot(g, x);
}

// Empty when x with multiplier mu satisfies the optimality conditions of the subproblem within tol (the
// stationarity residual relative to |g| + |H| |x|, the others relative to the spectral scale |H|) and
// radiusTol, else what fails.
inline std::string optimalityFailure(arma::mat const& h, arma::vec const& g, double radius, arma::vec const& x,
                                     double mu, double tol, double radiusTol) {
    double const scale = std::max(arma::norm(h, 2), 1e-300);
    double const normX = arma::norm(x);
    std::string failure;
    if (x.n_elem != g.n_elem) return "step of wrong length " + std::to_string(x.n_elem);
    double const residual = arma::norm(h * x + mu * x + g) / std::max(arma::norm(g) + scale * normX, 1e-300);
    if (residual > tol) failure += "|(H + mu I) x + g| / (|g| + |H| |x|) = " + std::to_string(residual) + "; ";
    double const lowest = arma::eig_sym(h).min() + mu;
    if (lowest < -tol * scale) failure += "H + mu I not semidefinite: " + std::to_string(lowest) + "; ";
    if (mu < -tol * scale) failure += "negative multiplier " + std::to_string(mu) + "; ";
    if (normX > radius * (1.0 + radiusTol)) failure += "|x| = " + std::to_string(normX) + " outside; ";
    if (mu > tol * scale && std::abs(normX - radius) > radiusTol * radius)
        failure += "complementarity: mu = " + std::to_string(mu) + ", |x| = " + std::to_string(normX) + "; ";
    return failure;
}
