// Normal-mode engine: rigid-block (RTB) projection of the Hessian, lowest modes of the reduced problem, Cartesian
// modes and the per-block angular and linear vectors that the block motions use.
#pragma once

#include <armadillo>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "System.h"
#include "cVector3.h"

class cInfo;
class cPDBAtom;
class cTrajectory;

// The block data a composed (spiral) motion carries from one call to the next: the moved block centres and the
// per-mode block vectors turned with their blocks. A caller that moves a structure step by step (transitions)
// keeps one of these; the engine's own copy is never changed by a motion.
struct BlockMotion {
    std::vector<std::array<double, 3>> centres;
    std::vector<std::vector<cVector3>> angular;  // [block][mode]
    std::vector<std::vector<cVector3>> linear;   // [block][mode]
};

class NormalModeEngine {
public:
    // Elastic-network engine: projects the Hessian on the blocks and solves for the lowest modes. positions,
    // masses and blockIds hold one entry per kept atom, in the System's order.
    NormalModeEngine(std::shared_ptr<System const> system, std::vector<std::array<double, 3>> const& positions,
                     std::vector<double> const& masses, std::vector<int> const& blockIds, unsigned int nModes,
                     double temperature, cInfo* info);
    // Principal-component engine for up to nModes components; the driver supplies the system and the frames.
    explicit NormalModeEngine(unsigned int nModes);
    // Every Cartesian coordinate its own reduced coordinate.
    NormalModeEngine(std::shared_ptr<System const> system, unsigned int nModes, double temperature);
    // A given projection; one extra trivial mode for every three columns that are not unit vectors.
    NormalModeEngine(std::shared_ptr<System const> system, unsigned int nModes, arma::sp_mat const& projection,
                     double temperature);
    NormalModeEngine(const NormalModeEngine&) = delete;
    NormalModeEngine& operator=(const NormalModeEngine&) = delete;

    // Block masses, centres, frames and the projection P (3N x 6B).
    void buildRTBProlongationMatrix(std::vector<std::array<double, 3>> const& positions,
                                    std::vector<double> const& masses, std::vector<int> const& blockIds, cInfo* info);

    // Solves the reduced problem: the lowest pairs of P^T K P, or the largest of the projected frames' covariance.
    void diagonalize(arma::vec& eigval, arma::mat& eigvec);
    // Null space, block vectors, Cartesian modes and frequencies from the solution.
    void performNMA();
    // Keeps the listed modes (1-based) in list order, with their frequencies, reduced modes and block vectors.
    // Numbers outside 1..computed modes are left out; returns the numbers that were left out.
    std::vector<int> setUsedModes(std::vector<int> const& usedModes);
    // Inserts three zero rows into the modes at 3p for every p of the set, in ascending order.
    void shiftIndices(std::set<int>& removed);
    // 3 x modes matrix of one atom's displacement in every mode. Offered for callers outside the run: no step of a run
    // calls it.
    arma::mat getModesMatrix(int atom) const;
    // Gershgorin upper bound of the eigenvalues. Offered for callers outside the run: no step of a run calls it.
    static double getEigenValueUpperBound(arma::sp_mat const& a);
    // Number of blocks of per-atom block ids: one more than the largest id (atoms with a negative id belong to no
    // block).
    static size_t blockCount(std::vector<int> const& blockIds);

