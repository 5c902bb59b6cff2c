// Alignment paths: the edges of a pairwise alignment of two profiles (M column against column, D column of A
// against gaps, I column of B against gaps) with the prefix lengths consumed so far.
#pragma once

#include <vector>

class MSA;
class TextFile;

struct PWEdge {
    char cType = 0;
    unsigned uPrefixLengthA = 0;
    unsigned uPrefixLengthB = 0;

    bool Equal(const PWEdge& e) const {
        return cType == e.cType && uPrefixLengthA == e.uPrefixLengthA && uPrefixLengthB == e.uPrefixLengthB;
    }
};

class PWPath {
public:
    PWPath() = default;
    PWPath(const PWPath&) = delete;
    PWPath& operator=(const PWPath&) = delete;
    virtual ~PWPath() = default;

    void Clear();
    void AppendEdge(const PWEdge& edge);
    void AppendEdge(char cType, unsigned uPrefixLengthA, unsigned uPrefixLengthB);
    // Shifts every edge up by one.
    void PrependEdge(const PWEdge& edge);
    // Room for n more edges.
    void ExpandPath(unsigned n);

    unsigned GetEdgeCount() const { return static_cast<unsigned>(m_Edges.size()); }
    // An index past the last edge ends the aligner.
    const PWEdge& GetEdge(unsigned i) const;
    const PWEdge* GetEdges() const { return m_Edges.data(); }

    void Copy(const PWPath& other);
    bool Equal(const PWPath& other) const;
    unsigned GetMatchCount() const;
    unsigned GetInsertCount() const;
    unsigned GetDeleteCount() const;

    // The path between two alignments of equal width: columns gapped in both are skipped, a column gapped in
    // every row of A is I, of B is D, else M.
    void FromMSAPair(const MSA& msaA, const MSA& msaB);
    // One edge per character M, D or I.
    void FromStr(const char* str);
    // Every edge after the first must advance its predecessor by its own type; else the aligner ends.
    void Validate() const;

    void LogMe() const;
    void AssertEqual(const PWPath& other) const;
    void ToFile(TextFile& file) const;
    void FromFile(TextFile& file);

private:
    std::vector<PWEdge> m_Edges;
};
