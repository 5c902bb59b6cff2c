// Tests of the aligner's settings: start values, enumeration names, option tables and processing, scoring set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alignerEnums.h"
#include "alignerMessages.h"
#include "alignerOptions.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "outputCapture.h"
#include "ppScore.h"
#include "scoreMatrices.h"
#include "runErrorTest.h"

namespace {

// Options stay set for the rest of the process, so the tests process them inside IN_FRESH_PROCESS
// or EXPECT_RUN_ERROR, where they cannot leak into the next case.
class AlignerSettings : public FreshProcessTest {};

// Words for ProcessArgVect, kept alive for the call.
void Process(std::vector<std::string> words) {
    std::vector<char*> argv;
    // The loop variable has to be a reference: the pointers must lead into the strings of the
    // vector, and a copy would be gone after each round.
    for (std::string& w : words) argv.push_back(&w[0]);
    ProcessArgVect(static_cast<int>(argv.size()), argv.data());
}

TEST_F(AlignerSettings, StartValues) {
    // Read before SetParams or SetPPScore has run. The scoring settings are not usable yet: the
    // matrix is null until SetPPScore picks one for the alphabet.
    IN_FRESH_PROCESS({
        EXPECT_EQ(g_SeqType, SEQTYPE_Auto);
        EXPECT_EQ(g_PPScore, PPSCORE_LE);
        EXPECT_EQ(g_ptrScoreMatrix, nullptr);
        EXPECT_FLOAT_EQ(g_scoreGapOpen, -9e29f);
        EXPECT_EQ(g_scoreGapExtend, 0.0f);
        EXPECT_EQ(g_TermGaps, TERMGAPS_Half);
        EXPECT_EQ(g_Distance1, DISTANCE_Kmer6_6);
        EXPECT_EQ(g_Distance2, DISTANCE_PctIdKimura);
        EXPECT_EQ(g_Cluster1, CLUSTER_UPGMB);
        EXPECT_EQ(g_Cluster2, CLUSTER_UPGMB);
        EXPECT_EQ(g_Root1, ROOT_Pseudo);
        EXPECT_EQ(g_SeqWeight1, SEQWEIGHT_ClustalW);
        EXPECT_EQ(g_SeqWeight2, SEQWEIGHT_ClustalW);
        EXPECT_EQ(g_ObjScore, OBJSCORE_SPM);
        EXPECT_EQ(g_uMaxIters, 8u);
        EXPECT_EQ(g_uMaxTreeRefineIters, 1u);
        EXPECT_TRUE(g_bAnchors);
        EXPECT_DOUBLE_EQ(g_dSUEFF, 0.1);
        EXPECT_EQ(g_uMinDiagLength, 24u);
        EXPECT_EQ(g_uDiagMargin, 5u);
        EXPECT_EQ(g_uSmoothWindowLength, 7u);
        EXPECT_EQ(g_uAnchorSpacing, 32u);
        EXPECT_FALSE(g_bDiags1 || g_bDiags2 || g_bDiags || g_bLow || g_bVerbose || g_bStable || g_bBrenner);
        EXPECT_TRUE(g_bQuiet);
        EXPECT_EQ(g_ulMaxSecs, 0u);
        EXPECT_STREQ(g_pstrOutFileName, "-");
        EXPECT_STREQ(g_pstrInFileName, "-");
        EXPECT_EQ(g_pstrMatrixFileName, nullptr);
        EXPECT_EQ(g_uMaxSubFamCount, 5u);
        EXPECT_EQ(g_uSaveWindow, 8888888u);
        EXPECT_FLOAT_EQ(g_scoreGapOpen2, -1e37f);
        EXPECT_EQ(g_uMaxMB, 500u);
        EXPECT_EQ(GetSeqWeightMethod(), SEQWEIGHT_Undefined);
        EXPECT_EQ(ValueOpt("Tree1"), nullptr);
        EXPECT_FALSE(FlagOpt("Quiet"));
    });
}

TEST_F(AlignerSettings, EnumerationNames) {
    // A value without a name gives the type's name and the number, so a message can still be
    // written for it.
    EXPECT_STREQ(DISTANCEToStr(static_cast<DISTANCE>(12)), "DISTANCE_12");
    EXPECT_STREQ(DISTANCEToStr(DISTANCE_Undefined), "Undefined");
    EXPECT_STREQ(DISTANCEToStr(DISTANCE_Kmer4_6), "Kmer4_6");
    EXPECT_STREQ(ALPHAToStr(ALPHA_Amino), "Amino");
    EXPECT_STREQ(SEQWEIGHTToStr(SEQWEIGHT_ClustalW), "ClustalW");
    EXPECT_STREQ(OBJSCOREToStr(OBJSCORE_SPM), "SPM");
    EXPECT_STREQ(TERMGAPSToStr(static_cast<TERMGAPS>(4)), "TERMGAPS_4");
    EXPECT_STREQ(LINKAGEToStr(LINKAGE_Biased), "Biased");
    EXPECT_STREQ(JOINToStr(JOIN_NeighborJoining), "NeighborJoining");
    // Going from text to value ignores case, so command-line words need not match the spelling of
    // the enumeration.
    EXPECT_EQ(StrToSEQTYPE("dna"), SEQTYPE_DNA);
    EXPECT_EQ(StrToDISTANCE("PCTIDKIMURA"), DISTANCE_PctIdKimura);
    EXPECT_EQ(StrToCLUSTER("neighborjoining"), CLUSTER_NeighborJoining);
    EXPECT_EQ(StrToROOT("MinAvgLeafDist"), ROOT_MinAvgLeafDist);
    EXPECT_RUN_ERROR(StrToSEQTYPE("peptide"), 2, exactly("\n*** ERROR ***  Invalid value peptide for type SEQTYPE\n"));
    // DISTANCEToStr gives "Undefined" as a name, but as input for a sequence type the word is
    // refused like an unknown one.
    EXPECT_RUN_ERROR(StrToSEQTYPE("Undefined"), 2, "");
}

TEST_F(AlignerSettings, OptionTablesAreCaseInsensitiveAndComplete) {
    // FlagOpt ends the process on a name it does not know, so a false result shows both that the
    // flag is in the table and that it is off. The loop has to come before Process, which turns on
    // one of these flags.
    IN_FRESH_PROCESS({
        for (const char* flag : {"LE",     "SP",      "SV",        "SPN",     "Core",    "NoCore",      "Diags1",
                                 "Diags2", "Diags",   "Quiet",     "MSF",     "Verbose", "Anchors",     "NoAnchors",
                                 "Refine", "RefineW", "SW",        "Profile", "PPScore", "ClusterOnly", "Brenner",
                                 "Dimer",  "clw",     "clwstrict", "HTML",    "Version", "Stable",      "Group",
                                 "FASTA",  "ProfDB",  "PAS",       "PHYI",    "PHYS",    "TomHydro",    "MakeTree"})
            EXPECT_FALSE(FlagOpt(flag)) << flag;
        Process({"-WEIGHT", "none", "-maxiters", "2", "-diags"});
        // Both lookups find the first Weight row.
        EXPECT_STREQ(ValueOpt("weight"), "none");
        EXPECT_STREQ(ValueOpt("MaxIters"), "2");
        EXPECT_TRUE(FlagOpt("DIAGS"));
        EXPECT_EQ(ValueOpt("Weight1"), nullptr);
    });
    // Asking for an option that is not in the table is an error of the program and ends through
    // Quit with status 2; a wrong word on the command line ends with status 1.
    EXPECT_RUN_ERROR(FlagOpt("nosuchflag"), 2, exactly("\n*** ERROR ***  FlagOpt(nosuchflag) invalid\n"));
    EXPECT_RUN_ERROR(ValueOpt("nosuchvalue"), 2, exactly("\n*** ERROR ***  ValueOpt(nosuchvalue) invalid\n"));
}

TEST_F(AlignerSettings, CommandLineErrorsEndWithStatus1) {
    // Three separate mistakes: a word without a dash where an option is expected, a value option
    // with nothing after it, and an unknown name, which also brings the usage text.
    EXPECT_RUN_ERROR(Process({"in.fa"}), 1, exactly("Command-line option \"in.fa\" must start with '-'\n"));
    EXPECT_RUN_ERROR(Process({"-in"}), 1, exactly("Option -in must have value\n"));
    EXPECT_RUN_ERROR(Process({"-bogus"}), 1, containing("Invalid command line option \"bogus\"\n\nBasic usage"));
    // The flag itself is valid, so with 65 copies of it only the number of words can be what is
    // refused.
    std::string words;
    for (int i = 0; i < 65; ++i) words += " -diags";
    EXPECT_RUN_ERROR(ProcessArgStr(words.c_str()), 2, exactly("\n*** ERROR ***  Too many args in MUSCLE_CMDLINE\n"));
}

TEST_F(AlignerSettings, SetParamsCopiesOptionsIntoSettings) {
    // ProcessArgStr records the words and SetParams turns them into settings, so the order of the
    // two calls matters. Half an hour becomes 0.5 * 3600 = 1800 seconds. One option can set two
    // settings, as -diags and -usetree_nowarn do, while -cluster1 and -weight2 leave the setting
    // of the other pass at its start value.
    IN_FRESH_PROCESS({
        ProcessArgStr(
            "-in seqs.fa -out aln.fa -maxiters 1 -maxhours 0.5 -diags -cluster1 UPGMA "
            "-weight2 henikoff -tomhydro -maxmb 100 -sueff 0.3 -seqtype DNA -usetree_nowarn t.phy");
        SetParams();
        EXPECT_STREQ(g_pstrInFileName, "seqs.fa");
        EXPECT_STREQ(g_pstrOutFileName, "aln.fa");
        EXPECT_EQ(g_uMaxIters, 1u);
        EXPECT_EQ(g_ulMaxSecs, 1800u);
        EXPECT_TRUE(g_bDiags1 && g_bDiags2);
        EXPECT_EQ(g_Cluster1, CLUSTER_UPGMA);
        EXPECT_EQ(g_Cluster2, CLUSTER_UPGMB);
        EXPECT_EQ(g_SeqWeight1, SEQWEIGHT_ClustalW);
        EXPECT_EQ(g_SeqWeight2, SEQWEIGHT_Henikoff);
        EXPECT_TRUE(g_bTomHydro);
        EXPECT_EQ(g_uHydrophobicRunLength, 0u);
        EXPECT_EQ(g_uMaxMB, 100u);
        EXPECT_DOUBLE_EQ(g_dSUEFF, 0.3);
        EXPECT_EQ(g_SeqType, SEQTYPE_DNA);
        EXPECT_STREQ(g_pstrUseTreeFileName, "t.phy");
        EXPECT_TRUE(g_bUseTreeNoWarn);
        // First weighting ClustalW with iteration limit 1: the low-memory variants.
        EXPECT_TRUE(g_bLow);
        EXPECT_FALSE(MissingCommand());
    });
    // MissingCommand is asked before SetParams, with no option given. The memory limit depends on
    // the machine, so it is only checked to be above zero.
    IN_FRESH_PROCESS({
        // Start values: the rule turns the low-memory variants on; the memory limit becomes 80 % of RAM.
        EXPECT_TRUE(MissingCommand());
        SetParams();
        EXPECT_TRUE(g_bLow);
        EXPECT_GT(g_uMaxMB, 0u);
    });
    // The options an error leaves set are not those of the next case.
    IN_FRESH_PROCESS(EXPECT_RUN_ERROR(
        {
            ProcessArgStr("-cluster UPGMX");
            SetParams();
        },
        2, exactly("\n*** ERROR ***  Invalid parameter -Cluster UPGMX\n")));
    // Without -group, -stable is refused; the next block gives both.
    IN_FRESH_PROCESS(EXPECT_RUN_ERROR(
        {
            ProcessArgStr("-stable");
            SetParams();
        },
        2, exactly("\n*** ERROR ***  -stable not supported in this version of muscle\n")));
    // With -group the same option is accepted, but the setting ends up false.
    IN_FRESH_PROCESS({
        ProcessArgStr("-stable -group");
        SetParams();
        EXPECT_FALSE(g_bStable);
    });
}

// One row of the scoring table as the settings hold it after SetPPScore.
struct Scoring {
    // The rows are filled by position, so the order of these fields must match the order of the
    // values in each row.
    PPSCORE score;
    // Compared by address: another table with equal entries would not pass.
    PTR_SCOREMATRIX matrix;
    float gapOpen, center, gapExtend;
    bool normalize;
    // In this order they are compared with g_dSmoothScoreCeil, g_dMinBestColScore and
    // g_dMinSmoothScore.
    double ceil, bestCol, smooth;
    DISTANCE d1, d2;
};

// Uses only non-fatal checks, so a failing row reports all settings that differ at once. Fractions
// such as -0.52 have no exact binary form, hence the comparison with float tolerance.
void ExpectScoring(const Scoring& s) {
    EXPECT_EQ(g_PPScore, s.score);
    EXPECT_EQ(g_ptrScoreMatrix, s.matrix);
    EXPECT_FLOAT_EQ(g_scoreGapOpen, s.gapOpen);
    EXPECT_FLOAT_EQ(g_scoreCenter, s.center);
    EXPECT_FLOAT_EQ(g_scoreGapExtend, s.gapExtend);
    EXPECT_EQ(g_bNormalizeCounts, s.normalize);
    EXPECT_DOUBLE_EQ(g_dSmoothScoreCeil, s.ceil);
    EXPECT_DOUBLE_EQ(g_dMinBestColScore, s.bestCol);
    EXPECT_DOUBLE_EQ(g_dMinSmoothScore, s.smooth);
    EXPECT_EQ(g_Distance1, s.d1);
    EXPECT_EQ(g_Distance2, s.d2);
}

TEST_F(AlignerSettings, ScoringFollowsTheAlphabetAndReturnsToLEForProtein) {
    // One process for the whole sequence on purpose: each SetPPScore starts from the settings the
    // alphabet before it left. SetAlpha has to come first each time, because the scoring is chosen
    // by the alphabet. DNA and RNA share the table NUC_SP and differ in gap open, -400 against
    // -420, and in center, 0 against -300.
    IN_FRESH_PROCESS({
        const Scoring le = {PPSCORE_LE,          &VTML_LA, -2.9f, -0.52f, 0, true, 3, 2, 1, DISTANCE_Kmer6_6,
                            DISTANCE_PctIdKimura};
        const Scoring dna = {PPSCORE_SPN,         &NUC_SP, -400, 0, 0, false, 999, 90, 90, DISTANCE_Kmer4_6,
                             DISTANCE_PctIdKimura};
        const Scoring rna = {PPSCORE_SPN,         &NUC_SP, -420, -300, 0, false, 999, 90, 90, DISTANCE_Kmer4_6,
                             DISTANCE_PctIdKimura};
        SetAlpha(ALPHA_Amino);
        SetPPScore(true);
        ExpectScoring(le);
        SetAlpha(ALPHA_DNA);
        SetPPScore(true);
        ExpectScoring(dna);
        SetAlpha(ALPHA_RNA);
        SetPPScore(true);
        ExpectScoring(rna);
        // g_PPScore kept SPN until this protein alignment turns it back.
        SetAlpha(ALPHA_Amino);
        SetPPScore(true);
        ExpectScoring(le);
        // On nucleotides the SP and SV scores become SPN, which has its table.
        SetAlpha(ALPHA_DNA);
        SetPPScore(PPSCORE_SV);
        ExpectScoring(dna);
    });
}

TEST_F(AlignerSettings, ScoresWithoutTheirTableAreRefused) {
    // PAM200 and VTML_SP have no entries: aligning on them would score every pair 0 and keep whatever the guide
    // tree gives, reported as a result.
    struct Case {
        const char* options;
        // PPSCORE_Undefined marks a case whose score comes from the options, set through
        // SetPPScore(true); other values are passed to SetPPScore directly.
        PPSCORE score;
        const char* message;
    };
    // Both scores are tried both ways, since each way must reach the check for an empty table. The
    // alphabet has to be protein: on nucleotides SP and SV turn into SPN and nothing would be
    // refused.
    const Case cases[] = {
        {"-sp", PPSCORE_Undefined, "The SP profile score needs the PAM200 matrix, which is empty"},
        {"-sv", PPSCORE_Undefined, "The SV profile score needs the VTML_SP matrix, which is empty"},
        {"", PPSCORE_SP, "The SP profile score needs the PAM200 matrix, which is empty"},
        {"", PPSCORE_SV, "The SV profile score needs the VTML_SP matrix, which is empty"},
    };
    for (const Case& c : cases) {
        // The cases share the same lines, so the trace tells which options and score a failure
        // belongs to.
        SCOPED_TRACE(std::string(c.options) + " " + std::to_string(static_cast<int>(c.score)));
        // In a fresh process: the refused score stays set in the aligner's settings.
        IN_FRESH_PROCESS(EXPECT_RUN_ERROR(
            {
                ProcessArgStr(c.options);
                SetAlpha(ALPHA_Amino);
                if (c.score == PPSCORE_Undefined)
                    SetPPScore(true);
                else
                    SetPPScore(c.score);
            },
            2, quits(c.message)));
    }
}

TEST_F(AlignerSettings, ScoringOptionsOverrideSingleSettings) {
    // Single options replace single values of the LE row: gap open becomes -10 instead of -2.9,
    // center 0.5 instead of -0.52, and the first distance Kbit20_3. The second distance has no
    // option here and keeps the row's value.
    IN_FRESH_PROCESS({
        ProcessArgStr("-le -gapopen -10 -center 0.5 -distance1 kbit20_3 -gapambig 2");
        SetAlpha(ALPHA_Amino);
        SetPPScore(true);
        EXPECT_EQ(g_PPScore, PPSCORE_LE);
        EXPECT_FLOAT_EQ(g_scoreGapOpen, -10);
        EXPECT_FLOAT_EQ(g_scoreCenter, 0.5f);
        EXPECT_EQ(g_Distance1, DISTANCE_Kbit20_3);
        EXPECT_EQ(g_Distance2, DISTANCE_PctIdKimura);
        EXPECT_FLOAT_EQ(g_scoreAmbigFactor, 2);
    });
    // The message shows the option as -Distance although it was typed in lower case, so it is the
    // table's spelling that is reported.
    EXPECT_RUN_ERROR(
        {
            ProcessArgStr("-distance kmer9_9");
            SetAlpha(ALPHA_Amino);
            SetPPScore(true);
        },
        2, exactly("\n*** ERROR ***  Invalid parameter -Distance kmer9_9\n"));
}

TEST_F(AlignerSettings, InvalidScoreOrAlphabetEnds) {
    // The number 7 is no known score, and SetPPScore has to end on it instead of keeping the
    // settings of an earlier score.
    EXPECT_RUN_ERROR(SetPPScore(static_cast<PPSCORE>(7)), 2, exactly("\n*** ERROR ***  Invalid g_PPScore\n"));
    // SPN needs a nucleotide alphabet; none is set in a fresh process.
    EXPECT_RUN_ERROR(SetPPScore(PPSCORE_SPN), 2, exactly("\n*** ERROR ***  Invalid alpha 0\n"));
}

TEST_F(AlignerSettings, VerboseSetUpWritesTheParameterReportToTheLog) {
    // The log and g_bVerbose are set before the two calls under test, so whatever either of them
    // reports is in the text. The start is compared at position 0. The other lines are searched
    // with their line breaks, so a name or value that is only part of a longer one does not match;
    // values start in column 26. The figures are those of the LE row and the start values.
    TempFile log;
    IN_FRESH_PROCESS({
        SetListFileName(log.name(), false);
        g_bVerbose = true;
        SetAlpha(ALPHA_Amino);
        SetPPScore(true);
        const std::string text = log.text();
        EXPECT_EQ(text.rfind("Alphabet Amino\n\nHome page: README.md in the VELK sources\n\n", 0), 0u) << text;
        for (const char* line : {"\nProfile-profile score    LE\n", "\nMax iterations           8\n",
                                 "\nMax time                 (No limit)\n", "\nGap open                 -2.9\n",
                                 "\nCenter (LE)              -0.52\n", "\nTerm gaps                Half\n",
                                 "\nNormalize counts         True\n", "\nQuiet                    True\n",
                                 "\nDistance method (1)      Kmer6_6\n", "\nSequence weighting (2)   ClustalW\n"})
            EXPECT_NE(text.find(line), std::string::npos) << line;
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
    });
}

TEST_F(AlignerSettings, WeightingMethodAndFlagList) {
    // Set in the test process itself; the test of the start values looks at this method in a
    // process of its own.
    SetSeqWeightMethod(SEQWEIGHT_Henikoff);
    EXPECT_EQ(GetSeqWeightMethod(), SEQWEIGHT_Henikoff);
    TempFile log;
    // The list has one line for a flag, its name and 0 or 1. Only -quiet was given, so Quiet shows
    // 1 while the others checked here show 0.
    IN_FRESH_PROCESS({
        SetListFileName(log.name(), false);
        ProcessArgStr("-quiet");
        ListFlagOpts();
        const std::string text = log.text();
        EXPECT_EQ(text.rfind("LE 0\nSP 0\n", 0), 0u);
        EXPECT_NE(text.find("\nQuiet 1\n"), std::string::npos);
        EXPECT_NE(text.find("\nMakeTree 0\n"), std::string::npos);
    });
}

// Spot checks show that the entries are where they belong; the loop then covers all pairs of the
// twenty amino acids.
TEST(AlignerScoreMatrices, VtmlLaIsSymmetricWithTheTabulatedEntries) {
    // A=0, C=1, W=18, Y=19.
    EXPECT_FLOAT_EQ(VTML_LA[0][0], 2.2508f);
    EXPECT_FLOAT_EQ(VTML_LA[1][1], 15.79469f);
    // The same pair from both sides, Y with W and W with Y.
    EXPECT_FLOAT_EQ(VTML_LA[19][18], 2.51433f);
    EXPECT_FLOAT_EQ(VTML_LA[18][19], 2.51433f);
    EXPECT_FLOAT_EQ(VTML_LA[19][19], 7.50693f);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            // Compared exactly, without tolerance: mirrored entries must be the same number, or a
            // score would depend on which sequence comes first.
            EXPECT_EQ(VTML_LA[i][j], VTML_LA[j][i]);
            EXPECT_GT(VTML_LA[i][j], 0.0f);
        }
    // Index 20 lies past the twenty amino acids; the entry checked there is zero, so the rule that
    // entries are above zero holds only inside the loop's range.
    EXPECT_EQ(VTML_LA[20][0], 0.0f);
    // The nucleotide table is checked by samples only: two different letters score below zero, the
    // same from both sides, and a letter with itself scores 160.
    EXPECT_FLOAT_EQ(NUC_SP[0][3], -63);
    EXPECT_FLOAT_EQ(NUC_SP[3][0], -63);
    EXPECT_FLOAT_EQ(NUC_SP[2][1], -65);
    EXPECT_FLOAT_EQ(NUC_SP[2][2], 160);
}

}  // namespace
