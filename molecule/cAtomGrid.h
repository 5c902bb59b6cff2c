// Cell-list neighbour search on a uniform grid with the cutoff as cell edge; only occupied cells are stored.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "cInterval.h"
#include "cPDBAtom.h"
#include "cVector3.h"

// Position of a grid item. Each item type binned on a grid provides an overload found by argument-dependent
// lookup (e.g. a motion-tree leaf returns the centre of its rigid body).
inline cVector3 const& itemPosition(cPDBAtom const& atom) {
    return atom.position;
}

// Root of the cell classes.
class cCell {
public:
    virtual ~cCell() = default;
    virtual int getOccupied() const = 0;
};

class cCellLeafs : public cCell {};

// One occupied cell: the items binned into it, in the order of the caller's array.
template <class T>
class cCellPDB : public cCellLeafs {
public:
    int occupied = -1;  // index of the last member (member count - 1)
    std::vector<T*> members;

    int getOccupied() const override { return occupied; }
    void add(T* item) {
        ++occupied;
        members.push_back(item);
    }
};

// Cubic cells of edge cellSize over a bounding box, each item in the cell that holds its position; an item's
// neighbours are sought in its own cell and the 26 around it. Only occupied cells are stored. They are found
// through a dense table of the grid's cells when that table is small next to the number of items (the usual
// case, and the fastest), else through a hash map keyed by cell coordinates, so memory grows with the number
// of items, never with the extent of the box.
//
// A cell size that is not a positive number (zero, negative, NaN), a box that is not finite or an extent of
// more than 2^60 cells on an axis leave the grid inert: it holds no cell, finds no pair and reports every
// atom as disconnected (no two items are closer than a cutoff of zero or less).
template <class T, class NeighbourList = cPDBAtom::cNeighbourList<T>>
class cAtomGrid {
public:
    // Cell coordinates of an item; the grid spans 0 .. n - 1 on each axis.
    struct sCellKey {
        std::int64_t x;
        std::int64_t y;
        std::int64_t z;
        bool operator==(sCellKey const& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct sCellKeyHash {
        std::size_t operator()(sCellKey const& k) const {
            std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ULL;
            h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
            h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };

    // Occupied cells in the order their first item was binned, and their cell coordinates.
    std::vector<cCellPDB<T>> cells;
    std::vector<sCellKey> cellKeys;
    T* items = nullptr;  // borrowed: the caller keeps the array alive and unmoved while the grid is used
    int itemCount = 0;
    double cellSize = 0.0;
    double invCellSize = 0.0;
    cIAVector3 box;
    // Cell counts per axis; nyz and cellCount saturate at the largest 64-bit value.
    std::int64_t nyz = 0;
    std::int64_t nz = 0;
    std::int64_t nx = 0;
    std::int64_t ny = 0;
    std::int64_t cellCount = 0;

    cAtomGrid() = default;
    cAtomGrid(cAtomGrid const&) = delete;
    cAtomGrid& operator=(cAtomGrid const&) = delete;

    // Binds the grid to n items and bins them. A null box means the bounding box of the item positions (then
    // n < 1 leaves the grid empty). With a given box, items outside the grid's cells are not binned.
    void initPointer(T* items_, int n, cIAVector3 const* givenBox, double cellSize_) {
        items = items_;
        itemCount = n;
        cellSize = cellSize_;
        invCellSize = 1.0 / cellSize;
        cells.clear();
        cellKeys.clear();
        denseIndex.clear();
        sparseIndex.clear();
        usable = false;
        if (givenBox) {
            box = *givenBox;
        } else {
            if (n < 1 || !items) return;
            box = cIAVector3(itemPosition(items[0]));
            for (int i = 1; i < n; ++i) box.bound(cIAVector3(itemPosition(items[i])));
        }
        if (!(cellSize > 0.0)) return;
        if (!axisCount(box.x, nx) || !axisCount(box.y, ny) || !axisCount(box.z, nz)) {
            nx = ny = nz = 0;
            return;
        }
        nyz = saturatedProduct(ny, nz);
        cellCount = saturatedProduct(nx, nyz);
        usable = true;

        std::size_t const count = static_cast<std::size_t>(n > 0 ? n : 0);
        dense = cellCount <= static_cast<std::int64_t>(denseCellsPerItem * count + denseMinimum);
        if (dense)
            denseIndex.assign(static_cast<std::size_t>(cellCount), -1);
        else
            sparseIndex.reserve(count);
        for (int i = 0; i < n; ++i) {
            sCellKey key;
            if (!cellOf(itemPosition(items[i]), 0, key)) continue;
            std::int32_t& slot = dense ? denseIndex[linearIndex(key)] : sparseIndex.emplace(key, -1).first->second;
            if (slot < 0) {
                slot = static_cast<std::int32_t>(cells.size());
                cells.emplace_back();
                cellKeys.push_back(key);
            }
            cells[static_cast<std::size_t>(slot)].add(&items[i]);
        }
    }

    // Calls visit(member, d2) for every binned item closer than cellSize to the position (the query itself
    // included when it is binned), grouped by cell with the position's own cell last. Nothing for a position in
    // the grid's border cells or outside it.
    template <class Visit>
    void visitNeighbours(cVector3 const& p, Visit&& visit) const {
        double const cutoff2 = cellSize * cellSize;
        sCellKey key;
        if (!usable || !cellOf(p, 1, key)) return;
        for (auto const& offset : scanOrder) {
            cCellPDB<T> const* cell = find(key, offset);
            if (!cell) continue;
            for (int j = 0; j <= cell->occupied; ++j) {
                T* member = cell->members[j];
                double const d2 = distance2(p, itemPosition(*member));
                if (cutoff2 > d2) visit(member, d2);
            }
        }
    }

    // Appends to the list, for each query in order, every binned item closer than cellSize (the query itself
    // included, each pair once per order), grouped by cell with the query's own cell last. Returns the size of
    // the list afterwards.
    std::size_t constructNeighbourList(T* queries, int n, NeighbourList* pairs) const {
        for (int q = 0; q < n; ++q) {
            T* query = &queries[q];
            visitNeighbours(itemPosition(*query), [&](T* member, double d2) { pairs->push_back({member, query, d2}); });
        }
        return pairs->size();
    }

    // The pairs constructNeighbourList appends when every binned item is a query, counted without storing any;
    // the count stops as soon as it passes limit (so that a pathological grid is told quickly).
    double countPairs(double limit) const {
        double const cutoff2 = cellSize * cellSize;
        double count = 0.0;
        if (!usable) return count;
        for (std::size_t c = 0; c < cells.size() && count <= limit; ++c) {
            sCellKey const& key = cellKeys[c];
            if (key.x < 1 || key.y < 1 || key.z < 1 || key.x > nx - 2 || key.y > ny - 2 || key.z > nz - 2) continue;
            for (int q = 0; q <= cells[c].occupied && count <= limit; ++q) {
                cVector3 const& p = itemPosition(*cells[c].members[q]);
                for (auto const& offset : scanOrder) {
                    cCellPDB<T> const* cell = find(key, offset);
                    if (!cell) continue;
                    for (int j = 0; j <= cell->occupied; ++j)
                        if (cutoff2 > distance2(p, itemPosition(*cell->members[j]))) count += 1.0;
                }
            }
        }
        return count;
    }

    // An upper bound of countPairs without a distance: every binned item away from the border paired with every
    // member of its 27 cells. Some six times the count for a protein, found in a pass over the cells.
    double pairBound() const {
        double bound = 0.0;
        if (!usable) return bound;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            sCellKey const& key = cellKeys[c];
            if (key.x < 1 || key.y < 1 || key.z < 1 || key.x > nx - 2 || key.y > ny - 2 || key.z > nz - 2) continue;
            double around = 0.0;
            for (auto const& offset : scanOrder) {
                cCellPDB<T> const* cell = find(key, offset);
                if (cell) around += static_cast<double>(cell->occupied + 1);
            }
            bound += static_cast<double>(cells[c].occupied + 1) * around;
        }
        return bound;
    }

    // Appends {atom, null, 0} for each atom with no other atom index closer than cellSize.
    void detectDisconnectedAtoms(T* atoms, int n, NeighbourList* out) const {
        static_assert(std::is_same<T, cPDBAtom>::value, "disconnected atoms are found among atoms only");
        double const cutoff2 = cellSize * cellSize;
        for (int a = 0; a < n; ++a) {
            T* atom = &atoms[a];
            if (!isConnected(*atom, cutoff2)) out->push_back({atom, nullptr, 0.0});
        }
    }

private:
    struct sOffset {
        int dx, dy, dz;
    };
    // Neighbour cells in search order, the query's own cell last.
    static constexpr sOffset scanOrder[27] = {
        {0, 0, -1},  {0, 0, 1},  {0, 1, 0},   {0, -1, 0},  {0, 1, 1},    {0, 1, -1},  {0, -1, 1},
        {0, -1, -1}, {1, 0, 0},  {1, 0, 1},   {1, 0, -1},  {1, 1, 0},    {1, -1, 0},  {1, 1, 1},
        {1, 1, -1},  {1, -1, 1}, {1, -1, -1}, {-1, 0, 0},  {-1, 0, 1},   {-1, 0, -1}, {-1, 1, 0},
        {-1, -1, 0}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}, {0, 0, 0}};

