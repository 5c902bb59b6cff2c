// Differences between two rooted guide trees over the same leaf ids: the subtrees of the new tree that also occur,
// with the same shape (children order ignored), in the old tree.
#pragma once

#include <vector>

class Tree;

// The diff tree: a rooted tree whose internal nodes stand for the changed nodes of the new tree and whose leaves
// stand for its maximal unchanged subtrees; IdToDiffsLeafNodeIndex gives, per sequence id, the diff leaf holding it.
void DiffTrees(const Tree& NewTree, const Tree& OldTree, Tree& Diffs, std::vector<unsigned>& IdToDiffsLeafNodeIndex);
// One step of the construction: an unchanged node (reached from the root or a changed parent) maps its leaves to the
// diff node; a changed node gets two diff children and the step continues with its own children.
void BuildDiffs(const Tree& tree, unsigned uTreeNodeIndex, const std::vector<char>& bIsDiff, Tree& Diffs,
                unsigned uDiffsNodeIndex, std::vector<unsigned>& IdToDiffsLeafNodeIndex);
// Per node of the new tree, the node of the old tree with the same subtree, or NULL_NEIGHBOR.
void DiffTreesE(const Tree& NewTree, const Tree& OldTree, std::vector<unsigned>& NewNodeIndexToOldNodeIndex);
