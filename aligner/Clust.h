// Agglomerative clustering of a leaf set into a rooted binary tree, by neighbour joining or the nearest-neighbour
// rules of the UPGMA family, with brute-force search of the pair to join.
#pragma once

#include <cstddef>
#include <vector>

#include "alignerEnums.h"
#include "alignerTypes.h"

class ClustSet;

// One node of the clustering: a leaf (size 1) or a join of two earlier nodes.
struct ClustNode {
    unsigned m_uIndex = uInsane;
    // Leaves below the node; 0 until an internal node is made.
    unsigned m_uSize = 0;
    // Length of the edge to the parent.
    double m_dLength = dInsane;
    unsigned m_uLeftIndex = uInsane;
    unsigned m_uRightIndex = uInsane;
    unsigned m_uParentIndex = uInsane;
    // Links in the list of current clusters (uInsane for none).
    unsigned m_uNextCluster = uInsane;
    unsigned m_uPrevCluster = uInsane;
    std::vector<unsigned> m_uLeafIndexes;
};

class Clust {
public:
    Clust() = default;
    Clust(const Clust&) = delete;
    Clust& operator=(const Clust&) = delete;
    virtual ~Clust() = default;

    // Builds the whole clustering of the set (borrowed while building) by the method.
    void Create(ClustSet& Set, CLUSTER Method);

    // Read-out of the finished tree: leaves 0 to N - 1, joins N to 2N - 2, the root last.
    unsigned GetLeafCount() const { return m_uLeafCount; }
    unsigned GetNodeCount() const { return m_uNodeCount; }
    unsigned GetClusterCount() const { return m_uClusterCount; }
    unsigned GetRootNodeIndex() const { return m_uNodeCount - 1; }
    bool IsLeaf(unsigned uNodeIndex) const { return uNodeIndex < m_uLeafCount; }
    const char* GetNodeName(unsigned uNodeIndex) const;
    // The id of a leaf; 0 for an internal node.
    unsigned GetNodeId(unsigned uNodeIndex) const;
    unsigned GetLeftIndex(unsigned uNodeIndex) const;
    unsigned GetRightIndex(unsigned uNodeIndex) const;
    double GetLength(unsigned uNodeIndex) const;

    // Centroid rules: the distance from a new node to another node from its two children's distances.
    double ComputeDistMinLinkage(unsigned uNewNodeIndex, unsigned uNodeIndex);
    double ComputeDistMaxLinkage(unsigned uNewNodeIndex, unsigned uNodeIndex);
    double ComputeDistAverageLinkage(unsigned uNewNodeIndex, unsigned uNodeIndex);
    double ComputeDistNeighborJoining(unsigned uNewNodeIndex, unsigned uNodeIndex);
    // The biased rule: SUEFF times the average plus (1 - SUEFF) times the minimum.
    double ComputeDistMAFFT(unsigned uNewNodeIndex, unsigned uNodeIndex);
    double ComputeDist(unsigned uNewNodeIndex, unsigned uNodeIndex);

    // The join metric of two current clusters and the neighbour-joining r(i).
    double ComputeMetric(unsigned uIndex1, unsigned uIndex2) const;
    double ComputeMetricNearestNeighbor(unsigned i, unsigned j) const;
    double ComputeMetricNeighborJoining(unsigned i, unsigned j) const;
    double Calc_r(unsigned uNodeIndex) const;

    // The pair to join and its edge lengths.
    void ChooseJoin(unsigned* ptruLeftIndex, unsigned* ptruRightIndex, double* ptrdLeftLength, double* ptrdRightLength);
    void ChooseJoinNearestNeighbor(unsigned* ptruLeftIndex, unsigned* ptruRightIndex, double* ptrdLeftLength,
                                   double* ptrdRightLength);
    void ChooseJoinNeighborJoining(unsigned* ptruLeftIndex, unsigned* ptruRightIndex, double* ptrdLeftLength,
                                   double* ptrdRightLength);
    double GetMinMetric(unsigned* ptruIndex1, unsigned* ptruIndex2) const;
    double GetMinMetricBruteForce(unsigned* ptruIndex1, unsigned* ptruIndex2) const;

    // Leaf 0; internal node: mean of (child's edge length + child's height) over both children.
    double GetHeight(unsigned uNodeIndex) const;

    // The distance triangle over all 2N - 1 nodes.
    float GetDist(unsigned uIndex1, unsigned uIndex2) const;
    void SetDist(unsigned uIndex1, unsigned uIndex2, float dDist);
    size_t VectorIndex(unsigned uIndex1, unsigned uIndex2) const;

    // The leaf at the position in the node's leaf list.
    unsigned GetLeaf(unsigned uNodeIndex, unsigned uLeafPos) const;
    unsigned GetClusterSize(unsigned uNodeIndex) const;
    void SetLeafCount(unsigned uLeafCount);
    const ClustNode& GetNode(unsigned uNodeIndex) const;
    // The list of current clusters, newest first; uInsane past the end.
    unsigned GetFirstCluster() const { return m_uFirstCluster; }
    unsigned GetNextCluster(unsigned uNodeIndex) const;
    void AddToClusterList(unsigned uNodeIndex);
    void DeleteFromClusterList(unsigned uNodeIndex);

    // The new node gets the two clusters as children with their lengths; it replaces them in the list.
    void JoinNodes(unsigned uLeftIndex, unsigned uRightIndex, double dLeftLength, double dRightLength,
                   unsigned uNewNodeIndex);

    void LogMe() const;

private:
    ClustNode& Node(unsigned uNodeIndex);

    unsigned m_uLeafCount = 0;
    unsigned m_uNodeCount = 0;
    unsigned m_uClusterCount = 0;
    JOIN m_JoinStyle = JOIN_Undefined;
    // The centroid style numbers its rules as LINKAGE does: min, average, max, neighbour joining, biased.
    LINKAGE m_CentroidStyle = LINKAGE_Undefined;
    std::vector<float> m_dDist;
    ClustSet* m_ptrSet = nullptr;
    unsigned m_uFirstCluster = uInsane;
    std::vector<ClustNode> m_Nodes;
};
