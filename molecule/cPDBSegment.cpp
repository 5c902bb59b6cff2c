// Listing of a chain's residue codes.
#include "cPDBSegment.h"

#include <cstdio>

void cPDBSegment::print() const {
    for (auto const& entry : residues) std::printf("%d %c\n", entry.first, entry.second);
}
