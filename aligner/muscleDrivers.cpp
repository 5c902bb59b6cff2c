// The aligner's drivers: alphabet and scoring set-up, sequence ids, the leading-methionine substitution, guide
// tree, progressive alignment and refinement, and the output step.
#include "muscleDrivers.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "MSA.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerOptions.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "currentAlignment.h"
#include "guideTree.h"
#include "guideTreeWeights.h"
#include "ppScore.h"
#include "progressiveAlign.h"
#include "refine.h"

namespace {

// One flag per sequence id: its first letter was a methionine replaced by X.
std::vector<char> g_MHackFlags;

ALPHA AlphaBySeqType(const SeqVect& v) {
    switch (g_SeqType) {
        case SEQTYPE_Protein:
            return ALPHA_Amino;
        case SEQTYPE_DNA:
            return ALPHA_DNA;
        case SEQTYPE_RNA:
            return ALPHA_RNA;
        case SEQTYPE_Auto:
            return v.GuessAlpha();
        default:
            Quit("Invalid seq type");
    }
}

void NumberSequences(SeqVect& v) {
    const unsigned n = v.Length();
    MSA::SetIdCount(n);
    for (unsigned i = 0; i < n; ++i) v.SetSeqId(i, i);
}

void WriteLoneSequence(const SeqVect& v) {
    TextFile out(g_pstrOutFileName, true);
    v.ToFASTAFile(out);
}

void AlignAlongGuideTree(SeqVect& v, Tree& GuideTree, MSA& msaOut) {
    SetMuscleTree(GuideTree);
    if (g_bLow)
        ProgressiveAlignE(v, GuideTree, msaOut);
    else
        ProgressiveAlign(v, GuideTree, msaOut);
    SetCurrentAlignment(msaOut);
}

// The format writers this aligner offers; the others are refused rather than skipped in silence.
void WriteFormat(const MSA& msa, const char* fileName, char format) {
    TextFile file(fileName, true);
    switch (format) {
        case 'F':
            msa.ToFASTAFile(file);
            return;
        case 'A':
            msa.ToAlnFile(file);
            return;
        case 'H':
            msa.ToHTMLFile(file);
            return;
        default:
            Quit("Output format %c is not supported", format);
    }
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
        g_MHackFlags[id] = 1;
        s[0] = 'X';
    }
}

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
    std::vector<char>().swap(g_MHackFlags);
}

void Stabilize(const MSA& msa, MSA& msaStable) {
    const unsigned rows = msa.GetSeqCount();
    const unsigned cols = msa.GetColCount();
    msaStable.SetSize(rows, cols);
    for (unsigned id = 0; id < rows; ++id) {
        unsigned row = NULL_NEIGHBOR;
        if (!msa.GetSeqIndex(id, &row) || row >= rows) Quit("Stabilize, no row with id %u", id);
        msaStable.SetSeqName(id, msa.GetSeqName(row));
        msaStable.SetSeqId(id, id);
        for (unsigned col = 0; col < cols; ++col) msaStable.SetChar(id, col, msa.GetChar(row, col));
    }
}

void DoPairwiseMuscle(SeqVect& v, MSA& msaOut) {
    SetSeqWeightMethod(g_SeqWeight1);
    if (v.Length() == 0) Quit("No sequences in input file");
    SetAlpha(AlphaBySeqType(v));
    v.FixAlpha();
    SetPPScore(true);

    SetIter(1);
    g_bDiags = g_bDiags1;
    NumberSequences(v);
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
    SetSeqWeightMethod(g_SeqWeight1);
    if (v.Length() == 0) Quit("No sequences in input file");
    SetAlpha(AlphaBySeqType(v));
    v.FixAlpha();
    // Substitution-matrix files are not read by this aligner: it scores with its built-in matrices only.
    if (g_pstrMatrixFileName != nullptr) Quit("Substitution matrix files are not supported");
    SetPPScore(true);

    const unsigned n = v.Length();
    unsigned least = 0, largest = 0, total = 0;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned length = v.GetSeqLength(i);
        if (i == 0 || length < least) least = length;
        if (length > largest) largest = length;
        total += length;
    }
    SetIter(1);
    g_bDiags = g_bDiags1;
    SetSeqStats(n, least, largest, total / n);
    NumberSequences(v);
    if (n == 1) {
        WriteLoneSequence(v);
        return;
    }

    MHackStart(v);
    // Guide trees are always computed: tree files are neither read nor written by this aligner.
    if (g_pstrUseTreeFileName != nullptr) Quit("User trees are not supported");
    if (ValueOpt("Tree1") != nullptr || ValueOpt("Tree2") != nullptr) Quit("Tree files are not supported");
    Tree GuideTree;
    TreeFromSeqVect(v, GuideTree, g_Cluster1, g_Distance1, g_Root1, g_pstrDistMxFileName1);
    if (g_bClusterOnly) {
        MHackEnd(msaOut);
        GuideTree.Clear();
        return;
    }

    SetMuscleTree(GuideTree);
    std::vector<ProgNode> nodes;
    if (g_bLow)
        nodes = ProgressiveAlignE(v, GuideTree, msaOut);
    else
        ProgressiveAlign(v, GuideTree, msaOut);
    SetCurrentAlignment(msaOut);

    if (g_pstrComputeWeightsFileName != nullptr) {
        SetMSAWeightsMuscle(msaOut);
        OutWeights(g_pstrComputeWeightsFileName, msaOut);
    } else if (g_uMaxIters != 1 && n != 2) {
        g_bDiags = g_bDiags2;
        SetIter(2);
        if (g_bLow) {
            if (g_uMaxTreeRefineIters != 0) RefineTreeE(msaOut, v, GuideTree, nodes);
        } else {
            RefineTree(msaOut, GuideTree);
        }
        SetSeqWeightMethod(g_SeqWeight2);
        SetMuscleTree(GuideTree);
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
    GuideTree.Clear();
}

void MuscleOutput(MSA& msa) {
    MHackEnd(msa);
    if (g_bStable) {
        MSA msaStable;
        Stabilize(msa, msaStable);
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
            g_bClwStrict = true;
            format = 'A';
        }
        WriteFormat(msa, f.fileName, format);
        formatFileWritten = true;
    }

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

    if (g_pstrScoreFileName != nullptr) Quit("Score files are not supported");
}

void OutWeights(const char* FileName, const MSA& msa) {
    FILE* f = fopen(FileName, "w");
    if (f == nullptr) Quit("Cannot open '%s'", FileName);
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row)
        fprintf(f, "%s\t%.3g\n", msa.GetSeqName(row), msa.GetSeqWeight(row));
    fclose(f);
}
