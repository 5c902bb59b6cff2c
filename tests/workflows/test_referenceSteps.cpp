// Reference steps of the driver on adenylate kinase, open form against the closed form and against homologous
// variants of it made here: the residues matched, the atoms paired, the superposition against an SVD (Kabsch)
// superposition and the printed row of the best-amplitude fit against a dense least-squares solution, both written
// in this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <armadillo>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "atomPairs.h"
#include "driverTestSupport.h"
#include "freshProcessTest.h"
#include "outputCapture.h"
#include "sharedData.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

// The aligner keeps process-wide state: every case that aligns runs in a fresh copy of the test program.
class ReferenceStepsFresh : public FreshProcessTest {};

// Kabsch superposition of p onto q by the singular value decomposition: x -> R x + t and the RMSD it leaves.
struct Kabsch {
    arma::mat33 R;
    arma::vec3 t;
    double rmsd = 0.0;
};

arma::vec3 vec(cVector3 const& v) {
    return {v.x, v.y, v.z};
}

Kabsch kabsch(std::vector<cVector3> const& p, std::vector<cVector3> const& q) {
    size_t const n = p.size();
    arma::vec3 pc(arma::fill::zeros), qc(arma::fill::zeros);
    for (size_t i = 0; i < n; ++i) {
        pc += vec(p[i]);
        qc += vec(q[i]);
    }
    pc /= double(n);
    qc /= double(n);
    arma::mat33 H(arma::fill::zeros);
    for (size_t i = 0; i < n; ++i) H += (vec(p[i]) - pc) * (vec(q[i]) - qc).t();
    arma::mat U, V;
    arma::vec s;
    arma::svd(U, s, V, H);
    arma::mat33 D = arma::eye(3, 3);
    D(2, 2) = arma::det(V * U.t()) < 0 ? -1.0 : 1.0;
    Kabsch k;
    k.R = V * D * U.t();
    k.t = qc - k.R * pc;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += arma::accu(arma::square(k.R * vec(p[i]) + k.t - vec(q[i])));
    k.rmsd = std::sqrt(sum / double(n));
    return k;
}

// The numbers of the printed row: the one line of the standard output made only of numbers.
std::vector<double> printedRow(std::string const& out) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.find_first_not_of(" 0123456789.-") != std::string::npos) continue;
        std::istringstream in(line);
        std::vector<double> values;
        double v;
        while (in >> v) values.push_back(v);
        return values;
    }
    return {};
}

// The value of a log item "name.... : value".
double logValue(std::string const& log, std::string const& name) {
    size_t const at = log.find(name + "...");
    if (at == std::string::npos) return NAN;
    size_t const colon = log.find(" : ", at);
    return std::atof(log.c_str() + colon + 3);
}

// The RMSDs the mass-weighted least-squares fit leaves with the first 0, 1, ..., k modes, from the definition:
// the input's aligned atoms (masses of their records) moved linearly along the mode rows of their atoms toward the
// reference's aligned atoms, each fit solved by the matrix library's dense least-squares solve.
std::vector<double> denseResiduals(cVLK const& v, size_t k) {
    cMolecule const& in = v.molecule;
    size_t const n = std::min(in.alignedAtoms.size(), v.reference.alignedAtoms.size());
    arma::vec d(3 * n);
    arma::mat A(3 * n, k);
    double M = 0.0;
    for (size_t t = 0; t < n; ++t) {
        unsigned int const f = in.alignedAtomIndices[t];
        double const m = in.atoms[f].mass;
        M += m;
        arma::vec3 const delta = vec(v.reference.alignedAtoms[t].position) - vec(in.alignedAtoms[t].position);
        for (int c = 0; c < 3; ++c) {
            d[3 * t + c] = std::sqrt(m) * delta[c];
            for (size_t j = 0; j < k; ++j) A(3 * t + c, j) = std::sqrt(m) * v.engine->modes(3 * f + c, j);
        }
    }
    std::vector<double> residuals = {arma::norm(d) / std::sqrt(M)};
    for (size_t i = 1; i <= k; ++i) {
        arma::vec const a = arma::solve(A.head_cols(i), d);
        residuals.push_back(arma::norm(d - A.head_cols(i) * a) / std::sqrt(M));
    }
    return residuals;
}

