// The aligner's process-wide settings with their fixed start values, the current weighting method and the parameter
// report.
#pragma once

#include "alignerEnums.h"
#include "alignerTypes.h"
#include "scoreMatrices.h"

// Read by the alignment path.
extern SEQTYPE g_SeqType;
extern PPSCORE g_PPScore;
// Starts null, so code that reads scores through it depends on the scoring set-up having run.
extern PTR_SCOREMATRIX g_ptrScoreMatrix;
extern SCORE g_scoreGapOpen;
extern SCORE g_scoreGapExtend;
extern SCORE g_scoreCenter;
extern bool g_bNormalizeCounts;
extern double g_dSmoothScoreCeil;
extern double g_dMinBestColScore;
extern double g_dMinSmoothScore;
extern unsigned g_uSmoothWindowLength;
extern unsigned g_uAnchorSpacing;
extern TERMGAPS g_TermGaps;
// The digit ties this to the clustering, root and weighting settings with the same digit; keep
// each set together when changing a method.
extern DISTANCE g_Distance1;
extern CLUSTER g_Cluster1;
extern ROOT g_Root1;
extern DISTANCE g_Distance2;
extern CLUSTER g_Cluster2;
extern ROOT g_Root2;
extern SEQWEIGHT g_SeqWeight1;
extern SEQWEIGHT g_SeqWeight2;
extern OBJSCORE g_ObjScore;
extern unsigned g_uMaxIters;
extern unsigned g_uMaxTreeRefineIters;
extern bool g_bAnchors;
extern double g_dSUEFF;
extern unsigned g_uMinDiagLength;
extern unsigned g_uDiagMargin;
extern bool g_bDiags1;
extern bool g_bDiags2;
extern bool g_bDiags;
extern bool g_bLow;
// Silences standard error only: the verbose log lines are governed by g_bVerbose, so both flags
// can be set at once.
extern bool g_bQuiet;
extern bool g_bVerbose;
// Seconds; 0 stands for no limit and must be treated as a special case before any comparison with
// elapsed time.
extern unsigned long long g_ulMaxSecs;
// For the names below, const protects the characters and not the pointer, so a setting can be
// redirected but its text cannot be edited through it. Nothing here owns or frees the text.
extern const char* g_pstrOutFileName;
extern const char* g_pstrInFileName;
extern const char* g_pstrDistMxFileName1;
extern const char* g_pstrMatrixFileName;
extern const char* g_pstrUseTreeFileName;
extern const char* g_pstrComputeWeightsFileName;
extern bool g_bStable;
extern bool g_bBrenner;
extern unsigned g_uMaxSubFamCount;

// Read only by the parameter report, the option processing and branches the settings above never select.
extern unsigned g_uMaxMB;
extern bool g_bCatchExceptions;
extern bool g_bPrecompiledCenter;
extern unsigned g_uMaxDiagBreak;
extern double g_dHydroFactor;
extern unsigned g_uHydrophobicRunLength;
extern bool g_bTomHydro;
// Starts at uInsane while the window bounds below start at 0, so a test for zero does not tell
// whether it was set.
extern unsigned g_uSaveWindow;
extern unsigned g_uRefineWindow;
extern unsigned g_uWindowFrom;
extern unsigned g_uWindowTo;
extern unsigned g_uWindowOffset;
extern SCORE g_scoreGapOpen2;
extern SCORE g_scoreGapExtend2;
extern SCORE g_scoreAmbigFactor;
extern SCORE g_scoreGapAmbig;
extern bool g_bDimer;
extern bool g_bClusterOnly;
extern bool g_bUseTreeNoWarn;
extern bool g_bRefine;
extern bool g_bRefineW;
extern bool g_bProfDB;
extern bool g_bSW;
extern bool g_bProfile;
extern bool g_bPPScore;
extern bool g_bPAS;
extern bool g_bMakeTree;
extern bool g_bVersion;
extern bool g_bFASTA;
extern bool g_bMSF;
extern bool g_bAln;
extern bool g_bClwStrict;
extern bool g_bHTML;
extern bool g_bPHYI;
extern bool g_bPHYS;
// The optional file names start null, unlike the main input and output names, which start as "-";
// test for null before using one as text.
extern const char* g_pstrFASTAOutFileName;
extern const char* g_pstrMSFOutFileName;
extern const char* g_pstrClwOutFileName;
extern const char* g_pstrClwStrictOutFileName;
extern const char* g_pstrHTMLOutFileName;
extern const char* g_pstrPHYIOutFileName;
extern const char* g_pstrPHYSOutFileName;
extern const char* g_pstrScoreFileName;
extern const char* g_pstrSPFileName;
extern const char* g_pstrFileName1;
extern const char* g_pstrFileName2;
extern const char* g_pstrProf1FileName;
extern const char* g_pstrProf2FileName;
extern const char* g_pstrDistMxFileName2;

// The current sequence-weighting method (undefined at start).
void SetSeqWeightMethod(SEQWEIGHT method);
// Returns SEQWEIGHT_Undefined until a method has been set; it does not fall back on g_SeqWeight1
// or g_SeqWeight2.
SEQWEIGHT GetSeqWeightMethod();

// Writes the parameter report to the aligner log.
void ListParams();
