// The row weights every profile is built with: the weighting tree, its ClustalW weights kept by sequence id, and
// the weights of an alignment by the current weighting method. ClustalW weights are computed once per tree and
// then only looked up, so every re-alignment during refinement reuses them.
#include "guideTreeWeights.h"

#include <vector>

#include "MSA.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "seqWeights.h"

unsigned g_uTreeSplitNode1 = NULL_NEIGHBOR;
unsigned g_uTreeSplitNode2 = NULL_NEIGHBOR;

namespace {

const Tree* g_ptrMuscleTree = nullptr;
// The ClustalW weight of each sequence id; absent until a tree is installed under ClustalW.
bool g_bHaveMuscleWeights = false;
std::vector<WEIGHT> g_MuscleWeights;

}  // namespace

void SetMuscleTree(const Tree& tree) {
    g_ptrMuscleTree = &tree;
    if (GetSeqWeightMethod() != SEQWEIGHT_ClustalW) return;
    g_MuscleWeights.clear();
    g_bHaveMuscleWeights = false;

    std::vector<WEIGHT> weights;
    CalcClustalWWeights(tree, weights);
    const unsigned leafCount = static_cast<unsigned>(weights.size());
    std::vector<WEIGHT> byId(leafCount, 0);
    for (unsigned leaf = 0; leaf < leafCount; ++leaf) {
        const unsigned id = tree.GetLeafId(tree.LeafIndexToNodeIndex(leaf));
        // The table has one entry per leaf: an id beyond it would be written outside the table.
        if (id >= leafCount) Quit("SetMuscleTree: leaf id %u out of range, %u leaves", id, leafCount);
        byId[id] = weights[leaf];
    }
    g_MuscleWeights.swap(byId);
    g_bHaveMuscleWeights = true;
}

WEIGHT GetMuscleSeqWeightById(unsigned uId) {
    if (!g_bHaveMuscleWeights) Quit("g_MuscleWeights = 0");
    if (uId >= g_MuscleWeights.size())
        Quit("GetMuscleSeqWeightById(%u): count=%u", uId, static_cast<unsigned>(g_MuscleWeights.size()));
    return g_MuscleWeights[uId];
}

void SetClustalWWeightsMuscle(MSA& msa) {
    if (!g_bHaveMuscleWeights) Quit("g_MuscleWeights = 0");
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row) {
        const unsigned id = msa.GetSeqId(row);
        if (id >= g_MuscleWeights.size()) Quit("SetClustalWWeightsMuscle: id out of range");
        msa.SetSeqWeight(row, g_MuscleWeights[id]);
    }
    msa.NormalizeWeights(1);
}

void SetThreeWayWeightsMuscle(MSA& msa) {
    if (g_uTreeSplitNode1 == NULL_NEIGHBOR || g_uTreeSplitNode2 == NULL_NEIGHBOR) {
        msa.SetHenikoffWeightsPB();
        return;
    }
    if (g_ptrMuscleTree == nullptr) Quit("SetThreeWayWeightsMuscle: no weighting tree");
    std::vector<WEIGHT> weights;
    CalcThreeWayWeights(*g_ptrMuscleTree, g_uTreeSplitNode1, g_uTreeSplitNode2, weights);
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row) {
        const unsigned id = msa.GetSeqId(row);
        if (id >= weights.size()) Quit("SetThreeWayWeightsMuscle: id out of range");
        msa.SetSeqWeight(row, weights[id]);
    }
    msa.NormalizeWeights(1);
}

void SetMSAWeightsMuscle(MSA& msa) {
    const SEQWEIGHT method = GetSeqWeightMethod();
    switch (method) {
        case SEQWEIGHT_None:
            msa.SetUniformWeights();
            return;
        case SEQWEIGHT_Henikoff:
            msa.SetHenikoffWeights();
            return;
        case SEQWEIGHT_HenikoffPB:
            msa.SetHenikoffWeightsPB();
            return;
        case SEQWEIGHT_GSC:
            msa.SetGSCWeights();
            return;
        case SEQWEIGHT_ClustalW:
            SetClustalWWeightsMuscle(msa);
            return;
        case SEQWEIGHT_ThreeWay:
            SetThreeWayWeightsMuscle(msa);
            return;
        default:
            Quit("SetMSAWeightsMuscle, Invalid method=%d", static_cast<int>(method));
    }
}
