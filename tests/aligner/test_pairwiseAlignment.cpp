// Pairwise alignment of two sequences (profiles, global dynamic programme, merge, pairwise driver), checked
// against an independent global alignment with the same column scores and gap costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MSA.h"
#include "PWPath.h"
#include "Seq.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "alignTwoMSAs.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "globalAlign.h"
#include "msaTestSupport.h"
#include "muscleDrivers.h"
#include "outputCapture.h"
#include "ppScore.h"
#include "profile.h"
#include "scoreMatrices.h"
#include "runErrorTest.h"

namespace {

const char UBIQUITIN[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
const char CRAMBIN[] = "TTCCPSIVARSNFNVCRLPGTPEALCATYTGCIIIPGATCPGDYAN";
const char ADK[] =
    "MRIILLGAPGAGKGTQAQFIMEKYGIPQISTGDMLRAAVKSGSELGKQAKDIMDAGKLVTDELVIALVKERIAQEDCRNGFLLDGFPRTIPQADAMKEAGINVDYVLEF"
    "DVPDELIVDRIVGRRVHAPSGRVYHVKFNPPKVEGKDDVTGEELTTRKDDQEETVRKRLVEYHQMTAPLIGYYSKEAEAGNTKYAKVDGTKPVAEVRADLEKILG";
// Chain A of the DNA methyltransferase 3MHT.
const char MTASE[] =
    "MIEIKDKQLTGLRFIDLFAGLGGFRLALESCGAECVYSNEWDKYAQEVYEMNFGEKPEGDITQVNEKTIPDHDILCAGFPCQAFSISGKQKGFEDSRGTLFFDIARI"
    "VREKKPKVVFMENVKNFASHDNGNTLEVVKNTMNELDYSFHAKVLNALDYGIPQKRERIYMICFRNDLNIQNFQFPKPFELNTFVKDLLLPDSEVEHLVIDRKDLVMTN"
    "QEIEQTTPKTVRLGIVGKGGQGERIYSTRGIAITLSAYGGGIFAKTGGYLVNGKTRKLHPRECARVMGYPDSYKVHPSTSQAYKQFGNSVVINVLQYIAYNIGSSLNFKPY";

const double NEG_INF = -std::numeric_limits<double>::infinity();
const double HALF_OPEN = -1.45;  // half of the protein gap-open score -2.9, charged at each end of an inner run

// Letter counts of one residue of a one-row column: a letter alone, X spread evenly (not normalised).
std::vector<double> Counts(char c) {
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    std::vector<double> counts(20, 0.0);
    if (c == 'X')
        for (double& v : counts) v = 1.0 / 20;
    else
        counts[letters.find(c)] = 1;
    return counts;
}

// LE score of two one-row columns: ln(sum of counts x likelihood ratio x counts) + 0.52.
double ColumnScore(char a, char b) {
    const std::vector<double> ca = Counts(a);
    const std::vector<double> cb = Counts(b);
    double s = 0;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) s += ca[i] * cb[j] * VTML_LA[i][j];
    return std::log(s) + 0.52;
}

// A gap run facing residues first..last (1-based) of a sequence of the given length: half the open cost at each
// end that lies inside the sequence (the half terminal-gap rule frees the ends), no extension cost.
double GapRun(unsigned first, unsigned last, unsigned length) {
    return (first == 1 ? 0.0 : HALF_OPEN) + (last == length ? 0.0 : HALF_OPEN);
}

// The best global score, by a dynamic programme over matched pairs: V(i, j) is the best alignment of the prefixes
// ending with a[i] against b[j], reached from the previous matched pair across any gap run of one sequence.
double OptimalScore(const std::string& a, const std::string& b) {
    const unsigned LA = a.size(), LB = b.size();
    std::vector<std::vector<double>> V(LA + 1, std::vector<double>(LB + 1, NEG_INF));
    V[0][0] = 0;
    for (unsigned i = 1; i <= LA; ++i) {
        for (unsigned j = 1; j <= LB; ++j) {
            double best = V[i - 1][j - 1];
            for (unsigned k = 0; k + 1 < i; ++k)  // a[k+1 .. i-1] against gaps
                if (V[k][j - 1] > NEG_INF) best = std::max(best, V[k][j - 1] + GapRun(k + 1, i - 1, LA));
            for (unsigned l = 0; l + 1 < j; ++l)  // b[l+1 .. j-1] against gaps
                if (V[i - 1][l] > NEG_INF) best = std::max(best, V[i - 1][l] + GapRun(l + 1, j - 1, LB));
            if (best > NEG_INF) V[i][j] = best + ColumnScore(a[i - 1], b[j - 1]);
        }
    }
    double best = V[LA][LB];
    for (unsigned k = 1; k < LA; ++k) best = std::max(best, V[k][LB] + GapRun(k + 1, LA, LA));
    for (unsigned l = 1; l < LB; ++l) best = std::max(best, V[LA][l] + GapRun(l + 1, LB, LB));
    return best;
}

// The score of a two-row alignment under the same rules (rows as aligned, before any letter is restored).
double AlignmentScore(const std::string& rowA, const std::string& rowB) {
    const unsigned LA = std::count_if(rowA.begin(), rowA.end(), [](char c) { return c != '-'; });
    const unsigned LB = std::count_if(rowB.begin(), rowB.end(), [](char c) { return c != '-'; });
    double score = 0;
    unsigned ia = 0, ib = 0;
    for (size_t c = 0; c < rowA.size();) {
        if (rowA[c] != '-' && rowB[c] != '-') {
            score += ColumnScore(rowA[c], rowB[c]);
            ++ia, ++ib, ++c;
            continue;
        }
        const bool gapInB = rowB[c] == '-';
        const std::string& gapped = gapInB ? rowB : rowA;
        unsigned& index = gapInB ? ia : ib;
        const unsigned first = index + 1;
        while (c < rowA.size() && gapped[c] == '-') {
            EXPECT_NE(rowA[c], rowB[c]) << "column of gaps only";
            ++index, ++c;
        }
        score += GapRun(first, index, gapInB ? LA : LB);
    }
    return score;
}

std::string Ungapped(const std::string& row) {
    std::string s;
    for (char c : row)
        if (c != '-' && c != '.') s += c;
    return s;
}

void MakeSeqVect(SeqVect& v, const std::vector<std::string>& letters) {
    v.Clear();
    for (unsigned i = 0; i < letters.size(); ++i) {
        Seq* s = new Seq;
        s->FromString(letters[i].c_str(), ("s" + std::to_string(i)).c_str());
        v.push_back(s);
    }
}

// The pairwise driver's alignment with rows back in input order.
void PairwiseAligned(const std::string& a, const std::string& b, std::string& rowA, std::string& rowB) {
    SeqVect v;
    MakeSeqVect(v, {a, b});
    MSA aligned;
    DoPairwiseMuscle(v, aligned);
    MSA stable;
    Stabilize(aligned, stable);
    rowA = Row(stable, 0);
    rowB = Row(stable, 1);
}

// Driver calls fix process-wide state (the id count): each runs in a fresh process.
class PairwiseDriver : public FreshProcessTest {};

}  // namespace

