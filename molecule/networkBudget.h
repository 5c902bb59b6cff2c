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

// Bytes per ordered pair at the network's peak: the springs are read off the grid into arrays of 12 bytes a pair,
// and the reduced Hessian and its factorisation that follow take most of the rest. Measured peaks on 1ubi,
// adenylate kinase and 6zu5 (4.4 million pairs, 533 MB) stay within this figure plus what the process held before.
constexpr double kNetworkBytesPerPair = 100.0;

// The ordered pairs within the cutoff counted one by one (up to the first that would not fit in the memory
// available), and the memory they take.
sNetworkBudget networkBudget(cAtomGrid<cPDBAtom> const& grid, double available);

// The share of the grid's pair bound (pairBound) that lies within the cutoff, to size the spring arrays when the
// pairs are not counted: 0.20-0.23 for proteins at the default cutoff (1ubi, adenylate kinase, 3mht, 6zu5), up to
// 0.45 at a cutoff of 20 A, where the arrays grow once more.
constexpr double kExpectedPairShare = 0.25;

// Ends the run (status kRunFailedStatus, log kept) with a message saying how many pairs, how much memory and
// what to check, when the network of the grid's atoms cannot fit in the memory left. Called wherever an elastic
// network is built, before its pair list is made. The pairs are counted only when the grid's bound does not fit;
// returns the pairs counted, or else kExpectedPairShare of the bound, to size the spring arrays.
double endRunUnlessNetworkFits(cAtomGrid<cPDBAtom> const& grid, cInfo* info);
