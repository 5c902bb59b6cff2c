// Sub-families of a guide tree and their alignment by the outside aligner probcons.
#include "subFamilies.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "MSA.h"
#include "PWPath.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "Tree.h"
#include "alignTwoMSAs.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerSetup.h"
#include "alpha.h"
#include "fastaReader.h"
#include "currentAlignment.h"
#include "guideTree.h"
#include "guideTreeWeights.h"
#include "muscleDrivers.h"
#include "privateTempDir.h"
#include "progressiveAlign.h"
#include "runProgram.h"
#include "scoreFile.h"
#include "treeWalks.h"

namespace {

const char* const SUBFAM_ALIGNER = "probcons";

// The node must have two children; ClusterBySubfamCount skips leaves before it calls this.
double HighestChild(const Tree& tree, unsigned node) {
    const double left = tree.GetNodeHeight(tree.GetLeft(node));
    const double right = tree.GetNodeHeight(tree.GetRight(node));
    return left > right ? left : right;
}

// Returns the number of leaves below the node, counting children before parents. A child is listed
// only where it fits the limit and its parent does not, so nothing inside a listed subtree is
// listed again. With a limit of 2, the tree ((A,B),(C,(D,E))) lists C and (D,E) at their parent,
// which holds 3 leaves, and then (A,B) at the root, which holds 5.
unsigned SubFamRecurse(const Tree& tree, unsigned node, unsigned uMaxSubFamSize, std::vector<unsigned>& Nodes) {
    if (tree.IsLeaf(node)) return 1;
    const unsigned left = tree.GetLeft(node);
    const unsigned right = tree.GetRight(node);
    const unsigned leftCount = SubFamRecurse(tree, left, uMaxSubFamSize, Nodes);
    const unsigned rightCount = SubFamRecurse(tree, right, uMaxSubFamSize, Nodes);
    if (leftCount + rightCount > uMaxSubFamSize) {
        if (leftCount <= uMaxSubFamSize) Nodes.push_back(left);
        if (rightCount <= uMaxSubFamSize) Nodes.push_back(right);
    }
    return leftCount + rightCount;
}

// Walks the row and the sequence together, stepping over gaps in the row only. The row "A-cg"
// matches the sequence "ACG".
bool SameLettersIgnoringCaseAndGaps(const std::string& row, const Seq& s) {
    unsigned pos = 0;
    for (char c : row) {
        if (c == '-' || c == '.') continue;
        // The length is tested before s[pos] is read. The casts are needed because toupper is
        // undefined for negative char values.
        if (pos >= s.Length() || toupper(static_cast<unsigned char>(c)) != toupper(static_cast<unsigned char>(s[pos])))
            return false;
        ++pos;
    }
    // A row that ends early matched so far but has lost letters, which only this test notices.
    return pos == s.Length();
}

}  // namespace

void ClusterByHeight(const Tree& tree, double dHeight, std::vector<unsigned>& Nodes) {
    if (!tree.IsRooted()) Quit("ClusterByHeight: requires rooted tree");
    Nodes.clear();
    for (unsigned node = 0; node < tree.GetNodeCount(); ++node) {
        // The root has no parent whose height could be compared.
        if (tree.IsRoot(node)) continue;
        // With a cut at 3, a node of height 2 under a root of height 5 is listed, but its own
        // children are not, as their parent lies below the cut. When no node is higher than the
        // cut, the list stays empty.
        if (tree.GetNodeHeight(node) <= dHeight && tree.GetNodeHeight(tree.GetParent(node)) > dHeight)
            Nodes.push_back(node);
    }
}

void ClusterBySubfamCount(const Tree& tree, unsigned uSubfamCount, std::vector<unsigned>& Nodes) {
    Nodes.clear();
    const unsigned leafCount = tree.GetLeafCount();
    if (uSubfamCount >= leafCount) {
        for (unsigned node = 0; node < leafCount; ++node) Nodes.push_back(node);
        return;
    }
    Nodes.push_back(tree.GetRootNodeIndex());
    // Each pass replaces one subtree by two, so the list grows by one and reaches the requested
    // count after one pass fewer than that count.
    for (unsigned i = 1; i < uSubfamCount; ++i) {
        unsigned best = NULL_NEIGHBOR;
        double bestHeight = 0;
        for (unsigned k = 0; k < Nodes.size(); ++k) {
            if (tree.IsLeaf(Nodes[k])) continue;
            const double height = HighestChild(tree, Nodes[k]);
            // NULL_NEIGHBOR stands for no candidate yet, so the first internal node is taken
            // whatever its height. On a tie the earlier entry stays.
            if (best == NULL_NEIGHBOR || height > bestHeight) {
                best = k;
                bestHeight = height;
            }
        }
        if (best == NULL_NEIGHBOR) Quit("CBSFCIter: failed to find highest child");
        const unsigned node = Nodes[best];
        // The left child takes over its parent's slot and the right one goes to the end, so the
        // listed subtrees still cover each leaf exactly once.
        Nodes[best] = tree.GetLeft(node);
        Nodes.push_back(tree.GetRight(node));
    }
}