// Builds the network and the modes of the (superposed) input, runs the fit and checks its row against the dense
// fits and its log items; returns the row.
std::vector<double> checkFit(Driver& run) {
    cVLK& v = *run.vlk;
    v.constructHessian();
    v.doNMA();
    std::vector<double> amplitudes(run.params.nModes, 0.0);
    std::string const out = captureStdout([&] { v.printReferenceStatistics(amplitudes); });
    std::vector<double> const row = printedRow(out);
    std::vector<double> const expected = denseResiduals(v, 10);
    EXPECT_EQ(row.size(), 11u) << out;
    if (row.size() != 11u) return row;
    for (size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(row[i], expected[i], 1e-4) << i;
    for (size_t i = 1; i < row.size(); ++i) EXPECT_LE(row[i], row[i - 1]) << i;
    EXPECT_NEAR(logValue(run.log(), "Initial RMSD"), row.front(), 1e-4);
    EXPECT_NEAR(logValue(run.log(), "Final RMSD"), row.back(), 1e-4);
    for (double a : amplitudes) EXPECT_TRUE(std::isfinite(a));
    return row;
}

// Reads the two structures and aligns them (the picture goes to a captured standard output).
void readAndAlign(Driver& run, std::string const& input, std::string const& reference) {
    run.params.referenceFile = reference;
    run.vlk->readPDB(run.vlk->molecule, input);
    run.vlk->readPDB(run.vlk->reference, reference);
    captureStdout([&] { run.vlk->alignModels(); });
}

}  // namespace

TEST_F(ReferenceStepsFresh, OpenOnClosedAdenylateKinase) {
    std::string const open = fixturePath("adk_open.pdb");
    std::string const closed = fixturePath("adk_closed.pdb");
    IN_FRESH_PROCESS({
        Driver run;
        readAndAlign(run, open, closed);
        cVLK& v = *run.vlk;
        // Every residue with a code (a C-alpha atom of a known amino acid) is matched to the same residue.
        unsigned coded = 0;
        for (cPDBAtom const& a : v.molecule.atoms) coded += a.isCA() ? 1 : 0;
        EXPECT_EQ(coded, 214u);  // 214 residues, HSD histidines included (tests/data/reader_counts.py)
        ASSERT_EQ(v.molecule.alignedAtoms.size(), coded);
        ASSERT_EQ(v.reference.alignedAtoms.size(), coded);
        for (unsigned k = 0; k < coded; ++k) {
            EXPECT_EQ(v.molecule.matchedResidues[k], k);
            EXPECT_EQ(v.reference.matchedResidues[k], k);
            EXPECT_STREQ(v.molecule.alignedAtoms[k].name, "CA");
            EXPECT_EQ(v.molecule.alignedAtoms[k].resSeq, v.reference.alignedAtoms[k].resSeq);
            EXPECT_EQ(v.molecule.alignedAtomIndices[k], v.reference.alignedAtomIndices[k]);
        }
        EXPECT_EQ(run.log().find("Different number of aligned atoms!"), std::string::npos);

        // The superposition against the SVD route: the same RMSD, and every atom of the input moved by the same
        // rigid motion.
        Kabsch const expected = kabsch(pointsOf(v.molecule.alignedAtoms), pointsOf(v.reference.alignedAtoms));
        std::vector<cVector3> const before = pointsOf(v.molecule.atoms);
        double rmsd = 0.0;
        v.structurallyAlignModels(rmsd);
        EXPECT_NEAR(rmsd, expected.rmsd, 1e-6);
        EXPECT_GT(rmsd, 5.0);  // the closed form is about 7 A away
        EXPECT_NEAR(logValue(run.log(), "Alignment RMSD"), rmsd, 1e-4);
        double worst = 0.0;
        for (size_t i = 0; i < before.size(); ++i)
            worst = std::max(worst,
                             arma::norm(expected.R * vec(before[i]) + expected.t - vec(v.molecule.atoms[i].position)));
        EXPECT_LT(worst, 1e-6);
        for (size_t k = 0; k < v.molecule.alignedAtoms.size(); ++k)
            EXPECT_LT(
                (v.molecule.alignedAtoms[k].position - v.molecule.atoms[v.molecule.alignedAtomIndices[k]].position)
                    .norm(),
                1e-9);
        EXPECT_EQ(v.trajectory, nullptr);

        // The fit: the row of residual RMSDs against the dense fits, never increasing, and the log items.
        std::vector<double> const row = checkFit(run);
        ASSERT_EQ(row.size(), 11u);
        EXPECT_NEAR(row[0], rmsd, 1e-4);   // C-alpha atoms all weigh the same: the superposition's RMSD
        EXPECT_LT(row[10], 0.5 * row[0]);  // a handful of modes covers most of the change
        EXPECT_NEAR(logValue(run.log(), "Reduction (%) in RMSD by"), 100.0 * (row[0] - row[10]) / row[0], 1e-2);
    });
}

