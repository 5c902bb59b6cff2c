// Single-linkage cluster tree of a distance matrix, with the node sums that the GSC weights read.
#include "ClusterTree.h"

#include <algorithm>

#include "DistFunc.h"
#include "alignerMessages.h"

namespace {

// Builds a binary tree by repeatedly merging the two closest clusters, then answers sums and leaf
// lookups by walking down from a node. Create must run first: it fills the node array, keeps the
// unmerged clusters in a doubly linked list threaded through the nodes, and works on a private
// distance matrix that has a row for each future join. Each merge takes two nodes out of the list
// and puts their parent at its head, until the root alone is left.
int NodeNumber(const ClusterNode* node) {
    return node ? static_cast<int>(node->GetIndex()) : -1;
}

}  // namespace

unsigned ClusterNode::GetClusterSize() const {
    unsigned size = 0;
    // An explicit stack replaces recursion; the visiting order does not matter for a count.
    std::vector<const ClusterNode*> pending{this};
    while (!pending.empty()) {
        const ClusterNode* node = pending.back();
        pending.pop_back();
        if (node->IsLeaf()) ++size;
        if (node->m_ptrLeft) pending.push_back(node->m_ptrLeft);
        if (node->m_ptrRight) pending.push_back(node->m_ptrRight);
    }
    return size;
}

double ClusterNode::GetClusterWeight() const {
    // Leaves keep height 0 after Create, so the sum then comes from the joins: a root at 4 above a
    // join at 2 gives 6.
    double weight = m_dHeight;
    if (m_ptrLeft) weight += m_ptrLeft->GetClusterWeight();
    if (m_ptrRight) weight += m_ptrRight->GetClusterWeight();
    return weight;
}

double ClusterNode::GetLeftBranchWeight() const {
    // This is the length of the edge to the left child: a node at height 4 over a child at 2 gives
    // 2.
    return m_ptrLeft ? m_dHeight - m_ptrLeft->m_dHeight : 0;
}

double ClusterNode::GetRightBranchWeight() const {
    return m_ptrRight ? m_dHeight - m_ptrRight->m_dHeight : 0;
}

double ClusterNode::GetLeftWeight() const {
    return m_ptrLeft ? m_dHeight + m_ptrLeft->GetClusterWeight() : 0;
}

double ClusterNode::GetRightWeight() const {
    return m_ptrRight ? m_dHeight + m_ptrRight->GetClusterWeight() : 0;
}

const ClusterNode* ClusterNode::GetClusterLeaf(unsigned uLeafIndex) const {
    unsigned seen = 0;
    std::vector<const ClusterNode*> pending{this};
    while (!pending.empty()) {
        const ClusterNode* node = pending.back();
        pending.pop_back();
        if (node->IsLeaf()) {
            if (seen++ == uLeafIndex) return node;
            continue;
        }
        // Right is pushed before left so that left is popped first, which gives the left-to-right
        // leaf numbering.
        if (node->m_ptrRight) pending.push_back(node->m_ptrRight);
        if (node->m_ptrLeft) pending.push_back(node->m_ptrLeft);
    }
    Quit("ClusterNode::GetClusterLeaf(%u), %u leaves", uLeafIndex, seen);
}

void ClusterNode::LogMe() const {
    Log("[%02u] w=%5.3f  CW=%5.3f  LBW=%5.3f  RBW=%5.3f  LWT=%5.3f  RWT=%5.3f  L=%02d  R=%02d  P=%02d  NxDj=%02d  "
        "PvDj=%02d  Sz=%02d  {",
        m_uIndex, m_dWeight, GetClusterWeight(), GetLeftBranchWeight(), GetRightBranchWeight(), GetLeftWeight(),
        GetRightWeight(), NodeNumber(m_ptrLeft), NodeNumber(m_ptrRight), NodeNumber(m_ptrParent),
        NodeNumber(m_ptrNextDisjoint), NodeNumber(m_ptrPrevDisjoint), static_cast<int>(GetClusterSize()));
    const unsigned size = GetClusterSize();
    // Each lookup walks again from this node, so the cost grows with the square of the cluster
    // size.
    for (unsigned i = 0; i < size; ++i) Log(" %u", GetClusterLeaf(i)->GetIndex());
    Log(" }\n");
}

void ClusterTree::AddToDisjoints(ClusterNode* ptrNode) {
    ptrNode->m_ptrPrevDisjoint = nullptr;
    ptrNode->m_ptrNextDisjoint = m_ptrDisjoints;
    if (m_ptrDisjoints) m_ptrDisjoints->m_ptrPrevDisjoint = ptrNode;
    m_ptrDisjoints = ptrNode;
}

