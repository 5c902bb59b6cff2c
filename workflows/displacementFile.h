// Displacement trajectory files (one frame per line: the x, y and z displacements of every atom, added to the
// structure's coordinates) and frame-weight files (one weight per frame, in any line layout). Both read outside
// text with bounded memory: lines no longer than the atoms can need, reports of the first few bad lines only.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "cPDBAtom.h"
#include "cVector3.h"

// A line or a number that was not taken, with where it stands.
struct sTextProblem {
    int line = 0;   // counted from 1
    int atom = -1;  // the atom whose three numbers could not be read; -1 when the line as a whole is wrong
    std::string reason;
};

struct sDisplacementFrames {
    std::vector<std::vector<cVector3>> frames;  // one point per atom: the atom's position plus its displacement
    std::vector<sTextProblem> problems;         // the first few lines that gave no frame
    int rejectedLines = 0;                      // all lines that gave no frame
    bool limitReached = false;                  // reading stopped at the frame limit
};

// Longest line a displacement file of this many atoms can need (generous: 64 characters per number).
std::size_t displacementLineLimit(std::size_t atoms);

// Reads at most maxFrames frames. A line gives a frame only when it holds exactly three finite numbers per atom;
// an empty, short, long or non-numeric line gives none and is reported with its line number (and the atom at which
// it failed), never a frame of zeros.
sDisplacementFrames readDisplacementFrames(std::istream& in, std::vector<cPDBAtom> const& atoms, std::size_t maxFrames);

struct sFrameWeights {
    std::vector<double> weights;  // the numbers read, in file order; never more than the frames
    bool tooMany = false;         // a number followed the weight of the last frame
    sTextProblem stop;            // where reading stopped at something that is not a finite number (line 0: none)
};

// Reads numbers separated by white space until one cannot be read or a number would be the weight of frame
// `frames` (counted from 0), which no frame has.
sFrameWeights readFrameWeights(std::istream& in, std::size_t frames);
