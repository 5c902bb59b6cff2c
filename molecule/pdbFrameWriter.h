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
    // false on an output error. Each call is one frame.
    bool write(FILE* file, std::vector<cPDBAtom> const& frame);
    // The first frame (counted from 1 in the order written) with a coordinate outside -999.999..9999.999, which
    // widens its atom lines beyond the fixed PDB columns; 0 when every frame fits.
    int firstFrameBeyondColumns() const { return firstWideFrame; }

private:
    std::vector<std::string> prefixes;
    std::vector<std::string> suffixes;
    std::string buffer;
    int frames = 0;
    int firstWideFrame = 0;
};
