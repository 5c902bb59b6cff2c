// Listing of a chain's residue codes and the pairwise sequence alignment of two chains.
#include "cPDBSegment.h"

#include <cstdio>

#include "MSA.h"
#include "Seq.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "muscleDrivers.h"

void cPDBSegment::print() const {
    for (auto const& entry : residues) std::printf("%d %c\n", entry.first, entry.second);
}

namespace {
Seq* chainSequence(cPDBSegment const& chain, char const* name) {
    Seq* s = new Seq;
    s->reserve(200);
    for (auto const& entry : chain.residues) s->push_back(entry.second);
    s->SetName(name);
    return s;
}
}  // namespace

void cPDBSegment::align(cPDBSegment const* other) const {
    SeqVect sequences;
    sequences.push_back(chainSequence(*this, "A"));
    sequences.push_back(chainSequence(*other, "B"));
    MSA alignment;
    DoPairwiseMuscle(sequences, alignment);
    FILE* file = std::fopen("toto", "wb");
    if (file == nullptr) return;
    TextFile text(file, "-");
    alignment.ToAlnFile(text);
}
