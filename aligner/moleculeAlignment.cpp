// Sequence alignment of molecules and chains: their residue codes aligned by the aligner's drivers.
#include "moleculeAlignment.h"

#include <cstdio>
#include <memory>
#include <string>

#include "Seq.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "muscleDrivers.h"

namespace {

// Makes a new heap object from the residue codes and returns it as a raw pointer, which the
// callers put straight into a SeqVect.
Seq* newSequence(std::string const& letters, char const* name) {
    Seq* s = new Seq;
    // Only a starting capacity, not a limit on the length.
    s->reserve(200);
    s->assign(letters.begin(), letters.end());
    s->SetName(name);
    return s;
}

// The HTML page of the alignment, when a file name is given and the file can be created.
void writeHTML(MSA const& alignment, char const* fileName) {
    // Both a missing name and an uncreatable file end quietly, so a caller of alignSequences still
    // gets its alignment and is not told that the page is absent.
    if (fileName == nullptr || fileName[0] == 0) return;
    FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) return;
    TextFile text(file, "-");
    alignment.ToHTMLFile(text);
}

}  // namespace

std::unique_ptr<MSA> alignSequences(cMolecule const& a, cMolecule const& b, char const* htmlFileName) {
    SeqVect sequences;
    sequences.push_back(newSequence(a.sequence(), "A"));
    sequences.push_back(newSequence(b.sequence(), "B"));
    std::unique_ptr<MSA> alignment(new MSA);
    DoPairwiseMuscle(sequences, *alignment);
    writeHTML(*alignment, htmlFileName);
    return alignment;
}

// Rows are told apart by the molecules' names, which are passed on as they are, equal or empty
// ones included. The vector is only read.
std::unique_ptr<MSA> alignSequences(std::vector<cMolecule>& molecules, char const* htmlFileName) {
    SeqVect sequences;
    for (cMolecule const& m : molecules) sequences.push_back(newSequence(m.sequence(), m.name.c_str()));
    std::unique_ptr<MSA> alignment(new MSA);
    DoMultipleMuscle(sequences, *alignment);
    writeHTML(*alignment, htmlFileName);
    return alignment;
}

// The alignment is computed before the file is opened, so that work is done even when nothing can
// be written. Each call replaces the file of the one before.
void alignChainSequences(cPDBSegment const& a, cPDBSegment const& b) {
    SeqVect sequences;
    sequences.push_back(newSequence(a.sequence(), "A"));
    sequences.push_back(newSequence(b.sequence(), "B"));
    MSA alignment;
    DoPairwiseMuscle(sequences, alignment);
    FILE* file = std::fopen("toto", "wb");
    if (file == nullptr) return;
    TextFile text(file, "-");
    alignment.ToAlnFile(text);
}
