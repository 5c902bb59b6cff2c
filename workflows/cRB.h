// A rigid body of the motion tree: mass, centre, inertia and the rigid motion of one mode or of several modes,
// with its kinetic energy and the energy lost when the body was formed by joining two others.
#pragma once

#include <array>
#include <vector>

#include "cMatrix33.h"
#include "cPDBAtom.h"
#include "cVector3.h"

class cRB {
public:
    // Leaf over one rigid block moving in one mode. frame holds the block's 3x3 frame F column after column,
    // F F^T being the block's inverse inertia tensor (the frame of the rigid-block projection).
    cRB(cVector3 const& angularVelocity, cVector3 const& linearVelocity, double mass,
        std::array<double, 3> const& centre, double const* frame, int id);
    // Leaf over one rigid block moving in several modes at once; mode k counts with (w_0 / w_k)^2, w being
    // the mode weights (the frequencies).
    cRB(std::vector<cVector3> const& modeAngularVelocities, std::vector<cVector3> const& modeLinearVelocities,
        std::vector<double> const& modeWeights, double mass, std::array<double, 3> const& centre, double const* frame,
        int id);
    // The two bodies forced to move as one in the single mode: the joint motion keeps their momentum and their
    // angular momentum about the joint centre.
    cRB(cRB const* a, cRB const* b);
    // The same over the first nModes modes (fewer when a body carries fewer).
    cRB(cRB const* a, cRB const* b, int nModes);

    // out becomes a copy of in moved rigidly by the single-mode motion scaled by amplitude (a screw about the
    // body's axis); below 1e-11 in size the amplitude leaves the atoms in place.
    void move(double amplitude, std::vector<cPDBAtom>& out, std::vector<cPDBAtom> const& in) const;
    // The same with the motion of one mode (0-based) of the several-modes form; a mode the body does not carry
    // leaves the atoms in place.
    void move(double amplitude, std::vector<cPDBAtom>& out, std::vector<cPDBAtom> const& in, int mode) const;

    int id = -1;  // block number of a leaf; -1 for a joined body
    cVector3 centre = cVector3(0.0);
    double mass = 0.0;
    cVector3 angularVelocity = cVector3(0.0);  // single-mode form only
    cVector3 linearVelocity = cVector3(0.0);   // single-mode form only
    cMatrix33 inertia;                         // about centre
    cMatrix33 inverseInertia;
    double kineticEnergy = 0.0;
    double totalCost = 0.0;  // merge costs of every join inside the body
    // Kinetic energy lost by the join that formed the body: the energy of the two bodies' motions relative to
    // their joint motion, a sum of squares and so never negative (0 for a leaf).
    double mergeCost = 0.0;
    // Several-modes form: per mode the velocity of the centre, the angular velocity and the weight.
    std::vector<cVector3> modeLinearVelocities;
    std::vector<cVector3> modeAngularVelocities;
    std::vector<double> modeWeights;

private:
    void setLeafInertia(double const* frame);
    // Mass, centre and inertia of the union of a and b.
    void setJointBody(cRB const* a, cRB const* b);
    // Factor of mode k in the several-modes energies.
    double modeFactor(size_t k) const;
    void moveBy(cVector3 const& omega, cVector3 const& velocity, double amplitude, std::vector<cPDBAtom>& out,
                std::vector<cPDBAtom> const& in) const;
};