TEST_F(PairwiseDriver, RealProteinsReachTheOptimalGlobalScore) {
    // The test's scores read the library's VTML_LA: make sure it holds the published ratios.
    EXPECT_FLOAT_EQ(VTML_LA[0][0], 2.2508f);
    EXPECT_FLOAT_EQ(VTML_LA[19][18], 2.51433f);
    EXPECT_FLOAT_EQ(VTML_LA[18][19], 2.51433f);
    EXPECT_FLOAT_EQ(VTML_LA[1][0], 1.3118f);

    const std::vector<std::pair<std::string, std::string>> pairs = {
        {UBIQUITIN, CRAMBIN}, {ADK, MTASE}, {UBIQUITIN, std::string(ADK).substr(30, 90)}};
    for (const auto& pair : pairs) {
        IN_FRESH_PROCESS({
            std::string rowA, rowB;
            PairwiseAligned(pair.first, pair.second, rowA, rowB);
            ASSERT_EQ(rowA.size(), rowB.size());
            // The leading methionines come back; the alignment itself was made with X in their place.
            EXPECT_EQ(Ungapped(rowA), pair.first);
            EXPECT_EQ(Ungapped(rowB), pair.second);
            auto hidden = [](std::string row) {
                const size_t first = row.find_first_not_of('-');
                if (row[first] == 'M') row[first] = 'X';
                return row;
            };
            std::string a = pair.first, b = pair.second;
            if (a[0] == 'M') a[0] = 'X';
            if (b[0] == 'M') b[0] = 'X';
            const double optimum = OptimalScore(a, b);
            const double score = AlignmentScore(hidden(rowA), hidden(rowB));
            EXPECT_NEAR(score, optimum, 1e-3) << rowA << "\n" << rowB;
        });
    }
}

