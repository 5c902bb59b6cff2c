// Horizontal refinement: every edge of the guide tree splits the rows in two; the two groups are re-aligned to each
// other as profiles and the result is kept only when the objective score strictly rises.
#include <algorithm>
#include <vector>

#include "MSA.h"
#include "PWPath.h"
#include "ScoreHistory.h"
#include "Tree.h"
#include "alignTwoMSAs.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "currentAlignment.h"
#include "guideTreeWeights.h"
#include "msaUtilities.h"
#include "objScore.h"
#include "refine.h"
#include "treeWalks.h"

bool RefineBipartition(MSA& msaIn, const Tree& tree, const std::vector<unsigned>& Leaves1,
                       const std::vector<unsigned>& Leaves2, SCORE* ptrscoreBefore, SCORE* ptrscoreAfter,
                       bool bLockLeft, bool bLockRight) {
    *ptrscoreBefore = 0;
    *ptrscoreAfter = 0;
    std::vector<unsigned> ids1;
    std::vector<unsigned> ids2;
    LeafIndexesToIds(tree, Leaves1, ids1);
    LeafIndexesToIds(tree, Leaves2, ids2);
    const unsigned count1 = static_cast<unsigned>(ids1.size());
    const unsigned count2 = static_cast<unsigned>(ids2.size());

    MSA msa1;
    MSA msa2;
    MSASubsetByIds(msaIn, ids1.data(), count1, msa1);
    MSASubsetByIds(msaIn, ids2.data(), count2, msa2);

    PWPath pathBefore;
    pathBefore.FromMSAPair(msa1, msa2);
    DeleteGappedCols(msa1);
    DeleteGappedCols(msa2);
    if (msa1.GetColCount() == 0 || msa2.GetColCount() == 0) return false;

    MSA msaRealigned;
    PWPath pathAfter;
    AlignTwoMSAs(msa1, msa2, msaRealigned, pathAfter, bLockLeft, bLockRight);
    if (pathAfter.Equal(pathBefore)) return false;

    SetMSAWeightsMuscle(msaIn);
    SetMSAWeightsMuscle(msaRealigned);
    const SCORE before = ObjScoreIds(msaIn, ids1.data(), count1, ids2.data(), count2);
    const SCORE after = ObjScoreIds(msaRealigned, ids1.data(), count1, ids2.data(), count2);
    *ptrscoreBefore = before;
    *ptrscoreAfter = after;
    const bool accepted = after > before;
    if (accepted) msaIn.Copy(msaRealigned);
    return accepted;
}

bool RefineHoriz(MSA& msaIn, const Tree& tree, unsigned uIters, bool bLockLeft, bool bLockRight) {
    if (!tree.IsRooted()) Quit("RefineHeight: requires rooted tree");
    const unsigned seqCount = msaIn.GetSeqCount();
    if (seqCount <= 2) return false;

    std::vector<unsigned> internalNodes;
    GetInternalNodesInHeightOrder(tree, internalNodes);
    std::vector<unsigned> internalNodesReversed(internalNodes.rbegin(), internalNodes.rend());
    const unsigned root = tree.GetRootNodeIndex();

    ScoreHistory history(uIters, 2 * seqCount - 1);
    bool anyChange = false;
    const unsigned stepCount = 2 * seqCount - 3;
    for (unsigned pass = 0; pass < uIters; ++pass) {
        IncIter();
        SetProgressDesc("Refine biparts");
        unsigned step = 0;
        bool passChange = false;
        const std::vector<unsigned>& order = pass % 2 == 0 ? internalNodes : internalNodesReversed;

        // The first sweep splits off each node's right subtree, the second its left one; for the root both give
        // the same split, so the second sweep skips it.
        for (unsigned sweep = 0; sweep < 2; ++sweep) {
            const bool right = sweep == 0;
            bool sweepChange = false;
            for (unsigned node : order) {
                if (!right && node == root) continue;
                const unsigned child = right ? tree.GetRight(node) : tree.GetLeft(node);
                std::vector<unsigned> leaves1;
                std::vector<unsigned> leaves2;
                GetLeaves(tree, child, leaves1);
                GetLeavesExcluding(tree, root, child, leaves2);

                SCORE before = 0;
                SCORE after = 0;
                if (RefineBipartition(msaIn, tree, leaves1, leaves2, &before, &after, bLockLeft, bLockRight))
                    sweepChange = true;
                SetCurrentAlignment(msaIn);
                Progress(step++, stepCount);
                // A score met again from two or more passes back means the refinement goes round in circles.
                if (history.SetScore(pass, node, right, std::max(after, before))) {
                    ProgressStepsDone();
                    return anyChange;
                }
            }
            if (sweepChange) {
                anyChange = true;
                passChange = true;
            }
        }
        ProgressStepsDone();
        if (!passChange) break;
    }
    return anyChange;
}
