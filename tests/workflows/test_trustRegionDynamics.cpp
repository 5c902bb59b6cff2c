// Trust-region dynamics step of the driver on a piece of ubiquitin pulled toward a bent copy of itself: one step
// against the trust-region minimiser computed here from a dense eigen-decomposition and the secular equation, with
// the atoms paired by residue and atom name whatever their order and an atom set aside by the network left in
// place; the runs that write no file or take no step; the sparse solve on the calling thread.
#include <gtest/gtest.h>
#include <dirent.h>

#include <armadillo>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "trsReference.h"
#include "TRSSolver.h"
#include "driverTestSupport.h"
#include "sharedData.h"
#include "singleThread.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

constexpr int kLastResidue = 12;     // the piece: residues 1-12 of ubiquitin
constexpr int kHingeResidue = 7;     // in the reference, residues from this one on are turned
constexpr double kHingeAngle = 0.2;  // radians, about the z axis through that residue's C-alpha atom
constexpr double kFarShift = 40.0;   // the input's last atom is moved this far along x: no neighbour left

struct AtomLine {
    std::string text;
    int resSeq = 0;
    std::string name;
    double x = 0, y = 0, z = 0;
};

std::string atomName(std::string const& line) {
    std::istringstream in(line.substr(12, 4));
    std::string name;
    in >> name;
    return name;
}

// The ATOM lines of residues 1 to last of a structure file.
std::vector<AtomLine> atomLines(std::string const& path, int last) {
    std::vector<AtomLine> result;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("ATOM  ", 0) != 0) continue;
        AtomLine a;
        a.text = line;
        a.resSeq = std::atoi(line.substr(22, 4).c_str());
        if (a.resSeq > last) continue;
        a.name = atomName(line);
        a.x = std::atof(line.substr(30, 8).c_str());
        a.y = std::atof(line.substr(38, 8).c_str());
        a.z = std::atof(line.substr(46, 8).c_str());
        result.push_back(a);
    }
    return result;
}

std::string lineAt(AtomLine const& a, double x, double y, double z) {
    char coordinates[32];
    std::snprintf(coordinates, sizeof coordinates, "%8.3f%8.3f%8.3f", x, y, z);
    return a.text.substr(0, 30) + coordinates + a.text.substr(54) + "\n";
}

// The input (residues 1-12, the last atom moved far away) and the reference (residues 2-12, the atoms of each
// residue in reverse order, the residues from the hinge on turned), written to a directory of their own.
struct Piece {
    TempDirectory dir{"velk_dynamics"};
    std::string input = dir.file("piece.pdb");
    std::string reference = dir.file("bent.pdb");
    std::size_t farAtom = 0;  // its position in the input

    Piece() {
        std::vector<AtomLine> const atoms = atomLines(fixturePath("1ubi.pdb"), kLastResidue);
        std::string text;
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            bool const far = i + 1 == atoms.size();
            text += lineAt(atoms[i], atoms[i].x + (far ? kFarShift : 0.0), atoms[i].y, atoms[i].z);
        }
        farAtom = atoms.size() - 1;
        writeFile(input, text + "END\n");

        AtomLine pivot;
        for (AtomLine const& a : atoms)
            if (a.resSeq == kHingeResidue && a.name == "CA") pivot = a;
        double const c = std::cos(kHingeAngle), s = std::sin(kHingeAngle);
        text.clear();
        for (int residue = 2; residue <= kLastResidue; ++residue)
            for (auto a = atoms.rbegin(); a != atoms.rend(); ++a) {
                if (a->resSeq != residue) continue;
                if (residue < kHingeResidue) {
                    text += lineAt(*a, a->x, a->y, a->z);
                } else {
                    double const dx = a->x - pivot.x, dy = a->y - pivot.y;
                    text += lineAt(*a, pivot.x + c * dx - s * dy, pivot.y + s * dx + c * dy, a->z);
                }
            }
        writeFile(reference, text + "END\n");
    }
};

enum class Reference { none, unmatched, matched };

// Reads the piece into the driver; with the reference matched, its residues matched as the chain alignment
// matches them (input residues 2-12, sequence positions 1-11, with reference positions 0-10) and the C-alpha
// selections made.
void load(Driver& run, Piece const& piece, Reference reference) {
    cVLK& v = *run.vlk;
    v.readPDB(v.molecule, piece.input);
    if (reference == Reference::none) return;
    v.readPDB(v.reference, piece.reference);
    if (reference == Reference::unmatched) return;
    for (unsigned int k = 0; k + 1 < kLastResidue; ++k) {
        v.molecule.matchedResidues.push_back(k + 1);
        v.reference.matchedResidues.push_back(k);
    }
    v.molecule.createAlignedAtoms(cMolecule::alignCAlpha);
    v.reference.createAlignedAtoms(cMolecule::alignCAlpha);
}

std::vector<cVector3> positionsOf(std::vector<cPDBAtom> const& atoms) {
    std::vector<cVector3> p;
    for (cPDBAtom const& a : atoms) p.push_back(a.position);
    return p;
}

