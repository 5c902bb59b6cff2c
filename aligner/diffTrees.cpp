// Tree differences: each node of the new tree is matched to the old tree bottom-up (a node is unchanged when its two
// children match two siblings of the old tree), and the changed nodes form the diff tree.
#include "diffTrees.h"

#include "Tree.h"
#include "alignerMessages.h"
#include "alignerTypes.h"
#include "treeWalks.h"

namespace {

void RequireRooted(const Tree& NewTree, const Tree& OldTree) {
    if (!NewTree.IsRooted() || !OldTree.IsRooted()) Quit("DiffTrees: requires rooted trees");
}

// The parent both old-tree nodes share, or NULL_NEIGHBOR when they are not two siblings.
unsigned CommonParent(const Tree& tree, unsigned node1, unsigned node2) {
    if (node1 == node2) return NULL_NEIGHBOR;
    const unsigned parent = tree.GetParent(node1);
    if (parent == NULL_NEIGHBOR || parent != tree.GetParent(node2)) return NULL_NEIGHBOR;
    return parent;
}

}  // namespace

void DiffTrees(const Tree& NewTree, const Tree& OldTree, Tree& Diffs, std::vector<unsigned>& IdToDiffsLeafNodeIndex) {
    RequireRooted(NewTree, OldTree);
    const unsigned nodeCount = NewTree.GetNodeCount();
    if (nodeCount != OldTree.GetNodeCount()) Quit("DiffTrees: different node counts");
    const unsigned leafCount = (nodeCount + 1) / 2;

    // Group numbers: a leaf's group is its id, an unchanged internal node gets the next free number; each group
    // knows the old-tree node with the same subtree. nodeCount means none.
    std::vector<unsigned> groupOfNewNode(nodeCount, nodeCount);
    std::vector<unsigned> oldNodeOfGroup(nodeCount, nodeCount);
    for (unsigned node = 0; node < nodeCount; ++node) {
        if (!NewTree.IsLeaf(node)) continue;
        const unsigned id = NewTree.GetLeafId(node);
        if (id >= nodeCount) Quit("Diff trees requires existing leaf ids in range 0 .. (N-1)");
        groupOfNewNode[node] = id;
    }
    for (unsigned node = 0; node < nodeCount; ++node) {
        if (!OldTree.IsLeaf(node)) continue;
        const unsigned id = OldTree.GetLeafId(node);
        if (id >= nodeCount) Quit("Diff trees requires existing leaf ids in range 0 .. (N-1)");
        oldNodeOfGroup[id] = node;
    }
    for (unsigned group = 0; group < leafCount; ++group)
        if (oldNodeOfGroup[group] == nodeCount) Quit("DiffTrees, check 2");

    std::vector<char> bIsDiff(nodeCount, 0);
    unsigned nextGroup = leafCount;
    for (unsigned node = NewTree.FirstDepthFirstNode(); node != NULL_NEIGHBOR;
         node = NewTree.NextDepthFirstNode(node)) {
        if (NewTree.IsLeaf(node)) continue;
        const unsigned left = NewTree.GetLeft(node);
        const unsigned right = NewTree.GetRight(node);
        if (left >= nodeCount || right >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", node, nodeCount);
        if (bIsDiff[left] || bIsDiff[right]) {
            bIsDiff[node] = 1;
            continue;
        }
        const unsigned groupLeft = groupOfNewNode[left];
        const unsigned groupRight = groupOfNewNode[right];
        if (groupLeft >= nodeCount || groupRight >= nodeCount) Quit("DiffTrees, check 5");
        const unsigned oldLeft = oldNodeOfGroup[groupLeft];
        const unsigned oldRight = oldNodeOfGroup[groupRight];
        if (oldLeft >= nodeCount || oldRight >= nodeCount) Quit("DiffTrees, check 6");
        const unsigned oldParent = CommonParent(OldTree, oldLeft, oldRight);
        if (oldParent == NULL_NEIGHBOR) {
            bIsDiff[node] = 1;
            continue;
        }
        // A valid binary tree has room for every group; a malformed one must not write past the tables.
        if (nextGroup >= nodeCount) Quit("DiffTrees, check 6");
        groupOfNewNode[node] = nextGroup;
        oldNodeOfGroup[nextGroup] = oldParent;
        ++nextGroup;
    }

    Diffs.CreateRooted();
    IdToDiffsLeafNodeIndex.assign(leafCount, nodeCount);
    BuildDiffs(NewTree, NewTree.GetRootNodeIndex(), bIsDiff, Diffs, Diffs.GetRootNodeIndex(), IdToDiffsLeafNodeIndex);
    for (unsigned id = 0; id < leafCount; ++id)
        if (IdToDiffsLeafNodeIndex[id] == nodeCount) Quit("TreeDiffs check 7");
}

void BuildDiffs(const Tree& tree, unsigned uTreeNodeIndex, const std::vector<char>& bIsDiff, Tree& Diffs,
                unsigned uDiffsNodeIndex, std::vector<unsigned>& IdToDiffsLeafNodeIndex) {
    if (uTreeNodeIndex >= bIsDiff.size())
        Quit("TreeNodeIndex=%u NodeCount=%u\n", uTreeNodeIndex, static_cast<unsigned>(bIsDiff.size()));
    // Reached from the root or from a changed parent, an unchanged node is the root of a maximal unchanged subtree.
    if (!bIsDiff[uTreeNodeIndex]) {
        std::vector<unsigned> leaves;
        GetLeaves(tree, uTreeNodeIndex, leaves);
        for (unsigned leaf : leaves) {
            const unsigned id = tree.GetLeafId(leaf);
            if (id >= IdToDiffsLeafNodeIndex.size()) Quit("BuildDiffs, id out of range");
            IdToDiffsLeafNodeIndex[id] = uDiffsNodeIndex;
        }
        return;
    }
    if (tree.IsLeaf(uTreeNodeIndex)) Quit("BuildDiffs: should never reach leaf");
    const unsigned first = Diffs.GetNodeCount();
    Diffs.AppendBranch(uDiffsNodeIndex);
    BuildDiffs(tree, tree.GetLeft(uTreeNodeIndex), bIsDiff, Diffs, first, IdToDiffsLeafNodeIndex);
    BuildDiffs(tree, tree.GetRight(uTreeNodeIndex), bIsDiff, Diffs, first + 1, IdToDiffsLeafNodeIndex);
}

void DiffTreesE(const Tree& NewTree, const Tree& OldTree, std::vector<unsigned>& NewNodeIndexToOldNodeIndex) {
    RequireRooted(NewTree, OldTree);
    const unsigned nodeCount = NewTree.GetNodeCount();
    if (nodeCount != OldTree.GetNodeCount()) Quit("DiffTreesE: different node counts");
    const unsigned leafCount = (nodeCount + 1) / 2;

    // The old tree's leaf of each id; an id outside the leaf range or missing there has no counterpart to map to.
    std::vector<unsigned> oldLeafOfId(leafCount, NULL_NEIGHBOR);
    for (unsigned node = 0; node < nodeCount; ++node) {
        if (!OldTree.IsLeaf(node)) continue;
        const unsigned id = OldTree.GetLeafId(node);
        if (id >= leafCount) Quit("Diff trees requires existing leaf ids in range 0 .. (N-1)");
        oldLeafOfId[id] = node;
    }

    NewNodeIndexToOldNodeIndex.assign(nodeCount, NULL_NEIGHBOR);
    for (unsigned node = NewTree.FirstDepthFirstNode(); node != NULL_NEIGHBOR;
         node = NewTree.NextDepthFirstNode(node)) {
        if (node >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", node, nodeCount);
        if (NewTree.IsLeaf(node)) {
            const unsigned id = NewTree.GetLeafId(node);
            if (id >= leafCount) Quit("Diff trees requires existing leaf ids in range 0 .. (N-1)");
            if (oldLeafOfId[id] == NULL_NEIGHBOR) Quit("DiffTrees, check 2");
            NewNodeIndexToOldNodeIndex[node] = oldLeafOfId[id];
            continue;
        }
        const unsigned left = NewTree.GetLeft(node);
        const unsigned right = NewTree.GetRight(node);
        if (left >= nodeCount || right >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", node, nodeCount);
        const unsigned oldLeft = NewNodeIndexToOldNodeIndex[left];
        const unsigned oldRight = NewNodeIndexToOldNodeIndex[right];
        if (oldLeft == NULL_NEIGHBOR || oldRight == NULL_NEIGHBOR) continue;
        NewNodeIndexToOldNodeIndex[node] = CommonParent(OldTree, oldLeft, oldRight);
    }
}
