// Vertical refinement: the alignment is cut at anchor columns into blocks, each block is refined on its own with its
// inner ends locked to the anchors, and the blocks are joined again.
#include <vector>

#include "MSA.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "anchorCols.h"
#include "currentAlignment.h"
#include "guideTreeWeights.h"
#include "msaUtilities.h"
#include "refine.h"

namespace {

struct Block {
    unsigned uFrom;
    unsigned uTo;  // exclusive
};

}  // namespace

bool RefineVert(MSA& msaIn, const Tree& tree, unsigned uIters) {
    const unsigned seqCount = msaIn.GetSeqCount();
    const unsigned colCount = msaIn.GetColCount();
    if (colCount < 3 || seqCount < 3) return false;

    SetMSAWeightsMuscle(msaIn);
    std::vector<unsigned> anchors;
    FindAnchorCols(msaIn, anchors);

    // Each anchor is the first column of the block after it.
    std::vector<Block> blocks;
    unsigned from = 0;
    for (unsigned anchor : anchors) {
        blocks.push_back({from, anchor});
        from = anchor;
    }
    blocks.push_back({from, colCount});

    if (g_bVerbose && g_bAnchors) {
        const double area = static_cast<double>(colCount) * colCount;
        double blockArea = 0;
        for (const Block& b : blocks) blockArea += static_cast<double>(b.uTo - b.uFrom) * (b.uTo - b.uFrom);
        Log("Anchor columns found       %u\n", static_cast<unsigned>(anchors.size()));
        Log("DP area saved by anchors   %-4.1f%%\n", 100 * (area - blockArea) / area);
    }

    MSA msaOut;
    msaOut.SetSize(seqCount, colCount);
    for (unsigned row = 0; row < seqCount; ++row) {
        msaOut.SetSeqName(row, msaIn.GetSeqName(row));
        msaOut.SetSeqId(row, msaIn.GetSeqId(row));
    }

    bool anyChange = false;
    const unsigned blockCount = static_cast<unsigned>(blocks.size());
    for (unsigned k = 0; k < blockCount; ++k) {
        const Block& b = blocks[k];
        if (b.uTo <= b.uFrom) continue;
        MSA msaBlock;
        MSAFromColRange(msaIn, b.uFrom, b.uTo - b.uFrom, msaBlock);
        if (b.uTo - b.uFrom > 1) {
            const bool lockLeft = k != 0;
            const bool lockRight = k + 1 != blockCount;
            if (RefineHoriz(msaBlock, tree, uIters, lockLeft, lockRight)) anyChange = true;
        }
        // The block may have its rows in another order; they are matched by sequence id.
        MSAAppend(msaOut, msaBlock);
        // The block is about to go: the record must not keep pointing at it.
        SetCurrentAlignment(msaIn);
    }

    if (anyChange) msaIn.Copy(msaOut);
    SetCurrentAlignment(msaIn);
    return anyChange;
}
