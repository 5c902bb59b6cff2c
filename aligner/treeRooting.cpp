// Changing the rooting of a guide tree: removing the root, and adding one on the edge the root finder chooses.
#include <utility>
#include <vector>

#include "Tree.h"
#include "alignerMessages.h"
#include "findRoot.h"

// Needs a rooted tree of at least three nodes, so that the root has two children to join. Node
// indexes above the root drop by one, so indexes a caller kept from before the call may name other
// nodes afterwards.
void Tree::UnrootByDeletingRoot() {
    if (!m_bRooted) Quit("Tree::UnrootByDeletingRoot, not rooted");
    if (m_uNodeCount < 3) Quit("Tree::UnrootByDeletingRoot, %u nodes", m_uNodeCount);
    const unsigned root = m_uRootNodeIndex;
    const unsigned a = GetLeft(root);
    const unsigned b = GetRight(root);
    // The joined edge has a length only when both halves have one, since one half alone would
    // understate it: 0.2 and 0.3 give 0.5, while 0.2 and an unset half give no length.
    const bool hasLength = HasEdgeLength(root, a) && HasEdgeLength(root, b);
    const double length = hasLength ? GetEdgeLength(root, a) + GetEdgeLength(root, b) : dInsane;

    // Both children point at the root from slot 1; the new edge takes that slot at both ends.
    m_uNeighbor1[a] = b;
    m_uNeighbor1[b] = a;
    m_dEdgeLength1[a] = length;
    m_dEdgeLength1[b] = length;
    m_bHasEdgeLength1[a] = hasLength;
    m_bHasEdgeLength1[b] = hasLength;

    // The nodes after the root move down one place.
    for (unsigned i = root; i + 1 < m_uNodeCount; ++i) {
        // Every per-node array has to move in the same step, or a node would end up with another
        // node's lengths, height, id or name.
        m_uNeighbor1[i] = m_uNeighbor1[i + 1];
        m_uNeighbor2[i] = m_uNeighbor2[i + 1];
        m_uNeighbor3[i] = m_uNeighbor3[i + 1];
        m_dEdgeLength1[i] = m_dEdgeLength1[i + 1];
        m_dEdgeLength2[i] = m_dEdgeLength2[i + 1];
        m_dEdgeLength3[i] = m_dEdgeLength3[i + 1];
        m_bHasEdgeLength1[i] = m_bHasEdgeLength1[i + 1];
        m_bHasEdgeLength2[i] = m_bHasEdgeLength2[i + 1];
        m_bHasEdgeLength3[i] = m_bHasEdgeLength3[i + 1];
        m_dHeight[i] = m_dHeight[i + 1];
        m_bHasHeight[i] = m_bHasHeight[i + 1];
        m_Ids[i] = m_Ids[i + 1];
        m_ptrName[i] = std::move(m_ptrName[i + 1]);
    }
    --m_uNodeCount;
    InitNode(m_uNodeCount);
    // Neighbour values still use the old numbering. With root 2 of five nodes, 3 and 4 become 2
    // and 3, while 0 and 1 stay. No value equals the root any more, because both children were
    // relinked before the shift.
    for (unsigned i = 0; i < m_uNodeCount; ++i) {
        for (unsigned sub = 0; sub < 3; ++sub) {
            unsigned& n = NeighborRef(i, sub);
            if (n != NULL_NEIGHBOR && n > root) --n;
        }
    }
    m_bRooted = false;
    m_uRootNodeIndex = NULL_NEIGHBOR;
    Validate();
}

void Tree::RootUnrootedTree(ROOT method) {
    unsigned a = NULL_NEIGHBOR;
    unsigned b = NULL_NEIGHBOR;
    double lengthA = 0;
    double lengthB = 0;
    FindRoot(*this, &a, &b, &lengthA, &lengthB, method);
    if (a >= m_uNodeCount || b >= m_uNodeCount || !IsEdge(a, b) || !IsEdge(b, a))
        Quit("Tree::RootUnrootedTree, %u-%u is not an edge", a, b);
    if (!HasEdgeLength(a, b)) Quit("Tree::RootUnrootedTree, edge %u-%u has no length", a, b);

    // The new root goes in after the last node, so existing indexes keep their meaning; the arrays
    // must have room before that index is used.
    if (m_uNodeCount >= m_uCacheCount) ExpandCache();
    const unsigned r = m_uNodeCount++;
    InitNode(r);
    m_uNeighbor2[r] = a;
    m_uNeighbor3[r] = b;
    // Both ends must name the new root before orienting starts, because OrientParent looks the
    // parent up among the node's neighbours.
    NeighborRef(a, GetNeighborSubscript(a, b)) = r;
    NeighborRef(b, GetNeighborSubscript(b, a)) = r;
    OrientParent(a, r);
    OrientParent(b, r);
    SetEdgeLength(r, a, lengthA);
    SetEdgeLength(r, b, lengthB);
    m_bRooted = true;
    m_uRootNodeIndex = r;
    Validate();
}

void Tree::OrientParent(unsigned nodeIndex, unsigned parentIndex) {
    // Walked with an explicit list rather than recursion, so that deep trees cannot exhaust the stack.
    std::vector<std::pair<unsigned, unsigned>> pending{{nodeIndex, parentIndex}};
    unsigned steps = 0;
    while (!pending.empty()) {
        const unsigned node = pending.back().first;
        const unsigned parent = pending.back().second;
        pending.pop_back();
        CheckNode(node, "OrientParent");
        if (++steps > m_uNodeCount) Quit("Tree::OrientParent, tree has a cycle");
        if (m_uNeighbor1[node] != parent) {
            const unsigned sub = GetNeighborSubscript(node, parent);
            if (sub == NULL_NEIGHBOR) Quit("Tree::OrientParent(%u, %u), not neighbors", node, parent);
            // Neighbour, length and flag swap together so each length stays with its edge.
            // Neighbours (7, 4, 9) with parent 9 become (9, 4, 7), leaving 4 and 7 as children to
            // visit.
            std::swap(NeighborRef(node, sub), NeighborRef(node, 0));
            std::swap(LengthRef(node, sub), LengthRef(node, 0));
            std::swap(HasLengthRef(node, sub), HasLengthRef(node, 0));
        }
        if (m_uNeighbor3[node] != NULL_NEIGHBOR) pending.push_back({m_uNeighbor3[node], node});
        if (m_uNeighbor2[node] != NULL_NEIGHBOR) pending.push_back({m_uNeighbor2[node], node});
    }
}