TEST_F(PairwiseDriver, IdenticalSequencesAlignWithoutGaps) {
    IN_FRESH_PROCESS({
        std::string rowA, rowB;
        PairwiseAligned(ADK, ADK, rowA, rowB);
        EXPECT_EQ(rowA, ADK);
        EXPECT_EQ(rowB, ADK);
    });
}

TEST_F(PairwiseDriver, LeadingMethionineIsHiddenWhileAligningAndRestored) {
    IN_FRESH_PROCESS({
        SeqVect v;
        MakeSeqVect(v, {"MKTAYIAKQR", "mKTAYIAKQR"});
        MSA aligned;
        DoPairwiseMuscle(v, aligned);
        MSA stable;
        Stabilize(aligned, stable);
        EXPECT_EQ(Row(stable, 0), "MKTAYIAKQR");
        EXPECT_EQ(Row(stable, 1), "MKTAYIAKQR");  // a lower-case m comes back upper case
        EXPECT_EQ(v.GetSeq(0)[0], 'X');           // the caller's list keeps the substitute
        EXPECT_EQ(v.GetSeq(1)[0], 'X');
        EXPECT_EQ(std::string(stable.GetSeqName(1)), "s1");
        EXPECT_EQ(stable.GetSeqId(1), 1u);
    });
}

TEST_F(PairwiseDriver, LoneAndMissingSequences) {
    IN_FRESH_PROCESS({
        SeqVect v;
        MakeSeqVect(v, {std::string(61, 'A')});
        MSA aligned;
        const std::string out = captureStream(stdout, [&] { DoPairwiseMuscle(v, aligned); });
        EXPECT_EQ(out, ">s0\n" + std::string(60, 'A') + "\nA\n");
        EXPECT_EQ(aligned.GetSeqCount(), 0u);
        // Standard output stays usable.
        EXPECT_EQ(captureStream(stdout, [] { printf("still open\n"); }), "still open\n");
    });
    EXPECT_RUN_ERROR(
        {
            SeqVect v;
            MSA aligned;
            DoPairwiseMuscle(v, aligned);
        },
        2, quits("No sequences in input file"));
}

TEST_F(PairwiseDriver, StabilizeOrdersRowsById) {
    IN_FRESH_PROCESS({
        MSA::SetIdCount(3);
        MSA msa;
        Build(msa, {"AC", "DE", "FG"}, {2, 0, 1}, {"two", "zero", "one"});
        MSA stable;
        Stabilize(msa, stable);
        EXPECT_EQ(Row(stable, 0), "DE");
        EXPECT_EQ(Row(stable, 1), "FG");
        EXPECT_EQ(Row(stable, 2), "AC");
        EXPECT_EQ(std::string(stable.GetSeqName(0)), "zero");
        for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(stable.GetSeqId(i), i);
    });
}

namespace {

// One-row alignments scored as protein with uniform weights, for the dynamic programme alone.
void OneRowScoring() {
    SetAlpha(ALPHA_Amino);
    SetPPScore(PPSCORE_LE);
    SetSeqWeightMethod(SEQWEIGHT_None);
}

std::string PathText(const PWPath& path) {
    std::string text;
    for (unsigned i = 0; i < path.GetEdgeCount(); ++i) text += path.GetEdge(i).cType;
    return text;
}

std::string AlignPair(const std::string& a, const std::string& b, bool lockLeft, bool lockRight, MSA& out) {
    MSA msaA, msaB;
    Build(msaA, {a});
    Build(msaB, {b});
    PWPath path;
    EXPECT_EQ(AlignTwoMSAs(msaA, msaB, out, path, lockLeft, lockRight), 0.0f);
    path.Validate();
    return PathText(path);
}

}  // namespace

