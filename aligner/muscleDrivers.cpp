// The aligner's drivers: alphabet and scoring set-up, sequence ids, the leading-methionine substitution, guide
// tree, progressive alignment and refinement, and the output step.
#include "muscleDrivers.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "MSA.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerOptions.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerSetup.h"
#include "alpha.h"
#include "currentAlignment.h"
#include "diagonals.h"
#include "guideTree.h"
#include "guideTreeWeights.h"
#include "ppScore.h"
#include "progressiveAlign.h"
#include "refine.h"
#include "refineModes.h"
#include "scoreFile.h"
#include "standAloneProfiles.h"
#include "subFamilies.h"

namespace {

// One flag per sequence id: its first letter was a methionine replaced by X.
std::vector<char> g_MHackFlags;

// The lone sequence goes out as FASTA whatever layout switches are set, and the drivers then
// return without filling their alignment.
void WriteLoneSequence(const SeqVect& v) {
    TextFile out(g_pstrOutFileName, true);
    v.ToFASTAFile(out);
}

void AlignAlongGuideTree(SeqVect& v, Tree& GuideTree, MSA& msaOut) {
    SetMuscleTree(GuideTree);
    // The progressive nodes that ProgressiveAlignE returns are dropped, since the pairwise driver
    // has no tree refinement to use them.
    if (g_bLow)
        ProgressiveAlignE(v, GuideTree, msaOut);
    else
        ProgressiveAlign(v, GuideTree, msaOut);
    SetCurrentAlignment(msaOut);
}

void WriteFormat(const MSA& msa, const char* fileName, char format) {
    TextFile file(fileName, true);
    switch (format) {
        case 'F':
            msa.ToFASTAFile(file);
            return;
        case 'S':
            msa.ToMSFFile(file);
            return;
        case 'A':
            msa.ToAlnFile(file);
            return;
        case 'H':
            msa.ToHTMLFile(file);
            return;
        case 'I':
            msa.ToPhyInterleavedFile(file);
            return;
        case 'Q':
            msa.ToPhySequentialFile(file);
            return;
        default:
            Quit("Invalid output format %c", format);
    }
}

void WriteTreeFile(const Tree& tree, const char* fileName) {
    TextFile file(fileName, true);
    tree.ToFile(file);
}

// The user's guide tree: rooted, one leaf per sequence, each leaf named after a sequence, whose id it takes.
void ReadUserTree(const SeqVect& v, Tree& GuideTree) {
    if (!g_bUseTreeNoWarn)
        fprintf(stderr,
                "\n******** WARNING ****************\n\n"
                "You specified the -usetree option.\n"
                "Note that a good evolutionary tree may NOT be a good\n"
                "guide tree for multiple alignment. For more details,\n"
                "please refer to the user guide. To disable this\n"
                "warning, use -usetree_nowarn <treefilename>.\n\n");
    {
        TextFile file(g_pstrUseTreeFileName);
        GuideTree.FromFile(file);
    }
    if (!GuideTree.IsRooted()) Quit("User tree must be rooted");
    const unsigned n = v.Length();
    // This count, the label match and the check for repeated labels together put every sequence on
    // exactly one leaf.
    if (GuideTree.GetLeafCount() != n) Quit("User tree does not match input sequences");
    std::vector<bool> used(n, false);
    for (unsigned node = 0; node < GuideTree.GetNodeCount(); ++node) {
        if (!GuideTree.IsLeaf(node)) continue;
        const char* label = GuideTree.GetLeafName(node);
        // The value n means that no match was found yet, and the search stops at the first match.
        // If two sequences share a name, both leaves find the first one and the second leaf ends
        // the aligner.
        unsigned index = n;
        for (unsigned i = 0; i < n && index == n; ++i)
            if (label != nullptr && v.GetSeqName(i) != nullptr && strcmp(label, v.GetSeqName(i)) == 0) index = i;
        if (index == n) Quit("Label %s in tree does not match sequences", label ? label : "");
        // Two leaves of one name would align that sequence twice and another not at all.
        if (used[index]) Quit("Label %s appears more than once in tree", label);
        used[index] = true;
        GuideTree.SetLeafId(node, v.GetSeqId(index));
    }
}

// The multiple driver; the stand-alone form also writes every alignment it produces by the output settings.
void MultipleMuscle(SeqVect& v, MSA& msaOut, bool standAlone) {
    SetSeqWeightMethod(g_SeqWeight1);
    if (v.Length() == 0) Quit("No sequences in input file");
    // The alphabet must be set before the steps that depend on it, such as MHackStart, which does
    // nothing unless it is amino.
    SetAlpha(AlphaBySeqType(v));
    v.FixAlpha();
    SetScoring(g_pstrMatrixFileName);

    const unsigned n = v.Length();
    SetIter(1);
    g_bDiags = g_bDiags1;
    // Ids must be given before MHackStart, which stores its flags by id, and before ReadUserTree,
    // which copies ids to the leaves.
    NumberSequences(v);
    if (n == 1) {
        WriteLoneSequence(v);
        return;
    }

    // From here the tree and the alignment see X in place of a leading methionine, so every way
    // out below has to reach MHackEnd, directly or through MuscleOutput.
    MHackStart(v);
    Tree GuideTree;
    if (g_pstrUseTreeFileName != nullptr)
        ReadUserTree(v, GuideTree);
    else
        TreeFromSeqVect(v, GuideTree, g_Cluster1, g_Distance1, g_Root1, g_pstrDistMxFileName1);
    if (const char* tree1 = ValueOpt("Tree1")) WriteTreeFile(GuideTree, tree1);
    // No alignment has been made at this point, so MHackEnd serves mainly to drop the flags.
    if (g_bClusterOnly) {
        MHackEnd(msaOut);
        GuideTree.Clear();
        return;
    }

    SetMuscleTree(GuideTree);
    // Filled only in the g_bLow case, where RefineTreeE needs the nodes of the first pass.
    std::vector<ProgNode> nodes;
    if (g_bLow)
        nodes = ProgressiveAlignE(v, GuideTree, msaOut);
    else
        ProgressiveAlign(v, GuideTree, msaOut);
    SetCurrentAlignment(msaOut);

    // Asking for a weights file takes the place of all refinement; the progressive alignment is
    // final.
    if (g_pstrComputeWeightsFileName != nullptr) {
        SetMSAWeightsMuscle(msaOut);
        OutWeights(g_pstrComputeWeightsFileName, msaOut);
    } else if (g_uMaxIters != 1 && n != 2) {
        // A tree given by the user is kept as it is, so the second pass, which refines the tree,
        // is skipped.
        if (g_pstrUseTreeFileName == nullptr) {
            g_bDiags = g_bDiags2;
            SetIter(2);
            if (g_bLow) {
                if (g_uMaxTreeRefineIters != 0) RefineTreeE(msaOut, v, GuideTree, nodes);
            } else {
                RefineTree(msaOut, GuideTree);
            }
            if (const char* tree2 = ValueOpt("Tree2")) WriteTreeFile(GuideTree, tree2);
        }
        SetSeqWeightMethod(g_SeqWeight2);
        // The tree is set again because the second pass may have changed it since the first call.
        SetMuscleTree(GuideTree);
        // Two passes are taken off the limit, also when a user tree skipped the second: a limit of
        // 16 leaves 14, and a limit of 2 leaves 0.
        if (g_bAnchors)
            RefineVert(msaOut, GuideTree, g_uMaxIters - 2);
        else
            RefineHoriz(msaOut, GuideTree, g_uMaxIters - 2, false, false);
    } else {
        MuscleOutput(msaOut);
        GuideTree.Clear();
        return;
    }
    MHackEnd(msaOut);
    if (standAlone) MuscleOutput(msaOut);
    GuideTree.Clear();
}

}  // namespace