void SubFam(const Tree& tree, unsigned uMaxSubFamSize, std::vector<unsigned>& Nodes) {
    Nodes.clear();
    const unsigned root = tree.GetRootNodeIndex();
    const unsigned total = SubFamRecurse(tree, root, uMaxSubFamSize, Nodes);
    // If the whole tree fits, no node exceeded the limit and the recursion listed nothing. The
    // root has to be added here because the recursion lists only children.
    if (total <= uMaxSubFamSize) {
        if (!Nodes.empty()) Quit("Error in SubFamRecurse");
        Nodes.push_back(root);
    }
}

void MarkSubtreeNodes(const Tree& tree, unsigned uNodeIndex, std::vector<bool>& Marked) {
    // Flags already set survive the resize, so repeated calls on one vector collect several
    // subtrees, as ProgAlignSubFams does.
    Marked.resize(tree.GetNodeCount(), false);
    Marked[uNodeIndex] = true;
    if (tree.IsLeaf(uNodeIndex)) return;
    MarkSubtreeNodes(tree, tree.GetLeft(uNodeIndex), Marked);
    MarkSubtreeNodes(tree, tree.GetRight(uNodeIndex), Marked);
}

// The position i in leaves ties the steps together: it gives the label of the record, the entry in
// seqs and the row in msaOut. The outside program may therefore return its records in any order.
void AlignSubFam(const SeqVect& v, const Tree& tree, unsigned uNodeIndex, MSA& msaOut) {
    std::vector<unsigned> leaves;
    GetLeaves(tree, uNodeIndex, leaves);
    // The records are labelled by position ("s0", "s1", ...), so that names with blanks or repeated names cannot
    // confuse the outside program or the matching of its rows.
    std::string fasta;
    std::vector<const Seq*> seqs;
    for (unsigned i = 0; i < leaves.size(); ++i) {
        const unsigned id = tree.GetLeafId(leaves[i]);
        // The leaf id is used as an index into v, so it is checked first.
        if (id >= v.Length()) Quit("AlignSubFam, leaf id %u out of range", id);
        const Seq& s = v.GetSeq(id);
        seqs.push_back(&s);
        fasta += ">s" + std::to_string(i) + "\n" + std::string(s.begin(), s.end()) + "\n";
    }

    PrivateTempDir dir("velk_subfam_");
    const std::string inPath = dir.File("in.fa");
    const std::string outPath = dir.File("out.fa");
    FILE* in = fopen(inPath.c_str(), "w");
    if (in == nullptr) Quit("Cannot create '%s'", inPath.c_str());
    // A failed write ends the aligner here, so the program is never started on a truncated input.
    WriteAndClose(in, inPath.c_str(), fasta);

    const ProgramRun run = RunProgram({SUBFAM_ALIGNER, inPath}, outPath);
    // A program that could not be started is reported apart from one that ran and failed.
    if (run.startError != 0) Quit("Cannot run %s: %s", SUBFAM_ALIGNER, run.Describe().c_str());
    if (!run.Succeeded()) Quit("%s failed (%s)", SUBFAM_ALIGNER, run.Describe().c_str());

    // The records as the program wrote them, gaps kept.
    std::vector<std::string> labels, rows;
    {
        FILE* out = fopen(outPath.c_str(), "r");
        if (out == nullptr) Quit("Cannot open '%s'", outPath.c_str());
        unsigned length = 0;
        std::string label;
        while (std::unique_ptr<char[]> chars = GetFastaSeq(out, &length, &label, false)) {
            labels.push_back(label);
            // The text is copied with its explicit length, since the buffer is released at the end
            // of each pass.
            rows.emplace_back(chars.get(), length);
        }
        fclose(out);
    }
    dir.Remove();
    // Matching counts also ensure that rows[0], used below, exists, as a subtree has at least one
    // leaf.
    if (rows.size() != seqs.size())
        Quit("%s gave %u aligned sequences for %u", SUBFAM_ALIGNER, static_cast<unsigned>(rows.size()),
             static_cast<unsigned>(seqs.size()));
    for (const std::string& row : rows)
        if (row.size() != rows[0].size()) Quit("%s gave rows of different lengths", SUBFAM_ALIGNER);

    // Rows in input order, each checked against its sequence: the outside aligner may only add gaps.
    const unsigned cols = static_cast<unsigned>(rows[0].size());
    // A repeated label overwrites the earlier row. As the counts agree, another label must then be
    // absent, and the lookup below stops on it: s0, s0, s1 for three sequences fails at s2.
    std::map<std::string, unsigned> rowOfLabel;
    for (unsigned row = 0; row < rows.size(); ++row) rowOfLabel[labels[row]] = row;
    msaOut.SetSize(static_cast<unsigned>(seqs.size()), cols);
    for (unsigned i = 0; i < seqs.size(); ++i) {
        const auto found = rowOfLabel.find("s" + std::to_string(i));
        if (found == rowOfLabel.end()) Quit("%s lost sequence %s", SUBFAM_ALIGNER, seqs[i]->GetName());
        const std::string& row = rows[found->second];
        if (!SameLettersIgnoringCaseAndGaps(row, *seqs[i]))
            Quit("%s changed the letters of sequence %s", SUBFAM_ALIGNER, seqs[i]->GetName());
        // A sequence may have a null name, which becomes an empty one.
        msaOut.SetSeqName(i, seqs[i]->GetName() ? seqs[i]->GetName() : "");
        msaOut.SetSeqId(i, seqs[i]->GetId());
        for (unsigned col = 0; col < cols; ++col) msaOut.SetChar(i, col, row[col]);
    }
}

