// Harmonic bond-length and bond-angle energy of a molecule's covalent geometry.
#pragma once

#include <vector>

#include <Eigen/Dense>

#include "sBonded.h"
#include "ObjectiveFunction.h"
#include "cTerms.h"
#include "cVector3.h"

// E = sum over bonds of kb (d - d0)^2 + sum over angles of ka (theta - theta0)^2, as an energy term on atom
// positions and as an objective over the 3N coordinates (atom k at entries 3k, 3k + 1, 3k + 2).
class cBondedTerms : public cTerms, public ObjectiveFunction {
public:
    // Force constants: param[0] = kb of the bonds, param[1] = ka of the angles.
    static constexpr double param[2] = {10.0, 1.0};

    // The lists are borrowed: the molecule holding them must outlive this object. Set nAtoms before use.
    cBondedTerms(std::vector<sBondedPair> const* bonds, std::vector<sBondedAngle> const* angles);

    // Bonds, then angles. The array form sets energy and forces first; the vector form adds to them.
    void evaluator(cVector3 const* positions, int nAtoms, double& energy, cVector3* forces) const override;
    void evaluator(Eigen::VectorXd const& positions, int nAtoms, double& energy,
                   Eigen::VectorXd& forces) const override;
    // One kind of term, added to energy and forces. A bond of zero length adds its energy but no force (it has
    // no direction), and so does a straight angle (its gradient is not defined there).
    void harmonicBondEvaluator(cVector3 const* positions, int nAtoms, double& energy, cVector3* forces) const;
    void harmonicBondEvaluator(Eigen::VectorXd const& positions, int nAtoms, double& energy,
                               Eigen::VectorXd& forces) const;
    void harmonicAngleEvaluator(cVector3 const* positions, int nAtoms, double& energy, cVector3* forces) const;
    void harmonicAngleEvaluator(Eigen::VectorXd const& positions, int nAtoms, double& energy,
                                Eigen::VectorXd& forces) const;

    // Number of bonds longer than their break distance.
    int getBondBreakNumber(cVector3 const* positions) const;
    // Number of broken bonds between backbone atoms of different residues. A template on the atom record
    // (cPDBAtom in the program: isBackbone(), resSeq, position) so that this library needs no molecule code.
    template <typename Atom>
    int getCABondBreakNumber(std::vector<Atom> const& atoms) const;

    int getDimension() const override { return 3 * nAtoms; }
    double operator()(Eigen::VectorXd const& x) override;
    double getLinearApprox(Eigen::VectorXd const& x, Eigen::VectorXd& gradient) override;
    // No user needs the Hessian: throws std::logic_error("Function not implemented").
    double getQuadraticApprox(Eigen::VectorXd const& x, Eigen::VectorXd& gradient, Eigen::MatrixXd& hessian) override;

    // Angle at b between a - b and c - b, in radians (the geometry's angleAt).
    static double computeAngle(cVector3 const& a, cVector3 const& b, cVector3 const& c);

    std::vector<sBondedPair> const* bonds;
    std::vector<sBondedAngle> const* angles;
    int nAtoms = 0;
};

template <typename Atom>
int cBondedTerms::getCABondBreakNumber(std::vector<Atom> const& atoms) const {
    int count = 0;
    for (sBondedPair const& bond : *bonds) {
        Atom const& p = atoms[bond.i];
        Atom const& q = atoms[bond.j];
        if (!p.isBackbone() || !q.isBackbone() || p.resSeq == q.resSeq) continue;
        if ((q.position - p.position).norm2() > bond.maxDist2) ++count;
    }
    return count;
}
