// Best amplitudes toward a target: the fit against a dense least-squares solution written here, the printed row of
// residuals, the edge cases (identical structures, mode counts, no subset, too few coordinates, set-aside atoms)
// and the pocket amplitudes on a hand-made engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "NormalModeEngine.h"
#include "engineTestSupport.h"
#include "outputCapture.h"
#include "sharedData.h"

namespace {

struct Solved {
    std::vector<cPDBAtom> atoms;
    std::shared_ptr<System> system;
    std::unique_ptr<NormalModeEngine> engine;
};

Solved solve(std::vector<cPDBAtom> atoms, std::set<int> setAside = {}) {
    Solved r;
    r.atoms = atoms;
    std::vector<cPDBAtom> kept;
    for (size_t i = 0; i < atoms.size(); ++i)
        if (!setAside.count(static_cast<int>(i))) kept.push_back(atoms[i]);
    auto net = networkOf(kept);
    r.system = std::make_shared<System>(*net.list, massesOf(kept), 0.001, nullptr, nullptr);
    r.engine = std::make_unique<NormalModeEngine>(r.system, positionsOf(kept), massesOf(kept), residueBlocks(kept), 10,
                                                  300.0, nullptr);
    r.engine->shiftIndices(setAside);
    return r;
}

// Ubiquitin, one block per residue, ten modes.
Solved const& ubiquitin() {
    static Solved s = solve(readAtoms(fixturePath("1ubi.pdb")));
    return s;
}

std::vector<unsigned int> cAlphaIndices(std::vector<cPDBAtom> const& atoms) {
    std::vector<unsigned int> indices;
    for (size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i].isCA()) indices.push_back(static_cast<unsigned int>(i));
    return indices;
}

std::vector<cPDBAtom> pick(std::vector<cPDBAtom> const& atoms, std::vector<unsigned int> const& indices) {
    std::vector<cPDBAtom> out;
    for (unsigned int i : indices) out.push_back(atoms[i]);
    return out;
}

// The dense route: the mass-weighted least-squares problem over the subset, written from the definition (masses from
// the atom records, mode rows from the mode matrix), solved by the matrix library's least-squares solve.
struct DenseFit {
    arma::vec d;
    arma::mat A;
    double M = 0.0;

    DenseFit(arma::mat const& modes, std::vector<cPDBAtom> const& input, std::vector<cPDBAtom> const& reference,
             std::vector<unsigned int> const& subset, size_t k) {
        size_t const n = subset.size();
        d.zeros(3 * n);
        A.zeros(3 * n, k);
        for (size_t t = 0; t < n; ++t) {
            double const m = input[t].mass;
            M += m;
            cVector3 const delta = reference[t].position - input[t].position;
            double const c[3] = {delta.x, delta.y, delta.z};
            for (int x = 0; x < 3; ++x) {
                d[3 * t + x] = std::sqrt(m) * c[x];
                for (size_t j = 0; j < k; ++j) A(3 * t + x, j) = std::sqrt(m) * modes(3 * subset[t] + x, j);
            }
        }
    }
    // Amplitudes of the first i modes and the RMSD they leave.
    arma::vec amplitudes(size_t i) const { return arma::pinv(A.head_cols(i)) * d; }
    double residual(size_t i) const {
        if (i == 0) return arma::norm(d) / std::sqrt(M);
        return arma::norm(d - A.head_cols(i) * amplitudes(i)) / std::sqrt(M);
    }
};

std::vector<double> parseRow(std::string const& text) {
    std::istringstream in(text);
    std::vector<double> values;
    double v;
    while (in >> v) values.push_back(v);
    return values;
}

struct Fit {
    std::vector<double> amplitudes;
    double initial = -1.0, final = -1.0, step = -1.0;
    std::string printed;
};

Fit fit(NormalModeEngine const& engine, int count, std::vector<cPDBAtom> const& input,
        std::vector<cPDBAtom> const& reference, std::vector<unsigned int> const* subset) {
    Fit f;
    f.printed = captureStdout([&] {
        engine.computeBestAmplitudes(count, input, reference, f.amplitudes, f.initial, f.final, f.step, subset);
    });
    return f;
}

