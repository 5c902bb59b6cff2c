// Walks over a guide tree: leaf lists, internal nodes by height, and the enumeration of edges and bipartitions.
#pragma once

#include <vector>

#include "alignerTypes.h"

class Tree;

// The state of an edge enumeration: not started, then the current edge (both NULL_NEIGHBOR for none).
struct PhyEnumEdgeState {
    bool m_bInit = false;
    unsigned m_uNodeIndex1 = NULL_NEIGHBOR;
    unsigned m_uNodeIndex2 = NULL_NEIGHBOR;
};

// The leaves under the node, left subtree before right subtree; a leaf gives itself.
void GetLeaves(const Tree& tree, unsigned nodeIndex, std::vector<unsigned>& leaves);
// The same walk without entering the excluded node's subtree; empty when the node is the excluded one.
void GetLeavesExcluding(const Tree& tree, unsigned nodeIndex, unsigned excludedIndex, std::vector<unsigned>& leaves);
// The leaf id of each listed node.
void LeafIndexesToIds(const Tree& tree, const std::vector<unsigned>& leaves, std::vector<unsigned>& ids);
// The (node count - 1) / 2 internal nodes of a rooted tree by increasing height, equal heights in node order.
void GetInternalNodesInHeightOrder(const Tree& tree, std::vector<unsigned>& nodes);
// The next edge (node, its neighbour 1) in post-order, the root of a rooted tree skipped; false at the end.
bool PhyEnumEdges(const Tree& tree, PhyEnumEdgeState& state);
// The same over the mirrored post-order.
bool PhyEnumEdgesR(const Tree& tree, PhyEnumEdgeState& state);
// The next split of the leaves by an edge: side 1 the leaves beyond the edge's first node, side 2 those
// beyond its second. In a rooted tree the edge from the root's right child is skipped (it splits as the
// left child's edge does). False at the end, with both sides empty.
bool PhyEnumBiParts(const Tree& tree, PhyEnumEdgeState& state, std::vector<unsigned>& leaves1,
                    std::vector<unsigned>& leaves2);
// Every edge whose length is set and shorter than the minimum gets the minimum (at both ends).
void ApplyMinEdgeLength(Tree& tree, double minEdgeLength);
