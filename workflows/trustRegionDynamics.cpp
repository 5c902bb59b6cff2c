// Trust-region dynamics toward the reference: every step rebuilds the elastic network at the current coordinates,
// pulls each paired atom toward its counterpart in the reference by a spring, takes the step that minimises the
// network's quadratic model under that pull within a trust radius, moves the input structure by it (optionally
// relaxing its covalent geometry) and writes the moved structure as one model of the dynamics file.
#include <algorithm>
#include <armadillo>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TRSSolver.h"
#include "atomPairs.h"
#include "cVLK.h"
#include "outputFile.h"
#include "pdbFrameWriter.h"
#include "stringFormat.h"

namespace {

// The spring gradient of atom i is kSpringFactor * sqrt(m_i) * (reference position - position): the gradient of
// springs of strength 0.001 m_i in the mass-weighted coordinates sqrt(m_i) r_i of the Hessian. Every step is
// bounded by kTrustRadius in those coordinates, over all kept atoms.
constexpr double kSpringFactor = -0.001;
constexpr double kTrustRadius = 50.0;

// Paired atoms closer than this to their counterparts (RMSD, angstroms) lie on the reference: structure files
// carry three decimals, so the same structure read from two files in different frames differs by about that
// much after the superposition. Such a structure is not pulled: the network's soft motions would otherwise turn
// the slightest pull into a step of the full trust radius.
constexpr double kOnReference = 0.002;

// For every atom of the input, the position in the reference's atom list of the atom its spring pulls it toward
// (the same atom name in the matched residue), or -1 for an atom without a counterpart.
std::vector<int> springPartners(cMolecule const& input, cMolecule const& reference) {
    sAtomPairs const pairs = pairMatchedAtoms({&input, &reference}, cMolecule::alignAllAtoms);
    std::vector<int> partner(input.atoms.size(), -1);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        unsigned int const atom = pairs.atoms[0][k];
        unsigned int const counterpart = pairs.atoms[1][k];
        if (atom < partner.size() && counterpart < reference.atoms.size())
            partner[atom] = static_cast<int>(counterpart);
    }
    return partner;
}

std::size_t pairedCount(std::vector<int> const& partner) {
    return static_cast<std::size_t>(std::count_if(partner.begin(), partner.end(), [](int p) { return p >= 0; }));
}

// Root mean square distance between the paired atoms (0 without pairs).
double pairedRMSD(std::vector<cPDBAtom> const& atoms, std::vector<cPDBAtom> const& reference,
                  std::vector<int> const& partner) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (partner[i] < 0) continue;
        sum += (reference[static_cast<std::size_t>(partner[i])].position - atoms[i].position).norm2();
        ++n;
    }
    return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
}

// The kept-atom number of every atom (its row triple in the Hessian), or -1 for an atom the network set aside:
// the kept atoms counted in molecule order, as the network set-up numbers them.
std::vector<int> keptNumbers(std::size_t atomCount, std::set<int> const& setAside) {
    std::vector<int> kept(atomCount, -1);
    int next = 0;
    for (std::size_t i = 0; i < atomCount; ++i)
        if (!setAside.count(static_cast<int>(i))) kept[i] = next++;
    return kept;
}

// The spring gradient over the kept atoms, zero for an atom without a counterpart. sqrtMass holds sqrt(m) of each
// kept atom at its three rows.
arma::vec springGradient(std::vector<cPDBAtom> const& atoms, std::vector<cPDBAtom> const& reference,
                         std::vector<int> const& partner, std::vector<int> const& kept, arma::vec const& sqrtMass) {
    arma::vec g(sqrtMass.n_elem, arma::fill::zeros);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (kept[i] < 0 || partner[i] < 0) continue;
        arma::uword const row = 3 * static_cast<arma::uword>(kept[i]);
        cVector3 const d = reference[static_cast<std::size_t>(partner[i])].position - atoms[i].position;
        double const s = kSpringFactor * sqrtMass[row];
        g[row] = s * d.x;
        g[row + 1] = s * d.y;
        g[row + 2] = s * d.z;
    }
    return g;
}

void writeFrame(FILE* file, int number, cPDBFrameWriter& writer, std::vector<cPDBAtom> const& atoms) {
    writeModelRecord(file, number);
    writer.write(file, atoms);
    std::fputs("ENDMDL\n", file);
}

}  // namespace