// The node must be in the list: a null previous link is taken to mean that it is the head.
void ClusterTree::DeleteFromDisjoints(ClusterNode* ptrNode) {
    if (ptrNode->m_ptrPrevDisjoint)
        ptrNode->m_ptrPrevDisjoint->m_ptrNextDisjoint = ptrNode->m_ptrNextDisjoint;
    else
        m_ptrDisjoints = ptrNode->m_ptrNextDisjoint;
    if (ptrNode->m_ptrNextDisjoint) ptrNode->m_ptrNextDisjoint->m_ptrPrevDisjoint = ptrNode->m_ptrPrevDisjoint;
    ptrNode->m_ptrNextDisjoint = nullptr;
    ptrNode->m_ptrPrevDisjoint = nullptr;
}

void ClusterTree::Create(const DistFunc& Dist) {
    const unsigned L = Dist.GetCount();
    if (L == 0) Quit("ClusterTree::Create, no items");
    m_uLeafCount = L;
    m_uNodeCount = 2 * L - 1;
    // Reassigning the array resets every node, so node pointers obtained before this call must not
    // be used afterwards.
    m_Nodes.assign(m_uNodeCount, ClusterNode());
    m_ptrDisjoints = nullptr;
    // The index doubles as the node's row and column in the distance matrix below.
    for (unsigned i = 0; i < m_uNodeCount; ++i) m_Nodes[i].m_uIndex = i;
    // The leaves are linked in index order: leaf 0 at the head.
    for (unsigned i = L; i > 0; --i) AddToDisjoints(&m_Nodes[i - 1]);

    const size_t n = m_uNodeCount;
    // Both halves of the matrix are kept because list order is not index order, so a pair may be
    // looked up either way round.
    std::vector<float> d(n * n, 0.0f);
    for (unsigned i = 0; i < L; ++i)
        for (unsigned j = 0; j < L; ++j) d[i * n + j] = Dist.GetDist(i, j);

    // With d(0,1)=2, d(0,2)=5 and d(1,2)=4, node 3 joins 0 and 1 at height 2, its distance to 2
    // becomes min(5,4)=4, and root 4 joins 3 and 2 at height 4. A single item needs no join and is
    // itself the root.
    for (unsigned node = L; node < m_uNodeCount; ++node) {
        ClusterNode* best1 = nullptr;
        ClusterNode* best2 = nullptr;
        float minDist = 0;
        for (ClusterNode* a = m_ptrDisjoints; a; a = a->m_ptrNextDisjoint) {
            for (ClusterNode* b = a->m_ptrNextDisjoint; b; b = b->m_ptrNextDisjoint) {
                const float dist = d[a->m_uIndex * n + b->m_uIndex];
                if (best1 == nullptr || dist < minDist) {
                    minDist = dist;
                    best1 = a;
                    best2 = b;
                }
            }
        }
        if (best1 == nullptr) Quit("ClusterTree::Create, fewer than two clusters");
        ClusterNode& joined = m_Nodes[node];
        joined.m_dHeight = minDist;
        joined.m_ptrLeft = best1;
        joined.m_ptrRight = best2;
        best1->m_ptrParent = &joined;
        best2->m_ptrParent = &joined;
        DeleteFromDisjoints(best1);
        DeleteFromDisjoints(best2);
        AddToDisjoints(&joined);
        // The new node is at the head and its children are unlinked, so this walk meets just the
        // other remaining clusters.
        for (ClusterNode* k = joined.m_ptrNextDisjoint; k; k = k->m_ptrNextDisjoint) {
            const float dist = std::min(d[best1->m_uIndex * n + k->m_uIndex], d[best2->m_uIndex * n + k->m_uIndex]);
            d[node * n + k->m_uIndex] = dist;
            d[k->m_uIndex * n + node] = dist;
        }
    }
}

ClusterNode* ClusterTree::GetRoot() {
    if (m_uNodeCount == 0) Quit("ClusterTree::GetRoot, tree not created");
    return &m_Nodes[m_uNodeCount - 1];
}

const ClusterNode* ClusterTree::GetRoot() const {
    if (m_uNodeCount == 0) Quit("ClusterTree::GetRoot, tree not created");
    return &m_Nodes[m_uNodeCount - 1];
}

ClusterNode* ClusterTree::GetNode(unsigned uNodeIndex) {
    if (uNodeIndex >= m_uNodeCount) Quit("ClusterTree::GetNode(%u), %u nodes", uNodeIndex, m_uNodeCount);
    return &m_Nodes[uNodeIndex];
}

void ClusterTree::LogMe() const {
    Log("Disjoints=%d\n", NodeNumber(m_ptrDisjoints));
    for (const ClusterNode& node : m_Nodes) node.LogMe();
}
