// The springs of an elastic network: per atom its partners within the cutoff in increasing order, with their
// squared distances. Read straight off the cell grid (no list of pair records in between), or grouped from a list
// of interaction records.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "NeighbourList.h"
#include "cAtomGrid.h"
#include "cExclusionList.h"
#include "cPDBAtom.h"
#include "largeBuffer.h"

struct sSpringNetwork {
    // Atom i's springs are partner[start[i] .. start[i + 1]), partners increasing, distance2 alongside;
    // position[i] is the atom's position.
    LargeVector<std::size_t> start;
    LargeVector<unsigned int> partner;
    LargeVector<double> distance2;
    LargeVector<std::array<double, 3>> position;
    // Ordered pairs of distinct atoms the springs were made from, once per order, those of two atoms at one place
    // included; those pairs give no spring and are counted apart. A consistent list gives
    // partner.size() + zeroDistance == records.
    std::size_t records = 0;
    std::size_t zeroDistance = 0;
    // The grid's pairs, self pairs included ("Number of interactions"), and the pairs the exclusion list dropped
    // (each excluded atom pair twice, once per order).
    std::size_t interactions = 0;
    int excluded = 0;
};

// The springs of the kept atoms (kept[i] true; their index fields number them 0 .. n - 1 in the order of the
// array) from the grid over all n atoms of the array: the same springs and distances as grouping the grid's pair
// list, without it. Excluded pairs (the exclusion list, when given) give no spring. expectedPairs, the grid's ordered
// pairs as the network budget counted or expected them (0 when not told), sizes the spring arrays.
sSpringNetwork springsFromGrid(cAtomGrid<cPDBAtom> const& grid, cPDBAtom* atoms, int n, std::vector<bool> const& kept,
                               cExclusionList const* exclusions, std::size_t expectedPairs = 0);

// The springs of atoms 0 .. n - 1 from an interaction list: records naming an atom outside that range, or a
// second record of the same ordered pair, give no spring (the caller's consistency check then tells).
sSpringNetwork springsFromRecords(NeighbourList<std::array<double, 3>> const& list, std::size_t n);
