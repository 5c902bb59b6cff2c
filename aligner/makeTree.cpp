// The stand-alone tree-making mode: an alignment file in, its guide tree out in Newick form.
#include "MSA.h"
#include "TextFile.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerSetup.h"
#include "alpha.h"
#include "guideTree.h"

// Reads the alignment, chooses the alphabet from its content, builds the tree and writes it out.
// The alphabet has to be set before FixAlpha and TreeFromMSA, and the weighting method is set
// before any of them. The output file is opened only once the tree exists.
void DoMakeTree() {
    if (g_pstrInFileName == nullptr || g_pstrOutFileName == nullptr)
        Quit("-maketree requires -in <msa> and -out <treefile>");
    SetSeqWeightMethod(g_SeqWeight1);
    MSA msa;
    ReadMSAFile(g_pstrInFileName, msa, true);
    if (msa.GetSeqCount() == 0) Quit("No sequences in input file");
    SetAlpha(AlphaBySeqType(msa));
    msa.FixAlpha();
    Progress("%u sequences", msa.GetSeqCount());

    Tree tree;
    TreeFromMSA(msa, tree, g_Cluster2, g_Distance2, g_Root2);
    TextFile out(g_pstrOutFileName, true);
    tree.ToFile(out);
    Progress("Tree created");
}