// Input atoms of the subset displaced by a pseudo-random field of about an angstrom.
std::vector<cPDBAtom> displaced(std::vector<cPDBAtom> atoms, unsigned seed) {
    std::srand(seed);
    for (cPDBAtom& a : atoms)
        a.position +=
            cVector3(std::rand() % 2001 - 1000.0, std::rand() % 2001 - 1000.0, std::rand() % 2001 - 1000.0) / 1000.0;
    return atoms;
}

}  // namespace

TEST(BestAmplitudes, AgreesWithTheDenseLeastSquaresFitForEveryModeCount) {
    Solved const& s = ubiquitin();
    std::vector<unsigned int> const subset = cAlphaIndices(s.atoms);
    std::vector<cPDBAtom> const input = pick(s.atoms, subset);
    std::vector<cPDBAtom> const reference = displaced(input, 11);
    Fit const f = fit(*s.engine, 10, input, reference, &subset);

    DenseFit const dense(s.engine->modes, input, reference, subset, 10);
    arma::vec const expected = dense.amplitudes(10);
    ASSERT_EQ(f.amplitudes.size(), 10u);
    for (size_t j = 0; j < 10; ++j) EXPECT_NEAR(f.amplitudes[j], expected[j], 1e-8 * (1.0 + std::fabs(expected[j])));
    EXPECT_NEAR(f.initial, dense.residual(0), 1e-12);
    EXPECT_NEAR(s.engine->weightedRMSD(input, reference, &subset), dense.residual(0), 1e-12);
    EXPECT_NEAR(f.final, dense.residual(10), 1e-9);
    EXPECT_NEAR(f.step, arma::norm(dense.A * expected) / std::sqrt(dense.M), 1e-9);

    // The row: before the fit, then after 1 .. 10 modes, twelve characters each, never increasing.
    ASSERT_EQ(f.printed.size(), 11u * 12u + 1u);
    EXPECT_EQ(f.printed.back(), '\n');
    std::vector<double> const row = parseRow(f.printed);
    ASSERT_EQ(row.size(), 11u);
    for (size_t i = 0; i <= 10; ++i) EXPECT_NEAR(row[i], dense.residual(i), 1e-6) << i;
    for (size_t i = 1; i <= 10; ++i) EXPECT_LE(row[i], row[i - 1]) << i;
    EXPECT_GT(row[0] - row[10], 0.01);
}

TEST(BestAmplitudes, ATargetAlongModesGivesTheirAmplitudes) {
    Solved const& s = ubiquitin();
    std::vector<unsigned int> const subset = cAlphaIndices(s.atoms);
    std::vector<cPDBAtom> const input = pick(s.atoms, subset);
    // The linear displacement 2.5 along mode 1 and -1.5 along mode 3.
    std::vector<cPDBAtom> reference = input;
    arma::mat const& modes = s.engine->modes;
    for (size_t t = 0; t < subset.size(); ++t) {
        arma::uword const r = 3 * subset[t];
        reference[t].position +=
            cVector3(2.5 * modes(r, 0) - 1.5 * modes(r, 2), 2.5 * modes(r + 1, 0) - 1.5 * modes(r + 1, 2),
                     2.5 * modes(r + 2, 0) - 1.5 * modes(r + 2, 2));
    }
    Fit const f = fit(*s.engine, 10, input, reference, &subset);
    double const expected[10] = {2.5, 0, -1.5, 0, 0, 0, 0, 0, 0, 0};
    for (size_t j = 0; j < 10; ++j) EXPECT_NEAR(f.amplitudes[j], expected[j], 1e-7) << j;
    std::vector<double> const row = parseRow(f.printed);
    ASSERT_EQ(row.size(), 11u);
    for (size_t i = 3; i <= 10; ++i) EXPECT_NEAR(row[i], 0.0, 1e-6) << i;
    EXPECT_NEAR(f.final, 0.0, 1e-7);
}

