// Mode amplitudes toward a target: the mass-weighted least-squares fit of the linear mode displacement to the
// displacement between two structures (nested over the first 1, 2, ..., k modes through one Cholesky factor),
// and the amplitudes that move a set of atoms apart fastest (pocket opening).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "NormalModeEngine.h"
#include "cPDBAtom.h"
#include "stringFormat.h"

namespace {

// A mode column whose remaining squared length, after the columns before it are taken out, falls below this share
// of its own squared length adds nothing the others do not already give: it is left out of the fit (amplitude 0)
// rather than turned into a huge, meaningless amplitude.
constexpr double kDependentColumn = 1e-12;

// Cholesky factor R (upper triangular, G = R^T R) of the normal matrix, built column by column so that its leading
// i x i block is the factor of the fit with the first i modes. Dependent columns get a zero row and are flagged.
struct NestedFactor {
    arma::mat R;
    std::vector<bool> dependent;
};

NestedFactor factorNested(arma::mat const& G) {
    arma::uword const k = G.n_rows;
    NestedFactor f{arma::mat(k, k, arma::fill::zeros), std::vector<bool>(k, false)};
    for (arma::uword j = 0; j < k; ++j) {
        double s = G(j, j);
        for (arma::uword p = 0; p < j; ++p) s -= f.R(p, j) * f.R(p, j);
        if (!(G(j, j) > 0.0) || !(s > kDependentColumn * G(j, j))) {
            f.dependent[j] = true;
            continue;
        }
        double const pivot = std::sqrt(s);
        f.R(j, j) = pivot;
        for (arma::uword l = j + 1; l < k; ++l) {
            double v = G(j, l);
            for (arma::uword p = 0; p < j; ++p) v -= f.R(p, j) * f.R(p, l);
            f.R(j, l) = v / pivot;
        }
    }
    return f;
}

}  // namespace

double NormalModeEngine::atomMass(arma::uword atom, cPDBAtom const& record) const {
    // The system's masses cover the kept atoms; after the modes were expanded over set-aside atoms the mode
    // numbering has to be mapped back to the kept one. A set-aside atom (or one no mass vector covers) weighs
    // what its record says.
    if (!system) return record.mass;
    arma::uword kept = atom;
    if (!setAsideAtoms.empty() && modes.n_rows != system->mass.n_elem) {
        if (setAsideAtoms.count(static_cast<int>(atom))) return record.mass;
        kept -= static_cast<arma::uword>(
            std::distance(setAsideAtoms.begin(), setAsideAtoms.lower_bound(static_cast<int>(atom))));
    }
    if (3 * kept + 2 >= system->mass.n_elem) return record.mass;
    return system->mass[3 * kept];
}

double NormalModeEngine::weightedRMSD(std::vector<cPDBAtom> const& input, std::vector<cPDBAtom> const& reference,
                                      std::vector<unsigned int> const* subset) const {
    size_t n = std::min(input.size(), reference.size());
    if (subset) n = std::min(n, subset->size());
    double sum = 0.0, M = 0.0;
    for (size_t t = 0; t < n; ++t) {
        double const m = atomMass(subset ? (*subset)[t] : static_cast<arma::uword>(t), input[t]);
        M += m;
        sum += m * (reference[t].position - input[t].position).norm2();
    }
    return M > 0.0 ? std::sqrt(sum / M) : 0.0;
}

