// Mass-weighted elastic-network Hessian of the kept atoms: one harmonic spring per atom pair within the cutoff.
#pragma once

#include <armadillo>
#include <array>
#include <set>
#include <vector>

#include "NeighbourList.h"
#include "cPDBAtom.h"
#include "springNetwork.h"

class cInfo;
class cParameters;
class cTrajectory;

class System {
public:
    // Hessian of the kept atoms from the interaction list (atom indices 0..masses.size()-1), their masses and the
    // spring constant k. The count checks end the process with status 0 after their log lines.
    System(NeighbourList<std::array<double, 3>> const& list, std::vector<double> const& masses, double k, cInfo* info,
           cParameters* parameters);
    // The same from the springs themselves (springsFromGrid), which the system takes over.
    System(sSpringNetwork&& springs, std::vector<double> const& masses, double k, cInfo* info, cParameters* parameters);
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
    // Checks the interaction list, writes the Hessian's log lines and keeps its springs; K itself is assembled only
    // by assembleHessian, for the steps that read it whole.
    void buildMassWeightedStiffnessMatrix(NeighbourList<std::array<double, 3>> const& list, unsigned int n);
    void buildMassWeightedStiffnessMatrix(sSpringNetwork&& springs, unsigned int n);
    // Whether the system is an elastic network (a Hessian from springs) rather than a trajectory (masses only).
    bool hasHessian() const { return elasticNetwork; }
    // The mass-weighted Hessian K = M^-1/2 H M^-1/2 (3N x 3N, explicit zero values stored), assembled from the
    // springs; an empty matrix for a trajectory system.
    arma::sp_mat assembleHessian() const;
    // The 3x3 blocks of K's rows 3i..3i+2, in increasing partner order with the diagonal block in its place:
    // blocks[9 s + 3 u + v] = K(3i + u, 3 partners[s] + v). An atom without springs has no block at all.
    void hessianRow(size_t i, std::vector<double>& blocks, std::vector<size_t>& partners) const;
    // Six orthonormal rigid-body vectors over the atoms whose position in atoms is not in excluded. Offered for callers
    // outside the run: no step of a run calls it.
    void buildNullSpace(std::vector<cPDBAtom> const& atoms, std::set<int> const& excluded);

    cInfo* info = nullptr;              // borrowed run log; null: no log lines
    cParameters* parameters = nullptr;  // borrowed option record (fuzzy springs); may be null
    arma::vec isqrtMass;                // 1/sqrt(m_i) at rows 3i, 3i+1, 3i+2
    arma::vec sqrtMass;                 // sqrt(m_i)
    arma::vec mass;                     // m_i
    // The springs of the network, from which every block of K is generated: per kept atom i its partners in
    // increasing order, springPartner[springStart[i] .. springStart[i + 1]), with the squared distance of each spring
    // as the grid or the interaction list gives it; springPosition[i] is the atom's position. Empty for a trajectory
    // system.
    LargeVector<size_t> springStart;
    LargeVector<unsigned int> springPartner;
    LargeVector<double> springDistance2;
    LargeVector<std::array<double, 3>> springPosition;
    arma::mat const* covariance = nullptr;  // borrowed trajectory covariance; never freed here
    std::vector<arma::vec> nullSpace;       // filled only by buildNullSpace
    unsigned int nDof = 0;                  // 3 x number of masses
    double springConstant = 0.0;

private:
    bool elasticNetwork = false;  // built from an interaction list
};
