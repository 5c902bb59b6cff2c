// A node of the rigid-body motion tree: a rigid body with the two nodes joined to form it, the nodes it may be
// joined with next and the candidate joins that involve it while the tree is built.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>

#include "cRB.h"

class cRBNode {
public:
    // Order of nodes in the construction queue and in the domain cut: by merge cost, or under rule 1 by merge
    // cost per unit of mass. Equal nodes keep their insertion order in a multiset.
    struct RBNodeCmp {
        bool operator()(cRBNode const* x, cRBNode const* y) const { return key(*x) < key(*y); }
        bool operator()(std::unique_ptr<cRBNode> const& x, std::unique_ptr<cRBNode> const& y) const {
            return key(*x) < key(*y);
        }
        static double key(cRBNode const& node);
    };
    // Neighbour sets are ordered by creation number, so that two runs insert candidates in the same order.
    struct CreationOrder {
        bool operator()(cRBNode const* x, cRBNode const* y) const { return x->creation < y->creation; }
    };
    using tQueue = std::multiset<std::unique_ptr<cRBNode>, RBNodeCmp>;

    // A leaf over the body.
    explicit cRBNode(cRB body);
    // A join of a (first) and b (second) moving in one mode.
    cRBNode(cRBNode* a, cRBNode* b);
    // A join of a and b moving in the first nModes modes.
    cRBNode(cRBNode* a, cRBNode* b, int nModes);
    cRBNode(cRBNode const&) = delete;
    cRBNode& operator=(cRBNode const&) = delete;

    bool isLeaf() const { return first == nullptr || second == nullptr; }
    // The neighbours of a join: those of its two children, without the children themselves.
    void updateNeighbours();

    // How the construction and the domain cut order nodes: 0 by merge cost, any other value by merge cost per
    // mass. Set by the entry point before a tree is built, never while one is.
    static int treeConstructionRule;

    cRB body;
    cRBNode* first = nullptr;  // children, borrowed; none for a leaf
    cRBNode* second = nullptr;
    cRBNode* parent = nullptr;  // the accepted join that took this node in
    int leafCount = 1;
    int depth = 0;
    std::uint64_t const creation;  // creation number: nodes made later have larger ones
    // Candidate joins waiting in the construction queue: those with this node first, keyed by their second
    // child, and those with this node second, keyed by their first child.
    std::unordered_map<cRBNode*, tQueue::iterator> candidatesAsFirst;
    std::unordered_map<cRBNode*, tQueue::iterator> candidatesAsSecond;
    std::set<cRBNode*, CreationOrder> neighbours;

private:
    static std::uint64_t createdCount;
};

// The domains found by cutting a tree, in RBNodeCmp order.
using tDomainSet = std::multiset<cRBNode*, cRBNode::RBNodeCmp>;

// A tree leaf as an item of the cell grid, placed at the centre of its body.
struct cRBNodeTemp {
    cRBNode* node;
};

inline cVector3 const& itemPosition(cRBNodeTemp const& item) {
    return item.node->body.centre;
}
