// Diagonal-anchored global alignment (diagonals, their clean-up, regions, the anchored path against the plain
// dynamic programme and its running time) and local alignment of profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "MSA.h"
#include "PWPath.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "diagonals.h"
#include "globalAlign.h"
#include "localAlign.h"
#include "msaTestSupport.h"
#include "ppScore.h"
#include "profile.h"
#include "profileScore.h"
#include "runErrorTest.h"

namespace {

void ProteinScoring() {
    SetAlpha(ALPHA_Amino);
    SetPPScore(PPSCORE_LE);
    SetSeqWeightMethod(SEQWEIGHT_None);
}

Profile ProfileOf(const std::string& letters) {
    MSA msa;
    Build(msa, {letters});
    return ProfileFromMSA(msa);
}

std::string PathText(const PWPath& path) {
    std::string text;
    for (unsigned i = 0; i < path.GetEdgeCount(); ++i) text += path.GetEdge(i).cType;
    return text;
}

// A reproducible random protein sequence (a linear congruential generator, so the same on every machine).
struct Letters {
    unsigned long long state;
    unsigned Next(unsigned n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((state >> 33) % n);
    }
    std::string Sequence(unsigned length) {
        static const char amino[] = "ACDEFGHIKLMNPQRSTVWY";
        std::string s;
        for (unsigned i = 0; i < length; ++i) s += amino[Next(20)];
        return s;
    }
};

// Both paths, the plain dynamic programme's and the anchored one's, on fresh profiles.
void BothPaths(const std::string& a, const std::string& b, PWPath& plain, PWPath& anchored) {
    Profile PA = ProfileOf(a);
    Profile PB = ProfileOf(b);
    NWSmall(PA.data(), static_cast<unsigned>(PA.size()), PB.data(), static_cast<unsigned>(PB.size()), plain);
    Profile QA = ProfileOf(a);
    Profile QB = ProfileOf(b);
    GlobalAlignDiags(QA.data(), static_cast<unsigned>(QA.size()), QB.data(), static_cast<unsigned>(QB.size()),
                     anchored);
}

}  // namespace

TEST(Diagonals, ShortProfilesHaveNoAnchors) {
    ProteinScoring();
    Profile PA = ProfileOf("WCHKLMWCHKL");  // 11 columns
    Profile PB = ProfileOf("WCHKLMWCHKLMW");
    DiagList DL;
    DL.Add(1, 2, 3);
    FindDiags(PA.data(), 11, PB.data(), 13, DL);
    EXPECT_EQ(DL.GetCount(), 0u);
    DPRegionList RL;
    DiagListToDPRegionList(DL, RL, 11, 13);
    ASSERT_EQ(RL.GetCount(), 1u);
    EXPECT_EQ(RL.Get(0).Type, DPREGIONTYPE_Rect);
    EXPECT_EQ(RL.GetDPArea(), 143u);
    PWPath plain, anchored;
    BothPaths("WCHKLMWCHKL", "WCHKLMWCHKLMW", plain, anchored);
    EXPECT_TRUE(plain.Equal(anchored));
    SetAlpha(ALPHA_DNA);
    EXPECT_RUN_ERROR(FindDiags(PA.data(), 11, PB.data(), 13, DL), 2, quits("FindDiags: requires amino acid alphabet"));
}

TEST(Diagonals, IdenticalProfilesGiveOneAnchorAndThreeRegions) {
    ProteinScoring();
    // 100 residues without a repeated five-residue word of residue groups.
    Letters letters{7};
    std::string seq;
    for (;;) {
        seq = letters.Sequence(100);
        Profile P = ProfileOf(seq);
        std::vector<std::string> words;
        for (unsigned p = 0; p + 5 <= 100; ++p) {
            std::string w;
            for (unsigned k = 0; k < 5; ++k) w += static_cast<char>('0' + P[p + k].uResidueGroup);
            words.push_back(w);
        }
        std::sort(words.begin(), words.end());
        if (std::adjacent_find(words.begin(), words.end()) == words.end()) break;
    }
    Profile PA = ProfileOf(seq);
    Profile PB = ProfileOf(seq);
    DiagList DL;
    FindDiags(PA.data(), 100, PB.data(), 100, DL);
    ASSERT_EQ(DL.GetCount(), 1u);
    EXPECT_EQ(DL.Get(0).uStartA, 0u);
    EXPECT_EQ(DL.Get(0).uStartB, 0u);
    EXPECT_EQ(DL.Get(0).uLen, 100u);

    DPRegionList RL;
    DiagListToDPRegionList(DL, RL, 100, 100);
    ASSERT_EQ(RL.GetCount(), 3u);
    const struct {
        DPREGIONTYPE type;
        unsigned startA, startB, lenA, lenB;
    } expected[] = {
        {DPREGIONTYPE_Rect, 0, 0, 5, 5}, {DPREGIONTYPE_Diag, 5, 5, 90, 0}, {DPREGIONTYPE_Rect, 95, 95, 5, 5}};
    for (unsigned i = 0; i < 3; ++i) {
        const DPRegion& r = RL.Get(i);
        EXPECT_EQ(r.Type, expected[i].type) << i;
        EXPECT_EQ(r.uStartA, expected[i].startA) << i;
        EXPECT_EQ(r.uStartB, expected[i].startB) << i;
        EXPECT_EQ(r.uLenA, expected[i].lenA) << i;
        if (r.Type == DPREGIONTYPE_Rect) {
            EXPECT_EQ(r.uLenB, expected[i].lenB) << i;
        }
    }
    EXPECT_EQ(RL.GetDPArea(), 50u);
    PWPath plain, anchored;
    BothPaths(seq, seq, plain, anchored);
    EXPECT_EQ(PathText(anchored), std::string(100, 'M'));
    EXPECT_TRUE(plain.Equal(anchored));
}