TEST(BestAmplitudes, EdgeCases) {
    Solved const& s = ubiquitin();
    std::vector<unsigned int> const subset = cAlphaIndices(s.atoms);
    std::vector<cPDBAtom> const input = pick(s.atoms, subset);
    std::vector<cPDBAtom> const reference = displaced(input, 5);

    // Identical structures: nothing to move, every number 0.
    Fit const same = fit(*s.engine, 10, input, input, &subset);
    EXPECT_EQ(same.initial, 0.0);
    EXPECT_EQ(same.final, 0.0);
    EXPECT_EQ(same.step, 0.0);
    for (double a : same.amplitudes) EXPECT_EQ(a, 0.0);
    for (double r : parseRow(same.printed)) EXPECT_EQ(r, 0.0);

    // More modes asked for than held: the ten there are.
    Fit const many = fit(*s.engine, 50, input, reference, &subset);
    EXPECT_EQ(many.amplitudes.size(), 10u);
    EXPECT_EQ(parseRow(many.printed).size(), 11u);

    // No mode (0, or a negative count): no amplitude, step 0, the row holds only the initial RMSD.
    for (int count : {0, -3}) {
        Fit const none = fit(*s.engine, count, input, reference, &subset);
        EXPECT_TRUE(none.amplitudes.empty());
        EXPECT_EQ(none.step, 0.0);
        EXPECT_EQ(none.final, none.initial);
        EXPECT_EQ(none.printed.size(), 13u);
    }

    // No atom at all: zeros, nothing printed, no division by a zero mass.
    Fit const empty = fit(*s.engine, 10, {}, {}, &subset);
    EXPECT_EQ(empty.initial, 0.0);
    EXPECT_EQ(empty.final, 0.0);
    EXPECT_TRUE(empty.printed.empty());

    // A reference list shorter than the input: only the pairs are fitted, none read past.
    std::vector<cPDBAtom> const shortReference(reference.begin(), reference.begin() + 20);
    Fit const part = fit(*s.engine, 10, input, shortReference, &subset);
    std::vector<unsigned int> const firstTwenty(subset.begin(), subset.begin() + 20);
    DenseFit const dense(s.engine->modes, pick(s.atoms, firstTwenty), shortReference, firstTwenty, 10);
    EXPECT_NEAR(part.final, dense.residual(10), 1e-9);
}

TEST(BestAmplitudes, WithoutASubsetTheProjectionsOfAllAtomsAndNothingPrinted) {
    Solved const& s = ubiquitin();
    std::vector<cPDBAtom> const reference = displaced(s.atoms, 3);
    Fit f;
    f.step = 42.0;
    f.printed = captureStdout([&] {
        s.engine->computeBestAmplitudes(10, s.atoms, reference, f.amplitudes, f.initial, f.final, f.step, nullptr);
    });
    EXPECT_TRUE(f.printed.empty());
    EXPECT_EQ(f.step, 42.0);
    // The mass-weighted modes are orthonormal over all atoms: the amplitudes are the plain projections.
    arma::mat const& modes = s.engine->modes;
    double M = 0.0;
    arma::vec projections(10, arma::fill::zeros);
    double sumSquares = 0.0;
    for (size_t i = 0; i < s.atoms.size(); ++i) {
        double const m = s.atoms[i].mass;
        M += m;
        cVector3 const delta = reference[i].position - s.atoms[i].position;
        sumSquares += m * delta.norm2();
        for (arma::uword j = 0; j < 10; ++j)
            projections[j] +=
                m * (delta.x * modes(3 * i, j) + delta.y * modes(3 * i + 1, j) + delta.z * modes(3 * i + 2, j));
    }
    for (arma::uword j = 0; j < 10; ++j) EXPECT_NEAR(f.amplitudes[j], projections[j], 1e-8) << j;
    EXPECT_NEAR(f.initial, std::sqrt(sumSquares / M), 1e-12);
    EXPECT_NEAR(f.final, std::sqrt((sumSquares - arma::dot(projections, projections)) / M), 1e-9);
}