void cVLK::solveTRSB() {
    info->printInfo("Solving the TRSB problem");
    if (reference.atoms.empty()) {
        info->printInfo("No reference structure, no dynamics computed", "");
        return;
    }
    // Without a superposition on the reference the springs would drag the whole structure across space.
    std::size_t const aligned = alignedPairCount(molecule, reference);
    if (aligned < kMinimumAtomPairs) {
        info->printInfo("Too few aligned atoms, no dynamics computed", static_cast<int>(aligned));
        return;
    }
    std::vector<int> const partner = springPartners(molecule, reference);
    info->printInfo("Atoms pulled toward the reference", static_cast<int>(pairedCount(partner)));
    info->printInfo("Number of dynamics steps", std::max(0, params->nIter));
    info->printInfo("Initial RMSD", pairedRMSD(molecule.atoms, reference.atoms, partner), "A");

    std::string const name = params->outputMask + "_trsb.pdb";
    std::unique_ptr<cOutputFile> out;
    if (params->nSolutions != 0) {
        info->printInfo("Output filename", name);
        out = std::make_unique<cOutputFile>(name, info.get());
        if (out->isOpen())
            params->addPDBHeader(out->get());
        else
            out.reset();  // the dynamics still moves the structure
    }
    cPDBFrameWriter writer(molecule.atoms);
    if (out) writeFrame(out->get(), 0, writer, molecule.atoms);

    TRSOptions const options;  // the tolerances of a dynamics step
    for (int step = 1; step <= params->nIter; ++step) {
        constructHessian();
        info->printInfo(formatString("Trust-region step %d", step).c_str());
        std::vector<int> const kept = keptNumbers(molecule.atoms.size(), disconnectedAtoms);
        arma::vec g(system->sqrtMass.n_elem, arma::fill::zeros);
        if (pairedRMSD(molecule.atoms, reference.atoms, partner) >= kOnReference)
            g = springGradient(molecule.atoms, reference.atoms, partner, kept, system->sqrtMass);

        arma::vec x;
        double lambda = 0.0;
        if (g.n_elem < 2) {
            // Every atom was set aside (no spring within the cutoff): there is no problem to solve.
            info->printInfo("Error: no atom is held by a spring, no dynamics computed");
            ++info->failures;
            break;
        }
        std::unique_ptr<TRSSolver> solver;
        try {
            solver = std::make_unique<TRSSolver>(system->assembleHessian(), g, kTrustRadius, &options);
        } catch (std::length_error const& e) {
            // A gradient that does not fit the Hessian is a fault of the problem, not a lack of memory.
            info->printInfo("Error: malformed trust-region problem, dynamics stopped", e.what());
            ++info->failures;
            break;
        }
        // The network's Hessian is a sum of springs k / d^2 d d' (fuzzy springs add positive multiples of
        // [I -I; -I I]) with positive coefficients, mass-weighted: positive semidefinite.
        if (system->springConstant > 0.0) solver->declareSemidefinite();
        solver->init();
        solver->solve(x, lambda);
        info->printInfo("Number of solver interations", solver->iteration);
        if (x.n_elem != g.n_elem || !x.is_finite()) {
            // No eigenpair gave a step: the same structure would pose the same problem again.
            info->printInfo("No trust-region step found, dynamics stopped");
            break;
        }

        // The step is in the mass-weighted coordinates of the Hessian: atom i moves by x_i / sqrt(m_i). Atoms set
        // aside by the network are not in it and carry no step.
        for (std::size_t i = 0; i < molecule.atoms.size(); ++i) {
            if (kept[i] < 0) continue;
            arma::uword const row = 3 * static_cast<arma::uword>(kept[i]);
            double const w = system->isqrtMass[row];
            molecule.atoms[i].position += cVector3(w * x[row], w * x[row + 1], w * x[row + 2]);
        }
        if (params->minimize) minimizeConformation(molecule.atoms, &molecule);
        info->printInfo("RMSD to the reference", pairedRMSD(molecule.atoms, reference.atoms, partner), "A");
        if (out) writeFrame(out->get(), step, writer, molecule.atoms);
    }
    if (out) writeEndRecord(out->get());
    if (out && out->close()) warnBeyondColumns(name, writer.firstFrameBeyondColumns());
}