std::size_t occurrences(std::string const& text, std::string const& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

double logValue(std::string const& log, std::string const& name) {
    std::size_t const at = log.find(name + "...");
    if (at == std::string::npos) return NAN;
    return std::atof(log.c_str() + log.find(" : ", at) + 3);
}

void expectFrame(std::vector<FileAtom> const& frame, std::vector<cVector3> const& positions, char const* which) {
    ASSERT_EQ(frame.size(), positions.size()) << which;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        EXPECT_NEAR(frame[i].x, positions[i].x, 6e-4) << which << " atom " << i;
        EXPECT_NEAR(frame[i].y, positions[i].y, 6e-4) << which << " atom " << i;
        EXPECT_NEAR(frame[i].z, positions[i].z, 6e-4) << which << " atom " << i;
    }
}

std::size_t threadCount() {
    std::size_t n = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent const* entry = readdir(tasks)) n += entry->d_name[0] != '.' ? 1 : 0;
        closedir(tasks);
    }
    return n;
}

}  // namespace

TEST(TrustRegionDynamics, OneStepIsTheTrustRegionMinimiserOfTheSpringPull) {
    Piece piece;
    Driver run;
    run.params.nIter = 1;
    run.params.outputMask = piece.dir.file("piece");
    load(run, piece, Reference::matched);
    cVLK& v = *run.vlk;
    std::vector<cVector3> const before = positionsOf(v.molecule.atoms);
    v.solveTRSB();
    std::vector<cVector3> const after = positionsOf(v.molecule.atoms);

    // The network of the input coordinates (the one the step was taken on) set the far atom aside.
    ASSERT_EQ(v.disconnectedAtoms, std::set<int>{static_cast<int>(piece.farAtom)});
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i != piece.farAtom) kept.push_back(i);

    // The pull, from its definition: each atom toward the reference atom of its residue and name, in the
    // mass-weighted coordinates of the Hessian; residue 1 has no counterpart and no pull.
    std::map<std::pair<int, std::string>, cVector3> target;
    for (cPDBAtom const& a : v.reference.atoms) target[{a.resSeq, a.name}] = a.position;
    arma::vec g(3 * kept.size(), arma::fill::zeros);
    int paired = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        cPDBAtom const& atom = v.molecule.atoms[kept[k]];
        auto const t = target.find({atom.resSeq, atom.name});
        if (t == target.end()) continue;
        cVector3 const d = t->second - before[kept[k]];
        double const s = -0.001 * std::sqrt(static_cast<double>(atom.mass));
        g.subvec(3 * k, 3 * k + 2) = arma::vec{s * d.x, s * d.y, s * d.z};
        ++paired;
    }
    EXPECT_EQ(logValue(run.log(), "Atoms pulled toward the reference"), paired + 1.0);  // the far atom too
    EXPECT_EQ(paired, static_cast<int>(v.reference.atoms.size()) - 1);

    arma::mat const h(v.system->assembleHessian());
    ASSERT_EQ(h.n_rows, g.n_elem);
    ReferenceSolution const expected = referenceSolution(h, g, 50.0);
    ASSERT_EQ(expected.kind, ReferenceSolution::boundary);
    // The step in those coordinates: each atom's displacement times the root of its mass.
    arma::vec step(g.n_elem);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        cVector3 const d = (after[kept[k]] - before[kept[k]]) * std::sqrt(double(v.molecule.atoms[kept[k]].mass));
        step.subvec(3 * k, 3 * k + 2) = arma::vec{d.x, d.y, d.z};
    }
    EXPECT_LT(arma::norm(step - expected.x), 0.01 * arma::norm(expected.x));
    EXPECT_NEAR(arma::norm(step), 50.0, 0.25);
    EXPECT_EQ(after[piece.farAtom].x, before[piece.farAtom].x);
    EXPECT_EQ(after[piece.farAtom].y, before[piece.farAtom].y);
    EXPECT_EQ(after[piece.farAtom].z, before[piece.farAtom].z);

    EXPECT_EQ(occurrences(run.log(), "Number of solver interations..."), 1u);
    EXPECT_GE(logValue(run.log(), "Number of solver interations"), 1.0);
    TrajectoryFile const file = readTrajectoryFile(piece.dir.file("piece_trsb.pdb"));
    ASSERT_TRUE(file.exists);
    EXPECT_EQ(file.modelNumbers, (std::vector<int>{0, 1}));
    ASSERT_EQ(file.frames.size(), 2u);
    expectFrame(file.frames[0], before, "model 0");
    expectFrame(file.frames[1], after, "model 1");
    EXPECT_TRUE(file.other.empty());
    EXPECT_TRUE(file.endsWithEnd);
}