    // Largest cell count per axis: keeps every coordinate and its neighbours well inside 64 bits.
    static constexpr double maxAxisCells = 1152921504606846976.0;  // 2^60

    // A dense table is used while it holds at most this many cells per item (plus a small minimum).
    static constexpr std::size_t denseCellsPerItem = 16;
    static constexpr std::size_t denseMinimum = 4096;

    bool usable = false;
    bool dense = false;
    std::vector<std::int32_t> denseIndex;                                  // grid cell -> occupied cell, or -1
    std::unordered_map<sCellKey, std::int32_t, sCellKeyHash> sparseIndex;  // cell coordinates -> occupied cell

    // Cells along one axis: the extent in cells plus two cells of margin on each side and one for rounding.
    bool axisCount(cInterval const& range, std::int64_t& count) const {
        double const cellsSpanned = (range.hi - range.lo) * invCellSize;
        if (!std::isfinite(range.lo) || !(cellsSpanned >= 0.0) || !(cellsSpanned < maxAxisCells)) return false;
        count = static_cast<std::int64_t>(cellsSpanned) + 5;
        return true;
    }

    static std::int64_t saturatedProduct(std::int64_t a, std::int64_t b) {
        std::int64_t r;
        if (__builtin_mul_overflow(a, b, &r)) return std::numeric_limits<std::int64_t>::max();
        return r;
    }

