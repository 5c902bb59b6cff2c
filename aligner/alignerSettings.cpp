// The aligner's process-wide settings with their fixed start values, the current weighting method and the parameter
// report.
#include "alignerSettings.h"

#include "alignerMessages.h"
#include "alignerNumberText.h"

// Gives each process-wide setting its start value and writes most of them to the log on request.
// The settings are plain globals, so a change is seen by whatever reads them afterwards, including
// the report. The weighting method in use is held apart from the two configured methods and is
// reached only through its setter and getter.
SEQTYPE g_SeqType = SEQTYPE_Auto;
PPSCORE g_PPScore = PPSCORE_LE;
PTR_SCOREMATRIX g_ptrScoreMatrix = nullptr;
// Starts at the fInsane constant while the extension penalty starts at 0, so a report written
// before the scoring is set up shows that constant.
SCORE g_scoreGapOpen = fInsane;
SCORE g_scoreGapExtend = 0;
SCORE g_scoreCenter = 0;
bool g_bNormalizeCounts = false;
// These three score limits start at dInsane, not at working figures; the report prints whatever
// they hold when it is called.
double g_dSmoothScoreCeil = dInsane;
double g_dMinBestColScore = dInsane;
double g_dMinSmoothScore = dInsane;
unsigned g_uSmoothWindowLength = 7;
unsigned g_uAnchorSpacing = 32;
TERMGAPS g_TermGaps = TERMGAPS_Half;
// Distance, clustering and root settings come in two sets, which the report marks (1) and (2). The
// sets start with different distance methods but the same clustering and root methods, so a change
// to one set does not carry over to the other.
DISTANCE g_Distance1 = DISTANCE_Kmer6_6;
CLUSTER g_Cluster1 = CLUSTER_UPGMB;
ROOT g_Root1 = ROOT_Pseudo;
DISTANCE g_Distance2 = DISTANCE_PctIdKimura;
CLUSTER g_Cluster2 = CLUSTER_UPGMB;
ROOT g_Root2 = ROOT_Pseudo;
SEQWEIGHT g_SeqWeight1 = SEQWEIGHT_ClustalW;
SEQWEIGHT g_SeqWeight2 = SEQWEIGHT_ClustalW;
OBJSCORE g_ObjScore = OBJSCORE_SPM;
unsigned g_uMaxIters = 8;
unsigned g_uMaxTreeRefineIters = 1;
bool g_bAnchors = true;
double g_dSUEFF = 0.1;
unsigned g_uMinDiagLength = 24;
unsigned g_uDiagMargin = 5;
bool g_bDiags1 = false;
bool g_bDiags2 = false;
// Separate from the two numbered diagonal flags: setting this one alone changes neither of them,
// and the report has rows only for those two.
bool g_bDiags = false;
bool g_bLow = false;
// Starts quiet, so the progress functions write nothing to standard error until this is cleared.
bool g_bQuiet = true;
bool g_bVerbose = false;
// In seconds, with 0 meaning no limit rather than no time.
unsigned long long g_ulMaxSecs = 0;
// The file name settings hold pointers, not copies, so the text assigned to one must outlive its
// use.
const char* g_pstrOutFileName = "-";
const char* g_pstrInFileName = "-";
const char* g_pstrDistMxFileName1 = nullptr;
const char* g_pstrMatrixFileName = nullptr;
const char* g_pstrUseTreeFileName = nullptr;
const char* g_pstrComputeWeightsFileName = nullptr;
bool g_bStable = false;
bool g_bBrenner = false;
unsigned g_uMaxSubFamCount = 5;

unsigned g_uMaxMB = 500;
bool g_bCatchExceptions = true;
bool g_bPrecompiledCenter = true;
// The report prints this value on its "Min diag break" row.
unsigned g_uMaxDiagBreak = 1;
double g_dHydroFactor = 1.2;
unsigned g_uHydrophobicRunLength = 5;
bool g_bTomHydro = false;
unsigned g_uSaveWindow = uInsane;
unsigned g_uRefineWindow = 200;
unsigned g_uWindowFrom = 0;
unsigned g_uWindowTo = 0;
unsigned g_uWindowOffset = 0;
// The second gap pair starts at MINUS_INFINITY, unlike the first, and has no row in the report.
SCORE g_scoreGapOpen2 = MINUS_INFINITY;
SCORE g_scoreGapExtend2 = MINUS_INFINITY;
SCORE g_scoreAmbigFactor = 0;
SCORE g_scoreGapAmbig = 0;
bool g_bDimer = false;
bool g_bClusterOnly = false;
bool g_bUseTreeNoWarn = false;
bool g_bRefine = false;
bool g_bRefineW = false;
bool g_bProfDB = false;
bool g_bSW = false;
bool g_bProfile = false;
bool g_bPPScore = false;
bool g_bPAS = false;
bool g_bMakeTree = false;
bool g_bVersion = false;
bool g_bFASTA = false;
bool g_bMSF = false;
bool g_bAln = false;
bool g_bClwStrict = false;
bool g_bHTML = false;
bool g_bPHYI = false;
bool g_bPHYS = false;
const char* g_pstrFASTAOutFileName = nullptr;
const char* g_pstrMSFOutFileName = nullptr;
const char* g_pstrClwOutFileName = nullptr;
const char* g_pstrClwStrictOutFileName = nullptr;
const char* g_pstrHTMLOutFileName = nullptr;
const char* g_pstrPHYIOutFileName = nullptr;
const char* g_pstrPHYSOutFileName = nullptr;
const char* g_pstrScoreFileName = nullptr;
const char* g_pstrSPFileName = nullptr;
const char* g_pstrFileName1 = nullptr;
const char* g_pstrFileName2 = nullptr;
const char* g_pstrProf1FileName = nullptr;
const char* g_pstrProf2FileName = nullptr;
const char* g_pstrDistMxFileName2 = nullptr;

