// The aligned-block and HTML layouts of an alignment, and the distances that align every pair first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DistFunc.h"
#include "MSA.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "distUnaligned.h"
#include "msaHTMLFile.h"
#include "msaTestSupport.h"
#include "ppScore.h"

namespace {
std::string AlnText(const MSA& msa) {
    TempFile file;
    {
        TextFile out(file.name(), true);
        msa.ToAlnFile(out);
    }
    return file.text();
}
}  // namespace

TEST(AlignmentFiles, AlignedBlockLayoutAndConservationMarks) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    // Columns: A S T (strong group AST) ':', A G (weak group AGS) '.', A S T G ' ', a gap among letters ' ',
    // gaps only '*', the same letter '*' (lower case counts as the letter).
    Build(msa, {"AAA--w", "SGS-.W", "TAT-.W", "AAGA-W"}, {}, {"first seq", "b", "c", "d"});
    const std::string name10 = "          ";
    EXPECT_EQ(AlnText(msa),
              "MUSCLE (3.8) multiple sequence alignment\n\n\n"
              "first           AAA--W\n"
              "b               SGS-.W\n"
              "c               TAT-.W\n"
              "d               AAGA-W\n" +
                  name10 + "      :.  **\n");
    g_bClwStrict = true;
    EXPECT_EQ(AlnText(msa).substr(0, 45), "CLUSTAL W (1.81) multiple sequence alignment\n");
    g_bClwStrict = false;
}

TEST(AlignmentFiles, HTMLColoursFollowColumnConservation) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    // Column 0: W W W, mean 11: level 3 for all. Column 1: A A G, pairs 4, 0, 0 twice: mean 4/3, level 1; A scores
    // 4 against the common A (above the mean), G scores 0 (below): G gets 0. Column 2: one letter and gaps: -9,
    // level 0.
    Build(msa, {"WAC", "WA-", "WG-"});
    std::vector<int> colors;
    AssignColors(msa, colors);
    EXPECT_EQ(colors, (std::vector<int>{3, 1, 0, 3, 1, 0, 3, 0, 0}));

    TempFile file;
    {
        TextFile out(file.name(), true);
        msa.ToHTMLFile(out);
    }
    const std::string text = file.text();
    EXPECT_EQ(text.substr(0, 41), "<HTML>\n<BODY BGCOLOR=\"#FFEEE0\">\n<PRE>\n<SP");
    EXPECT_NE(text.find("r2        "
                        "      <SPAN STYLE=\"background-color:#FFFFFF\"></SPAN><SPAN "
                        "STYLE=\"background-color:#77FFFF\">W</SPAN><SPAN STYLE=\"background-color:#FFFFFF\">g-\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 31), "</SPAN>\n</PRE>\n</BODY>\n</HTML>\n");
}

namespace {
void PairDistances(DISTANCE method, const std::string& a, const std::string& b, DistFunc& DF) {
    SeqVect v;
    for (const std::string& letters : {a, b}) {
        Seq* s = new Seq;
        s->FromString(letters.c_str(), "s");
        s->SetId(v.Length());
        v.push_back(s);
    }
    SetAlpha(ALPHA_Amino);
    SetPPScore(PPSCORE_LE);
    SetSeqWeightMethod(SEQWEIGHT_ClustalW);
    DistUnaligned(v, method, DF);
    // The weighting in force before is back.
    EXPECT_EQ(GetSeqWeightMethod(), SEQWEIGHT_ClustalW);
}
}  // namespace

TEST(AlignmentFiles, PairwiseAlignmentDistances) {
    const std::string a = "WCHKLMDEFGWYPR";
    std::string b = a;
    b[6] = 'E';  // one substitution in 14 gap-free columns: D against E
    DistFunc DF;
    PairDistances(DISTANCE_PWKimura, a, a, DF);
    EXPECT_FLOAT_EQ(DF.GetDist(0, 1), 0.0f);
    PairDistances(DISTANCE_PWKimura, a, b, DF);
    const double p = 1.0 / 14;
    EXPECT_NEAR(DF.GetDist(1, 0), -std::log(1 - p - p * p / 5), 1e-6);

    PairDistances(DISTANCE_PWScoreDist, a, a, DF);
    EXPECT_FLOAT_EQ(DF.GetDist(0, 1), 0.0f);
    PairDistances(DISTANCE_PWScoreDist, a, b, DF);
    // BLOSUM62 by hand: the diagonal of a, W11 C9 H8 K5 L4 M5 D6 E5 F6 G6 W11 Y7 P7 R5 = 95; b has E5 for D6: 94;
    // the pair sum is 95 - 6 + 2 (D-E) = 91. With e = -0.5209: S = 91 + 14e, U = (95 + 94)/2 + ... - 14e.
    const double e = -0.5209;
    const double S = 91 - 14 * e;
    const double U = (95 + 94) / 2.0 - 14 * e;
    EXPECT_NEAR(DF.GetDist(0, 1), -1.2873 * std::log(S / U), 1e-5);
}
