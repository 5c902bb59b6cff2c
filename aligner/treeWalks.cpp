// Walks over a guide tree: leaf lists, internal nodes by height, and the enumeration of edges and bipartitions.
#include "treeWalks.h"

#include <utility>

#include "Tree.h"
#include "alignerMessages.h"

namespace {

// Depth-first walk down the child slots (left before right), without entering the excluded subtree. The walk
// is iterative and counts its steps, so that deep trees cannot exhaust the stack.
void CollectLeavesBelow(const Tree& tree, unsigned nodeIndex, unsigned excludedIndex, std::vector<unsigned>& leaves) {
    leaves.clear();
    std::vector<unsigned> pending{nodeIndex};
    unsigned steps = 0;
    while (!pending.empty()) {
        const unsigned node = pending.back();
        pending.pop_back();
        // Tested before the step count and the leaf test, so an excluded start node yields an
        // empty list and an excluded leaf is never added.
        if (node == excludedIndex) continue;
        // A tree walk enters each node at most once, so more steps than nodes means the links
        // loop.
        if (++steps > tree.GetNodeCount()) Quit("GetLeaves, tree has a cycle");
        if (tree.IsLeaf(node)) {
            leaves.push_back(node);
            continue;
        }
        const unsigned left = tree.GetLeft(node);
        const unsigned right = tree.GetRight(node);
        // The list is taken from its end, so the right child goes in first for the left one to
        // come out first.
        if (right != NULL_NEIGHBOR) pending.push_back(right);
        if (left != NULL_NEIGHBOR) pending.push_back(left);
    }
}

// The leaves reached from the node without passing through the node it is entered from, treating the tree as
// unrooted (first neighbour before second).
void CollectLeavesUnrooted(const Tree& tree, unsigned nodeIndex, unsigned fromIndex, std::vector<unsigned>& leaves) {
    leaves.clear();
    // Each entry carries the node it was entered from, because without a fixed parent direction
    // that is all that stops the walk from turning back.
    std::vector<std::pair<unsigned, unsigned>> pending{{nodeIndex, fromIndex}};
    unsigned steps = 0;
    while (!pending.empty()) {
        const unsigned node = pending.back().first;
        const unsigned from = pending.back().second;
        pending.pop_back();
        if (++steps > tree.GetNodeCount()) Quit("PhyEnumBiParts, tree has a cycle");
        if (tree.IsLeaf(node)) {
            leaves.push_back(node);
            continue;
        }
        // Either result can be null, as at the root of a rooted tree, where a walk coming up from
        // one child has only the other child left to enter.
        const unsigned first = tree.GetFirstNeighbor(node, from);
        const unsigned second = tree.GetSecondNeighbor(node, from);
        if (second != NULL_NEIGHBOR) pending.push_back({second, node});
        if (first != NULL_NEIGHBOR) pending.push_back({first, node});
    }
}

// One step of the enumeration, shared by both orders: the callables supply the first node and the
// successor of a node. Each node returned stands for the edge to its neighbour in slot 0.
template <typename First, typename Next>
bool EnumEdges(const Tree& tree, PhyEnumEdgeState& state, First first, Next next) {
    unsigned node = NULL_NEIGHBOR;
    if (!state.m_bInit) {
        if (tree.GetNodeCount() <= 1) {
            state.m_uNodeIndex1 = NULL_NEIGHBOR;
            state.m_uNodeIndex2 = NULL_NEIGHBOR;
            return false;
        }
        node = first();
        state.m_bInit = true;
    } else {
        // A null first node in a started state marks the end, so further calls keep returning
        // false; starting again takes a fresh state.
        if (state.m_uNodeIndex1 == NULL_NEIGHBOR) return false;
        node = next(state.m_uNodeIndex1);
        // The root has no parent edge to report. One extra step is enough, as a tree has a single
        // root.
        if (node != NULL_NEIGHBOR && tree.IsRoot(node)) node = next(node);
    }
    if (node == NULL_NEIGHBOR) {
        state.m_uNodeIndex1 = NULL_NEIGHBOR;
        state.m_uNodeIndex2 = NULL_NEIGHBOR;
        return false;
    }
    state.m_uNodeIndex1 = node;
    state.m_uNodeIndex2 = tree.GetNeighbor(node, 0);
    return true;
}

}  // namespace

void GetLeaves(const Tree& tree, unsigned nodeIndex, std::vector<unsigned>& leaves) {
    CollectLeavesBelow(tree, nodeIndex, NULL_NEIGHBOR, leaves);
}

void GetLeavesExcluding(const Tree& tree, unsigned nodeIndex, unsigned excludedIndex, std::vector<unsigned>& leaves) {
    CollectLeavesBelow(tree, nodeIndex, excludedIndex, leaves);
}