TEST(Diagonals, CleanUpKeepsAChainThatAdvancesInBothProfiles) {
    const struct {
        std::vector<Diag> diags;
        std::vector<unsigned> kept;  // indices into diags, in their order
    } cases[] = {
        // Crossing diagonals (compatible, but the second starts earlier in B): both go.
        {{{0, 100, 30}, {50, 0, 30}}, {}},
        // Overlapping and incompatible, one more than four times the other: the short one goes.
        {{{0, 0, 100}, {50, 60, 20}}, {0}},
        // Overlapping and incompatible, of similar lengths: both go.
        {{{0, 0, 30}, {10, 15, 40}}, {}},
        // A proper chain stays, and so do two pieces of one diagonal.
        {{{0, 0, 30}, {40, 45, 30}, {100, 105, 24}}, {0, 1, 2}},
        {{{0, 0, 30}, {20, 20, 30}}, {0, 1}},
    };
    for (const auto& c : cases) {
        DiagList DL;
        for (const Diag& d : c.diags) DL.Add(d);
        DL.Sort();
        DL.DeleteIncompatible();
        ASSERT_EQ(DL.GetCount(), c.kept.size());
        for (unsigned i = 0; i < c.kept.size(); ++i) EXPECT_EQ(DL.Get(i).uStartA, c.diags[c.kept[i]].uStartA);
    }
    const Diag a{0, 0, 30}, b{20, 20, 30}, c{40, 45, 30}, d{35, 35, 10};
    EXPECT_EQ(DiagOverlap(a, b), 10u);
    EXPECT_EQ(DiagOverlap(a, c), 0u);
    EXPECT_EQ(DiagOverlapA(b, c), 10u);
    EXPECT_EQ(DiagOverlapB(b, c), 5u);
    EXPECT_EQ(DiagBreak(a, d), 5u);
    EXPECT_EQ(DiagBreak(a, b), 0u);
    DiagList DL;
    DL.Add(a);
    EXPECT_TRUE(DL.NonZeroIntersection(b));
    EXPECT_FALSE(DL.NonZeroIntersection(d));
    EXPECT_RUN_ERROR(DL.Get(1), 2, quits("DiagList::Get(1), count=1"));

    PWPath path;
    path.FromStr(("MM" + std::string(24, 'M') + "DI" + std::string(23, 'M') + "I" + std::string(30, 'M')).c_str());
    DL.FromPath(path);
    ASSERT_EQ(DL.GetCount(), 2u);
    EXPECT_EQ(DL.Get(0).uLen, 26u);
    EXPECT_EQ(DL.Get(1).uStartA, 50u);
    EXPECT_EQ(DL.Get(1).uStartB, 51u);
    EXPECT_EQ(DL.Get(1).uLen, 30u);

    const unsigned margin = g_uDiagMargin;
    g_uDiagMargin = 13;
    DPRegionList RL;
    EXPECT_RUN_ERROR(DiagListToDPRegionList(DL, RL, 100, 100), 2,
                     quits("Invalid parameters, diagmargin=13 must be <= 2*diaglength=24"));
    g_uDiagMargin = margin;
}

