// Three-way sequence weights for a split edge of the guide tree, the tree read as unrooted: a rooted tree's root
// and its two edges count as one edge between the root's children.
#include <cmath>
#include <vector>

#include "Tree.h"
#include "alignerMessages.h"
#include "seqWeights.h"

namespace {

// The root's child other than the given one.
unsigned OtherChildOfRoot(const Tree& tree, unsigned child) {
    const unsigned root = tree.GetRootNodeIndex();
    return tree.GetLeft(root) == child ? tree.GetRight(root) : tree.GetLeft(root);
}

// The neighbour in the slot, with the root of a rooted tree replaced by the node's sibling.
unsigned NeighborUnrooted(const Tree& tree, unsigned node, unsigned sub) {
    const unsigned n = tree.GetNeighbor(node, sub);
    if (n != NULL_NEIGHBOR && tree.IsRoot(n)) return OtherChildOfRoot(tree, node);
    return n;
}

bool IsEdgeUnrooted(const Tree& tree, unsigned a, unsigned b) {
    for (unsigned sub = 0; sub < 3; ++sub)
        if (NeighborUnrooted(tree, a, sub) == b) return true;
    return false;
}

double GetEdgeLengthUnrooted(const Tree& tree, unsigned a, unsigned b) {
    if (tree.IsRoot(a) || tree.IsRoot(b)) Quit("GetEdgeLengthUnrooted, should never be called with root");
    if (!IsEdgeUnrooted(tree, a, b)) Quit("GetEdgeLengthUnrooted, not edge");
    if (tree.IsRooted() && tree.GetParent(a) == tree.GetRootNodeIndex() &&
        tree.GetParent(b) == tree.GetRootNodeIndex()) {
        const unsigned root = tree.GetRootNodeIndex();
        return tree.GetEdgeLength(root, a) + tree.GetEdgeLength(root, b);
    }
    return tree.GetEdgeLength(a, b);
}

// The first (which 0) or second (which 1) neighbour of a other than b.
unsigned GetNeighborUnrooted(const Tree& tree, unsigned a, unsigned b, unsigned which) {
    if (tree.IsRoot(a) || tree.IsRoot(b)) Quit("GetFirstNeighborUnrooted, should never be called with root");
    if (!IsEdgeUnrooted(tree, a, b)) Quit("GetFirstNeighborUnrooted, not edge");
    unsigned found = 0;
    for (unsigned sub = 0; sub < 3; ++sub) {
        const unsigned n = NeighborUnrooted(tree, a, sub);
        if (n == NULL_NEIGHBOR || n == b) continue;
        if (found++ == which) return n;
    }
    return NULL_NEIGHBOR;
}

unsigned GetFirstNeighborUnrooted(const Tree& tree, unsigned a, unsigned b) {
    return GetNeighborUnrooted(tree, a, b, 0);
}

unsigned GetSecondNeighborUnrooted(const Tree& tree, unsigned a, unsigned b) {
    return GetNeighborUnrooted(tree, a, b, 1);
}

unsigned GetNeighborSubscriptUnrooted(const Tree& tree, unsigned a, unsigned b) {
    if (!IsEdgeUnrooted(tree, a, b)) Quit("GetNeighborSubscriptUnrooted, not edge");
    for (unsigned sub = 0; sub < 3; ++sub)
        if (NeighborUnrooted(tree, a, sub) == b) return sub;
    Quit("GetNeighborSubscriptUnrooted, not a neighbor");
}

// Whether the node has a single neighbour once the root is taken out.
bool IsLeafUnrooted(const Tree& tree, unsigned node) {
    return tree.IsLeaf(node);
}

// The edge length (negative as 0) plus, beyond an internal b, the two subtrees' Gotoh lengths combined as
// parallel resistances.
double GetGotohLength(const Tree& tree, unsigned a, unsigned b) {
    double length = GetEdgeLengthUnrooted(tree, a, b);
    if (length < 0) length = 0;
    if (IsLeafUnrooted(tree, b)) return length;
    const unsigned c = GetFirstNeighborUnrooted(tree, b, a);
    const unsigned d = GetSecondNeighborUnrooted(tree, b, a);
    if (c == NULL_NEIGHBOR || d == NULL_NEIGHBOR) return length;
    const double G1 = GetGotohLength(tree, b, c);
    const double G2 = GetGotohLength(tree, b, d);
    if (G1 + G2 == 0) return length;
    return length + G1 * G2 / (G1 + G2);
}

double GotohThreeWay(const Tree& tree, unsigned A, unsigned B, unsigned C, unsigned R) {
    if (IsLeafUnrooted(tree, R)) Quit("GotohThreeWay: R must be internal node");
    const double a = GetGotohLength(tree, R, A);
    const double b = GetGotohLength(tree, R, B);
    const double c = GetGotohLength(tree, R, C);
    const double D = a * (b + c) * (a * b + a * c + b * c);
    if (D < 0.001) return 1;
    return sqrt((a + c) * (a + b) * b * c / D);
}

// The factor of one end of the edge i-b: the three-way value at i when i is internal, else 1.
double EndFactor(const Tree& tree, unsigned i, unsigned b) {
    if (IsLeafUnrooted(tree, i)) return 1;
    const unsigned n1 = GetFirstNeighborUnrooted(tree, i, b);
    const unsigned n2 = GetSecondNeighborUnrooted(tree, i, b);
    if (n1 == NULL_NEIGHBOR || n2 == NULL_NEIGHBOR) return 1;
    return GotohThreeWay(tree, b, n1, n2, i);
}

// Walks outwards from the edge: every leaf reached gets the length of its own edge plus the carried value,
// which starts at 0 and is multiplied by each edge length on the way.
void SetSeqWeights(const Tree& tree, unsigned node, unsigned from, double value, std::vector<WEIGHT>& Weights) {
    if (tree.IsRoot(node)) Quit("SetSeqWeights, should never be called with root");
    if (IsLeafUnrooted(tree, node)) {
        const unsigned id = tree.GetLeafId(node);
        if (id >= Weights.size())
            Quit("CalcThreeWayWeights, leaf id %u out of range, %u leaves", id, static_cast<unsigned>(Weights.size()));
        Weights[id] = static_cast<WEIGHT>(GetEdgeLengthUnrooted(tree, from, node) + value);
        return;
    }
    const unsigned next[2] = {GetFirstNeighborUnrooted(tree, node, from), GetSecondNeighborUnrooted(tree, node, from)};
    for (unsigned n : next) {
        if (n == NULL_NEIGHBOR) continue;
        SetSeqWeights(tree, n, node, value * GetEdgeLengthUnrooted(tree, node, n), Weights);
    }
}

}  // namespace