void MHackStart(SeqVect& v) {
    if (g_Alpha != ALPHA_Amino) return;
    const unsigned n = v.Length();
    g_MHackFlags.assign(n, 0);
    for (unsigned i = 0; i < n; ++i) {
        Seq& s = v.GetSeq(i);
        if (s.Length() == 0) continue;
        if (s[0] != 'M' && s[0] != 'm') continue;
        const unsigned id = s.GetId();
        if (id >= n) Quit("MHackStart, sequence id %u out of range", id);
        // The flag is stored by id rather than by position, because MHackEnd meets the rows in the
        // alignment's order.
        g_MHackFlags[id] = 1;
        s[0] = 'X';
    }
}

// Puts the methionine back in the first non-gap cell of each flagged row, so --XKV becomes --MKV.
// The letter comes back in upper case even if it was m.
void MHackEnd(MSA& msa) {
    if (g_Alpha != ALPHA_Amino || g_MHackFlags.empty()) return;
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row) {
        const unsigned id = msa.GetSeqId(row);
        if (id >= g_MHackFlags.size() || !g_MHackFlags[id]) continue;
        for (unsigned col = 0; col < msa.GetColCount(); ++col) {
            if (msa.IsGap(row, col)) continue;
            msa.SetChar(row, col, 'M');
            break;
        }
    }
    // Emptying the flags makes a second call return at once, which lets MuscleOutput call this
    // again after a driver has done so.
    std::vector<char>().swap(g_MHackFlags);
}

void Stabilize(const MSA& msa, MSA& msaStable) {
    const unsigned rows = msa.GetSeqCount();
    const unsigned cols = msa.GetColCount();
    msaStable.SetSize(rows, cols);
    for (unsigned id = 0; id < rows; ++id) {
        unsigned row = NULL_NEIGHBOR;
        // The ids have to be exactly 0 to rows - 1. A repeated or larger id leaves some smaller id
        // without a row, and that ends the aligner here.
        if (!msa.GetSeqIndex(id, &row) || row >= rows) Quit("Stabilize, no row with id %u", id);
        msaStable.SetSeqName(id, msa.GetSeqName(row));
        msaStable.SetSeqId(id, id);
        // Row number and id become the same: if the rows hold ids 2, 0, 1, output row 0 is copied
        // from row 1.
        for (unsigned col = 0; col < cols; ++col) msaStable.SetChar(id, col, msa.GetChar(row, col));
    }
}