// Ids come out in the order of the nodes, repeats included. The two vectors must be different
// objects, since the output is cleared before the input is read.
void LeafIndexesToIds(const Tree& tree, const std::vector<unsigned>& leaves, std::vector<unsigned>& ids) {
    ids.clear();
    for (unsigned node : leaves) ids.push_back(tree.GetLeafId(node));
}

void GetInternalNodesInHeightOrder(const Tree& tree, std::vector<unsigned>& nodes) {
    const unsigned nodeCount = tree.GetNodeCount();
    if (nodeCount < 3) Quit("GetInternalNodesInHeightOrder: %u nodes, none are internal", nodeCount);
    // In a rooted binary tree n leaves come with n - 1 internal nodes, so 7 nodes give 3.
    const unsigned internalCount = (nodeCount - 1) / 2;
    nodes.clear();
    std::vector<double> heights;
    for (unsigned node = 0; node < nodeCount; ++node) {
        if (tree.IsLeaf(node)) continue;
        nodes.push_back(node);
        heights.push_back(tree.GetNodeHeight(node));
    }
    // The sort below indexes both vectors up to this count, so the sizes must agree first.
    if (nodes.size() != internalCount) Quit("Internal error: GetInternalNodesInHeightOrder");
    // Bubble sort swapping only on strictly greater height: equal heights keep node order.
    bool swapped = true;
    // Heights and nodes swap in step to stay paired. Nodes 4, 5, 6 with heights 0.3, 0.1, 0.2
    // become 5, 6, 4 in the first pass, and a second pass without swaps ends the loop.
    while (swapped) {
        swapped = false;
        for (unsigned i = 0; i + 1 < internalCount; ++i) {
            if (heights[i] > heights[i + 1]) {
                std::swap(heights[i], heights[i + 1]);
                std::swap(nodes[i], nodes[i + 1]);
                swapped = true;
            }
        }
    }
}

bool PhyEnumEdges(const Tree& tree, PhyEnumEdgeState& state) {
    return EnumEdges(
        tree, state, [&] { return tree.FirstDepthFirstNode(); },
        [&](unsigned node) { return tree.NextDepthFirstNode(node); });
}

// A state should stay with the function that started it, because it records only the current edge
// and not the order in use.
bool PhyEnumEdgesR(const Tree& tree, PhyEnumEdgeState& state) {
    return EnumEdges(
        tree, state, [&] { return tree.FirstDepthFirstNodeR(); },
        [&](unsigned node) { return tree.NextDepthFirstNodeR(node); });
}

bool PhyEnumBiParts(const Tree& tree, PhyEnumEdgeState& state, std::vector<unsigned>& leaves1,
                    std::vector<unsigned>& leaves2) {
    for (;;) {
        if (!PhyEnumEdges(tree, state)) {
            leaves1.clear();
            leaves2.clear();
            return false;
        }
        const unsigned node1 = state.m_uNodeIndex1;
        const unsigned node2 = state.m_uNodeIndex2;
        // The state has already moved on, so continuing fetches the next edge. For ((A,B),C) the
        // splits are A|BC, B|AC and AB|C; the edge above C would only repeat the last with its
        // sides exchanged.
        if (tree.IsRooted() && tree.IsRoot(node2) && tree.GetRight(node2) == node1) continue;
        // Each walk starts at one end as if entered from the other, so neither crosses the edge
        // and together they should account for every leaf.
        CollectLeavesUnrooted(tree, node1, node2, leaves1);
        CollectLeavesUnrooted(tree, node2, node1, leaves2);
        const unsigned count1 = static_cast<unsigned>(leaves1.size());
        const unsigned count2 = static_cast<unsigned>(leaves2.size());
        if (count1 + count2 != tree.GetLeafCount())
            Quit("PhyEnumBiParts %u + %u != %u", count1, count2, tree.GetLeafCount());
        return true;
    }
}

void ApplyMinEdgeLength(Tree& tree, double minEdgeLength) {
    for (unsigned node = 0; node < tree.GetNodeCount(); ++node) {
        for (unsigned sub = 0; sub < 3; ++sub) {
            const unsigned neighbor = tree.GetNeighbor(node, sub);
            // An edge without a length stays without one. With a minimum of 0.001, lengths of 0
            // and -0.02 both become 0.001, while 0.001 itself is left as it is.
            if (neighbor == NULL_NEIGHBOR || !tree.HasEdgeLength(node, neighbor)) continue;
            if (tree.GetEdgeLength(node, neighbor) < minEdgeLength) tree.SetEdgeLength(node, neighbor, minEdgeLength);
        }
    }
}
