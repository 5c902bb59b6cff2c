// ClustalW sequence weights: each leaf sums, along its path to the root, every edge's length shared out among the
// leaves below that edge.
#include <utility>
#include <vector>

#include "MSA.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "scoreArithmetic.h"
#include "seqWeights.h"

namespace {

// Leaves below every node of the subtree; returns the node's count. Iterative, for deep trees.
unsigned CountLeavesBelow(const Tree& tree, unsigned root, std::vector<unsigned>& leavesBelow) {
    // Each stack entry pairs a node with a flag that is false on its first visit and true once its
    // children have been pushed above it. A node popped with true therefore finds both children's
    // counts already written.
    std::vector<std::pair<unsigned, bool>> pending{{root, false}};
    unsigned steps = 0;
    while (!pending.empty()) {
        const unsigned node = pending.back().first;
        const bool childrenDone = pending.back().second;
        pending.pop_back();
        if (tree.IsLeaf(node)) {
            leavesBelow[node] = 1;
            continue;
        }
        const unsigned left = tree.GetLeft(node);
        const unsigned right = tree.GetRight(node);
        if (childrenDone) {
            leavesBelow[node] = leavesBelow[left] + leavesBelow[right];
            continue;
        }
        // Only first visits to internal nodes are counted. A tree has fewer of those than it has
        // nodes, so passing the node count means some node came up twice and the walk would not
        // end.
        if (++steps > tree.GetNodeCount()) Quit("CalcClustalWWeights, tree has a cycle");
        pending.push_back({node, true});
        pending.push_back({right, false});
        pending.push_back({left, false});
    }
    return leavesBelow[root];
}

}  // namespace

// For the tree ((A:1, B:1):2, C:3) the shares are A 1, B 1, the A-B edge 2/2 = 1 and C 3, so the
// sums before normalising are A 2, B 2 and C 3. Close relatives split their common edge, which
// keeps a dense group from dominating.
void CalcClustalWWeights(const Tree& tree, std::vector<WEIGHT>& Weights) {
    const unsigned leafCount = tree.GetLeafCount();
    Weights.assign(leafCount, 0);
    if (leafCount == 0) return;
    if (leafCount == 1) {
        Weights[0] = 1;
        return;
    }
    // Two leaves get equal halves whatever their edge lengths. This returns before the root check,
    // so an unrooted two-leaf tree is accepted.
    if (leafCount == 2) {
        Weights[0] = 0.5;
        Weights[1] = 0.5;
        return;
    }
    if (!tree.IsRooted()) Quit("CalcClustalWWeights requires rooted tree");

    const unsigned nodeCount = tree.GetNodeCount();
    const unsigned root = tree.GetRootNodeIndex();
    std::vector<unsigned> leavesBelow(nodeCount, 0);
    const unsigned rootCount = CountLeavesBelow(tree, root, leavesBelow);
    if (rootCount != leafCount) Quit("WeightsFromTreee: Internal error, root count %u %u", rootCount, leafCount);

    std::vector<double> shares(nodeCount, 0);
    for (unsigned node = 0; node < nodeCount; ++node) {
        // The root has no edge above it. Its share stays 0, and the climb below stops before
        // adding it.
        if (node == root) continue;
        const unsigned parent = tree.GetParent(node);
        shares[node] = tree.GetEdgeLength(node, parent) / leavesBelow[node];
    }

    for (unsigned leaf = 0; leaf < leafCount; ++leaf) {
        const unsigned node = tree.LeafIndexToNodeIndex(leaf);
        if (!tree.IsLeaf(node)) Quit("CalcClustalWWeights: leaf");
        double sum = 0;
        unsigned steps = 0;
        for (unsigned n = node; n != root; n = tree.GetParent(n)) {
            // A climb visits a node at most once, so more steps than nodes means the parent links
            // loop without reaching the root.
            if (++steps > nodeCount) Quit("CalcClustalWWeights, tree has a cycle");
            sum += shares[n];
        }
        // A leaf whose whole path is practically zero long gets the sum 1. When all edges are zero
        // this gives equal weights instead of a zero total to normalise by.
        if (sum < 0.0001) sum = 1;
        Weights[leaf] = static_cast<WEIGHT>(sum);
    }
    Normalize(Weights.data(), leafCount);
}

void MSA::SetClustalWWeights(const Tree& tree) {
    std::vector<WEIGHT> weights;
    CalcClustalWWeights(tree, weights);
    for (unsigned leaf = 0; leaf < weights.size(); ++leaf) {
        // Weights are in the tree's leaf order, which need not be the row order of the alignment,
        // so each one finds its row through the sequence id.
        const unsigned id = tree.GetLeafId(tree.LeafIndexToNodeIndex(leaf));
        SetSeqWeight(GetSeqIndex(id), weights[leaf]);
    }
    NormalizeWeights(1);
}
