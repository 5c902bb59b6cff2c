// The rigid-body motion tree: greedy joins of neighbouring bodies taken from an ordered queue of candidate
// joins; every node keeps the queue positions of the candidates that involve it, so that a join removes the
// candidates it makes obsolete without searching the queue.
#include "cRBTree.h"

#include <tuple>

cRBTree::cRBTree(int n) {
    if (n > 0) nodes.reserve(2 * static_cast<size_t>(n) - 1);
}

cRBNode* cRBTree::addLeaf(cRB body) {
    nodes.push_back(std::make_unique<cRBNode>(std::move(body)));
    return nodes.back().get();
}

void cRBTree::construct() {
    build([](cRBNode* a, cRBNode* b) { return std::make_unique<cRBNode>(a, b); });
}

void cRBTree::construct(int nModes) {
    build([nModes](cRBNode* a, cRBNode* b) { return std::make_unique<cRBNode>(a, b, nModes); });
}

namespace {

// Takes every candidate join that has x as a child out of the queue (the join's other child forgets it too).
void dropCandidates(cRBNode* x, cRBNode::tQueue& queue) {
    for (auto const& entry : x->candidatesAsFirst) {
        entry.first->candidatesAsSecond.erase(x);
        queue.erase(entry.second);
    }
    for (auto const& entry : x->candidatesAsSecond) {
        entry.first->candidatesAsFirst.erase(x);
        queue.erase(entry.second);
    }
    x->candidatesAsFirst.clear();
    x->candidatesAsSecond.clear();
}

}  // namespace

template <class Join>
void cRBTree::build(Join join) {
    rootNode.reset();
    root = nullptr;
    leafCount = static_cast<std::uint32_t>(nodes.size());
    if (nodes.empty()) return;

    cRBNode::tQueue queue;
    auto propose = [&](cRBNode* a, cRBNode* b) {
        auto const position = queue.insert(join(a, b));
        a->candidatesAsFirst[b] = position;
        b->candidatesAsSecond[a] = position;
    };

    // One candidate per neighbouring pair of leaves, the lower block number first.
    for (size_t i = 0, leaves = nodes.size(); i < leaves; ++i) {
        cRBNode* p = nodes[i].get();
        for (cRBNode* k : p->neighbours)
            if (std::make_tuple(k->body.id, k->creation) > std::make_tuple(p->body.id, p->creation)) propose(p, k);
    }

    // The last candidate left is the root; it is not accepted like the others.
    while (queue.size() >= 2) {
        auto const cheapest = queue.begin();
        cRBNode* joined = cheapest->get();
        cRBNode* left = joined->first;
        cRBNode* right = joined->second;
        joined->updateNeighbours();
        left->parent = joined;
        right->parent = joined;

        left->candidatesAsFirst.erase(right);
        right->candidatesAsSecond.erase(left);
        nodes.push_back(std::move(queue.extract(cheapest).value()));
        dropCandidates(left, queue);
        dropCandidates(right, queue);

        for (cRBNode* k : joined->neighbours) {
            k->neighbours.erase(left);
            k->neighbours.erase(right);
            k->neighbours.insert(joined);
            propose(k, joined);
        }
    }

    if (!queue.empty()) {
        rootNode = std::move(queue.extract(queue.begin()).value());
        root = rootNode.get();
    }
    // No candidate is left in the queue: the positions the nodes kept are gone.
    for (auto const& node : nodes) {
        node->candidatesAsFirst.clear();
        node->candidatesAsSecond.clear();
    }
}

void cRBTree::analyzeTree(cRBNode const* node, int& count, int& /*other*/) {
    // Iterative walk: a tree of many blocks can be as deep as it has leaves.
    std::vector<cRBNode const*> pending;
    if (node) pending.push_back(node);
    while (!pending.empty()) {
        cRBNode const* n = pending.back();
        pending.pop_back();
        ++count;
        if (n->first) pending.push_back(n->first);
        if (n->second) pending.push_back(n->second);
    }
}
