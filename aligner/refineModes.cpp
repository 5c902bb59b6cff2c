// The stand-alone refinement modes and the path comparison.
#include "refineModes.h"

#include <cstdio>
#include <string>

#include "MSA.h"
#include "PWPath.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "Tree.h"
#include "alignerFormat.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerSetup.h"
#include "alpha.h"
#include "currentAlignment.h"
#include "guideTree.h"
#include "guideTreeWeights.h"
#include "muscleDrivers.h"
#include "objScore.h"
#include "ppScore.h"
#include "progressiveAlign.h"
#include "refine.h"

namespace {

// Reads the alignment, sets the alphabet by the sequence type, fixes its letters, chooses the profile score and
// numbers its rows.
void ReadForRefinement(const char* fileName, MSA& msa, const char* emptyMessage) {
    ReadMSAFile(fileName, msa, true);
    if (msa.GetSeqCount() == 0) Quit(emptyMessage, fileName);
    // The alphabet must be set before FixAlpha and SetPPScore run: the letters are fixed against
    // it, and the profile score is chosen for it.
    SetAlpha(AlphaBySeqType(msa, "Invalid SeqType"));
    msa.FixAlpha();
    SetPPScore(true);
}

void WriteWindowFile(const std::string& name, const MSA& msa) {
    TextFile file(name.c_str(), true);
    msa.ToFASTAFile(file);
}

}  // namespace

void Refine() {
    SetOutputFileName(g_pstrOutFileName);
    SetInputFileName(g_pstrInFileName);
    // Two weighting methods are used in turn: g_SeqWeight1 is in force while the tree is built
    // from the alignment, g_SeqWeight2 from then on, when the refinement weights the rows for
    // scoring.
    SetSeqWeightMethod(g_SeqWeight1);
    MSA msa;
    ReadForRefinement(g_pstrInFileName, msa, "No sequences in input file");
    SetCurrentAlignment(msa);
    Tree tree;
    TreeFromMSA(msa, tree, g_Cluster2, g_Distance2, g_Root2);
    SetSeqWeightMethod(g_SeqWeight2);
    // The refinement weights rows through SetMSAWeightsMuscle, which is passed only the alignment,
    // so the tree has to be registered before either branch starts.
    SetMuscleTree(tree);
    // Both branches change msa in place and their result is ignored: when nothing scores higher,
    // or there are only two rows, the alignment is written unrefined.
    if (g_bAnchors)
        RefineVert(msa, tree, g_uMaxIters);
    else
        RefineHoriz(msa, tree, g_uMaxIters, false, false);
    MuscleOutput(msa);
}

// Unlike Refine, no tree is built for the whole alignment: RefineW hands each window to MUSCLE as
// a separate problem.
void DoRefineW() {
    SetOutputFileName(g_pstrOutFileName);
    SetInputFileName(g_pstrInFileName);
    SetSeqWeightMethod(g_SeqWeight1);
    MSA msa;
    ReadForRefinement(g_pstrInFileName, msa, "No sequences in input file");
    MSA msaOut;
    RefineW(msa, msaOut);
    MuscleOutput(msaOut);
}