void CalcThreeWayEdgeWeights(const Tree& tree, std::vector<std::array<WEIGHT, 3>>& EdgeWeights) {
    const unsigned nodeCount = tree.GetNodeCount();
    EdgeWeights.assign(nodeCount, {fInsane, fInsane, fInsane});
    for (unsigned i = 0; i < nodeCount; ++i) {
        if (tree.IsRoot(i)) continue;
        for (unsigned sub = 0; sub < 3; ++sub) {
            const unsigned b = NeighborUnrooted(tree, i, sub);
            if (b == NULL_NEIGHBOR || b < i) continue;
            double weight = 1;
            if (nodeCount > 1) weight = EndFactor(tree, i, b) * EndFactor(tree, b, i);
            EdgeWeights[i][sub] = static_cast<WEIGHT>(weight);
            EdgeWeights[b][GetNeighborSubscriptUnrooted(tree, b, i)] = static_cast<WEIGHT>(weight);
        }
    }
}

void CalcThreeWayWeights(const Tree& tree, unsigned uNode1, unsigned uNode2, std::vector<WEIGHT>& Weights) {
    if (tree.IsRoot(uNode1)) uNode1 = OtherChildOfRoot(tree, uNode2);
    if (tree.IsRoot(uNode2)) uNode2 = OtherChildOfRoot(tree, uNode1);
    std::vector<std::array<WEIGHT, 3>> edgeWeights;
    CalcThreeWayEdgeWeights(tree, edgeWeights);
    Weights.assign(tree.GetLeafCount(), 0);
    SetSeqWeights(tree, uNode1, uNode2, 0.0, Weights);
    SetSeqWeights(tree, uNode2, uNode1, 0.0, Weights);
}