// Two 2,000-residue sequences at 90 % identity, with an insertion and a deletion: the anchored path equals the plain
// one, and takes less time.
TEST(Diagonals, AnchoredAlignmentOfLongSimilarSequencesIsExactAndFaster) {
    ProteinScoring();
    Letters letters{2026};
    const std::string a = letters.Sequence(2000);
    std::string b = a;
    for (unsigned i = 0; i < 200; ++i) {
        const unsigned pos = letters.Next(2000);
        char c;
        do c = "ACDEFGHIKLMNPQRSTVWY"[letters.Next(20)];
        while (c == a[pos]);
        b[pos] = c;
    }
    b.insert(700, "WWHW");
    b.erase(1500, 3);
    unsigned same = 0;
    for (unsigned i = 0; i < 700; ++i) same += a[i] == b[i];
    EXPECT_GT(same, 600u);

    PWPath plain, anchored;
    BothPaths(a, b, plain, anchored);
    anchored.Validate();
    EXPECT_EQ(PathText(anchored), PathText(plain));
    EXPECT_TRUE(plain.Equal(anchored));

    // Best of three runs of each; the area the anchored form computes, from the totals before and after one run.
    double fullBefore = 0, computedBefore = 0, fullArea = 0, computedArea = 0;
    auto timed = [&](bool anchoredForm) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            Profile PA = ProfileOf(a);
            Profile PB = ProfileOf(b);
            PWPath path;
            GetDiagSavings(&fullBefore, &computedBefore);
            const auto start = std::chrono::steady_clock::now();
            if (anchoredForm)
                GlobalAlignDiags(PA.data(), 2000, PB.data(), 2001, path);
            else
                NWSmall(PA.data(), 2000, PB.data(), 2001, path);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
            GetDiagSavings(&fullArea, &computedArea);
        }
        return best;
    };
    const double plainSeconds = timed(false);
    const double anchoredSeconds = timed(true);
    fullArea -= fullBefore;
    computedArea -= computedBefore;
    EXPECT_EQ(fullArea, 2000.0 * 2001);
    printf(
        "2000 x 2001 residues, 90%% identity: plain %.2f ms, anchored %.2f ms; DP area %.0f of %.0f cells (%.1f%%)\n",
        plainSeconds * 1e3, anchoredSeconds * 1e3, computedArea, fullArea, 100 * computedArea / fullArea);
    EXPECT_LT(anchoredSeconds, plainSeconds);
    EXPECT_LT(computedArea, fullArea / 4);
}

TEST(LocalAlignment, BestLocalPathAndItsMerge) {
    ProteinScoring();
    // Columns that all score below -0.1: the best local alignment is the best single pair.
    const std::string a = "WF", b = "DG";
    Profile PA = ProfileOf(a);
    Profile PB = ProfileOf(b);
    SCORE bestPair = MINUS_INFINITY;
    for (unsigned i = 0; i < 2; ++i)
        for (unsigned j = 0; j < 2; ++j) {
            const SCORE s = ScoreProfPos2(PA[i], PB[j]);
            ASSERT_LT(s, -0.1f);
            bestPair = std::max(bestPair, s);
        }
    PWPath path;
    EXPECT_FLOAT_EQ(SW(PA.data(), 2, PB.data(), 2, path), bestPair);
    ASSERT_EQ(path.GetEdgeCount(), 1u);
    EXPECT_EQ(path.GetEdge(0).cType, 'M');

    // A core shared by both, flanked by unrelated residues in A: the local path covers the core only, and the merge
    // writes the flanks unaligned.
    const std::string core = "WCHKLMWYFHCWMKRW";
    MSA msaA, msaB;
    Build(msaA, {"GGGG" + core + "PPPP"});
    Build(msaB, {core});
    Profile QA = ProfileFromMSA(msaA);
    Profile QB = ProfileFromMSA(msaB);
    SW(QA.data(), static_cast<unsigned>(QA.size()), QB.data(), static_cast<unsigned>(QB.size()), path);
    EXPECT_EQ(PathText(path), std::string(core.size(), 'M'));
    EXPECT_EQ(path.GetEdge(0).uPrefixLengthA, 5u);
    MSA out;
    AlignTwoMSAsGivenPathSW(path, msaA, msaB, out);
    EXPECT_EQ(Row(out, 0), "gggg" + core + "pppp");
    EXPECT_EQ(Row(out, 1), "...." + core + "....");

    // A gap inside the local alignment: one extra residue in A's copy of a long core.
    const std::string left = "WCHKLMWYFHCW", right = "MKRWWYHCKMWF";
    Build(msaA, {left + "G" + right});
    Build(msaB, {left + right});
    Profile RA = ProfileFromMSA(msaA);
    Profile RB = ProfileFromMSA(msaB);
    SW(RA.data(), static_cast<unsigned>(RA.size()), RB.data(), static_cast<unsigned>(RB.size()), path);
    path.Validate();
    EXPECT_EQ(PathText(path), std::string(12, 'M') + "D" + std::string(12, 'M'));
}