TEST(ProfileAlignment, PathsOfSmallCases) {
    OneRowScoring();
    MSA out;
    EXPECT_EQ(AlignPair("W", "W", false, false, out), "M");
    EXPECT_EQ(AlignPair("W", "A", false, false, out), "M");  // one column each: a single match whatever it scores
    EXPECT_EQ(AlignPair("WCHKL", "WCHKL", false, false, out), "MMMMM");
    EXPECT_EQ(Row(out, 0), "WCHKL");
    EXPECT_EQ(Row(out, 1), "WCHKL");
    EXPECT_EQ(std::string(out.GetSeqName(1)), "r0");
    // A longer B: the extra column goes to the free end.
    EXPECT_EQ(AlignPair("WCHKL", "WCHKLY", false, false, out), "MMMMMI");
    EXPECT_EQ(Row(out, 0), "WCHKL-");
    EXPECT_EQ(AlignPair("WCHKL", "YWCHKL", false, false, out), "IMMMMM");
    // An inner insertion costs both halves of the open score, still better than losing W and C matches.
    EXPECT_EQ(AlignPair("WWCCWWCC", "WWCCYWWCC", false, false, out), "MMMMIMMMM");
}

TEST(ProfileAlignment, LockedEndsKeepTheEndColumnsTogether) {
    OneRowScoring();
    MSA out;
    EXPECT_EQ(AlignPair("WCHKLM", "YYWCHKLM", false, false, out).substr(0, 1), "I");
    // Locked on the left, no path may begin with a gap run.
    const std::string left = AlignPair("WCHKLM", "YYWCHKLM", true, false, out);
    EXPECT_EQ(left[0], 'M') << left;

    EXPECT_EQ(AlignPair("WCHKLM", "WCHKLMYY", false, false, out), "MMMMMMII");
    // Locked on the right, the last columns face each other: the trailing run is charged its close penalty.
    const std::string right = AlignPair("WCHKLM", "WCHKLMYY", false, true, out);
    EXPECT_EQ(right.back(), 'M') << right;
    EXPECT_EQ(Ungapped(Row(out, 0)), "WCHKLM");
    EXPECT_EQ(Ungapped(Row(out, 1)), "WCHKLMYY");
}

TEST(ProfileAlignment, TermGapRulesAndStorageReuse) {
    OneRowScoring();
    Profile prof(3);
    for (ProfPos& PP : prof) PP.scoreGapOpen = PP.scoreGapClose = -1.45f;
    prof[2].scoreGapClose = MINUS_INFINITY;
    g_TermGaps = TERMGAPS_Half;
    SetTermGaps(prof.data(), 3);
    EXPECT_EQ(prof[0].scoreGapOpen, 0.0f);
    EXPECT_EQ(prof[0].scoreGapClose, -1.45f);
    EXPECT_EQ(prof[2].scoreGapClose, MINUS_INFINITY);  // a locked end stays locked
    g_TermGaps = TERMGAPS_Ext;
    prof[0].scoreGapOpen = -1.45f;
    SetTermGaps(prof.data(), 3);
    EXPECT_EQ(prof[0].scoreGapOpen, 1.45f);
    Profile single(1);
    single[0].scoreGapOpen = single[0].scoreGapClose = -1.45f;
    g_TermGaps = TERMGAPS_Half;
    SetTermGaps(single.data(), 1);
    EXPECT_EQ(single[0].scoreGapClose, -1.45f);  // one column keeps its close
    g_TermGaps = TERMGAPS_Undefined;
    EXPECT_RUN_ERROR(SetTermGaps(prof.data(), 3), 2, quits("Invalid g_TermGaps"));
    g_TermGaps = TERMGAPS_Half;

    PWPath path;
    EXPECT_RUN_ERROR(NWSmall(prof.data(), 0, prof.data(), 3, path), 2, quits("Internal error, NWSmall: length=0"));

    // A long step, then a short one on the same storage, then the long one again: same paths.
    const std::string longA = std::string(ADK).substr(0, 150);
    const std::string longB = std::string(ADK).substr(20, 160);
    MSA out;
    const std::string first = AlignPair(longA, longB, false, false, out);
    EXPECT_EQ(AlignPair("WCHKL", "WCHKL", false, false, out), "MMMMM");
    EXPECT_EQ(AlignPair(longA, longB, false, false, out), first);
}

