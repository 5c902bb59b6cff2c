// Test support for guide trees: building a tree from a table of joins, and an independent recursive reading of it.
#pragma once

#include <string>
#include <vector>

#include "Tree.h"

// One join of a builder: node L + k gets these children and lengths.
struct Join {
    unsigned left;
    unsigned right;
    float leftLength;
    float rightLength;
};

// Leaves named by the given names with ids 0, 1, ... unless ids are given; rooted at the last join.
inline void BuildTree(Tree& tree, const std::vector<std::string>& names, const std::vector<Join>& joins,
                      std::vector<unsigned> ids = {}) {
    const unsigned L = static_cast<unsigned>(names.size());
    if (ids.empty())
        for (unsigned i = 0; i < L; ++i) ids.push_back(i);
    std::vector<unsigned> left, right;
    std::vector<float> leftLength, rightLength;
    for (const Join& j : joins) {
        left.push_back(j.left);
        right.push_back(j.right);
        leftLength.push_back(j.leftLength);
        rightLength.push_back(j.rightLength);
    }
    std::vector<const char*> namePtrs;
    for (const std::string& n : names) namePtrs.push_back(n.c_str());
    tree.Create(L, L - 2, left.data(), right.data(), leftLength.data(), rightLength.data(), ids.data(),
                namePtrs.data());
}

// Post-order of the join table read recursively (left, right, node), or mirrored (right, left, node).
inline void PostOrderFromJoins(unsigned L, const std::vector<Join>& joins, unsigned node, bool mirrored,
                               std::vector<unsigned>& order) {
    if (node >= L) {
        const Join& j = joins[node - L];
        PostOrderFromJoins(L, joins, mirrored ? j.right : j.left, mirrored, order);
        PostOrderFromJoins(L, joins, mirrored ? j.left : j.right, mirrored, order);
    }
    order.push_back(node);
}

// The four-leaf tree ((A:1,B:2):3,(C:0.5,D:0.25):4) used by several tests: nodes 4 = (0,1), 5 = (2,3), root 6.
inline std::vector<Join> FourLeafJoins() {
    return {{0, 1, 1.0f, 2.0f}, {2, 3, 0.5f, 0.25f}, {4, 5, 3.0f, 4.0f}};
}
