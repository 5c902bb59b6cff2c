// A growable list of directed tree edges (first node, second node), the work list of the root finder.
#pragma once

#include <vector>

class EdgeList {
public:
    EdgeList() = default;
    EdgeList(const EdgeList&) = delete;
    EdgeList& operator=(const EdgeList&) = delete;
    virtual ~EdgeList() = default;

    // Appends an edge, growing the arrays by 512 entries when they are full.
    void Add(unsigned uNode1, unsigned uNode2);
    unsigned GetCount() const { return m_uCount; }
    // The edge at the index; an index at or past the count ends the aligner.
    void GetEdge(unsigned uIndex, unsigned* ptruNode1, unsigned* ptruNode2) const;
    // Discards the content and appends the other list's edges in order.
    void Copy(const EdgeList& other);
    // Frees both arrays; count and capacity become 0.
    void Clear();
    // "%u->%u" per edge, separated by blanks, and a line break, to the aligner log.
    void LogMe() const;

private:
    void Expand();

    unsigned m_uCount = 0;
    unsigned m_uCacheSize = 0;
    std::vector<unsigned> m_uNode1;
    std::vector<unsigned> m_uNode2;
};
