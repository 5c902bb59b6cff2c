// Sequence alignment of molecules and chains: the aligner's entry points that the molecule classes declare.
#include <cstdio>
#include <memory>
#include <string>

#include "MSA.h"
#include "Seq.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "cMolecule.h"
#include "cPDBSegment.h"
#include "muscleDrivers.h"

namespace {

Seq* newSequence(std::string const& letters, char const* name) {
    Seq* s = new Seq;
    s->reserve(200);
    s->assign(letters.begin(), letters.end());
    s->SetName(name);
    return s;
}

// The HTML page of the alignment, when a file name is given and the file can be created.
void writeHTML(MSA const& alignment, char const* fileName) {
    if (fileName == nullptr || fileName[0] == 0) return;
    FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) return;
    TextFile text(file, "-");
    alignment.ToHTMLFile(text);
}

}  // namespace

std::unique_ptr<MSA> cMolecule::align(cMolecule const* other, char const* htmlFileName) const {
    SeqVect sequences;
    sequences.push_back(newSequence(sequence(), "A"));
    sequences.push_back(newSequence(other->sequence(), "B"));
    std::unique_ptr<MSA> alignment(new MSA);
    DoPairwiseMuscle(sequences, *alignment);
    writeHTML(*alignment, htmlFileName);
    return alignment;
}

std::unique_ptr<MSA> cMolecule::align(std::vector<cMolecule>& molecules, char const* htmlFileName) {
    SeqVect sequences;
    for (cMolecule const& m : molecules) sequences.push_back(newSequence(m.sequence(), m.name.c_str()));
    std::unique_ptr<MSA> alignment(new MSA);
    DoMultipleMuscle(sequences, *alignment);
    writeHTML(*alignment, htmlFileName);
    return alignment;
}

void cPDBSegment::align(cPDBSegment const* other) const {
    SeqVect sequences;
    sequences.push_back(newSequence(sequence(), "A"));
    sequences.push_back(newSequence(other->sequence(), "B"));
    MSA alignment;
    DoPairwiseMuscle(sequences, alignment);
    FILE* file = std::fopen("toto", "wb");
    if (file == nullptr) return;
    TextFile text(file, "-");
    alignment.ToAlnFile(text);
}
