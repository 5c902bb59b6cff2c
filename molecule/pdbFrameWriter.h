// Writes the frames of multi-model trajectories of one structure: the text of every atom line but its
// coordinates is formatted once, each frame of each file only adds coordinates. Each chain of a frame ends with
// a TER record; the MODEL and END records around the frames are written by the functions below.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "cPDBAtom.h"

// "MODEL" with the model's serial number right-justified in columns 11-14; the serials of one file must be
// unique and increasing, which is what structure readers check.
void writeModelRecord(FILE* file, int serial);
// The END record, the last line of a structure file.
void writeEndRecord(FILE* file);

class cPDBFrameWriter {
public:
    explicit cPDBFrameWriter(std::vector<cPDBAtom> const& atoms);
    // The atom lines of the atoms' positions (the same atoms, in the same order, as given at construction),
    // each chain closed by a TER record; false on an output error. Each call is one frame.
    bool write(FILE* file, std::vector<cPDBAtom> const& frame);
    // Starts the frame count of a further file of the same atoms.
    void beginFile() {
        frames = 0;
        firstWideFrame = 0;
    }
    // The first frame (counted from 1 in the order written) with a coordinate outside -999.999..9999.999, which
    // widens its atom lines beyond the fixed PDB columns; 0 when every frame fits.
    int firstFrameBeyondColumns() const { return firstWideFrame; }
    // The frames written since the file began.
    int framesWritten() const { return frames; }

private:
    // Atom j's text before its coordinates is fixedText[lineStart(j), prefixEnds[j]), the text after them
    // [prefixEnds[j], lineEnds[j]), with lineStart(j) = lineEnds[j - 1] (0 for the first atom); blanks follow
    // the last line.
    std::string fixedText;
    std::vector<std::size_t> prefixEnds;
    std::vector<std::size_t> lineEnds;
    std::size_t longestFixedText = 0;
    // A frame's lines are written in pieces of this buffer, small enough to stay in the processor's cache.
    std::vector<char> buffer;
    int frames = 0;
    int firstWideFrame = 0;
};