    // Cell coordinate trunc((p - lo) / cellSize + 2) on one axis; false when it lies outside margin ..
    // count - 1 - margin (margin 1 excludes the border cells, from which the 27-cell scan would leave the grid).
    bool axisCell(double p, cInterval const& range, std::int64_t count, int margin, std::int64_t& c) const {
        double const v = (p - range.lo) * invCellSize + 2.0;
        // Compared as doubles first, so that far-away or non-finite positions never reach the conversion.
        if (!(v >= static_cast<double>(margin)) || !(v < static_cast<double>(count - margin))) return false;
        c = static_cast<std::int64_t>(v);
        return c >= margin && c <= count - 1 - margin;
    }

    bool cellOf(cVector3 const& p, int margin, sCellKey& key) const {
        return axisCell(p.x, box.x, nx, margin, key.x) && axisCell(p.y, box.y, ny, margin, key.y) &&
               axisCell(p.z, box.z, nz, margin, key.z);
    }

    // x is the slowest axis and z the fastest.
    std::size_t linearIndex(sCellKey const& k) const { return static_cast<std::size_t>(k.x * nyz + k.y * nz + k.z); }

    // The neighbour cell at the offset from a cell away from the border, or null when it holds no item.
    cCellPDB<T> const* find(sCellKey const& key, sOffset const& o) const {
        sCellKey const neighbour{key.x + o.dx, key.y + o.dy, key.z + o.dz};
        std::int32_t slot = -1;
        if (dense) {
            slot = denseIndex[linearIndex(neighbour)];
        } else {
            auto it = sparseIndex.find(neighbour);
            if (it != sparseIndex.end()) slot = it->second;
        }
        return slot < 0 ? nullptr : &cells[static_cast<std::size_t>(slot)];
    }

    static double distance2(cVector3 const& q, cVector3 const& m) {
        double const dx = q.x - m.x;
        double const dy = q.y - m.y;
        double const dz = q.z - m.z;
        return dx * dx + dy * dy + dz * dz;
    }

    bool isConnected(cPDBAtom const& atom, double cutoff2) const {
        sCellKey key;
        if (!usable || !cellOf(atom.position, 1, key)) return false;
        for (auto const& offset : scanOrder) {
            cCellPDB<T> const* cell = find(key, offset);
            if (!cell) continue;
            for (int j = 0; j <= cell->occupied; ++j) {
                cPDBAtom const* member = cell->members[j];
                if (member->index != atom.index && distance2(atom.position, member->position) < cutoff2) return true;
            }
        }
        return false;
    }
};
