// The chain alignment: which residues of two or more structures correspond, from a multiple sequence alignment of
// their joined chain sequences filtered by BLOSUM62, and the picture of that alignment.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "MSA.h"
#include "SeqVect.h"
#include "cMolecule.h"

class cInfo;
class cParameters;

// The cache key's hash and equality: only the letters of the sequences count, in order.
struct SeqVectHasher {
    std::size_t operator()(const SeqVect& v) const;
};
struct SeqVectComparator {
    bool operator()(const SeqVect& a, const SeqVect& b) const;
};

class cAlignement {
public:
    cInfo* info = nullptr;          // the run log, borrowed
    cParameters* params = nullptr;  // the option record, borrowed (blossumThreashold)
    // The alignment of the last align call, one of owned; null before the first call.
    MSA* current = nullptr;
    // Every alignment this object made.
    std::vector<std::unique_ptr<MSA>> owned;
    // Alignments already made, keyed by a copy of the sequences that produced them.
    std::unordered_map<SeqVect, MSA*, SeqVectHasher, SeqVectComparator> cache;

    cAlignement() = default;
    cAlignement(const cAlignement&) = delete;
    cAlignement& operator=(const cAlignement&) = delete;
    ~cAlignement() = default;

    // Whether the molecule has a residue the aligner can use: a C-alpha atom of a residue of known type.
    static bool hasResidueCode(const cMolecule& m);

    // Empties every molecule's matched residues and aligned atoms, removes from the vector the molecules without a
    // usable residue code, aligns the rest (row i is molecule i), matches the gap-free columns whose mean pair score
    // reaches the threshold and selects the molecules' aligned atoms. When nothing can be matched every selection
    // stays empty and the run log says so. The aligner may end the run (status 2).
    void align(std::vector<cMolecule*>& molecules, cMolecule::alignmentType type);
    // Two molecules through the molecule's pairwise alignment; no cache.
    void align(cMolecule& a, cMolecule& b, cMolecule::alignmentType type);
    // Molecules held by value through the molecules' multiple alignment; only the first two are matched; no cache.
    void align(std::vector<cMolecule>& molecules, cMolecule::alignmentType type);

    // The picture of the current alignment on standard output: blocks of 60 columns, a similarity mark under each
    // column ('*' mean pair score at least 4, '.' at least 0, '-' negative but at least the threshold).
    void print() const;

    // The picture as text.
    std::string picture() const;

private:
    double threshold() const;
    void logGapCount(const MSA& msa, unsigned rowsCounted);
    // Makes the aligned-atom selections of the molecules pair atom for atom (same residues, same atom names, same
    // order); when no atom can be paired, every selection is emptied and the run log says so.
    void finishSelections(std::vector<cMolecule*>& molecules, cMolecule::alignmentType type);
};
