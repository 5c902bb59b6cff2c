// The stand-alone profile commands.
#include "standAloneProfiles.h"

#include <cstdio>

#include "MSA.h"
#include "PWPath.h"
#include "SeqVect.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerSetup.h"
#include "alpha.h"
#include "localAlign.h"
#include "muscleDrivers.h"
#include "objScore.h"
#include "ppScore.h"
#include "profile.h"
#include "progressiveAlign.h"

namespace {

void ReadProfileFile(const char* fileName, MSA& msa) {
    Progress("Reading %s", fileName);
    ReadMSAFile(fileName, msa, false);
    Progress("%u seqs %u cols", msa.GetSeqCount(), msa.GetColCount());
}

// Alphabet by the sequence type (guessed from the first alignment), letters fixed, profile score chosen, and an id
// count that covers the rows of both.
void SetUpPair(MSA& msa1, MSA& msa2) {
    // The type is taken from msa1 alone, and msa2 is then handled under that same alphabet.
    SetAlpha(AlphaBySeqType(msa1));
    msa1.FixAlpha();
    msa2.FixAlpha();
    SetPPScore(true);
    SetSeqWeightMethod(g_SeqWeight2);
    // With 3 and 5 rows the count is 8, enough for every row of the joined alignment to have an id
    // of its own.
    MSA::SetIdCount(msa1.GetSeqCount() + msa2.GetSeqCount());
}

// Shared start of the commands that take two alignments. Missing file names are refused before
// anything is read, and empty alignments before SetUpPair changes the global alphabet and scoring.
void ReadPair(const char* usage, MSA& msa1, MSA& msa2) {
    if (g_pstrFileName1 == nullptr || g_pstrFileName2 == nullptr) Quit("%s", usage);
    ReadProfileFile(g_pstrFileName1, msa1);
    ReadProfileFile(g_pstrFileName2, msa2);
    if (msa1.GetSeqCount() == 0 || msa2.GetSeqCount() == 0) Quit("No sequences in input alignment");
    SetUpPair(msa1, msa2);
}

}  // namespace

void DoProfile() {
    MSA msa1, msa2;
    ReadPair("-profile needs -in1 and -in2", msa1, msa2);
    MSA msaOut;
    ProfileProfile(msa1, msa2, msaOut);
    Progress("Writing output");
    MuscleOutput(msaOut);
}

// Does its own reading and set-up instead of calling ReadPair, because the second file holds
// sequences for a SeqVect, not an alignment. The set-up steps follow the order of SetUpPair.
void ProfDB() {
    if (g_pstrFileName1 == nullptr || g_pstrFileName2 == nullptr) Quit("-profdb needs -in1 and -in2");
    MSA msa;
    ReadProfileFile(g_pstrFileName1, msa);
    SeqVect v;
    ReadSeqFile(g_pstrFileName2, v);
    if (msa.GetSeqCount() == 0 || v.Length() == 0) Quit("No sequences in input alignment");
    SetAlpha(AlphaBySeqType(msa));
    msa.FixAlpha();
    v.FixAlpha();
    SetPPScore(true);
    SetSeqWeightMethod(g_SeqWeight2);
    // Covers the rows of the final alignment, which holds the starting rows and every database
    // sequence.
    MSA::SetIdCount(msa.GetSeqCount() + v.Length());
    for (unsigned i = 0; i < v.Length(); ++i) v.SetSeqId(i, i);

    SetProgressDesc("Align sequence database to profile");
    for (unsigned i = 0; i < v.Length(); ++i) {
        Progress(i, v.Length());
        MSA msaSeq;
        // Each sequence becomes a one-row alignment, so that ProfileProfile can take it as its
        // second profile.
        msaSeq.FromSeq(v.GetSeq(i));
        MSA msaOut;
        ProfileProfile(msa, msaSeq, msaOut);
        // The result replaces the profile, so the order of the database matters: with 4 starting
        // rows, the third sequence is aligned to 6 rows.
        msa.Copy(msaOut);
    }
    ProgressStepsDone();
    MuscleOutput(msa);
}

// The path is found on the two profiles but applied to the alignments they were built from, so
// msa1 and msa2 must keep their columns between the two steps.
void Local() {
    MSA msa1, msa2;
    ReadPair("Must specify both -in1 and -in2 for -sw", msa1, msa2);
    Tree tree1, tree2;
    Profile prof1 = ProfileWithOwnTree(msa1, tree1);
    Profile prof2 = ProfileWithOwnTree(msa2, tree2);
    PWPath path;
    SW(prof1.data(), static_cast<unsigned>(prof1.size()), prof2.data(), static_cast<unsigned>(prof2.size()), path);
    MSA msaOut;
    AlignTwoMSAsGivenPathSW(path, msa1, msa2, msaOut);
    MuscleOutput(msaOut);
}

void PPScore() {
    MSA msa1, msa2;
    ReadPair("-ppscore needs -in1 and -in2", msa1, msa2);
    // The scoring call below takes a single length for both profiles, so a shorter one would be
    // read past its end.
    if (msa1.GetColCount() != msa2.GetColCount()) Quit("Profiles must have the same length");
    Tree tree1, tree2;
    Profile prof1 = ProfileWithOwnTree(msa1, tree1);
    Profile prof2 = ProfileWithOwnTree(msa2, tree2);
    g_bTracePPScore = true;
    // The trace is given the addresses of two local alignments. They are set back to null after
    // the scoring, since they would dangle once this function returns.
    SetPPScoreTraceMSAs(&msa1, &msa2);
    const SCORE score = ObjScoreDP_Profs(prof1.data(), prof2.data(), msa1.GetColCount());
    g_bTracePPScore = false;
    SetPPScoreTraceMSAs(nullptr, nullptr);
    Log("Score=%.4g\n", score);
    printf("Score=%.4g\n", score);
}
