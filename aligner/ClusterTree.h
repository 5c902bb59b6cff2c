// Single-linkage cluster tree of a distance matrix, with the node sums that the GSC weights read.
#pragma once

#include <vector>

class DistFunc;

// One node: a leaf (an item) or the join of two clusters at the distance kept as its height.
class ClusterNode {
public:
    double GetHeight() const { return m_dHeight; }
    void SetHeight(double dHeight) { m_dHeight = dHeight; }
    double GetWeight() const { return m_dWeight; }
    void SetWeight(double dWeight) { m_dWeight = dWeight; }
    unsigned GetIndex() const { return m_uIndex; }
    ClusterNode* GetLeft() const { return m_ptrLeft; }
    ClusterNode* GetRight() const { return m_ptrRight; }
    ClusterNode* GetParent() const { return m_ptrParent; }
    ClusterNode* GetNextDisjoint() const { return m_ptrNextDisjoint; }
    ClusterNode* GetPrevDisjoint() const { return m_ptrPrevDisjoint; }
    bool IsLeaf() const { return m_ptrLeft == nullptr && m_ptrRight == nullptr; }

    // Leaves under the node (1 for a leaf).
    unsigned GetClusterSize() const;
    // Sum of the heights of the node and every node below it.
    double GetClusterWeight() const;
    // The node's height minus the left / right child's height (0 without that child).
    double GetLeftBranchWeight() const;
    double GetRightBranchWeight() const;
    // The node's height plus the cluster weight of the left / right child (0 without that child).
    double GetLeftWeight() const;
    double GetRightWeight() const;
    // The i-th leaf under the node, counted from 0, left before right.
    const ClusterNode* GetClusterLeaf(unsigned uLeafIndex) const;
    void LogMe() const;

private:
    friend class ClusterTree;

    double m_dHeight = 0;
    double m_dWeight = 0;
    unsigned m_uIndex = 0;
    ClusterNode* m_ptrLeft = nullptr;
    ClusterNode* m_ptrRight = nullptr;
    ClusterNode* m_ptrParent = nullptr;
    ClusterNode* m_ptrNextDisjoint = nullptr;
    ClusterNode* m_ptrPrevDisjoint = nullptr;
};

// 2L - 1 nodes in one array: leaves 0 to L - 1, joins after them, the root last.
class ClusterTree {
public:
    ClusterTree() = default;
    ClusterTree(const ClusterTree&) = delete;
    ClusterTree& operator=(const ClusterTree&) = delete;
    virtual ~ClusterTree() = default;

    // Joins the two closest disjoint clusters until one remains (single linkage; the first pair found wins ties).
    void Create(const DistFunc& Dist);
    ClusterNode* GetRoot();
    const ClusterNode* GetRoot() const;
    unsigned GetLeafCount() const { return m_uLeafCount; }
    ClusterNode* GetNode(unsigned uNodeIndex);
    void LogMe() const;

    // The list of disjoint clusters: a node enters at its head.
    void AddToDisjoints(ClusterNode* ptrNode);
    void DeleteFromDisjoints(ClusterNode* ptrNode);

private:
    unsigned m_uLeafCount = 0;
    unsigned m_uNodeCount = 0;
    // Node pointers point into this array, which is sized once by Create.
    std::vector<ClusterNode> m_Nodes;
    ClusterNode* m_ptrDisjoints = nullptr;
};
