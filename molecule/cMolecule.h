// One structure: its atoms, chains, covalent bonds and bond angles, and the aligned-atom selection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cMatrix33.h"
#include "cPDBAtom.h"
#include "cPDBSegment.h"
#include "cSpatialTransform.h"
#include "cVector3.h"
#include "sBonded.h"

class cMolecule {
public:
    // Which atoms of a matched residue the aligned-atom selection takes.
    enum alignmentType { alignCAlpha = 0, alignBackbone = 1, alignAllAtoms = 2 };

    std::vector<sBondedPair> bonds;
    std::vector<sBondedAngle> angles;
    std::vector<cPDBAtom> atoms;         // as kept by the reader, in file order
    std::vector<cPDBAtom> alignedAtoms;  // copies of the selected atoms
    std::vector<cPDBSegment> chains;
    std::vector<unsigned int> alignedAtomIndices;  // index in atoms of each entry of alignedAtoms
    // Ascending positions, counted from 0, of the matched residues in the molecule's sequence (one letter per
    // residue holding a C-alpha atom).
    std::vector<unsigned int> matchedResidues;
    cVector3 centre = cVector3(0.0);
    cMatrix33 inertia;
    double totalMass = 0.0;
    std::string name;

    // Rebuilds alignedAtoms and alignedAtomIndices from matchedResidues. A residue is a run of consecutive
    // atoms with the same residue number, chain and insertion code; only residues holding a C-alpha atom are
    // numbered, and each matched residue contributes atoms of its own only.
    void createAlignedAtoms(alignmentType type);

    // Appends the covalent bonds and bond angles found among the atoms; atom i is atoms[i] (index == position,
    // true right after reading).
    void computeConnectivityTable();
    static double checkForCovalentBond(cPDBAtom const* a, cPDBAtom const* b, double d2);

    // The operations from here to the end of the class are offered for callers outside the run: no step of a run
    // calls them.
    // Unweighted centre and inertia tensor about it; totalMass becomes the atom count.
    void computeCM();
    void computeInertia();
    void applyTransform(cVector3 const& shift);
    // p -> R (p - centre) + t + centre.
    void applyTransform(cSpatialTransform const& t);
    void move(cSpatialTransform const& t) { applyTransform(t); }
    void moveBack(cSpatialTransform const& t) { applyTransform(t.getInverse()); }

    // Listing lines of atoms (alignedAtoms) on standard output, then "TER".
    void print() const;
    void printAligned() const;
    // Appends copies of the atoms of the residues whose running number (from 0, every residue counted, with or
    // without a C-alpha) is in the ascending list residues.
    void copyAligned(std::vector<cPDBAtom>& out, std::vector<int> const& residues) const;

    // The molecule's sequence: one code per residue with a C-alpha atom, chains in order (the aligner's
    // moleculeAlignment.h aligns such sequences).
    std::string sequence() const;
};
