// Low-memory tree-dependent refinement: unchanged nodes of the second tree take over the profiles and edit strings
// the low-memory progressive alignment kept, the others are re-aligned as profiles, and the root alignment is
// rebuilt from edit strings.
#include <utility>
#include <vector>

#include "MSA.h"
#include "ProgNode.h"
#include "SeqVect.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "currentAlignment.h"
#include "diffTrees.h"
#include "estring.h"
#include "guideTree.h"
#include "mergedProfile.h"
#include "progressiveAlign.h"
#include "refine.h"

void DeleteProgNode(ProgNode& Node) {
    Profile().swap(Node.prof);
    Estring().swap(Node.estringL);
    Estring().swap(Node.estringR);
}

void RefineTreeE(MSA& msa, const SeqVect& v, Tree& tree, std::vector<ProgNode>& ProgNodes) {
    const unsigned seqCount = msa.GetSeqCount();
    if (tree.GetLeafCount() != seqCount) Quit("Refine tree, tree has different number of nodes");
    if (seqCount <= 2) return;

    Tree newTree;
    TreeFromMSA(msa, newTree, g_Cluster2, g_Distance2, g_Root2, g_pstrDistMxFileName2);
    std::vector<unsigned> newToOld;
    DiffTreesE(newTree, tree, newToOld);

    const unsigned root = newTree.GetRootNodeIndex();
    if (root >= newToOld.size()) Quit("TreeNodeIndex=%u NodeCount=%u\n", root, static_cast<unsigned>(newToOld.size()));
    if (newToOld[root] == NULL_NEIGHBOR) {
        MSA realigned;
        RealignDiffsE(msa, v, newTree, tree, newToOld, realigned, ProgNodes);
        tree.Copy(newTree);
        msa.Copy(realigned);
    }
    SetCurrentAlignment(msa);
    ProgressStepsDone();
}

void RealignDiffsE(const MSA& /*msaIn*/, const SeqVect& v, const Tree& NewTree, const Tree& OldTree,
                   const std::vector<unsigned>& uNewNodeIndexToOldNodeIndex, MSA& msaOut,
                   std::vector<ProgNode>& OldProgNodes) {
    const unsigned nodeCount = NewTree.GetNodeCount();
    if (nodeCount % 2 == 0) Quit("RealignDiffs: Expected odd number of nodes");
    if (uNewNodeIndexToOldNodeIndex.size() != nodeCount)
        Quit("RealignDiffsE, node map of %u entries for %u nodes",
             static_cast<unsigned>(uNewNodeIndexToOldNodeIndex.size()), nodeCount);
    const unsigned oldNodeCount = static_cast<unsigned>(OldProgNodes.size());

    std::vector<ProgNode> nodes(nodeCount);
    // Mapped nodes take over the old node's profile, length, weight and edit strings; the old node keeps none.
    for (unsigned node = 0; node < nodeCount; ++node) {
        const unsigned oldNode = uNewNodeIndexToOldNodeIndex[node];
        if (oldNode == NULL_NEIGHBOR) continue;
        if (oldNode >= oldNodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", oldNode, oldNodeCount);
        ProgNode& from = OldProgNodes[oldNode];
        ProgNode& to = nodes[node];
        to.prof = std::move(from.prof);
        to.uLength = from.uLength;
        to.weight = from.weight;
        to.estringL = std::move(from.estringL);
        to.estringR = std::move(from.estringR);
        DeleteProgNode(from);
        // The edit strings follow the old node's children; they swap when the new node has its children the other
        // way round.
        if (!NewTree.IsLeaf(node) && !OldTree.IsLeaf(oldNode)) {
            const unsigned newLeft = NewTree.GetLeft(node);
            if (newLeft >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", newLeft, nodeCount);
            if (OldTree.GetLeft(oldNode) != uNewNodeIndexToOldNodeIndex[newLeft]) to.estringL.swap(to.estringR);
        }
    }

    SetProgressDesc("Refine tree");
    const unsigned stepCount = (nodeCount - 1) / 2 - 1;
    unsigned stepsDone = 0;
    for (unsigned node = NewTree.FirstDepthFirstNode(); node != NULL_NEIGHBOR;
         node = NewTree.NextDepthFirstNode(node)) {
        if (node >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", node, nodeCount);
        if (uNewNodeIndexToOldNodeIndex[node] != NULL_NEIGHBOR) continue;
        // Every leaf is mapped, so an unmapped node has two children.
        if (NewTree.IsLeaf(node)) Quit("RealignDiffsE, leaf %u has no counterpart", node);
        const unsigned left = NewTree.GetLeft(node);
        const unsigned right = NewTree.GetRight(node);
        if (left >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", left, nodeCount);
        if (right >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", right, nodeCount);
        Progress(stepsDone++, stepCount);
        ProgNode& parent = nodes[node];
        ProgNode& L = nodes[left];
        ProgNode& R = nodes[right];
        // The alignment reads uLength columns of each profile.
        if (L.prof.size() != L.uLength || R.prof.size() != R.uLength)
            Quit("RealignDiffsE, node %u: profile lengths do not match", node);
        AlignTwoProfs(L.prof.data(), L.uLength, L.weight, R.prof.data(), R.uLength, R.weight, parent.path, parent.prof);
        parent.uLength = static_cast<unsigned>(parent.prof.size());
        PathToEstrings(parent.path, parent.estringL, parent.estringR);
        parent.weight = L.weight + R.weight;
        Profile().swap(L.prof);
        Profile().swap(R.prof);
    }
    ProgressStepsDone();

    if (g_bBrenner)
        MakeRootMSABrenner(v, NewTree, nodes, msaOut);
    else
        MakeRootMSA(v, NewTree, nodes, msaOut);
}
