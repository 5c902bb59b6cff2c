// One unaligned sequence of residue letters with a name and an id.
#pragma once

#include <memory>
#include <vector>

#include "alignerTypes.h"

class MSA;
class TextFile;

// The letters are the vector's characters, in order and without a terminator.
class Seq : public std::vector<char> {
public:
    Seq();
    // Owns its name: copies are made with Copy, never implicitly.
    Seq(const Seq&) = delete;
    Seq& operator=(const Seq&) = delete;
    Seq(Seq&& other) noexcept;
    Seq& operator=(Seq&& other) noexcept;
    virtual ~Seq();

    // Empties the letters, drops the name and unsets the id.
    void Clear();

    const char* GetName() const { return name.get(); }
    // Replaces the name by a copy of the text.
    void SetName(const char* text);

    // The id; an unset id ends the aligner.
    unsigned GetId() const;
    void SetId(unsigned newId) { id = newId; }

    unsigned Length() const { return static_cast<unsigned>(size()); }
    char GetChar(unsigned i) const { return (*this)[i]; }
    // The letter index of character i in the alphabet in force.
    unsigned GetLetter(unsigned i) const;

    // The letters, a copy of the name and the id of the other sequence.
    void Copy(const Seq& other);
    // The letters in reverse order and a copy of the name; the id is not copied.
    void CopyReversed(const Seq& other);
    void FromString(const char* letters, const char* newName);

    // Replaces every character outside the alphabet in force by its wildcard, recording it.
    void FixAlpha();

    unsigned GetUngappedLength() const;
    bool HasGap() const;
    void StripGaps();
    void StripGapsAndWhitespace();
    void ToUpper();

    bool Eq(const Seq& other) const;
    bool EqIgnoreCase(const Seq& other) const;
    bool EqIgnoreCaseAndGaps(const Seq& other) const;

    // A one-row alignment of the characters other than gaps, with the name.
    void ExtractUngapped(MSA& msa) const;

    // ">name", the letters broken after every 60th, and a final line break.
    void ToFASTAFile(TextFile& file) const;
    // The FASTA form to the aligner log, letters without breaks.
    void LogMe() const;
    // Reads one FASTA record; true at the end of the file (nothing read).
    bool FromFASTAFile(TextFile& file);

private:
    const char* NameOrEmpty() const { return name ? name.get() : ""; }

    // No name until one is set; the text stays where it is while the sequence lives, moves included.
    std::unique_ptr<char[]> name;
    unsigned id = uInsane;
};
