// Progressive alignment along a rooted guide tree, children before parents, freeing each child's alignment as soon
// as its parent is aligned.
#include "progressiveAlign.h"

#include "MSA.h"
#include "PWPath.h"
#include "SeqVect.h"
#include "Tree.h"
#include "alignTwoMSAs.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "currentAlignment.h"
#include "guideTree.h"
#include "guideTreeWeights.h"
#include "mergedProfile.h"
#include "muscleDrivers.h"
#include "ppScore.h"
#include "refine.h"
#include "seqWeights.h"
#include "treeWalks.h"

namespace {

// A rooted binary tree over n leaves has n - 1 inner nodes, so 4 sequences need 4 + 3 = 7 nodes.
// The count is unsigned, and for n = 0 the result would wrap to a huge number, which is why an
// empty list ends the aligner first.
unsigned NodeCountFor(const SeqVect& v) {
    const unsigned n = v.Length();
    if (n == 0) Quit("No sequences in input file");
    return 2 * n - 1;
}

// The leaf's sequence index, checked against the node table and the sequence list.
unsigned LeafSeqIndex(const SeqVect& v, const Tree& tree, unsigned node, unsigned nodeCount) {
    if (node >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", node, nodeCount);
    const unsigned id = tree.GetLeafId(node);
    if (id >= v.Length()) Quit("Seq index out of range");
    return id;
}

// The row's id is the sequence's index in v, so a row can be traced back to its sequence whatever
// place the tree order gives it.
void LeafAlignment(const SeqVect& v, unsigned id, MSA& msa) {
    msa.FromSeq(v.GetSeq(id));
    msa.SetSeqId(0, id);
}

void CheckChild(unsigned child, unsigned nodeCount) {
    if (child >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", child, nodeCount);
}

// A leaf without a name prints as an empty string, because passing a null pointer to %s is
// undefined.
void LogLeafNames(const Tree& tree, unsigned node) {
    std::vector<unsigned> leaves;
    GetLeaves(tree, node, leaves);
    for (size_t i = 0; i < leaves.size(); ++i) {
        if (i > 0) Log(",");
        const char* name = tree.GetLeafName(leaves[i]);
        Log("%s", name ? name : "");
    }
}

}  // namespace

// The nodes live in one local table indexed by tree node number. Each visit fills the node's own
// entry from its children's entries, so the root's entry ends up with every row and is copied out
// before the table goes.
void ProgressiveAlign(const SeqVect& v, const Tree& GuideTree, MSA& a) {
    const unsigned nodeCount = NodeCountFor(v);
    std::vector<ProgNode> nodes(nodeCount);
    SetProgressDesc("Align node");
    const unsigned innerCount = v.Length() - 1;
    unsigned innerDone = 0;

    for (unsigned node = GuideTree.FirstDepthFirstNode(); node != NULL_NEIGHBOR;
         node = GuideTree.NextDepthFirstNode(node)) {
        if (GuideTree.IsLeaf(node)) {
            const unsigned id = LeafSeqIndex(v, GuideTree, node, nodeCount);
            LeafAlignment(v, id, nodes[node].msa);
            nodes[node].uLength = nodes[node].msa.GetColCount();
            continue;
        }
        // Leaves had this check inside LeafSeqIndex; inner nodes need it here, before the table is
        // indexed.
        if (node >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", node, nodeCount);
        Progress(innerDone++, innerCount);
        const unsigned left = GuideTree.GetLeft(node);
        const unsigned right = GuideTree.GetRight(node);
        CheckChild(left, nodeCount);
        CheckChild(right, nodeCount);
        // The reference stays valid because the table gets its full size up front and never grows
        // during the walk.
        ProgNode& parent = nodes[node];
        AlignTwoMSAs(nodes[left].msa, nodes[right].msa, parent.msa, parent.path, false, false);
        parent.uLength = parent.msa.GetColCount();
        // A node has one parent, so neither child's alignment is read again. Freeing them must
        // follow the parent's alignment, which reads both.
        nodes[left].msa.Free();
        nodes[right].msa.Free();
    }
    ProgressStepsDone();

    const unsigned root = GuideTree.GetRootNodeIndex();
    if (root >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", root, nodeCount);
    a.Copy(nodes[root].msa);
}

// No inner node gets an alignment here, only a merged profile, the path and two edit strings. The
// rows are built once, at the end, from the sequences and these records. The nodes are returned
// because MUSCLE hands them on to RefineTreeE.
std::vector<ProgNode> ProgressiveAlignE(const SeqVect& v, const Tree& GuideTree, MSA& a) {
    const unsigned nodeCount = NodeCountFor(v);

    // ClustalW weights whatever the weighting setting, kept per leaf node.
    std::vector<WEIGHT> leafWeights;
    CalcClustalWWeights(GuideTree, leafWeights);
    // Leaf indices and node indices are separate numberings, so the weights are moved into a table
    // that the walk can look up by node.
    std::vector<WEIGHT> weightOfNode(GuideTree.GetNodeCount(), 0);
    for (unsigned leaf = 0; leaf < leafWeights.size(); ++leaf) {
        const unsigned node = GuideTree.LeafIndexToNodeIndex(leaf);
        if (node < weightOfNode.size()) weightOfNode[node] = leafWeights[leaf];
    }

    std::vector<ProgNode> nodes(nodeCount);
    SetProgressDesc("Align node");
    const unsigned innerCount = v.Length() - 1;
    unsigned innerDone = 0;
    for (unsigned node = GuideTree.FirstDepthFirstNode(); node != NULL_NEIGHBOR;
         node = GuideTree.NextDepthFirstNode(node)) {
        if (GuideTree.IsLeaf(node)) {
            const unsigned id = LeafSeqIndex(v, GuideTree, node, nodeCount);
            ProgNode& leaf = nodes[node];
            LeafAlignment(v, id, leaf.msa);
            leaf.uLength = leaf.msa.GetColCount();
            leaf.weight = weightOfNode[node];
            // An inner node takes its children's profiles as input, so each leaf needs a profile
            // too, made from its single row.
            leaf.prof = ProfileFromMSA(leaf.msa);
            continue;
        }
        if (node >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", node, nodeCount);
        Progress(innerDone++, innerCount);
        const unsigned left = GuideTree.GetLeft(node);
        const unsigned right = GuideTree.GetRight(node);
        CheckChild(left, nodeCount);
        CheckChild(right, nodeCount);
        if (g_bVerbose) {
            Log("Align: (");
            LogLeafNames(GuideTree, left);
            Log(") (");
            LogLeafNames(GuideTree, right);
            Log(")\n");
        }
        ProgNode& parent = nodes[node];
        ProgNode& L = nodes[left];
        ProgNode& R = nodes[right];
        AlignTwoProfs(L.prof.data(), L.uLength, L.weight, R.prof.data(), R.uLength, R.weight, parent.path, parent.prof);
        parent.uLength = static_cast<unsigned>(parent.prof.size());
        // The path is split into one edit string per child. Which string applies to a sequence
        // depends on whether its leaf lies under the left or the right child, and MakeRootMSA
        // makes that choice on its way up.
        PathToEstrings(parent.path, parent.estringL, parent.estringR);
        // A node weighs as much as all the leaves below it: children of 0.2 and 0.3 give 0.5, and
        // that sum counts when this profile is aligned with its sibling.
        parent.weight = L.weight + R.weight;
        // Only the alignments go. The edit strings and profiles must stay, since the root
        // alignment is built from them after the walk.
        L.msa.Free();
        R.msa.Free();
    }
    ProgressStepsDone();

    if (g_bBrenner)
        MakeRootMSABrenner(v, GuideTree, nodes, a);
    else
        MakeRootMSA(v, GuideTree, nodes, a);
    return nodes;
}

// Each row is made from its own sequence alone. The edit strings between leaf and root are
// multiplied into one, which is then applied once, so no intermediate alignment is ever expanded.
void MakeRootMSA(const SeqVect& v, const Tree& GuideTree, std::vector<ProgNode>& Nodes, MSA& a) {
    const unsigned nodeCount = static_cast<unsigned>(Nodes.size());
    const unsigned seqCount = v.Length();
    const unsigned root = GuideTree.GetRootNodeIndex();
    if (root >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", root, nodeCount);
    SetProgressDesc("Root alignment");

    std::vector<unsigned> leaves;
    // In the stable case the rows follow the node numbers; otherwise they follow the depth-first
    // walk, which keeps the leaves of a subtree next to each other.
    if (g_bStable) {
        for (unsigned node = 0; node < GuideTree.GetNodeCount(); ++node)
            if (GuideTree.IsLeaf(node)) leaves.push_back(node);
    } else {
        for (unsigned node = GuideTree.FirstDepthFirstNode(); node != NULL_NEIGHBOR;
             node = GuideTree.NextDepthFirstNode(node))
            if (GuideTree.IsLeaf(node)) leaves.push_back(node);
    }

    unsigned rowCount = static_cast<unsigned>(leaves.size());
    for (unsigned i = 0; i < rowCount; ++i) {
        Progress(i, seqCount);
        const unsigned leaf = leaves[i];
        const unsigned id = LeafSeqIndex(v, GuideTree, leaf, nodeCount);
        const Seq& s = v.GetSeq(id);

        // The starting string keeps the sequence unchanged: 7 letters give {7, 0}, where 0 is the
        // terminator. An empty sequence gives just {0}, as pushing its length would add a second
        // terminator.
        Estring es;
        if (s.Length() > 0) es.push_back(static_cast<int>(s.Length()));
        es.push_back(0);
        // At each step es describes the sequence's row in the alignment of the current node, and
        // multiplying by the parent's string adds the gaps of that join. The order matters: the
        // string built so far comes first, the parent's second. A leaf that is itself the root
        // skips the loop.
        for (unsigned node = leaf; node != root;) {
            const unsigned parent = GuideTree.GetParent(node);
            if (parent >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", parent, nodeCount);
            const Estring& step = GuideTree.GetLeft(parent) == node ? Nodes[parent].estringL : Nodes[parent].estringR;
            Estring product;
            MulEstrings(es, step, product);
            es.swap(product);
            node = parent;
        }

        Seq gapped;
        EstringOp(es, s, gapped);
        // The leaf keeps its whole leaf-to-root string. This can't disturb later rows, because the
        // climb reads edit strings from parents only, and a leaf is never one.
        Nodes[leaf].estringL = EstringNewCopy(es);
        // The width is known only once the first row is expanded. Every later row must match it,
        // since all the products end at the same root.
        if (i == 0) a.SetSize(rowCount, gapped.Length());
        if (gapped.Length() != a.GetColCount() && i > 0)
            Quit("MakeRootMSA, row %u has %u columns, expected %u", i, gapped.Length(), a.GetColCount());
        a.SetSeqName(i, s.GetName() ? s.GetName() : "");
        a.SetSeqId(i, id);
        for (unsigned col = 0; col < gapped.Length(); ++col) a.SetChar(i, col, gapped[col]);
    }
    ProgressStepsDone();
}

// Rows come out in the order of v, not of the tree, and the edit strings are not used. Only the
// root's profile and length are read from Nodes.
void MakeRootMSABrenner(const SeqVect& v, const Tree& GuideTree, std::vector<ProgNode>& Nodes, MSA& a) {
    const unsigned nodeCount = static_cast<unsigned>(Nodes.size());
    const unsigned root = GuideTree.GetRootNodeIndex();
    if (root >= nodeCount) Quit("TreeNodeIndex=%u NodeCount=%u\n", root, nodeCount);
    const ProgNode& rootNode = Nodes[root];
    const unsigned rootLength = rootNode.uLength;
    const unsigned seqCount = v.Length();
    a.SetSize(seqCount, rootLength);

    for (unsigned i = 0; i < seqCount; ++i) {
        const Seq& s = v.GetSeq(i);
        MSA msaSeq;
        msaSeq.FromSeq(s);
        msaSeq.SetSeqId(0, s.GetId());

        // A single row of '?' as long as the root takes the place of the root alignment, so that
        // the path can be turned into rows without having that alignment. Only row 0, the
        // sequence, is copied out of the result.
        MSA msaDummy;
        msaDummy.SetSize(1, rootLength);
        for (unsigned col = 0; col < rootLength; ++col) msaDummy.SetChar(0, col, '?');
        msaDummy.SetSeqId(0, 0);
        msaDummy.SetSeqName(0, "Dummy0");

        // No residue of the sequence may face a gap: it lands in one of the root's columns.
        Profile prof = ProfileFromMSA(msaSeq);
        for (ProfPos& PP : prof) {
            PP.scoreGapOpen = MINUS_INFINITY;
            PP.scoreGapClose = MINUS_INFINITY;
        }
        PWPath path;
        Profile merged;
        AlignTwoProfs(prof.data(), static_cast<unsigned>(prof.size()), 1, rootNode.prof.data(), rootLength, 1, path,
                      merged);
        MSA msaMerged;
        AlignTwoMSAsGivenPath(path, msaSeq, msaDummy, msaMerged);
        msaMerged.LogMe();

        if (msaMerged.GetColCount() < rootLength)
            Quit("MakeRootMSABrenner, %u columns for a root of %u", msaMerged.GetColCount(), rootLength);
        a.SetSeqName(i, s.GetName() ? s.GetName() : "");
        a.SetSeqId(i, s.GetId());
        for (unsigned col = 0; col < rootLength; ++col) a.SetChar(i, col, msaMerged.GetChar(0, col));
    }
}

// The order of the set-up counts: weighting, alphabet, scoring and ids are process-wide settings
// that the tree building and alignment below rely on.
void MUSCLE(SeqVect& v, MSA& a) {
    SetSeqWeightMethod(g_SeqWeight1);
    const unsigned n = v.Length();
    if (n == 0) Quit("No sequences in input file");

    ALPHA alpha = ALPHA_Undefined;
    switch (g_SeqType) {
        case SEQTYPE_Protein:
            alpha = ALPHA_Amino;
            break;
        case SEQTYPE_DNA:
            alpha = ALPHA_DNA;
            break;
        case SEQTYPE_RNA:
            alpha = ALPHA_RNA;
            break;
        case SEQTYPE_Auto:
            alpha = v.GuessAlpha();
            break;
        default:
            Quit("Invalid seq type");
    }
    SetAlpha(alpha);
    v.FixAlpha();
    if (alpha == ALPHA_DNA || alpha == ALPHA_RNA) {
        // Nucleotides override the settings: the score sums at most 4 letters per column, and the
        // first tree is built from a k-mer distance whatever distance was chosen.
        SetPPScore(PPSCORE_SPN);
        g_Distance1 = DISTANCE_Kmer4_6;
    } else {
        SetPPScore(true);
    }

    SetIter(1);
    g_bDiags = g_bDiags1;
    // The first length seeds the minimum, which would otherwise stay 0. Lengths 120, 95 and 130
    // give least 95, largest 130 and an average of 345 / 3 = 115.
    unsigned least = 0, largest = 0, total = 0;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned length = v.GetSeqLength(i);
        if (i == 0 || length < least) least = length;
        if (length > largest) largest = length;
        total += length;
    }
    SetSeqStats(n, least, largest, total / n);
    // The id count has to be set before any alignment is given ids. Each sequence then gets its
    // index as id, the numbering that LeafAlignment uses as well.
    MSA::SetIdCount(n);
    for (unsigned i = 0; i < n; ++i) v.SetSeqId(i, i);

    // A lone protein has nothing to align with, so it is returned as a one-row alignment before
    // any tree is built.
    if (n == 1 && alpha == ALPHA_Amino) {
        a.FromSeq(v.GetSeq(0));
        return;
    }
    if (n > 1) MHackStart(v);

    Tree GuideTree;
    TreeFromSeqVect(v, GuideTree, g_Cluster1, g_Distance1, g_Root1);
    // The tree is registered before the alignment starts because building a profile sets row
    // weights, and some weighting methods take them from this tree.
    SetMuscleTree(GuideTree);
    std::vector<ProgNode> nodes;
    if (g_bLow)
        nodes = ProgressiveAlignE(v, GuideTree, a);
    else
        ProgressiveAlign(v, GuideTree, a);
    SetCurrentAlignment(a);

    // Two sequences have only one join, so there is no tree to refine and the first result stands.
    if (g_uMaxIters == 1 || n == 2) {
        MHackEnd(a);
        return;
    }

    g_bDiags = g_bDiags2;
    SetIter(2);
    // The low-memory refinement works on the nodes kept by ProgressiveAlignE and is skipped when
    // no tree iterations are allowed; the other form needs only the alignment and the tree.
    if (g_bLow) {
        if (g_uMaxTreeRefineIters != 0) RefineTreeE(a, v, GuideTree, nodes);
    } else {
        RefineTree(a, GuideTree);
    }
    nodes.clear();
    // Refinement uses the second weighting method, and the tree is registered again so that those
    // weights come from the tree as it stands after the second iteration.
    SetSeqWeightMethod(g_SeqWeight2);
    SetMuscleTree(GuideTree);
    // Two iterations are already used up, so a limit of 16 leaves 14 for this stage and a limit of
    // 2 leaves none.
    if (g_bAnchors)
        RefineVert(a, GuideTree, g_uMaxIters - 2);
    else
        RefineHoriz(a, GuideTree, g_uMaxIters - 2, false, false);
    MHackEnd(a);
}

// The tree must be registered before the profile is made, as the row weights are derived from it
// at that moment. With other weighting methods the tree argument stays untouched.
Profile ProfileWithOwnTree(MSA& msa, Tree& tree) {
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row) msa.SetSeqId(row, row);
    if (g_SeqWeight2 == SEQWEIGHT_ClustalW || g_SeqWeight2 == SEQWEIGHT_ThreeWay) {
        TreeFromMSA(msa, tree, g_Cluster2, g_Distance2, g_Root1);
        SetMuscleTree(tree);
    }
    return ProfileFromMSA(msa);
}

// Each profile is finished before the next tree is registered, so the second tree can't affect the
// first profile's weights. The profiles only serve to find the path, which is then applied to the
// rows of both alignments; the merged profile is dropped.
void ProfileProfile(MSA& msa1, MSA& msa2, MSA& msaOut) {
    Tree tree1;
    Tree tree2;
    Profile prof1 = ProfileWithOwnTree(msa1, tree1);
    Profile prof2 = ProfileWithOwnTree(msa2, tree2);

    Progress("Aligning profiles");
    PWPath path;
    Profile merged;
    AlignTwoProfs(prof1.data(), static_cast<unsigned>(prof1.size()), 1, prof2.data(),
                  static_cast<unsigned>(prof2.size()), 1, path, merged);
    Progress("Building output");
    AlignTwoMSAsGivenPath(path, msa1, msa2, msaOut);
}
