// The rigid-body motion tree: leaves over the rigid blocks, joined greedily, the two neighbouring bodies whose
// joint rigid motion loses the least kinetic energy first, until one body remains.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cRBNode.h"

class cRBTree {
public:
    // An empty tree for n leaves.
    explicit cRBTree(int n);
    cRBTree(cRBTree const&) = delete;
    cRBTree& operator=(cRBTree const&) = delete;

    // A leaf over the body, appended to nodes; the caller then gives it its neighbours.
    cRBNode* addLeaf(cRB body);
    // Builds the tree from the leaves and their neighbours with single-mode joins, or with joins over the
    // first nModes modes.
    void construct();
    void construct(int nModes);

    // Adds to count the number of nodes in the subtree of node; other is left as it is. Offered for callers
    // outside the run (the domains step reads leafCount and depth instead).
    static void analyzeTree(cRBNode const* node, int& count, int& other);

    std::uint32_t leafCount = 0;  // leaves, counted when the construction starts
    // The last candidate join left when the construction ends; null when no two leaves were neighbours. It is
    // not in nodes, and its children keep no parent.
    cRBNode* root = nullptr;
    // Every leaf in the order added, then every accepted join in the order of acceptance.
    std::vector<std::unique_ptr<cRBNode>> nodes;

private:
    template <class Join>
    void build(Join join);
    std::unique_ptr<cRBNode> rootNode;  // owns root
};