TEST(ProfileAlignment, MergeCopiesColumnsAndUnalignedSegments) {
    OneRowScoring();
    MSA a, b, out;
    Build(a, {"AC-D", "AC-E"});
    Build(b, {"WY"});
    PWPath path;
    // A path that claims more columns than A holds never reads past its rows.
    path.FromStr("MDDDDI");
    EXPECT_RUN_ERROR(AlignTwoMSAsGivenPath(path, a, b, out), 2,
                     quits("AlignTwoMSAsGivenPath, edge 4 (5, 1) beyond 4 x 2 columns"));
    path.FromStr("MDDDI");
    AlignTwoMSAsGivenPath(path, a, b, out);
    EXPECT_EQ(Row(out, 0), "AC-D-");
    EXPECT_EQ(Row(out, 1), "AC-E-");
    EXPECT_EQ(Row(out, 2), "W---Y");
    // Edges that skip columns: the skipped ones go side by side in lower case, padded with '.'.
    PWPath local;
    local.AppendEdge('M', 3, 2);
    AlignTwoMSAsGivenPath(local, a, b, out);
    EXPECT_EQ(Row(out, 0), "ac-d");
    EXPECT_EQ(Row(out, 2), "w.Y.");
}

TEST(ProfileAlignment, PathOperations) {
    PWPath path;
    path.FromStr("MDDIM");
    EXPECT_EQ(path.GetMatchCount(), 2u);
    EXPECT_EQ(path.GetDeleteCount(), 2u);
    EXPECT_EQ(path.GetInsertCount(), 1u);
    EXPECT_EQ(path.GetEdge(4).uPrefixLengthA, 4u);
    EXPECT_EQ(path.GetEdge(4).uPrefixLengthB, 3u);
    EXPECT_RUN_ERROR(path.GetEdge(5), 2, quits("PWPath::GetEdge(5), 5 edges"));
    PWPath invalid;
    EXPECT_RUN_ERROR(invalid.FromStr("MX"), 2, quits("PWPath::FromStr, invalid state X"));

    PWPath broken;
    broken.AppendEdge('M', 1, 1);
    broken.AppendEdge('D', 2, 2);
    EXPECT_RUN_ERROR(broken.Validate(), 2, quits("PWPath::Validate DB 1"));

    // Text form round trip, and a malformed state.
    TempFile file;
    {
        TextFile out(file.name(), true);
        path.ToFile(out);
    }
    EXPECT_EQ(file.text(), "Path\nedges 5\n0 M 1 1\n1 D 2 1\n2 D 3 1\n3 I 3 2\n4 M 4 3\n//\n");
    PWPath back;
    {
        TextFile in(file.name());
        back.FromFile(in);
    }
    EXPECT_TRUE(back.Equal(path));
    TempFile bad("Path\nedges 1\n0 MM 1 1\n//\n");
    EXPECT_RUN_ERROR(
        {
            TextFile in(bad.name());
            back.FromFile(in);
        },
        2, quits("Invalid path file, expecting state, got 'MM'"));

    // From two alignments of equal width: a column gapped in both is skipped.
    SetAlpha(ALPHA_Amino);
    MSA a, b;
    Build(a, {"A-C-E", "A-D-E"});
    Build(b, {"W--YY"});
    PWPath pair;
    pair.FromMSAPair(a, b);
    EXPECT_EQ(PathText(pair), "MDIM");
    EXPECT_EQ(pair.GetEdge(3).uPrefixLengthA, 3u);
    EXPECT_EQ(pair.GetEdge(3).uPrefixLengthB, 3u);
}
