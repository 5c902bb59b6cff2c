// Fixed texts that identify the program: banner lines, change log, citations, web pointer.
#pragma once

#include <vector>

#include "cParameters.h"

namespace programTexts {

// The six banner lines, plain and with terminal colours. Both have the same
// visible characters, so the box closes at the same column either way.
extern const char* const bannerPlain;
extern const char* const bannerColoured;

// The change-log entries, oldest first.
const std::vector<sChangeLog>& changeLogEntries();

// Citation of the method, used by the PDB header and the main reference text.
extern const char* const mainCitation;
// Citation behind the clustering and decoy generation.
extern const char* const clusteringCitation;
// Citation of the work on structural transitions.
extern const char* const transitionsCitation;
// Where to find the program's page, for the PDB header.
extern const char* const webPointer;

}  // namespace programTexts
