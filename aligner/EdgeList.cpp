// A growable list of directed tree edges (first node, second node), the work list of the root finder.
#include "EdgeList.h"

#include "alignerMessages.h"

namespace {

// Keeps edges in two parallel arrays, where one position describes one edge, and enlarges both by
// this fixed step when the count reaches the capacity.
const unsigned EDGE_LIST_STEP = 512;

}  // namespace

void EdgeList::Expand() {
    m_uCacheSize += EDGE_LIST_STEP;
    m_uNode1.resize(m_uCacheSize);
    m_uNode2.resize(m_uCacheSize);
}

void EdgeList::Add(unsigned uNode1, unsigned uNode2) {
    if (m_uCount == m_uCacheSize) Expand();
    m_uNode1[m_uCount] = uNode1;
    m_uNode2[m_uCount] = uNode2;
    ++m_uCount;
}

void EdgeList::GetEdge(unsigned uIndex, unsigned* ptruNode1, unsigned* ptruNode2) const {
    if (uIndex >= m_uCount) Quit("EdgeList::GetEdge(%u) count=%u", uIndex, m_uCount);
    *ptruNode1 = m_uNode1[uIndex];
    *ptruNode2 = m_uNode2[uIndex];
}

void EdgeList::Copy(const EdgeList& other) {
    // Without this check, copying a list to itself would clear the source before reading it.
    if (this == &other) return;
    Clear();
    for (unsigned i = 0; i < other.GetCount(); ++i) {
        unsigned node1 = 0;
        unsigned node2 = 0;
        other.GetEdge(i, &node1, &node2);
        Add(node1, node2);
    }
}

void EdgeList::Clear() {
    // Swapping with an empty vector gives the memory back, which clear() need not do. The capacity
    // must drop to 0 as well, or the next Add would write into an empty array.
    std::vector<unsigned>().swap(m_uNode1);
    std::vector<unsigned>().swap(m_uNode2);
    m_uCount = 0;
    m_uCacheSize = 0;
}

void EdgeList::LogMe() const {
    for (unsigned i = 0; i < m_uCount; ++i) {
        if (i > 0) Log(" ");
        Log("%u->%u", m_uNode1[i], m_uNode2[i]);
    }
    Log("\n");
}
