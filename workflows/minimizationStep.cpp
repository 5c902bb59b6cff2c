// Relaxation of the covalent geometry of a structure moved along modes: L-BFGS on the harmonic bond and angle
// energy of the input molecule, started from the moved coordinates.
#include <algorithm>
#include <cmath>

#include "LBFGSSolver.h"
#include "cBondedTerms.h"
#include "cVLK.h"

namespace {

// Whether every bond and angle of the molecule names one of the n atoms given.
bool listsWithin(cMolecule const& mol, int n) {
    auto inside = [n](int k) { return k >= 0 && k < n; };
    for (sBondedPair const& bond : mol.bonds) {
        if (!inside(bond.i) || !inside(bond.j)) return false;
    }
    for (sBondedAngle const& angle : mol.angles) {
        if (!inside(angle.a) || !inside(angle.b) || !inside(angle.c)) return false;
    }
    return true;
}

}  // namespace

void cVLK::minimizeConformation(std::vector<cVector3>& positions, cMolecule const* mol) const {
    int const n = static_cast<int>(positions.size());
    if (!mol || n == 0) return;
    if (!listsWithin(*mol, n)) {
        // The lists belong to another numbering of the atoms: minimising would read and move the wrong atoms.
        info->printInfo("Warning: bonds name atoms beyond the structure, not minimized", n);
        return;
    }

    cBondedTerms energy(&mol->bonds, &mol->angles);
    energy.nAtoms = n;

    Eigen::VectorXd x(3 * n);
    for (int k = 0; k < n; ++k) {
        x[3 * k] = positions[k].x;
        x[3 * k + 1] = positions[k].y;
        x[3 * k + 2] = positions[k].z;
    }
    Eigen::VectorXd const start = x;

    // A fresh solver per structure: the history of one frame must not steer the next.
    oopt::LBFGSSolver solver(10, nullptr, nullptr);
    solver.minimize(energy, x, static_cast<unsigned long>(std::max(0, params->nSteps)), params->tolerance);

    // The gradient is evaluated here rather than taken from the solver, which has none when no step was made.
    Eigen::VectorXd gradient;
    double const current = energy.getLinearApprox(x, gradient);

    if (solver.status == oopt::Solver::Status::notFinite || !std::isfinite(current) ||
        !std::isfinite(gradient.norm()) || !x.allFinite()) {
        // A structure stretched beyond any bond (an amplitude far too large) has no finite energy: it is written
        // as the motion left it, and no NaN reaches the log.
        info->printInfo("Warning: energy or gradient not finite, structure not minimized", "");
        return;
    }
    for (int k = 0; k < n; ++k) positions[k] = cVector3(x.data() + 3 * k);

    info->printInfo("Current energy", current);
    info->printInfo("N minimization steps", solver.lastIteration);
    // A tolerance beyond the precision of the energy: the minimisation ends where no step lowers the energy any
    // more, rather than repeating the same step up to the step limit.
    if (solver.status == oopt::Solver::Status::stalled)
        info->printInfo("Warning: minimization stopped, no step lowers the energy below the tolerance",
                        params->tolerance);
    info->printInfo("Current Gradient norm", gradient.norm());
    info->printInfo("Displacement ", (start - x).norm() / std::sqrt(static_cast<double>(n)));
}

void cVLK::minimizeConformation(std::vector<cPDBAtom>& atoms, cMolecule const* mol) const {
    std::vector<cVector3> positions(atoms.size());
    for (size_t k = 0; k < atoms.size(); ++k) positions[k] = atoms[k].position;
    minimizeConformation(positions, mol);
    for (size_t k = 0; k < atoms.size(); ++k) atoms[k].position = positions[k];
}