namespace {

// One ATOM line of a structure file, with the fields the variants change.
struct Line {
    std::string text;
    int resSeq() const { return std::atoi(text.substr(22, 4).c_str()); }
    std::string name() const {
        std::string n = text.substr(12, 4);
        n.erase(0, n.find_first_not_of(' '));
        return n.substr(0, n.find(' '));
    }
};

using Residues = std::map<int, std::vector<Line>>;

Residues readResidues(std::string const& path) {
    Residues residues;
    std::istringstream in(readFile(path));
    std::string text;
    while (std::getline(in, text))
        if (text.compare(0, 6, "ATOM  ") == 0) residues[Line{text}.resSeq()].push_back(Line{text});
    return residues;
}

std::string writeResidues(Residues const& residues) {
    std::string text;
    for (auto const& entry : residues)
        for (Line const& line : entry.second) text += line.text + "\n";
    return text + "END\n";
}

void eraseRange(Residues& r, int first, int last) {
    for (int i = first; i <= last; ++i) r.erase(i);
}

void rename(Residues& r, int resSeq, char const* name) {
    for (Line& line : r[resSeq]) line.text.replace(17, 3, name);
}

// A homologous variant of the closed form: how it is made and which residue numbers keep a matched C-alpha atom.
struct Variant {
    char const* name;
    std::function<void(Residues&)> make;
    std::function<bool(int)> unmatched;  // residues present in both whose column the similarity filter rejects
};

std::vector<Variant> const& variants() {
    static std::vector<Variant> const table = {
        {"TruncatedTermini",
         [](Residues& r) {
             eraseRange(r, 1, 5);
             eraseRange(r, 210, 214);
         },
         [](int) { return false; }},
        {"DeletedLoop", [](Residues& r) { eraseRange(r, 142, 149); }, [](int) { return false; }},
        // K13R, Y24F and Q160E are similar enough (BLOSUM62 2, 3 and 2); G56W and G100P are not (-2 and -2).
        {"PointMutations",
         [](Residues& r) {
             rename(r, 13, "ARG");
             rename(r, 24, "PHE");
             rename(r, 56, "TRP");
             rename(r, 100, "PRO");
             rename(r, 160, "GLU");
         },
         [](int resSeq) { return resSeq == 56 || resSeq == 100; }},
        {"RenamedChain",
         [](Residues& r) {
             for (auto& entry : r)
                 for (Line& line : entry.second) line.text[21] = 'B';
         },
         [](int) { return false; }},
        {"HydrogensStripped",
         [](Residues& r) {
             for (auto& entry : r) {
                 std::vector<Line>& lines = entry.second;
                 lines.erase(
                     std::remove_if(lines.begin(), lines.end(), [](Line const& l) { return l.name()[0] == 'H'; }),
                     lines.end());
             }
         },
         [](int) { return false; }},
        {"AtomsReordered",
         [](Residues& r) {
             for (auto& entry : r) std::reverse(entry.second.begin(), entry.second.end());
         },
         [](int) { return false; }},
        {"MissingSideChains",
         [](Residues& r) {
             static std::set<std::string> const kept = {"N", "CA", "C", "O", "HN", "HA"};
             for (int i = 30; i <= 40; ++i) {
                 std::vector<Line>& lines = r[i];
                 lines.erase(
                     std::remove_if(lines.begin(), lines.end(), [](Line const& l) { return !kept.count(l.name()); }),
                     lines.end());
             }
         },
         [](int) { return false; }},
    };
    return table;
}

// Atom names of every residue (by number) of a molecule, the residues of its C-alpha atoms only.
std::map<int, std::set<std::string>> namesByResidue(cMolecule const& m) {
    std::set<int> coded;
    for (cPDBAtom const& a : m.atoms)
        if (a.isCA()) coded.insert(a.resSeq);
    std::map<int, std::set<std::string>> names;
    for (cPDBAtom const& a : m.atoms)
        if (coded.count(a.resSeq)) names[a.resSeq].insert(a.name);
    return names;
}

class HomologousReference : public FreshProcessTest, public ::testing::WithParamInterface<size_t> {};

}  // namespace