    // Block motion along modes. Every block moves as a rigid body on a screw about the axis of its angular and
    // linear vectors; atom i of a block list is read from in[i] and written to out[i]; atoms no block lists are
    // left as the caller set them. One mode (0-based) with one amplitude:
    void applyNonLinearTransformation(int mode, double amplitude, std::vector<cPDBAtom>& out,
                                      std::vector<cPDBAtom> const& in) const;
    void applyNonLinearTransformation(int mode, double amplitude, std::vector<cVector3>& out,
                                      std::vector<cPDBAtom> const& in) const;
    // Several modes at once, amplitudes[k] for mode k: the block vectors are summed first.
    void applyNonLinearTransformation(std::vector<double> const& amplitudes, std::vector<cPDBAtom>& out,
                                      std::vector<cPDBAtom> const& in) const;
    void applyNonLinearTransformation(std::vector<double> const& amplitudes, std::vector<cVector3>& out,
                                      std::vector<cPDBAtom> const& in) const;
    // Variants whose axis puts the block centre exactly on C + displacement for every angle.
    void applyLargeNonLinearTransformation(int mode, double amplitude, std::vector<cVector3>& out,
                                           std::vector<cPDBAtom> const& in) const;
    void applyLargeNonLinearTransformation(std::vector<double> const& amplitudes, std::vector<cPDBAtom>& out,
                                           std::vector<cPDBAtom> const& in) const;
    // Modes applied one after another, each on the structure moved by the ones before; out receives one point
    // per atom of in. The first form starts from the engine's block data and leaves it unchanged; the second
    // starts from state and leaves the moved centres and turned vectors in it.
    void applySpiralTransformation(std::vector<double> const& amplitudes, std::vector<cVector3>& out,
                                   std::vector<cPDBAtom> const& in) const;
    void applySpiralTransformation(std::vector<double> const& amplitudes, std::vector<cVector3>& out,
                                   std::vector<cPDBAtom> const& in, BlockMotion& state) const;
    // The engine's block centres and vectors, the starting state of a composed motion.
    BlockMotion blockMotion() const;
    // Block motion fitted to the linear displacement of the Cartesian modes (no block vectors used).
    void applyNonLinearTransformation(arma::vec const& amplitudes, std::vector<cPDBAtom>& out,
                                      std::vector<cPDBAtom> const& in) const;
    // Amplitudes of the first count modes (at most the modes held) whose linear displacement best carries the input
    // atoms onto the reference atoms (mass-weighted least squares; input atom t pairs with reference atom t, never
    // beyond the shorter list); subset gives each input atom's atom index in the mode numbering, null: atom t.
    // initialRMSD and finalRMSD receive the mass-weighted RMSD before and after the fit. With a subset, step
    // receives the RMS size of the fitted displacement and one row goes to standard output: the RMSD before the fit
    // and after the first 1, 2, ..., k modes, "%12.6f" each. A mode that moves the atoms only as the modes before it
    // do is left out (amplitude 0); no atom (or no mass) gives zeros and prints nothing.
    void computeBestAmplitudes(int count, std::vector<cPDBAtom> const& input, std::vector<cPDBAtom> const& reference,
                               std::vector<double>& amplitudes, double& initialRMSD, double& finalRMSD, double& step,
                               std::vector<unsigned int> const* subset) const;
    // The mass-weighted RMSD between the input and reference atoms, paired and weighted as computeBestAmplitudes
    // pairs and weighs them (its initial RMSD); 0 without atoms.
    double weightedRMSD(std::vector<cPDBAtom> const& input, std::vector<cPDBAtom> const& reference,
                        std::vector<unsigned int> const* subset) const;
    // Offered for callers outside the run (the pocket trajectories use the tessellation's own search): with flag 0,
    // the amplitudes (entries beyond the modes set to 0) become the unit combination of modes that most increases
    // the summed squared distances between the atoms of the list, read up to its first 0; the combination and its
    // squared norm go to standard output. Any other flag changes nothing.
    void computeBestAmplitudesForPocket(int flag, std::vector<int>& atoms, std::vector<double>& amplitudes) const;
    // Linear Cartesian displacement: modes times amplitudes.
    arma::vec getDisplacement(arma::vec const& amplitudes) const;

    // Trajectory projection. Every frame f enters as v_f = P^T M^(1/2) (x_f - reference) / sqrt(F), F the number of
    // frames of the trajectory and M the system's masses: the operator below is then the mass-weighted covariance
    // of the frames about the reference, in block space. The reference holds at least nAtoms points; nAtoms may
    // not exceed the atoms of P and of the system (std::length_error otherwise).
    // All frames, appended in order, after projectedReference is set from the reference.
    void projectTrajectory(cTrajectory* trajectory, std::vector<std::array<double, 3>> const& reference);
    // One frame, scaled by the square root of the weight of the frame count already projected; needs
    // projectedReference. The variant with a reference sets projectedReference first.
    void projectTrajectory(cTrajectory* trajectory, int row);
    void projectTrajectory(cTrajectory* trajectory, std::vector<std::array<double, 3>> const& reference, int row);
    // projectedReference only.
    void projectAvTrajectory(cTrajectory* trajectory, std::vector<std::array<double, 3>> const& reference);
    // Smallest and largest coefficient (range[0] <= 0 <= range[1]) of the projected frames along one mode's
    // block motion; [0, 0] for a mode without block motion. The trajectory is not read.
    void computeMinMaxAmplitudes(cTrajectory* trajectory, int mode, double* range) const;