// Builds two trees: the first from the sequences guides a progressive alignment, and the second,
// estimated from that alignment, is cut into sub-families. The letters handed to AlignSubFam come
// from v again, so the first alignment affects the result through the second tree.
void ProgAlignSubFams() {
    SeqVect v;
    ReadSeqFile(g_pstrInFileName, v);
    SetInputFileName(g_pstrInFileName);
    if (v.Length() == 0) Quit("No sequences in input file");

    const ALPHA alpha = AlphaBySeqType(v);
    SetAlpha(alpha);
    v.FixAlpha();
    SetScoring(g_pstrMatrixFileName);
    SetSeqWeightMethod(g_SeqWeight1);
    SetIter(1);
    NumberSequences(v);
    const unsigned n = v.Length();
    if (n > 1) MHackStart(v);
    if (n == 1 && g_Alpha == ALPHA_Amino) return;

    Tree GuideTree;
    TreeFromSeqVect(v, GuideTree, g_Cluster1, g_Distance1, g_Root1);
    SetMuscleTree(GuideTree);
    MSA msa;
    if (g_bLow)
        ProgressiveAlignE(v, GuideTree, msa);
    else
        ProgressiveAlign(v, GuideTree, msa);
    SetCurrentAlignment(msa);

    Tree tree2;
    TreeFromMSA(msa, tree2, g_Cluster2, g_Distance2, g_Root2);
    std::vector<unsigned> subfams;
    SubFam(tree2, g_uMaxSubFamCount, subfams);

    // belowSubfam also flags the sub-family nodes themselves. The loop below must therefore test
    // isSubfam first, or it would skip the very nodes it has to align.
    std::vector<bool> isSubfam(tree2.GetNodeCount(), false);
    std::vector<bool> belowSubfam(tree2.GetNodeCount(), false);
    for (unsigned node : subfams) {
        isSubfam[node] = true;
        MarkSubtreeNodes(tree2, node, belowSubfam);
    }
    // There is one slot per node index, so a join finds its inputs by the indices of its children.
    // Slots strictly inside a sub-family stay unused.
    std::vector<MSA> msas(tree2.GetNodeCount());
    SetProgressDesc("Align node");
    // Joining k separate subtrees in pairs takes k - 1 steps, so 3 sub-families need 2 joins.
    const unsigned inner = static_cast<unsigned>(subfams.size()) - 1;
    unsigned done = 0;
    // The walk has to reach both children before their parent, because each join reads the
    // alignments stored for them.
    for (unsigned node = tree2.FirstDepthFirstNode(); node != NULL_NEIGHBOR; node = tree2.NextDepthFirstNode(node)) {
        if (isSubfam[node]) {
            AlignSubFam(v, tree2, node, msas[node]);
            continue;
        }
        if (belowSubfam[node]) continue;
        Progress(done++, inner);
        PWPath path;
        AlignTwoMSAs(msas[tree2.GetLeft(node)], msas[tree2.GetRight(node)], msas[node], path);
        // Both inputs are now contained in the joined alignment and are not read again, so their
        // memory is released during the walk.
        msas[tree2.GetLeft(node)].Free();
        msas[tree2.GetRight(node)].Free();
    }
    ProgressStepsDone();

    // When the whole tree is one sub-family, the root's slot was filled by AlignSubFam directly,
    // without a join.
    MSA& result = msas[tree2.GetRootNodeIndex()];
    MHackEnd(result);
    TextFile out(g_pstrOutFileName, true);
    result.ToFile(out);
}