TEST(TrustRegionDynamics, RunsWithoutStepsOrWithoutFile) {
    struct Case {
        char const* what;
        int steps;
        int frames;
        Reference reference;
        bool unopenable;
        bool moves;
        bool file;
        char const* logged;
    };
    Case const cases[] = {
        {"no step: the file holds model 0 only", 0, 10, Reference::matched, false, false, true, "Output filename"},
        {"no frames: no file, the dynamics still runs", 1, 0, Reference::matched, false, true, false,
         "Number of solver interations"},
        {"a file that cannot be opened", 1, 10, Reference::matched, true, true, false,
         "Error : cannot open for output"},
        {"no reference", 1, 10, Reference::none, false, false, false, "No reference structure, no dynamics computed"},
        {"no residue matched", 1, 10, Reference::unmatched, false, false, false,
         "Too few aligned atoms, no dynamics computed"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Piece piece;
        Driver run;
        run.params.nIter = c.steps;
        run.params.nSolutions = c.frames;
        run.params.outputMask = c.unopenable ? piece.dir.file("missing/piece") : piece.dir.file("piece");
        load(run, piece, c.reference);
        std::vector<cVector3> const before = positionsOf(run.vlk->molecule.atoms);
        run.vlk->solveTRSB();
        std::vector<cVector3> const after = positionsOf(run.vlk->molecule.atoms);

        double moved = 0.0;
        for (std::size_t i = 0; i < before.size(); ++i) moved = std::max(moved, (after[i] - before[i]).norm());
        EXPECT_EQ(moved > 0.0, c.moves) << moved;
        EXPECT_NE(run.log().find(c.logged), std::string::npos) << run.log();
        EXPECT_EQ(occurrences(run.log(), "Number of solver interations..."), c.moves ? 1u : 0u);
        EXPECT_EQ(run.log().find("Output filename") != std::string::npos,
                  c.frames != 0 && c.reference == Reference::matched);

        TrajectoryFile const file = readTrajectoryFile(piece.dir.file("piece_trsb.pdb"));
        EXPECT_EQ(file.exists, c.file);
        if (file.exists) {
            ASSERT_FALSE(file.header.empty());
            EXPECT_EQ(file.header[0].rfind("HEADER    VELK output", 0), 0u);
            EXPECT_EQ(file.modelNumbers, std::vector<int>{0});
            ASSERT_EQ(file.frames.size(), 1u);
            expectFrame(file.frames[0], before, "model 0");
        }
    }
}

TEST(TrustRegionDynamics, SparseSolveStaysOnTheCallingThread) {
    // Ubiquitin's network (1,980 coordinates) is past the solver's dense limit: the step is solved on a sparse
    // Cholesky factorisation, whose library asks for a team of threads unless every run's set-up stops it.
    useOneThread();
    std::size_t const threads = threadCount();
    Driver run;
    run.vlk->readPDB(run.vlk->molecule, fixturePath("1ubi.pdb"));
    run.vlk->constructHessian();
    arma::sp_mat const h = run.vlk->system->assembleHessian();
    ASSERT_GT(h.n_rows, 400u);
    arma::vec const g = 1e-3 * arma::cos(arma::linspace(0.0, 40.0, h.n_rows));
    TRSOptions const options;
    TRSSolver solver(h, g, 50.0, &options);
    solver.init();
    arma::vec x;
    double lambda = 0.0;
    solver.solve(x, lambda);
    ASSERT_EQ(x.n_elem, g.n_elem);
    EXPECT_TRUE(x.is_finite());
    EXPECT_EQ(threadCount(), threads);
}

TEST(TrustRegionDynamics, NetworkDeclaredSemidefiniteGivesTheDenseMinimiser) {
    // The step declares the network's Hessian semidefinite, which lets the sparse eigen-solve skip its tests of
    // definiteness: on ubiquitin's network (past the dense limit) the step must still be the trust-region
    // minimiser of a dense eigen-decomposition, for a pull that reaches the sphere and one that barely does.
    Driver run;
    run.vlk->readPDB(run.vlk->molecule, fixturePath("1ubi.pdb"));
    run.vlk->constructHessian();
    arma::sp_mat const h = run.vlk->system->assembleHessian();
    ASSERT_GT(h.n_rows, 400u);
    arma::mat const dense(h);
    ASSERT_GT(arma::eig_sym(dense).min(), -1e-10) << "the network's Hessian is not semidefinite";
    TRSOptions const options;
    for (double scale : {1e-2, 1e-5}) {
        arma::vec const g = scale * arma::cos(arma::linspace(0.0, 40.0, h.n_rows));
        ReferenceSolution const expected = referenceSolution(dense, g, 50.0);
        TRSSolver solver(h, g, 50.0, &options);
        solver.declareSemidefinite();
        solver.init();
        arma::vec x;
        double lambda = 0.0;
        solver.solve(x, lambda);
        ASSERT_EQ(x.n_elem, g.n_elem) << scale;
        EXPECT_LT(arma::norm(x - expected.x), 0.01 * arma::norm(expected.x)) << scale;
        EXPECT_LT(std::abs(arma::norm(x) - arma::norm(expected.x)), 0.005 * 50.0) << scale;
    }
}