TEST(BestAmplitudes, FewerCoordinatesThanModesGiveALeastSquaresSolutionWithoutFailing) {
    // Two atoms: six coordinates for ten modes. The normal matrix is singular; the fit still returns finite
    // amplitudes whose displacement is the best one (here an exact one), and the row never grows.
    Solved const& s = ubiquitin();
    std::vector<unsigned int> const subset = {cAlphaIndices(s.atoms)[10], cAlphaIndices(s.atoms)[40]};
    std::vector<cPDBAtom> const input = pick(s.atoms, subset);
    std::vector<cPDBAtom> const reference = displaced(input, 9);
    Fit const f = fit(*s.engine, 10, input, reference, &subset);
    DenseFit const dense(s.engine->modes, input, reference, subset, 10);
    for (double a : f.amplitudes) EXPECT_TRUE(std::isfinite(a));
    arma::vec const mine(f.amplitudes);
    EXPECT_NEAR(arma::norm(dense.d - dense.A * mine) / std::sqrt(dense.M), dense.residual(10), 1e-6);
    EXPECT_NEAR(f.final, dense.residual(10), 1e-6);
    std::vector<double> const row = parseRow(f.printed);
    ASSERT_EQ(row.size(), 11u);
    for (size_t i = 1; i <= 10; ++i) EXPECT_LE(row[i], row[i - 1]) << i;
}

TEST(BestAmplitudes, SetAsideAtomsWeighWhatTheirRecordsSay) {
    // A heavy lone atom in front of ubiquitin: it has no neighbour, its mode rows are zero, and the system's masses
    // cover only the other atoms. The fit must weigh every atom with its own mass.
    static Solved const s = [] {
        std::vector<cPDBAtom> atoms = readAtoms(fixturePath("1ubi.pdb"));
        cPDBAtom lone = atoms.front();
        lone.position = cVector3(500.0, 0.0, 0.0);
        lone.mass = 100.0f;
        atoms.insert(atoms.begin(), lone);
        return solve(atoms, {0});
    }();
    ASSERT_EQ(s.engine->modes.n_rows, 3 * s.atoms.size());
    std::vector<unsigned int> subset = cAlphaIndices(s.atoms);
    subset.insert(subset.begin(), 0u);
    std::vector<cPDBAtom> const input = pick(s.atoms, subset);
    std::vector<cPDBAtom> reference = displaced(input, 21);
    reference[0].position = input[0].position + cVector3(3.0, 0.0, 0.0);
    Fit const f = fit(*s.engine, 10, input, reference, &subset);
    DenseFit const dense(s.engine->modes, input, reference, subset, 10);
    EXPECT_NEAR(f.initial, dense.residual(0), 1e-12);
    EXPECT_NEAR(s.engine->weightedRMSD(input, reference, &subset), dense.residual(0), 1e-12);
    std::vector<double> const row = parseRow(f.printed);
    ASSERT_EQ(row.size(), 11u);
    for (size_t i = 0; i <= 10; ++i) EXPECT_NEAR(row[i], dense.residual(i), 1e-6) << i;
}

TEST(PocketAmplitudes, TheCombinationThatMovesTheAtomsApartFastest) {
    // Three atoms, two modes: mode 1 moves atoms 1 and 2 apart along x, mode 2 moves them together along y (their
    // distance does not change). The pair run is {1, 2}, ended by the 0; the 5 after it is not read.
    NormalModeEngine engine(2u);
    engine.modes.zeros(9, 2);
    engine.modes(3, 0) = 1.0;
    engine.modes(6, 0) = -1.0;
    engine.modes(4, 1) = 1.0;
    engine.modes(7, 1) = 1.0;
    std::vector<int> atoms = {1, 2, 0, 5};
    std::vector<double> amplitudes(4, 7.0);

    std::vector<double> untouched = amplitudes;
    std::string const quiet = captureStdout([&] { engine.computeBestAmplitudesForPocket(1, atoms, untouched); });
    EXPECT_EQ(untouched, amplitudes);
    EXPECT_TRUE(quiet.empty());

    std::string const out = captureStdout([&] { engine.computeBestAmplitudesForPocket(0, atoms, amplitudes); });
    ASSERT_EQ(amplitudes.size(), 4u);
    EXPECT_NEAR(std::fabs(amplitudes[0]), 1.0, 1e-12);
    EXPECT_NEAR(amplitudes[1], 0.0, 1e-12);
    EXPECT_EQ(amplitudes[2], 0.0);
    EXPECT_EQ(amplitudes[3], 0.0);
    EXPECT_NE(out.find("norm ="), std::string::npos);
}
