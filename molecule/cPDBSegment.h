// One chain of a molecule: its atom range, residue numbers and the one-letter codes of its residues.
#pragma once

#include <map>
#include <string>

struct cPDBSegment {
    int firstAtom = 0;
    int nAtoms = 0;
    int firstResSeq = 0;
    int lastResSeq = 0;
    // Running residue number (over all chains of the model) to one-letter code, one entry per residue with
    // a C-alpha atom.
    std::map<int, char> residues;

    // One "key code" line per residue on standard output.
    void print() const;
    // The one-letter codes of the residues in order.
    std::string sequence() const;
};