namespace {
// Independent of g_SeqWeight1 and g_SeqWeight2: assigning those does not change the method in
// force, which stays undefined until SetSeqWeightMethod is called.
SEQWEIGHT currentSeqWeightMethod = SEQWEIGHT_Undefined;
}

// One value serves the whole process, so a later call replaces the method for every reader; code
// that needs the earlier one must fetch it first and set it again.
void SetSeqWeightMethod(SEQWEIGHT method) {
    currentSeqWeightMethod = method;
}

SEQWEIGHT GetSeqWeightMethod() {
    return currentSeqWeightMethod;
}

// Reads the globals at the moment of the call and changes none, so it has to run after the options
// and scoring are in place to show the values really used.
void ListParams() {
    Log("\n");
    Log("%s\n", AlignerHomePage().c_str());
    Log("\n");
    Log("Profile-profile score    %s\n", PPSCOREToStr(g_PPScore));
    Log("Max iterations           %u\n", g_uMaxIters);
    Log("Max trees                %u\n", g_uMaxTreeRefineIters);
    // Zero is tested first because formatting it would read as a limit of no seconds. A limit of
    // 3600 goes through SecsToStr and appears as 01:00:00.
    if (g_ulMaxSecs == 0)
        Log("Max time                 %s\n", "(No limit)");
    else
        Log("Max time                 %s\n", SecsToStr(static_cast<long>(g_ulMaxSecs)));
    Log("Max MB                   %u\n", g_uMaxMB);
    // The %g rows depend on SCORE being a floating-point type, which the variable argument list
    // passes as double; an integer SCORE would no longer match the format.
    Log("Gap open                 %g\n", g_scoreGapOpen);
    Log("Gap extend (dimer)       %g\n", g_scoreGapExtend);
    Log("Gap ambig factor         %g\n", g_scoreAmbigFactor);
    Log("Gap ambig penalty        %g\n", g_scoreGapAmbig);
    Log("Center (LE)              %g\n", g_scoreCenter);
    Log("Term gaps                %s\n", TERMGAPSToStr(g_TermGaps));
    Log("Smooth window length     %u\n", g_uSmoothWindowLength);
    Log("Refine window length     %u\n", g_uRefineWindow);
    Log("Min anchor spacing       %u\n", g_uAnchorSpacing);
    Log("Min diag length (lambda) %u\n", g_uMinDiagLength);
    Log("Diag margin (mu)         %u\n", g_uDiagMargin);
    Log("Min diag break           %u\n", g_uMaxDiagBreak);
    Log("Hydrophobic window       %u\n", g_uHydrophobicRunLength);
    Log("Hydrophobic gap factor   %g\n", g_dHydroFactor);
    Log("Smooth score ceiling     %g\n", g_dSmoothScoreCeil);
    Log("Min best col score       %g\n", g_dMinBestColScore);
    Log("Min anchor score         %g\n", g_dMinSmoothScore);
    Log("SUEFF                    %g\n", g_dSUEFF);
    // Flags and enumerations pass through a text function because %s needs a string pointer.
    Log("Brenner root MSA         %s\n", BoolToStr(g_bBrenner));
    Log("Normalize counts         %s\n", BoolToStr(g_bNormalizeCounts));
    Log("Diagonals (1)            %s\n", BoolToStr(g_bDiags1));
    Log("Diagonals (2)            %s\n", BoolToStr(g_bDiags2));
    Log("Anchors                  %s\n", BoolToStr(g_bAnchors));
    Log("MSF output format        %s\n", BoolToStr(g_bMSF));
    Log("Phylip interleaved       %s\n", BoolToStr(g_bPHYI));
    Log("Phylip sequential        %s\n", BoolToStr(g_bPHYS));
    Log("ClustalW output format   %s\n", BoolToStr(g_bAln));
    Log("Catch exceptions         %s\n", BoolToStr(g_bCatchExceptions));
    Log("Quiet                    %s\n", BoolToStr(g_bQuiet));
    Log("Refine                   %s\n", BoolToStr(g_bRefine));
    Log("ProdfDB                  %s\n", BoolToStr(g_bProfDB));
    Log("Low complexity profiles  %s\n", BoolToStr(g_bLow));
    Log("Objective score          %s\n", OBJSCOREToStr(g_ObjScore));
    Log("Distance method (1)      %s\n", DISTANCEToStr(g_Distance1));
    Log("Clustering method (1)    %s\n", CLUSTERToStr(g_Cluster1));
    Log("Root method (1)          %s\n", ROOTToStr(g_Root1));
    Log("Sequence weighting (1)   %s\n", SEQWEIGHTToStr(g_SeqWeight1));
    Log("Distance method (2)      %s\n", DISTANCEToStr(g_Distance2));
    Log("Clustering method (2)    %s\n", CLUSTERToStr(g_Cluster2));
    Log("Root method (2)          %s\n", ROOTToStr(g_Root2));
    Log("Sequence weighting (2)   %s\n", SEQWEIGHTToStr(g_SeqWeight2));
    Log("\n");
}
