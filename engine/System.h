// Mass-weighted elastic-network Hessian of the kept atoms: one harmonic spring per atom pair within the cutoff.
#pragma once

#include <armadillo>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "NeighbourList.h"
#include "cPDBAtom.h"

class cInfo;
class cParameters;
class cTrajectory;

class System {
public:
    // Hessian of the kept atoms from the interaction list (atom indices 0..masses.size()-1), their masses and the
    // spring constant k. The count checks end the process with status 0 after their log lines.
    System(NeighbourList<std::array<double, 3>> const& list, std::vector<double> const& masses, double k, cInfo* info,
           cParameters* parameters);
    // A trajectory system: masses only, no Hessian; borrows the trajectory's covariance when it has one.
    System(cTrajectory* trajectory, std::vector<double> const& masses, cInfo* info, cParameters* parameters);
    // Builds its own interaction list over all atoms within the cutoff, then the Hessian. Offered for callers outside
    // the run: no step of a run calls it.
    System(std::vector<cPDBAtom>& atoms, double cutoff, double k, cInfo* info, cParameters* parameters);
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    void buildIsqrtMassMatrix(std::vector<double> const& masses);
    void buildIsqrtMassMatrix(std::vector<cPDBAtom> const& atoms);
    void buildSqrtMassMatrix();
    void buildMassWeightedStiffnessMatrix(NeighbourList<std::array<double, 3>> const& list, unsigned int n);
    // Six orthonormal rigid-body vectors over the atoms whose position in atoms is not in excluded. Offered for callers
    // outside the run: no step of a run calls it.
    void buildNullSpace(std::vector<cPDBAtom> const& atoms, std::set<int> const& excluded);

    cInfo* info = nullptr;                  // borrowed run log; null: no log lines
    cParameters* parameters = nullptr;      // borrowed option record (fuzzy springs); may be null
    arma::vec isqrtMass;                    // 1/sqrt(m_i) at rows 3i, 3i+1, 3i+2
    arma::vec sqrtMass;                     // sqrt(m_i)
    arma::vec mass;                         // m_i
    std::unique_ptr<arma::sp_mat> hessian;  // K = M^-1/2 H M^-1/2, 3N x 3N; null for a trajectory system
    arma::mat const* covariance = nullptr;  // borrowed trajectory covariance; never freed here
    std::vector<arma::vec> nullSpace;       // filled only by buildNullSpace
    unsigned int nDof = 0;                  // 3 x number of masses
    double springConstant = 0.0;
};
