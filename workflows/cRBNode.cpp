// A node of the rigid-body motion tree.
#include "cRBNode.h"

#include <algorithm>

int cRBNode::treeConstructionRule = 0;
// Also advanced by candidates that are later dropped; neighbour sets treat equal numbers as one
// node, so numbers must stay unique.
std::uint64_t cRBNode::createdCount = 0;

double cRBNode::RBNodeCmp::key(cRBNode const& node) {
    // Dividing can reverse the order: costs 4 and 6 with masses 2 and 6 give keys 2 and 1.
    return treeConstructionRule == 0 ? node.body.mergeCost : node.body.mergeCost / node.body.mass;
}

cRBNode::cRBNode(cRB body) : body(std::move(body)), creation(createdCount++) {}

// Leaves both children unchanged, as several waiting candidates can share them; the tree sets
// parent on acceptance.
cRBNode::cRBNode(cRBNode* a, cRBNode* b)
    : body(&a->body, &b->body),
      first(a),
      second(b),
      leafCount(a->leafCount + b->leafCount),
      depth(1 + std::max(a->depth, b->depth)),
      creation(createdCount++) {}

cRBNode::cRBNode(cRBNode* a, cRBNode* b, int nModes)
    : body(&a->body, &b->body, nModes),
      first(a),
      second(b),
      leafCount(a->leafCount + b->leafCount),
      depth(1 + std::max(a->depth, b->depth)),
      creation(createdCount++) {}

void cRBNode::updateNeighbours() {
    neighbours.clear();
    if (isLeaf()) return;
    neighbours.insert(first->neighbours.begin(), first->neighbours.end());
    neighbours.insert(second->neighbours.begin(), second->neighbours.end());
    // Neighbouring children list each other; left in, they would be proposed for a join with the
    // body that contains them.
    neighbours.erase(first);
    neighbours.erase(second);
}