void RefineW(const MSA& msaIn, MSA& msaOut) {
    const unsigned rows = msaIn.GetSeqCount();
    const unsigned cols = msaIn.GetColCount();
    // Re-aligned windows can come out wider than they went in, so a fifth more columns are asked
    // for: 100 input columns give 121.
    msaOut.SetSize(rows, cols + cols / 5 + 1);
    for (unsigned row = 0; row < rows; ++row) {
        msaOut.SetSeqName(row, msaIn.GetSeqName(row));
        msaOut.SetSeqId(row, msaIn.GetSeqId(row));
    }
    const unsigned width = g_uRefineWindow;
    if (width == 0) Quit("RefineW, window width 0");
    // Clamped to the column count, since cols - offset below is unsigned and would wrap.
    const unsigned offset = g_uWindowOffset < cols ? g_uWindowOffset : cols;
    // Rounds up so that a short last window counts. With 250 columns, offset 10 and width 100,
    // (100 + 240 - 1) / 100 = 3 windows: 10-110, 110-210 and 210-250. An offset equal to cols
    // gives none.
    const unsigned windows = (width + (cols - offset) - 1) / width;
    // Zero stands for "up to the last window". The global itself is changed, and the test on
    // windows keeps windows - 1 from wrapping.
    if (g_uWindowTo == 0 && windows > 0) g_uWindowTo = windows - 1;
    for (unsigned col = 0; col < offset; ++col)
        for (unsigned row = 0; row < rows; ++row) msaOut.SetChar(row, col, msaIn.GetChar(row, col));

    fprintf(stderr, "\n");
    // g_uWindowTo may lie past the end, hence the second bound. Windows outside the chosen range
    // add no columns to msaOut.
    for (unsigned w = g_uWindowFrom; w <= g_uWindowTo && w < windows; ++w) {
        fprintf(stderr, "Window %u of %u    \r", w, windows);
        const unsigned from = offset + w * width;
        const unsigned to = std::min(from + width, cols);

        // The rows with residues in the window, aligned from scratch; rows without any get gaps when the window is
        // appended (an empty sequence has nothing to align).
        SeqVect v;
        // Maps a sequence's position in v to its row's id. If rows with ids 7, 8 and 9 have
        // residues only in the first and third, ids is {7, 9}, and aligned sequence 1 goes back to
        // id 9.
        std::vector<unsigned> ids;
        for (unsigned row = 0; row < rows; ++row) {
            Seq* s = new Seq;
            for (unsigned col = from; col < to; ++col)
                if (!msaIn.IsGap(row, col)) s->push_back(msaIn.GetChar(row, col));
            s->SetName(msaIn.GetSeqName(row));
            if (s->Length() == 0) {
                delete s;
                continue;
            }
            ids.push_back(msaIn.GetSeqId(row));
            // Taken before the push, so the id equals the sequence's index in both v and ids.
            s->SetId(v.Length());
            v.push_back(s);
        }
        MSA msaWindow;
        if (v.Length() > 0) {
            SeqVect input;
            // MUSCLE works on a copy, so that v still holds the unaligned sequences for the save
            // step below.
            input.Copy(v);
            MSA aligned;
            MUSCLE(input, aligned);
            // MUSCLE numbers the window's sequences 0, 1, ...; the window takes back the rows' own ids.
            msaWindow.SetSize(aligned.GetSeqCount(), aligned.GetColCount());
            // Rows are identified by sequence id, not by position, so the order in which MUSCLE
            // returns them does not matter.
            for (unsigned row = 0; row < aligned.GetSeqCount(); ++row) {
                msaWindow.SetSeqName(row, aligned.GetSeqName(row));
                msaWindow.SetSeqId(row, ids[aligned.GetSeqId(row)]);
                for (unsigned col = 0; col < aligned.GetColCount(); ++col)
                    msaWindow.SetChar(row, col, aligned.GetChar(row, col));
            }
        }
        AppendMSA(msaOut, msaWindow);

        // Saves one window for inspection as three files: the input columns with all rows, the
        // sequences without gaps, and the new alignment. The last two lack the rows that are empty
        // in this window.
        if (w == g_uSaveWindow) {
            MSA msaInWindow;
            msaInWindow.SetSize(rows, to - from);
            for (unsigned row = 0; row < rows; ++row) {
                msaInWindow.SetSeqName(row, msaIn.GetSeqName(row));
                for (unsigned col = from; col < to; ++col)
                    msaInWindow.SetChar(row, col - from, msaIn.GetChar(row, col));
            }
            WriteWindowFile(FormatStr("win%u_inaln.tmp", w), msaInWindow);
            {
                TextFile file(FormatStr("win%u_inseqs.tmp", w).c_str(), true);
                v.ToFASTAFile(file);
            }
            WriteWindowFile(FormatStr("win%u_outaln.tmp", w), msaWindow);
        }
    }
    fprintf(stderr, "\n");
}