// Makes one progressive pass with no refinement, and writes no alignment unless there is a single
// sequence; the result is left in msaOut.
void DoPairwiseMuscle(SeqVect& v, MSA& msaOut) {
    SetSeqWeightMethod(g_SeqWeight1);
    if (v.Length() == 0) Quit("No sequences in input file");
    SetAlpha(AlphaBySeqType(v));
    v.FixAlpha();
    SetPPScore(true);

    SetIter(1);
    g_bDiags = g_bDiags1;
    // The id count is set before the ids 0 to n - 1 are handed out, which MHackStart then relies
    // on.
    MSA::SetIdCount(v.Length());
    for (unsigned i = 0; i < v.Length(); ++i) v.SetSeqId(i, i);
    if (v.Length() == 1) {
        WriteLoneSequence(v);
        return;
    }

    MHackStart(v);
    Tree GuideTree;
    TreeFromSeqVect(v, GuideTree, g_Cluster1, g_Distance1, g_Root1, g_pstrDistMxFileName1);
    AlignAlongGuideTree(v, GuideTree, msaOut);
    MHackEnd(msaOut);
    GuideTree.Clear();
}

void DoMultipleMuscle(SeqVect& v, MSA& msaOut) {
    MultipleMuscle(v, msaOut, false);
}

void DoMuscle() {
    SetOutputFileName(g_pstrOutFileName);
    SetInputFileName(g_pstrInFileName);
    SeqVect v;
    ReadSeqFile(g_pstrInFileName, v);
    MSA msa;
    MultipleMuscle(v, msa, true);
}

void Run() {
    SetStartTime();
    Log("Started %s\n", GetTimeAsStr());
    // The first switch that is set decides and later ones are ignored: with both g_bRefine and
    // g_bProfile set, only Refine runs.
    if (g_bRefine)
        Refine();
    else if (g_bRefineW)
        DoRefineW();
    else if (g_bProfDB)
        ProfDB();
    else if (g_bSW)
        Local();
    else if (g_pstrSPFileName != nullptr)
        DoSP();
    else if (g_bProfile)
        DoProfile();
    else if (g_bPPScore)
        PPScore();
    else if (g_bPAS)
        ProgAlignSubFams();
    else if (g_bMakeTree)
        DoMakeTree();
    else
        DoMuscle();
    ListDiagSavings();
    Log("Finished %s\n", GetTimeAsStr());
}

void MuscleOutput(MSA& msa) {
    MHackEnd(msa);
    if (g_bStable) {
        MSA msaStable;
        Stabilize(msa, msaStable);
        // The original is freed as soon as the copy exists, so two full alignments are not held
        // while writing. With g_bStable set, the caller can't use its alignment afterwards.
        msa.Free();
        WriteAlignmentOutputs(msaStable);
    } else {
        WriteAlignmentOutputs(msa);
    }
}

void WriteAlignmentOutputs(const MSA& msa) {
    bool formatFileWritten = false;
    const struct {
        const char* fileName;
        char format;
    } formatFiles[] = {{g_pstrFASTAOutFileName, 'F'},     {g_pstrMSFOutFileName, 'S'},  {g_pstrClwOutFileName, 'A'},
                       {g_pstrClwStrictOutFileName, 'C'}, {g_pstrHTMLOutFileName, 'H'}, {g_pstrPHYIOutFileName, 'I'},
                       {g_pstrPHYSOutFileName, 'Q'}};
    for (const auto& f : formatFiles) {
        if (f.fileName == nullptr) continue;
        char format = f.format;
        if (format == 'C') {
            // The switch stays on for later writes, so the plain Clustal file has to come before
            // the strict one in the list.
            g_bClwStrict = true;
            format = 'A';
        }
        WriteFormat(msa, f.fileName, format);
        formatFileWritten = true;
    }

    // At most one layout goes to the main output file, and FASTA is the default only if no format
    // file was written. With just an MSF file name given, the code stays 0 and the main file is
    // not written.
    char outFormat = 0;
    if (g_bFASTA)
        outFormat = 'F';
    else if (g_bMSF)
        outFormat = 'S';
    else if (g_bAln)
        outFormat = 'A';
    else if (g_bHTML)
        outFormat = 'H';
    else if (g_bPHYI)
        outFormat = 'I';
    else if (g_bPHYS)
        outFormat = 'Q';
    else if (!formatFileWritten)
        outFormat = 'F';
    if (outFormat != 0) WriteFormat(msa, g_pstrOutFileName, outFormat);

    // The score file is written once, whatever number of layouts went out before it.
    if (g_pstrScoreFileName != nullptr) WriteScoreFile(msa);
}
