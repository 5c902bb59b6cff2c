// GSC sequence weights: a single-linkage cluster tree of the rows (distance 1 - identity) whose root weight 1 is
// shared down to the leaves in proportion to the cluster weights below each join.
#include <vector>

#include "ClusterTree.h"
#include "DistFunc.h"
#include "MSA.h"
#include "alignerMessages.h"

namespace {

// Joins at this height or above are split into separate clusters by the provisional weights.
const double BLOSUM_CLUSTER_HEIGHT = 0.38;

}  // namespace

void MSA::SetBLOSUMSubtreeWeight(const ClusterNode* ptrNode, double dWeight) {
    if (ptrNode == nullptr) return;
    if (ptrNode->IsLeaf()) {
        SetSeqWeight(ptrNode->GetIndex(), static_cast<WEIGHT>(dWeight));
        return;
    }
    SetBLOSUMSubtreeWeight(ptrNode->GetLeft(), dWeight);
    SetBLOSUMSubtreeWeight(ptrNode->GetRight(), dWeight);
}

unsigned MSA::SetBLOSUMNodeWeight(const ClusterNode* ptrNode, double dMinDist) {
    if (ptrNode == nullptr) return 0;
    // A leaf is a cluster of its own whatever the height limit.
    if (!ptrNode->IsLeaf() && ptrNode->GetHeight() >= dMinDist)
        return SetBLOSUMNodeWeight(ptrNode->GetLeft(), dMinDist) + SetBLOSUMNodeWeight(ptrNode->GetRight(), dMinDist);
    SetBLOSUMSubtreeWeight(ptrNode, 1.0 / ptrNode->GetClusterSize());
    return 1;
}

unsigned MSA::CalcBLOSUMWeights(ClusterTree& BlosumCluster) {
    DistFunc DF;
    DF.SetCount(m_uSeqCount);
    for (unsigned i = 0; i < m_uSeqCount; ++i) {
        DF.SetDist(i, i, 0);
        for (unsigned j = i + 1; j < m_uSeqCount; ++j)
            DF.SetDist(i, j, static_cast<float>(1 - GetPctIdentityPair(i, j)));
    }
    BlosumCluster.Create(DF);
    return SetBLOSUMNodeWeight(BlosumCluster.GetRoot(), BLOSUM_CLUSTER_HEIGHT);
}

void MSA::SetSubtreeGSCWeight(ClusterNode* ptrNode) {
    // Parents before children: each node's weight comes from its parent's.
    std::vector<ClusterNode*> pending{ptrNode};
    while (!pending.empty()) {
        ClusterNode* node = pending.back();
        pending.pop_back();
        const ClusterNode* parent = node->GetParent();
        if (parent != nullptr) {
            const double parentWeight = parent->GetWeight();
            const double parentClusterWeight = parent->GetClusterWeight();
            const double parentHeight = parent->GetHeight();
            double weight = 0;
            if (parentClusterWeight != 0)
                weight =
                    parentWeight * (node->GetClusterWeight() + parentHeight) / (parentClusterWeight + parentHeight);
            else
                weight = parentWeight * node->GetClusterSize() / parent->GetClusterSize();
            node->SetWeight(weight);
        }
        if (node->GetRight()) pending.push_back(node->GetRight());
        if (node->GetLeft()) pending.push_back(node->GetLeft());
    }
}

void MSA::SetSubtreeWeight2(const ClusterNode* ptrNode) {
    if (ptrNode == nullptr) return;
    if (ptrNode->IsLeaf()) {
        SetSeqWeight(ptrNode->GetIndex(), static_cast<WEIGHT>(ptrNode->GetWeight()));
        return;
    }
    SetSubtreeWeight2(ptrNode->GetLeft());
    SetSubtreeWeight2(ptrNode->GetRight());
}

void MSA::SetGSCWeights() {
    if (m_uSeqCount == 0) return;
    ClusterTree CT;
    CalcBLOSUMWeights(CT);
    ClusterNode* root = CT.GetRoot();
    root->SetWeight(1.0);
    SetSubtreeGSCWeight(root);
    SetSubtreeWeight2(root);
}