void AppendMSA(MSA& msaTarget, const MSA& msaSource) {
    // Both counts are read before the first write, so every row starts at the same column although
    // the target grows meanwhile.
    const unsigned start = msaTarget.GetColCount();
    const unsigned added = msaSource.GetColCount();
    for (unsigned row = 0; row < msaTarget.GetSeqCount(); ++row) {
        unsigned sourceRow = NULL_NEIGHBOR;
        // Ids are looked up only when the source has rows and ids; otherwise every target row is
        // padded with gaps. sourceRow is read only when found is true.
        const bool found = msaSource.GetSeqCount() > 0 && msaSource.HasSeqIds() &&
                           msaSource.GetSeqIndex(msaTarget.GetSeqId(row), &sourceRow);
        for (unsigned col = 0; col < added; ++col)
            msaTarget.SetChar(row, start + col, found ? msaSource.GetChar(sourceRow, col) : '-');
    }
}

// Scores the alignment without refining it. The order matters: the tree is built and registered
// first, the row weights are set next, and the score is computed last. g_SeqWeight1 serves for
// both the tree and the weights.
void DoSP() {
    const char* fileName = g_pstrSPFileName;
    MSA msa;
    ReadForRefinement(fileName, msa, "No sequences in input file %s");
    SetSeqWeightMethod(g_SeqWeight1);
    Tree tree;
    TreeFromMSA(msa, tree, g_Cluster2, g_Distance2, g_Root2);
    SetMuscleTree(tree);
    SetMSAWeightsMuscle(msa);
    const SCORE score = ObjScoreSP(msa);
    Log("File=%s;SP=%.4g\n", fileName, score);
    fprintf(stderr, "File=%s;SP=%.4g\n", fileName, score);
}

// Walks both paths in step, comparing the prefix lengths each edge has reached. Edges at the same
// position with different types are reported in both lists.
void DiffPaths(const PWPath& p1, const PWPath& p2, std::vector<unsigned>& Edges1, std::vector<unsigned>& Edges2) {
    Edges1.clear();
    Edges2.clear();
    const unsigned n1 = p1.GetEdgeCount();
    const unsigned n2 = p2.GetEdgeCount();
    unsigned i1 = 0;
    unsigned i2 = 0;
    while (i1 < n1 && i2 < n2) {
        const PWEdge& e1 = p1.GetEdge(i1);
        const PWEdge& e2 = p2.GetEdge(i2);
        const bool samePosition = e1.uPrefixLengthA == e2.uPrefixLengthA && e1.uPrefixLengthB == e2.uPrefixLengthB;
        if (samePosition) {
            if (e1.cType != e2.cType) {
                Edges1.push_back(i1);
                Edges2.push_back(i2);
            }
            ++i1;
            ++i2;
        } else if (e2.uPrefixLengthA < e1.uPrefixLengthA || e2.uPrefixLengthB < e1.uPrefixLengthB) {
            // An edge that is behind in either sequence has no partner in the other path. If each
            // is behind in one sequence, as (3,1) and (2,2), the second path's edge goes first.
            Edges2.push_back(i2++);
        } else if (e1.uPrefixLengthA < e2.uPrefixLengthA || e1.uPrefixLengthB < e2.uPrefixLengthB) {
            Edges1.push_back(i1++);
        } else {
            Quit("DiffPaths stuck");
        }
    }
    while (i1 < n1) Edges1.push_back(i1++);
    while (i2 < n2) Edges2.push_back(i2++);
}

// The paths part after (1,1): D at (2,1) has no partner, and at (2,2) M meets I. Edges1 becomes
// {1} and Edges2 {1, 2}.
void TestDiffPaths() {
    PWPath p1, p2;
    p1.AppendEdge('M', 1, 1);
    p1.AppendEdge('M', 2, 2);
    p1.AppendEdge('M', 3, 3);
    p2.AppendEdge('M', 1, 1);
    p2.AppendEdge('D', 2, 1);
    p2.AppendEdge('I', 2, 2);
    p2.AppendEdge('M', 3, 3);
    std::vector<unsigned> Edges1, Edges2;
    DiffPaths(p1, p2, Edges1, Edges2);
}
