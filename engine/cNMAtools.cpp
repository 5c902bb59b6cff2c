// Collectivity tools: entropy-based collectivity of displacements and modes, fluctuations and the atom
// collectivity files (block-by-block dot products and cosines of one mode's displacements).
#include "cNMAtools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cInfo.h"
#include "cPDBAtom.h"
#include "outputFile.h"
#include "stringFormat.h"

namespace {

// exp(-sum p ln p) / n for the shares p = w / sum(w). A zero weight contributes nothing (p ln p -> 0 as p -> 0),
// so atoms that stay still (set-aside atoms with zero mode rows) do not turn the result into NaN; with nothing
// moving, or no atom at all, there is no distribution and the collectivity is 0.
double entropyCollectivity(std::vector<double> const& weights) {
    size_t const n = weights.size();
    double sum = 0.0;
    for (double w : weights) sum += w;
    if (n == 0 || !(sum > 0.0)) return 0.0;
    double h = 0.0;
    for (double w : weights)
        if (w > 0.0) h += w * std::log(w / sum);
    return std::exp(-h / sum) / static_cast<double>(n);
}

// Number of atoms covered by the rows of the mode matrix (complete x, y, z triples only) and a per-atom list.
size_t coveredAtoms(arma::Mat<double> const& modes, size_t listSize) {
    return std::min(static_cast<size_t>(modes.n_rows / 3), listSize);
}

// The atoms that start a block of the atom collectivity files. Atoms without a block (set aside, negative index)
// are passed over, so they neither start a block nor split the block around them.
std::vector<size_t> blockStarts(arma::Mat<double> const& modes, std::vector<int> const& blockIds) {
    size_t const n = coveredAtoms(modes, blockIds.size());
    std::vector<size_t> starts;
    int lastBlock = -1;
    for (size_t j = 0; j < n; ++j) {
        if (blockIds[j] < 0) continue;
        if (starts.empty() || blockIds[j] != lastBlock) starts.push_back(j);
        lastBlock = blockIds[j];
    }
    return starts;
}

// Characters of one value in the atom collectivity files.
constexpr double kValueWidth = 12.0;

}  // namespace

cNMAtools::cNMAtools(cParameters* parameters, cInfo* info) : parameters(parameters), info(info) {}

cNMAtools::~cNMAtools() {}

void cNMAtools::computeCollectivity(std::vector<cPDBAtom>& a, std::vector<cPDBAtom>& b, double& result) {
    size_t const n = std::min(a.size(), b.size());
    std::vector<double> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = (a[i].position - b[i].position).norm2();
    result = entropyCollectivity(d);
}

void cNMAtools::computeCollectivity(arma::Mat<double> const& modes, arma::Col<double> const& /*frequencies*/,
                                    std::vector<double> const& masses, std::vector<double>& result) {
    size_t const n = coveredAtoms(modes, masses.size());
    size_t const k = std::min(static_cast<size_t>(modes.n_cols), result.size());
    std::vector<double> v(n);
    for (size_t m = 0; m < k; ++m) {
        for (size_t j = 0; j < n; ++j) {
            double const c0 = modes(3 * j, m), c1 = modes(3 * j + 1, m), c2 = modes(3 * j + 2, m);
            double const amplitude2 = c0 * c0 + c1 * c1 + c2 * c2;
            // A still atom has a zero share whatever its mass.
            v[j] = amplitude2 == 0.0 ? 0.0 : amplitude2 / masses[j];
        }
        result[m] = entropyCollectivity(v);
    }
}

void cNMAtools::computeFluctuations(arma::Mat<double> const& modes, arma::Col<double> const& frequencies,
                                    std::vector<double>& result, double factor) {
    size_t const n = coveredAtoms(modes, result.size());
    size_t const k = std::min(static_cast<size_t>(modes.n_cols), static_cast<size_t>(frequencies.n_elem));
    for (size_t j = 0; j < n; ++j) {
        double sum = 0.0;
        for (size_t m = 0; m < k; ++m) {
            double const c0 = modes(3 * j, m), c1 = modes(3 * j + 1, m), c2 = modes(3 * j + 2, m);
            sum += (c0 * c0 + c1 * c1 + c2 * c2) / (frequencies[m] * frequencies[m]);
        }
        result[j] = factor * sum;
    }
}

void cNMAtools::computeAtomCollectivity(arma::Mat<double> const& modes, std::vector<int> const& blockIds,
                                        std::string const& prefix, cInfo* info) {
    size_t const n = coveredAtoms(modes, blockIds.size());
    std::vector<size_t> const starts = blockStarts(modes, blockIds);

    for (arma::uword m = 0; m < modes.n_cols; ++m) {
        std::string const number = std::to_string(m + 1);
        double squared = 0.0;
        for (size_t r = 0; r < 3 * n; ++r) squared += modes(r, m) * modes(r, m);
        // A mode that moves no covered atom has nothing to scale: its dot products are written as 0.
        double const scale = squared > 0.0 ? static_cast<double>(n) / squared : 0.0;

        std::vector<cVector3> u;
        u.reserve(starts.size());
        for (size_t a : starts) u.emplace_back(modes(3 * a, m), modes(3 * a + 1, m), modes(3 * a + 2, m));

        // A file that fails is reported (and removed) when it is closed, and the others are still written.
        cOutputFile plainFile(prefix + "_" + number + ".txt", info);
        cOutputFile normFile(prefix + "-norm_" + number + ".txt", info);
        std::string plainText, normText;
        for (size_t a = 0; a < u.size(); ++a) {
            plainText.clear();
            normText.clear();
            for (size_t b = 0; b < u.size(); ++b) {
                double const d = u[a] | u[b];
                double const lengths = u[a].norm() * u[b].norm();
                // The cosine with a still block is undefined; it is written as 0, never as nan.
                appendFormat(plainText, "%12.6f", scale * d);
                appendFormat(normText, "%12.6f", lengths > 0.0 ? d / lengths : 0.0);
            }
            plainText += '\n';
            normText += '\n';
            plainFile.write(plainText);
            normFile.write(normText);
        }
        plainFile.close();
        normFile.close();
    }
}

std::size_t cNMAtools::atomCollectivityBlockCount(arma::Mat<double> const& modes, std::vector<int> const& blockIds) {
    return blockStarts(modes, blockIds).size();
}

double cNMAtools::atomCollectivityBytes(arma::Mat<double> const& modes, std::vector<int> const& blockIds) {
    // Two files per mode column, one line of kValueWidth characters per block and a line end per block.
    double const blocks = static_cast<double>(atomCollectivityBlockCount(modes, blockIds));
    return 2.0 * static_cast<double>(modes.n_cols) * blocks * (kValueWidth * blocks + 1.0);
}
