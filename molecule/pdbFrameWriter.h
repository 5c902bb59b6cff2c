// Writes the frames of a multi-model trajectory of one structure: the text of every atom line but its
// coordinates is formatted once, each frame only adds coordinates.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cPDBAtom.h"

class cPDBFrameWriter {
public:
    explicit cPDBFrameWriter(std::vector<cPDBAtom> const& atoms);
    // The atom lines of the atoms' positions (the same atoms, in the same order, as given at construction);
    // false on an output error.
    bool write(FILE* file, std::vector<cPDBAtom> const& frame);

private:
    std::vector<std::string> prefixes;
    std::vector<std::string> suffixes;
    std::string buffer;
};
