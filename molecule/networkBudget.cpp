// Estimating the memory of an elastic network from its cell grid.
#include "networkBudget.h"

#include <cstdio>

#include "cInfo.h"
#include "cRunError.h"
#include "resourceLimits.h"
#include "stringFormat.h"

sNetworkBudget networkBudget(cAtomGrid<cPDBAtom> const& grid, double available) {
    sNetworkBudget budget;
    budget.available = available;
    double const room = budget.available / kNetworkBytesPerPair;
    // The grid's bound (its 27-cell neighbourhoods) is some six times the pairs of a protein: the pairs are
    // counted, as far as they could fit.
    budget.pairs = grid.countPairs(room);
    budget.atLeast = budget.pairs > room;
    budget.bytes = budget.pairs * kNetworkBytesPerPair;
    return budget;
}

double endRunUnlessNetworkFits(cAtomGrid<cPDBAtom> const& grid, cInfo* info) {
    double const available = availableMemoryBytes();
    // The common case, told in a pass over the cells: even the grid's bound fits, and the pairs need no count.
    double const bound = grid.pairBound();
    if (bound * kNetworkBytesPerPair <= available) return kExpectedPairShare * bound;
    sNetworkBudget const budget = networkBudget(grid, available);
    if (budget.fits()) return budget.pairs;
    if (info) {
        info->printInfo("Error: the elastic network does not fit in memory");
        info->printInfo(budget.atLeast ? "Atom pairs within the cutoff, at least" : "Atom pairs within the cutoff",
                        budget.pairs);
        info->printMemory("Memory the network needs", budget.bytes);
        info->printMemory("Memory available", budget.available);
        info->printInfo("Many atoms at one place? Check the coordinates or the cutoff", "");
    }
    throw cRunError(
        kRunFailedStatus,
        formatString("Error: the elastic network of %s%.0f atom pairs needs %.0f Mb, %.0f Mb are available\n",
                     budget.atLeast ? "at least " : "", budget.pairs, budget.bytes / 1048576.0,
                     budget.available / 1048576.0));
}
