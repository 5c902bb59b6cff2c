// An owning list of sequences, the input of the aligner's drivers.
#pragma once

#include <vector>

#include "Seq.h"
#include "alignerEnums.h"

class MSA;
class TextFile;

// Position i of the list is sequence i; callers append sequences with push_back and give up their
// ownership in doing so.
class SeqVect : public std::vector<Seq*> {
public:
    SeqVect() = default;
    // Owns its sequences: deep copies are made with Copy, never implicitly; a move hands them over.
    SeqVect(const SeqVect&) = delete;
    SeqVect& operator=(const SeqVect&) = delete;
    SeqVect(SeqVect&& other) noexcept;
    SeqVect& operator=(SeqVect&& other) noexcept;
    virtual ~SeqVect();

    // Deletes every sequence and empties the list.
    void Clear();
    // Deletes its own sequences, then appends a new copy of each sequence of the other list.
    void Copy(const SeqVect& other);
    // Appends a new copy of the sequence.
    void AppendSeq(const Seq& s);

    unsigned Length() const { return static_cast<unsigned>(size()); }
    unsigned GetSeqCount() const { return Length(); }
    Seq& GetSeq(unsigned i);
    const Seq& GetSeq(unsigned i) const;
    const char* GetSeqName(unsigned i) const;
    unsigned GetSeqLength(unsigned i) const;
    unsigned GetSeqId(unsigned i) const;
    void SetSeqId(unsigned i, unsigned id);
    Seq& GetSeqById(unsigned id);
    // The id of the first sequence with exactly this name; none ends the aligner.
    unsigned GetSeqIdFromName(const char* name) const;
    // Whether a sequence has the name, compared without regard to case, and its index.
    bool FindName(const char* name, unsigned* index) const;

    // The alphabet the sequences look like, judged on their first 100 characters other than gaps.
    ALPHA GuessAlpha() const;
    // Replaces characters outside the alphabet in force by its wildcard, with one warning.
    void FixAlpha();

    void StripGaps();
    void StripGapsAndWhitespace();
    void ToUpper();

    // An alignment of the sequences as they are, each row filled up to the longest with '.'.
    void PadToMSA(MSA& msa) const;

    void ToFASTAFile(TextFile& file) const;
    // Replaces the list by the records of the FASTA file from its current position, gaps removed,
    // each sequence named by its record's label.
    void FromFASTAFile(TextFile& file);
    void LogMe() const;
};
