// The memory an elastic network will take, told from the cell grid before its pair list grows: thousands of
// atoms at one point or a very large cutoff make the pairs grow with the square of the atom count.
#pragma once

#include "cAtomGrid.h"
#include "cPDBAtom.h"

class cInfo;

struct sNetworkBudget {
    double pairs = 0.0;      // ordered atom pairs within the cutoff (self pairs included), or at least this many
    bool atLeast = false;    // the count stopped once the pairs could not fit
    double bytes = 0.0;      // memory the pair lists and the Hessian built from them need
    double available = 0.0;  // memory the process may still allocate
    bool fits() const { return bytes <= available; }
};

// Bytes per ordered pair from the grid's pair list to the assembled Hessian: the grid's record and the
// interaction record (alive together), then the nine Hessian entries of the pair, with room for the copies
// made on the way.
constexpr double kNetworkBytesPerPair = 320.0;

// The grid's bound on the pairs (its 27-cell neighbourhoods) when that fits, else the pairs counted one by
// one, up to the first that does not fit.
sNetworkBudget networkBudget(cAtomGrid<cPDBAtom> const& grid);

// Ends the run (status kRunFailedStatus, log kept) with a message saying how many pairs, how much memory and
// what to check, when the network of the grid's atoms cannot fit in the memory left; does nothing otherwise.
// Called wherever an elastic network is built, before its pair list is made.
void endRunUnlessNetworkFits(cAtomGrid<cPDBAtom> const& grid, cInfo* info);
