// Edit strings and merged profiles: paths to edit strings and back, products, application, and the profile of
// two profiles merged along a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MSA.h"
#include "PWPath.h"
#include "Seq.h"
#include "alignTwoMSAs.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "estring.h"
#include "mergedProfile.h"
#include "msaTestSupport.h"
#include "ppScore.h"
#include "profile.h"
#include "runErrorTest.h"

TEST(Estring, FromPathsAndBack) {
    PWPath path;
    path.FromStr("MMMM");
    Estring a, b;
    PathToEstrings(path, a, b);
    EXPECT_EQ(a, (Estring{4, 0}));
    EXPECT_EQ(b, (Estring{4, 0}));

    path.FromStr("MIIMD");
    PathToEstrings(path, a, b);
    EXPECT_EQ(a, (Estring{1, -2, 2, 0}));
    EXPECT_EQ(b, (Estring{4, -1, 0}));
    EXPECT_EQ(LengthEstring(a), 3u);
    PWPath back;
    EstringsToPath(a, b, back);
    EXPECT_TRUE(back.Equal(path));

    path.Clear();
    PathToEstrings(path, a, b);
    EXPECT_EQ(a, (Estring{0}));
    EXPECT_EQ(b, (Estring{0}));

    EXPECT_RUN_ERROR(EstringsToPath(Estring{2, 0}, Estring{3, 0}, back), 2,
                     quits("EstringsToPath, edit strings of different lengths"));
}

TEST(Estring, ProductAppliesOneAfterTheOther) {
    Estring out;
    MulEstrings(Estring{2, -1, 1, 0}, Estring{1, -2, 3, 0}, out);
    EXPECT_EQ(out, (Estring{1, -2, 1, -1, 1, 0}));
    // The product applied at once equals the two applied in turn.
    const std::string once = ApplyEstringToString(out, "abc");
    const std::string twice =
        ApplyEstringToString(Estring{1, -2, 3, 0}, ApplyEstringToString(Estring{2, -1, 1, 0}, "abc").c_str());
    EXPECT_EQ(once, "a--b-c");
    EXPECT_EQ(twice, once);

    // The second must take exactly the symbols the first yields; otherwise nothing is read past the first.
    EXPECT_RUN_ERROR(MulEstrings(Estring{2, 0}, Estring{3, 0}, out), 2,
                     quits("MulEstrings, second edit string takes more symbols than the first yields"));
    EXPECT_RUN_ERROR(MulEstrings(Estring{3, 0}, Estring{2, 0}, out), 2,
                     quits("MulEstrings, second edit string takes fewer symbols than the first yields"));
}

TEST(Estring, ApplicationChecksTheSourceLength) {
    Seq s;
    s.FromString("ACDE", "four");
    s.SetId(0);
    Seq gapped;
    EstringOp(Estring{2, -1, 2, 0}, s, gapped);
    EXPECT_EQ(std::string(gapped.begin(), gapped.end()), "AC-DE");
    EXPECT_STREQ(gapped.GetName(), "four");
    EXPECT_RUN_ERROR(EstringOp(Estring{5, 0}, s, gapped), 2,
                     quits("EstringOp: edit string takes 5 symbols, source has 4"));
    EXPECT_RUN_ERROR(ApplyEstringToString(Estring{1, -1, 1, 0}, "a"), 2,
                     quits("ApplyEstringToString: edit string takes 2 symbols, source has 1"));
    const Estring copy = EstringNewCopy(Estring{3, -1, 0});
    EXPECT_EQ(copy, (Estring{3, -1, 0}));
}

namespace {
void ProteinScoring() {
    SetAlpha(ALPHA_Amino);
    SetPPScore(PPSCORE_LE);
    SetSeqWeightMethod(SEQWEIGHT_None);
}

Profile ProfileOf(const std::vector<std::string>& rows) {
    MSA msa;
    Build(msa, rows);
    return ProfileFromMSA(msa);
}
}  // namespace