void NormalModeEngine::computeBestAmplitudes(int count, std::vector<cPDBAtom> const& input,
                                             std::vector<cPDBAtom> const& reference, std::vector<double>& amplitudes,
                                             double& initialRMSD, double& finalRMSD, double& step,
                                             std::vector<unsigned int> const* subset) const {
    // Pairs: input atom t with reference atom t; never beyond the shorter list.
    size_t n = std::min(input.size(), reference.size());
    if (subset) n = std::min(n, subset->size());
    arma::uword const k = static_cast<arma::uword>(std::max(0, std::min(count, static_cast<int>(modes.n_cols))));
    amplitudes.assign(k, 0.0);

    // Weighted displacement d and the mass-weighted mode rows A of the paired atoms.
    arma::vec d(3 * n);
    arma::mat A(3 * n, k, arma::fill::zeros);
    double M = 0.0;
    for (size_t t = 0; t < n; ++t) {
        arma::uword const f = subset ? (*subset)[t] : static_cast<arma::uword>(t);
        double const m = atomMass(f, input[t]);
        double const s = std::sqrt(std::max(m, 0.0));
        M += m;
        cVector3 const delta = reference[t].position - input[t].position;
        d[3 * t] = s * delta.x;
        d[3 * t + 1] = s * delta.y;
        d[3 * t + 2] = s * delta.z;
        // An atom beyond the mode rows cannot be moved by the modes: its row of A stays zero.
        if (3 * f + 2 < modes.n_rows)
            for (arma::uword c = 0; c < 3; ++c)
                for (arma::uword j = 0; j < k; ++j) A(3 * t + c, j) = s * modes(3 * f + c, j);
    }
    if (n == 0 || !(M > 0.0)) {
        // Nothing to measure: no distance, nothing to fit (and no division by a zero mass).
        initialRMSD = 0.0;
        finalRMSD = 0.0;
        if (subset) step = 0.0;
        return;
    }

    double const Q0 = arma::dot(d, d) / M;
    initialRMSD = std::sqrt(Q0);
    arma::mat const G = A.t() * A;
    arma::vec const b = A.t() * d;
    NestedFactor const f = factorNested(G);

    // z = R^-T b: its first i entries belong to the fit with the first i modes, whose captured share of Q0 is
    // the sum of their squares; the residuals therefore never grow from one mode count to the next.
    arma::vec z(k, arma::fill::zeros);
    for (arma::uword j = 0; j < k; ++j) {
        if (f.dependent[j]) continue;
        double v = b[j];
        for (arma::uword p = 0; p < j; ++p) v -= f.R(p, j) * z[p];
        z[j] = v / f.R(j, j);
    }
    // a = R^-1 z; a dependent mode keeps amplitude 0.
    for (arma::uword j = k; j-- > 0;) {
        if (f.dependent[j]) continue;
        double v = z[j];
        for (arma::uword l = j + 1; l < k; ++l) v -= f.R(j, l) * amplitudes[l];
        amplitudes[j] = v / f.R(j, j);
    }

    // Rounding can take the difference of nearly equal squares below zero: clamped, never a root of a negative.
    auto residual = [&](double captured) { return std::sqrt(std::max(0.0, Q0 - captured / M)); };
    double captured = 0.0;
    std::string row = formatString("%12.6f", initialRMSD);
    for (arma::uword j = 0; j < k; ++j) {
        captured += z[j] * z[j];
        appendFormat(row, "%12.6f", residual(captured));
    }
    finalRMSD = residual(captured);
    if (!subset) return;
    // |A a|^2 = |R a|^2 = |z|^2.
    step = std::sqrt(captured / M);
    row += '\n';
    std::fwrite(row.data(), 1, row.size(), stdout);
    std::fflush(stdout);
}

void NormalModeEngine::computeBestAmplitudesForPocket(int flag, std::vector<int>& atoms,
                                                      std::vector<double>& amplitudes) const {
    if (flag != 0) return;
    arma::uword const k = static_cast<arma::uword>(std::max(0, std::min(nModes, static_cast<int>(modes.n_cols))));
    arma::mat C(k, k, arma::fill::zeros);
    // The atoms are one run of indices ended by the first 0; indices outside the mode rows are passed over.
    size_t end = 0;
    while (end < atoms.size() && atoms[end] != 0) ++end;
    auto inside = [&](int atom) { return atom > 0 && 3 * static_cast<arma::uword>(atom) + 2 < modes.n_rows; };
    for (size_t p = 0; p < end; ++p) {
        if (!inside(atoms[p])) continue;
        for (size_t q = p + 1; q < end; ++q) {
            if (!inside(atoms[q])) continue;
            arma::uword const rb = 3 * static_cast<arma::uword>(atoms[p]);
            arma::uword const rc = 3 * static_cast<arma::uword>(atoms[q]);
            arma::mat const D = modes.submat(rc, 0, rc + 2, k - 1) - modes.submat(rb, 0, rb + 2, k - 1);
            C += D.t() * D;
        }
    }
    arma::vec v(k, arma::fill::zeros);
    if (k > 0) {
        arma::vec values;
        arma::mat vectors;
        arma::eig_sym(values, vectors, C);
        // Eigenvalues ascend; the first of the largest on ties.
        arma::uword best = k - 1;
        while (best > 0 && values[best - 1] == values[k - 1]) --best;
        v = vectors.col(best);
    }
    // The matrix library writes through a C++ stream; the text goes to standard output through C stdio like the
    // rest of the program's output.
    std::ostringstream text;
    arma::mat const norm = v.t() * v;
    text << v << "norm =" << norm << '\n';
    std::string const s = text.str();
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
    for (size_t i = 0; i < amplitudes.size(); ++i) amplitudes[i] = i < v.n_elem ? v[i] : 0.0;
}
