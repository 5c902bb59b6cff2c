// Mode utility functions: thermal amplitudes, random deformations and mode trajectories from a normal-mode engine.
#include "modeUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mathConstants.h"

namespace {

// A negative nModes is raised to 0 before the cast, since -1 as size_t would become a huge count.
// The bound by the stored frequencies keeps indexing by this count in range.
size_t frequencyCount(NormalModeEngine const& engine) {
    return std::min(static_cast<size_t>(std::max(engine.nModes, 0)), static_cast<size_t>(engine.frequencies.n_elem));
}

// Frame i of 100: one full sine period, 0 at the first and the last frame.
double frameScale(int i) {
    // Frame 0 gives sin(-pi) and frame 99 gives sin(pi), both 0 up to rounding. The swing goes
    // negative first: close to -1 at frame 25, close to +1 at frame 74.
    return std::sin(2.0 * kPi * i / 99.0 - kPi);
}

// The common frame layout; move(j, s, moved) fills the moved copy for mode j at scale s.
template <typename Move>
void printFrames(int modeCount, int atomCount, std::vector<cPDBAtom> const& atoms, std::ostream& out, Move move) {
    // One copy serves all frames, so move must compute positions from the original atoms; adding
    // to the copy would accumulate displacements.
    std::vector<cPDBAtom> moved(atoms);
    for (int j = 0; j < modeCount; ++j) {
        int const base = 100 * j;
        out << "MODEL " << base << "\n";
        for (int i = 0; i < 100; ++i) {
            out << "MODEL " << base + i + 1 << "\n";
            move(j, frameScale(i), moved);
            for (int k = 0; k < atomCount; ++k) out << static_cast<cPDBAtom const*>(&moved[k]) << "\n";
            out << "ENDMDL " << base + i + 1 << "\n";
        }
        out << "ENDMDL " << base << "\n";
    }
}

}  // namespace

// Each amplitude is sqrt(2kT / frequency), so a fourfold frequency halves it, and the larger of
// the two engines' values is kept. Modes are paired by index up to the shorter list; a zero
// frequency gives infinity.
std::vector<double> getEngineAmplitude(NormalModeEngine const& e1, NormalModeEngine const& e2) {
    size_t const n = std::min(frequencyCount(e1), static_cast<size_t>(e2.frequencies.n_elem));
    double const k = NormalModeEngine::BOLTZMANN_CONSTANT;
    std::vector<double> amplitudes(n);
    for (size_t i = 0; i < n; ++i) {
        double const a1 = std::sqrt(2.0 * k * e1.temperature / e1.frequencies[i]);
        double const a2 = std::sqrt(2.0 * k * e2.temperature / e2.frequencies[i]);
        amplitudes[i] = std::max(a1, a2);
    }
    return amplitudes;
}

// The result satisfies sum(frequency * v^2) = target. With target 4, frequencies 1 and 4 and unit
// direction (0.6, 0.8), scaling gives (1.2, 1.6), then division by the roots gives (1.2, 0.8):
// 1.44 + 2.56 = 4.
arma::Col<double> gererateRandomDeformations(NormalModeEngine const& engine, double target) {
    size_t const n = frequencyCount(engine);
    arma::Col<double> v(n);
    // Draws come from the global std::rand state, so repeatable results depend on the caller's
    // seeding.
    for (size_t i = 0; i < n; ++i) v[i] = 2.0 * std::rand() / 2147483647.0 - 1.0;
    if (n == 0) return v;
    v /= arma::norm(v);
    v *= std::sqrt(target);
    for (size_t i = 0; i < n; ++i) v[i] /= std::sqrt(engine.frequencies[i]);
    return v;
}

// Linear motion along the mode vector, chosen for a const engine; a non-const engine selects the
// overload below.
void printAtomPositions(std::vector<double> const& amplitudes, NormalModeEngine const& engine, int const& atomCount,
                        int const& modeCount, std::vector<cPDBAtom> const& atoms, double, std::ostream& out) {
    // Atoms need mode rows and a place in the list; modes need a column and an amplitude.
    int const a = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(atomCount, 0)),
                                                    std::min(atoms.size(), size_t(engine.modes.n_rows / 3))));
    int const k = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(modeCount, 0)),
                                                    std::min(amplitudes.size(), size_t(engine.modes.n_cols))));
    printFrames(k, a, atoms, out, [&](int j, double s, std::vector<cPDBAtom>& moved) {
        double const f = s * amplitudes[j];
        for (int i = 0; i < a; ++i) {
            size_t const r = 3 * static_cast<size_t>(i);
            moved[i].position =
                atoms[i].position + cVector3(engine.modes(r, j), engine.modes(r + 1, j), engine.modes(r + 2, j)) * f;
        }
    });
}

void printAtomPositions(std::vector<double> const& amplitudes, NormalModeEngine& engine, int const& atomCount,
                        int const& modeCount, std::vector<cPDBAtom> const& atoms, double, std::ostream& out) {
    int const a = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(atomCount, 0)), atoms.size()));
    size_t const engineModes = static_cast<size_t>(std::max(engine.nModes, 0));
    int const k = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(std::max(modeCount, 0)), std::min(amplitudes.size(), engineModes)));
    // Sized for all engine modes, not just the k printed, with one nonzero entry per frame.
    std::vector<double> coefficients(engineModes, 0.0);
    printFrames(k, a, atoms, out, [&](int j, double s, std::vector<cPDBAtom>& moved) {
        // Atoms no block lists keep the positions of the input.
        moved = atoms;
        // Without this reset, the previous mode's coefficient would still contribute once j
        // advances.
        std::fill(coefficients.begin(), coefficients.end(), 0.0);
        coefficients[static_cast<size_t>(j)] = s * amplitudes[j];
        engine.applyNonLinearTransformation(coefficients, moved, atoms);
    });
}