TEST(MergedProfile, ColumnsOfEachEdgeType) {
    ProteinScoring();
    const Profile a = ProfileOf({"WCK"});
    const Profile b = ProfileOf({"WK"});
    PWPath path;
    path.FromStr("MDM");
    Profile merged;
    AlignTwoProfsGivenPath(path, a.data(), 3, 0.5f, b.data(), 2, 0.5f, merged);
    ASSERT_EQ(merged.size(), 3u);
    // The same letter on both sides, M after M: normalised count 1, every row letter to letter.
    EXPECT_FLOAT_EQ(merged[0].fcCounts[18], 1.0f);
    EXPECT_FLOAT_EQ(merged[0].LL, 1.0f);
    // D after M: A's row goes on with a letter, B's row turns to a gap.
    EXPECT_FLOAT_EQ(merged[1].LL, 0.5f);
    EXPECT_FLOAT_EQ(merged[1].LG, 0.5f);
    EXPECT_FLOAT_EQ(merged[1].fOcc, 0.5f);
    EXPECT_FLOAT_EQ(merged[1].fcCounts[1], 1.0f);
    // M after D: B's row comes back from its gap.
    EXPECT_FLOAT_EQ(merged[2].LL, 0.5f);
    EXPECT_FLOAT_EQ(merged[2].GL, 0.5f);
    // The gap scores follow from the transitions: a gap starts in half the rows of column 1.
    EXPECT_FLOAT_EQ(merged[1].scoreGapOpen, 0.5f * -1.45f);
    EXPECT_FLOAT_EQ(merged[0].scoreGapClose, 1.0f * -1.45f);

    // D right after I: nothing stays letter to letter.
    path.FromStr("IDMD");
    AlignTwoProfsGivenPath(path, a.data(), 3, 0.5f, b.data(), 2, 0.5f, merged);
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_FLOAT_EQ(merged[1].LL, 0.0f);
    EXPECT_FLOAT_EQ(merged[1].LG, 0.5f);
    EXPECT_FLOAT_EQ(merged[1].GL, 0.5f);
}

TEST(MergedProfile, MergedProfileOfTwoAlignmentsMatchesTheProfileOfTheirMerge) {
    ProteinScoring();
    MSA msaA, msaB;
    Build(msaA, {"WCHKLMD"});
    Build(msaB, {"WCHRLD"});
    MSA merged;
    PWPath path;
    AlignTwoMSAs(msaA, msaB, merged, path);
    const Profile direct = ProfileOf({std::string(merged.GetSeqBuffer(0), merged.GetColCount()),
                                      std::string(merged.GetSeqBuffer(1), merged.GetColCount())});

    const Profile a = ProfileOf({"WCHKLMD"});
    const Profile b = ProfileOf({"WCHRLD"});
    PWPath path2;
    Profile byProfiles;
    AlignTwoProfs(a.data(), 7, 1, b.data(), 6, 1, path2, byProfiles);
    EXPECT_TRUE(path2.Equal(path));
    ASSERT_EQ(byProfiles.size(), direct.size());
    for (unsigned i = 0; i < direct.size(); ++i) {
        for (unsigned k = 0; k < 20; ++k) EXPECT_NEAR(byProfiles[i].fcCounts[k], direct[i].fcCounts[k], 1e-6) << i;
        EXPECT_NEAR(byProfiles[i].LL, direct[i].LL, 1e-6) << i;
        EXPECT_NEAR(byProfiles[i].LG, direct[i].LG, 1e-6) << i;
        EXPECT_NEAR(byProfiles[i].GL, direct[i].GL, 1e-6) << i;
        EXPECT_NEAR(byProfiles[i].GG, direct[i].GG, 1e-6) << i;
        EXPECT_NEAR(byProfiles[i].fOcc, direct[i].fOcc, 1e-6) << i;
        EXPECT_NEAR(byProfiles[i].scoreGapOpen, direct[i].scoreGapOpen, 1e-6) << i;
    }
    // The callers' profiles keep their gap penalties (the terminal-gap rule works on copies).
    EXPECT_FLOAT_EQ(a[0].scoreGapOpen, -1.45f);

    PWPath bad;
    bad.AppendEdge('S', 1, 1);
    bad.AppendEdge('M', 1, 1);
    Profile out;
    EXPECT_RUN_ERROR(AlignTwoProfsGivenPath(bad, a.data(), 7, 1, b.data(), 6, 1, out), 2, quits("Bad cPrevType"));
}
