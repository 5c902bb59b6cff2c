// Listing of a chain's residue codes and its sequence.
#include "cPDBSegment.h"

#include <cstdio>

void cPDBSegment::print() const {
    for (auto const& entry : residues) std::printf("%d %c\n", entry.first, entry.second);
}

std::string cPDBSegment::sequence() const {
    std::string letters;
    letters.reserve(residues.size());
    for (auto const& entry : residues) letters += entry.second;
    return letters;
}
