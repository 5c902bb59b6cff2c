// The springs of an elastic network from the cell grid or from an interaction list.
#include "springNetwork.h"

#include <algorithm>
#include <utility>

// Turns atom pairs into rows of springs stored end to end, start marking where each row begins,
// either by querying the grid around each atom or by grouping ready-made records. Both functions
// put a row's partners in increasing order and leave out pairs at distance zero, counting them in
// zeroDistance. The grid path appends one row per kept atom, so row numbers match the partner
// indices only while the index fields follow the array order; the record path makes a row for each
// of the n atoms, even an empty one.
sSpringNetwork springsFromGrid(cAtomGrid<cPDBAtom> const& grid, cPDBAtom* atoms, int n, std::vector<bool> const& kept,
                               cExclusionList const* exclusions, std::size_t expectedPairs) {
    sSpringNetwork springs;
    std::size_t keptCount = 0;
    for (int q = 0; q < n; ++q)
        if (kept[static_cast<std::size_t>(q)]) ++keptCount;
    springs.start.reserve(keptCount + 1);
    springs.start.push_back(0);
    springs.position.reserve(keptCount);
    // The pairs the network budget counted (at most that many springs) or expected, self pairs included.
    springs.partner.reserve(expectedPairs);
    springs.distance2.reserve(expectedPairs);
    // The partners of one atom, sorted before they are stored.
    std::vector<std::pair<unsigned int, double>> found;
    for (int q = 0; q < n; ++q) {
        cPDBAtom const& query = atoms[q];
        found.clear();
        grid.visitNeighbours(query.position, [&](cPDBAtom const* member, double d2) {
            // Counted before the tests below, so self pairs, excluded pairs and the pairs of atoms
            // set aside are all included.
            ++springs.interactions;
            if (member->index == query.index) return;  // the grid's self pairs
            if (exclusions && (*exclusions)(query, *member)) {
                ++springs.excluded;
                return;
            }
            found.emplace_back(static_cast<unsigned int>(member->index), d2);
        });
        // An atom set aside (no neighbour within the cutoff) finds itself only.
        if (!kept[static_cast<std::size_t>(q)]) continue;
        // Taken before zero distances are dropped: five partners found, one of them at distance
        // zero, add 5 to records, 4 to partner and 1 to zeroDistance.
        springs.records += found.size();
        std::sort(found.begin(), found.end(),
                  [](std::pair<unsigned int, double> const& a, std::pair<unsigned int, double> const& b) {
                      return a.first < b.first;
                  });
        for (auto const& [partner, d2] : found) {
            if (d2 == 0.0) {
                ++springs.zeroDistance;
                continue;
            }
            springs.partner.push_back(partner);
            springs.distance2.push_back(d2);
        }
        // Pushed even when the atom got no spring, so that the following rows keep their numbers.
        springs.start.push_back(springs.partner.size());
        springs.position.push_back({query.position.x, query.position.y, query.position.z});
    }
    return springs;
}

sSpringNetwork springsFromRecords(NeighbourList<std::array<double, 3>> const& list, std::size_t n) {
    using Record = NeighbourList<std::array<double, 3>>::List;
    std::vector<Record> const& records = list.list;
    sSpringNetwork springs;
    springs.records = records.size();
    springs.interactions = records.size();
    springs.excluded = list.excludedCount;
    auto usable = [n](Record const& r) {
        return r.indexA >= 0 && r.indexB >= 0 && static_cast<std::size_t>(r.indexA) < n &&
               static_cast<std::size_t>(r.indexB) < n;
    };
    // A counting sort on the first atom, then each atom's records by partner, one per partner.
    std::vector<std::size_t> count(n + 1, 0);
    for (Record const& r : records) {
        if (r.d2 == 0.0) {
            ++springs.zeroDistance;
            continue;
        }
        // Counting one slot higher makes the running sum below give each atom's first entry: with
        // n = 3 and first atoms 0, 2, 2, count goes from 0, 1, 0, 2 to 0, 1, 1, 3, so atom 1 has
        // the empty range [1, 1) and atom 2 has [1, 3).
        if (usable(r)) ++count[static_cast<std::size_t>(r.indexA) + 1];
    }
    for (std::size_t i = 0; i < n; ++i) count[i + 1] += count[i];
    std::vector<std::size_t> entries(count[n]);
    // A second copy to advance while placing; count must keep the row bounds for the loop over
    // atoms.
    std::vector<std::size_t> fill(count.begin(), count.end() - 1);
    for (std::size_t p = 0; p < records.size(); ++p) {
        Record const& r = records[p];
        // Must skip exactly what the counting pass skipped, or a row would spill into the next
        // one.
        if (r.d2 == 0.0 || !usable(r)) continue;
        entries[fill[static_cast<std::size_t>(r.indexA)]++] = p;
    }
    springs.start.assign(n + 1, 0);
    springs.position.assign(n, {0.0, 0.0, 0.0});
    for (std::size_t i = 0; i < n; ++i) {
        auto first = entries.begin() + static_cast<std::ptrdiff_t>(count[i]);
        auto last = entries.begin() + static_cast<std::ptrdiff_t>(count[i + 1]);
        // Stability keeps records of the same partner in list order, so the unique step retains
        // the earliest one.
        std::stable_sort(first, last,
                         [&records](std::size_t x, std::size_t y) { return records[x].indexB < records[y].indexB; });
        last = std::unique(first, last,
                           [&records](std::size_t x, std::size_t y) { return records[x].indexB == records[y].indexB; });
        for (auto e = first; e != last; ++e) {
            Record const& r = records[*e];
            springs.partner.push_back(static_cast<unsigned int>(r.indexB));
            springs.distance2.push_back(r.d2);
            // An atom without a usable record keeps the zero position assigned above.
            springs.position[i] = r.positionA;
        }
        springs.start[i + 1] = springs.partner.size();
    }
    return springs;
}