TEST_P(HomologousReference, PairsTheSameAtomsAndFitsThem) {
    std::string const open = fixturePath("adk_open.pdb");
    std::string const closed = fixturePath("adk_closed.pdb");
    Variant const& variant = variants()[GetParam()];
    IN_FRESH_PROCESS({
        // Made in the child, which ends without running the destructors of what outlives this body.
        TempDirectory scratch;
        Residues residues = readResidues(closed);
        variant.make(residues);
        std::string const path = writeFile(scratch.file(std::string(variant.name) + ".pdb"), writeResidues(residues));
        Driver run;
        readAndAlign(run, open, path);
        cVLK& v = *run.vlk;

        // C-alpha pairs: the residues both structures hold, unless the similarity filter rejects their column, each
        // paired with the residue of the same number.
        std::map<int, std::set<std::string>> const inputNames = namesByResidue(v.molecule);
        std::map<int, std::set<std::string>> const referenceNames = namesByResidue(v.reference);
        std::set<int> expected;
        for (auto const& entry : referenceNames)
            if (inputNames.count(entry.first) && !variant.unmatched(entry.first)) expected.insert(entry.first);
        ASSERT_EQ(v.molecule.alignedAtoms.size(), expected.size());
        ASSERT_EQ(v.reference.alignedAtoms.size(), expected.size());
        std::set<int> paired;
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(v.molecule.alignedAtoms[k].resSeq, v.reference.alignedAtoms[k].resSeq) << k;
            EXPECT_STREQ(v.reference.alignedAtoms[k].name, "CA");
            EXPECT_TRUE(v.reference.atoms[v.reference.alignedAtomIndices[k]].isCA());
            paired.insert(v.reference.alignedAtoms[k].resSeq);
        }
        EXPECT_EQ(paired, expected);

        // All atoms of the matched residues: exactly the names both hold, residue by residue.
        sAtomPairs const all = pairMatchedAtoms({&v.molecule, &v.reference}, cMolecule::alignAllAtoms);
        size_t common = 0;
        for (int resSeq : expected) {
            std::set<std::string> const& a = inputNames.at(resSeq);
            std::set<std::string> const& b = referenceNames.at(resSeq);
            for (std::string const& name : a) common += b.count(name);
        }
        EXPECT_EQ(all.size(), common);
        for (size_t k = 0; k < all.size(); ++k) {
            cPDBAtom const& a = v.molecule.atoms[all.atoms[0][k]];
            cPDBAtom const& b = v.reference.atoms[all.atoms[1][k]];
            EXPECT_EQ(a.resSeq, b.resSeq);
            EXPECT_STREQ(a.name, b.name);
        }

        double rmsd = 0.0;
        v.structurallyAlignModels(rmsd);
        checkFit(run);
    });
}

INSTANTIATE_TEST_SUITE_P(Variants, HomologousReference, ::testing::Range<size_t>(0, variants().size()),
                         [](::testing::TestParamInfo<size_t> const& info) { return variants()[info.param].name; });
