// Leaf sets that the clustering engine joins: the abstract set answering distances, and the set over a distance matrix.
#pragma once

class Clust;
class DistFunc;

// The leaves of a clustering and the distance between any two of them.
class ClustSet {
public:
    virtual ~ClustSet() = default;
    virtual unsigned GetLeafCount() = 0;
    virtual double ComputeDist(const Clust& C, unsigned uNodeIndex1, unsigned uNodeIndex2) = 0;
    // The engine joins nodes itself; the sets never do and end the aligner when asked to.
    virtual void JoinNodes(const Clust& C, unsigned uLeftNodeIndex, unsigned uRightNodeIndex, unsigned uJoinedNodeIndex,
                           double* ptrdLeftLength, double* ptrdRightLength) = 0;
    virtual const char* GetLeafName(unsigned uNodeIndex) = 0;
    virtual unsigned GetLeafId(unsigned uNodeIndex) = 0;
};

// The leaves of a distance matrix (borrowed): its count, distances, names and ids.
class ClustSetDF : public ClustSet {
public:
    explicit ClustSetDF(const DistFunc& DF) : m_ptrDF(&DF) {}
    unsigned GetLeafCount() override;
    double ComputeDist(const Clust& C, unsigned uNodeIndex1, unsigned uNodeIndex2) override;
    void JoinNodes(const Clust& C, unsigned uLeftNodeIndex, unsigned uRightNodeIndex, unsigned uJoinedNodeIndex,
                   double* ptrdLeftLength, double* ptrdRightLength) override;
    const char* GetLeafName(unsigned uNodeIndex) override;
    unsigned GetLeafId(unsigned uNodeIndex) override;

private:
    const DistFunc* m_ptrDF;
};
