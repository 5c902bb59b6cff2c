// Tree-dependent refinement: a second guide tree from the alignment's own distances, and re-alignment of only the
// nodes where it differs from the first, unchanged subtrees keeping their rows as they stand.
#include <vector>

#include "MSA.h"
#include "PWPath.h"
#include "Tree.h"
#include "alignTwoMSAs.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "currentAlignment.h"
#include "diffTrees.h"
#include "guideTree.h"
#include "msaUtilities.h"
#include "refine.h"

namespace {

// The alignment of one diff-tree node while the diff tree is walked.
struct DiffNode {
    MSA msa;
    PWPath path;
    unsigned uLength = 0;
};

}  // namespace

void RefineTree(MSA& msa, Tree& tree) {
    const unsigned seqCount = msa.GetSeqCount();
    if (tree.GetLeafCount() != seqCount) Quit("Refine tree, tree has different number of nodes");
    if (seqCount <= 2) return;

    std::vector<unsigned> idToDiffsLeaf(seqCount);
    unsigned limit = seqCount;
    for (unsigned pass = 0; pass < g_uMaxTreeRefineIters; ++pass) {
        Tree newTree;
        TreeFromMSA(msa, newTree, g_Cluster2, g_Distance2, g_Root2, g_pstrDistMxFileName2);

        Tree diffs;
        DiffTrees(newTree, tree, diffs, idToDiffsLeaf);
        // The caller leaves with the second tree, edge lengths and heights included, whatever changed.
        tree.Copy(newTree);

        const unsigned diffNodeCount = diffs.GetNodeCount();
        const unsigned changedCount = diffNodeCount > 0 ? (diffNodeCount - 1) / 2 : 0;
        if (diffNodeCount <= 2 || changedCount >= limit) {
            ProgressStepsDone();
            break;
        }

        MSA realigned;
        RealignDiffs(msa, diffs, idToDiffsLeaf, realigned);
        msa.Copy(realigned);
        SetCurrentAlignment(msa);
        // Another pass follows only when it has fewer changed nodes than this one.
        limit = changedCount;
    }
}

void RealignDiffs(const MSA& msaIn, const Tree& Diffs, const std::vector<unsigned>& IdToDiffsTreeNodeIndex,
                  MSA& msaOut) {
    const unsigned nodeCount = Diffs.GetNodeCount();
    if (nodeCount % 2 == 0) Quit("RealignDiffs: Expected odd number of nodes");
    const unsigned internalCount = (nodeCount - 1) / 2;
    const unsigned idCount = static_cast<unsigned>(IdToDiffsTreeNodeIndex.size());

    std::vector<DiffNode> nodes(nodeCount);
    SetProgressDesc("Refine tree");
    unsigned internalDone = 0;
    for (unsigned node = Diffs.FirstDepthFirstNode(); node != NULL_NEIGHBOR; node = Diffs.NextDepthFirstNode(node)) {
        if (node >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", node, nodeCount);
        DiffNode& here = nodes[node];
        if (Diffs.IsLeaf(node)) {
            std::vector<unsigned> ids;
            for (unsigned id = 0; id < idCount; ++id)
                if (IdToDiffsTreeNodeIndex[id] == node) ids.push_back(id);
            if (ids.empty()) Quit("MakeNode: no seqs in diff");
            MSASubsetByIds(msaIn, ids.data(), static_cast<unsigned>(ids.size()), here.msa);
            DeleteGappedCols(here.msa);
            here.uLength = here.msa.GetColCount();
            continue;
        }
        Progress(internalDone++, internalCount);
        const unsigned left = Diffs.GetLeft(node);
        const unsigned right = Diffs.GetRight(node);
        if (left >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", left, nodeCount);
        if (right >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", right, nodeCount);
        AlignTwoMSAs(nodes[left].msa, nodes[right].msa, here.msa, here.path, false, false);
        here.uLength = here.msa.GetColCount();
        nodes[left].msa.Free();
        nodes[right].msa.Free();
    }
    ProgressStepsDone();

    const unsigned root = Diffs.GetRootNodeIndex();
    if (root >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", root, nodeCount);
    msaOut.Copy(nodes[root].msa);
}
