// Interaction list: the springs of the elastic network, one record per ordered pair of distinct atoms within
// the cutoff, copied out of the cell grid's pair list.
#pragma once

#include <array>
#include <vector>

#include "cExclusionList.h"
#include "cPDBAtom.h"

template <class Position = std::array<double, 3>>
class NeighbourList {
public:
    struct List {
        Position positionA;  // the atom the grid found in a cell
        Position positionB;  // the query atom
        int indexA;
        int indexB;
        double d2;
        bool covalent;  // marked only when covalent marking is on and the covalent-bond rule accepts the pair
    };

    std::vector<List> list;
    // Grid pairs dropped by the exclusion list: each excluded atom pair counts twice, once per order.
    int excludedCount = 0;

    NeighbourList(cPDBAtom::cNeighbourList<cPDBAtom> const& pairs, bool markCovalent,
                  cExclusionList const* exclusions) {
        build(pairs, markCovalent, exclusions);
    }
    NeighbourList(cPDBAtom::cNeighbourList<cPDBAtom> const& pairs, bool markCovalent) {
        build(pairs, markCovalent, nullptr);
    }
    explicit NeighbourList(cPDBAtom::cNeighbourList<cPDBAtom> const& pairs) { build(pairs, false, nullptr); }

private:
    static Position positionOf(cPDBAtom const& atom) { return {atom.position.x, atom.position.y, atom.position.z}; }

    void build(cPDBAtom::cNeighbourList<cPDBAtom> const& pairs, bool markCovalent, cExclusionList const* exclusions) {
        list.reserve(pairs.size());
        for (auto const& pair : pairs) {
            // Records of atoms without neighbours carry no second atom.
            if (!pair.first || !pair.second) continue;
            cPDBAtom const& a = *pair.first;
            cPDBAtom const& b = *pair.second;
            if (a.index == b.index) continue;  // the grid's self pairs
            if (exclusions && (*exclusions)(a, b)) {
                ++excludedCount;
                continue;
            }
            bool const covalent = markCovalent && cPDBAtom::checkForCovalentBond(a, b, pair.d2) != 0;
            list.push_back({positionOf(a), positionOf(b), a.index, b.index, pair.d2, covalent});
        }
    }
};