    // Matrix-free operator of the principal-component solve: y = sum over projected frames v of (v . x) v.
    unsigned int rows() const;
    unsigned int cols() const;
    void perform_op(double const* x, double* y) const;

    // Six rigid-body motions of the whole structure in block coordinates, each column of length sqrt(scale).
    // Offered for callers outside the run: no step of a run calls it.
    void computeRTBNullSpace(arma::mat& result, double scale) const;

    // Per-block data.
    void loadCAlphaId2AtomId(std::vector<int> const& ids);
    // The four operations below are offered for callers outside the run: no step of a run calls them.
    void getBlockMasses(std::vector<int> const& atomList, std::vector<double>& out) const;
    void buildCAProlongationMatrix(std::vector<double> const& atomMasses, std::vector<int> const& ids);
    void addCollectivity(arma::vec const& x, arma::vec& y) const;
    void addRotorCollectivity(arma::vec const& x, arma::vec& y) const;

    static constexpr double BOLTZMANN_CONSTANT = 0.0083144621;  // kJ/(mol K)
    // Below this many reduced coordinates the problem is solved densely; above, by shift-invert Lanczos.
    static unsigned int denseSolveLimit;

    cInfo* info = nullptr;                 // borrowed run log; null for the trajectory engine
    std::shared_ptr<System const> system;  // the Hessian holder, kept alive by the engine
    int nModes = 0;
    unsigned int nullSpaceSize = 0;
    double temperature = 0.0;
    arma::mat reducedModes;  // 6B rows, one eigenvector per column
    arma::mat modes;         // 3N rows (all atoms after shiftIndices), one column per mode
    arma::vec frequencies;   // one per mode: frequency, or variance of a principal component
    int nTrivialModes = 6;
    std::vector<std::vector<cVector3>> blockAngularVelocities;  // [block][mode]
    std::vector<std::vector<cVector3>> blockLinearVelocities;   // [block][mode]
    std::vector<arma::vec> projectedFrames;                     // trajectory frames in block space
    arma::mat projectedReference;
    arma::sp_mat projection;                          // P, 3N x 6B
    std::vector<std::vector<int>> blockAtoms;         // per block its atom positions, ascending
    std::vector<std::array<double, 3>> blockCentres;  // mass-weighted centres
    std::vector<arma::mat33> blockFrames;             // scaled inertia frames F_b
    std::vector<double> blockMasses;
    // Atoms without neighbours that shiftIndices gave zero mode rows (positions among all atoms).
    std::set<int> setAsideAtoms;
    int n_rows = 0;  // operator size for the iterative solver
    int n_cols = 0;

private:
    // Mass of the atom of mode rows 3 atom .. 3 atom + 2: the system's mass of that kept atom, or the record's own
    // mass where the system has none for it (a set-aside atom, no system).
    double atomMass(arma::uword atom, cPDBAtom const& record) const;
    // Columns of P that carry a motion; a degenerate rotation (one atom, collinear atoms) has an all-zero column
    // and is left out of the reduced problem.
    std::vector<arma::uword> movingColumns() const;
    arma::sp_mat reducedHessian;  // P^T K P over the moving columns, kept only while it is solved
    bool solveElasticNetwork(unsigned int pairs, arma::vec& eigval, arma::mat& eigvec);
    void solveTrajectory(arma::vec& eigval, arma::mat& eigvec);
    void setBlockVectors(arma::mat const& solution, std::vector<arma::uword> const& columns);
    // The column P^T M^(1/2) x s of the first nAtoms points of x (scale s), for the projections above.
    template <class Points>
    arma::vec projectPoints(Points const& points, int nAtoms, double scale) const;
    void checkProjectable(cTrajectory const& trajectory, std::size_t referencePoints) const;
    void setProjectedReference(cTrajectory const& trajectory, std::vector<std::array<double, 3>> const& reference);
};
