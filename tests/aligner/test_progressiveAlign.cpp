// Progressive alignment along a guide tree (whole alignments and the low-memory form with edit strings), and the
// multiple driver end to end (refinement hook included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MSA.h"
#include "Seq.h"
#include "SeqVect.h"
#include "Tree.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "guideTree.h"
#include "guideTreeWeights.h"
#include "msaTestSupport.h"
#include "muscleDrivers.h"
#include "outputCapture.h"
#include "ppScore.h"
#include "progressiveAlign.h"
#include "sampleSequences.h"
#include "runErrorTest.h"

namespace {

// Names follow the position in the list (s0, s1, ...), and later checks rebuild a row's name from
// its id, so both must count from 0 in the same order. The list is cleared first, so a reused one
// starts again at s0. Each new Seq is handed over as a pointer; nothing here keeps or deletes it.
void MakeSeqVect(SeqVect& v, const std::vector<std::string>& letters) {
    v.Clear();
    for (unsigned i = 0; i < letters.size(); ++i) {
        Seq* s = new Seq;
        s->FromString(letters[i].c_str(), ("s" + std::to_string(i)).c_str());
        v.push_back(s);
    }
}

// Strips both gap marks, '-' and '.', and leaves letter case alone, so "M-K.W" gives "MKW".
// Comparing the result with the input shows that no letter was lost, changed or moved past
// another, wherever the gaps fell.
std::string Ungapped(const std::string& row) {
    std::string s;
    for (char c : row)
        if (c != '-' && c != '.') s += c;
    return s;
}

// Protein set-up as the drivers make it, ids 0 .. N-1 and the first guide tree.
void Prepare(SeqVect& v, Tree& tree) {
    SetSeqWeightMethod(g_SeqWeight1);
    SetAlpha(ALPHA_Amino);
    SetPPScore(true);
    // The id count must be in place before ids are handed out. It is process-wide, which is why
    // the callers run in a fresh process.
    MSA::SetIdCount(v.Length());
    // Id equals list position, so an id read from a row or a tree leaf can index the input
    // directly.
    for (unsigned i = 0; i < v.Length(); ++i) v.SetSeqId(i, i);
    // Needs the alphabet, scoring and ids set above; the finished tree is then registered for the
    // steps that follow.
    TreeFromSeqVect(v, tree, g_Cluster1, g_Distance1, g_Root1);
    SetMuscleTree(tree);
}

// Walks the tree depth first until NULL_NEIGHBOR and keeps leaf ids only, passing over the joining
// nodes: a rooted tree of four leaves has seven nodes and yields four ids. This is the row order
// the tests expect from a progressive alignment.
std::vector<unsigned> LeafOrder(const Tree& tree) {
    std::vector<unsigned> ids;
    for (unsigned node = tree.FirstDepthFirstNode(); node != NULL_NEIGHBOR; node = tree.NextDepthFirstNode(node))
        if (tree.IsLeaf(node)) ids.push_back(tree.GetLeafId(node));
    return ids;
}

class Progressive : public FreshProcessTest {};

}  // namespace

// Builds one set of four sequences three ways on the same tree. The edit-string form must match
// the whole-alignment form row by row, while the root-profile form is held only to the same width
// and intact sequences. Seven nodes are expected because four leaves need three joins.
TEST_F(Progressive, RowsFollowTheTreeAndKeepTheirSequences) {
    IN_FRESH_PROCESS({
        SeqVect v;
        const std::vector<std::string> input = {UBIQUITIN, CRAMBIN, UbiquitinVariant(), COBROTOXIN};
        MakeSeqVect(v, input);
        Tree tree;
        Prepare(v, tree);
        MSA a;
        ProgressiveAlign(v, tree, a);
        ASSERT_EQ(a.GetSeqCount(), 4u);
        const std::vector<unsigned> order = LeafOrder(tree);
        for (unsigned row = 0; row < 4; ++row) {
            // Rows come in tree order, not input order, so the id is what links a row to its input
            // sequence and name.
            const unsigned id = a.GetSeqId(row);
            EXPECT_EQ(id, order[row]);
            EXPECT_EQ(Ungapped(Row(a, row)), input[id]);
            EXPECT_EQ(std::string(a.GetSeqName(row)), "s" + std::to_string(id));
        }

        // The low-memory form builds the same alignment from profiles and edit strings.
        MSA e;
        std::vector<ProgNode> nodes = ProgressiveAlignE(v, tree, e);
        EXPECT_EQ(nodes.size(), 7u);
        ASSERT_EQ(e.GetColCount(), a.GetColCount());
        for (unsigned row = 0; row < 4; ++row) {
            EXPECT_EQ(e.GetSeqId(row), a.GetSeqId(row));
            EXPECT_EQ(Row(e, row), Row(a, row));
        }
        // Each leaf keeps its edit string into the root.
        const unsigned leaf = tree.LeafIndexToNodeIndex(0);
        const Seq& s = v.GetSeq(tree.GetLeafId(leaf));
        unsigned row = 0;
        ASSERT_TRUE(e.GetSeqIndex(tree.GetLeafId(leaf), &row));
        EXPECT_EQ(ApplyEstringToString(nodes[leaf].estringL, std::string(s.begin(), s.end()).c_str()), Row(e, row));

        // Each sequence aligned to the root profile on its own lands in the same columns.
        g_bBrenner = true;
        MSA brenner;
        ProgressiveAlignE(v, tree, brenner);
        g_bBrenner = false;
        ASSERT_EQ(brenner.GetColCount(), a.GetColCount());
        for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(Ungapped(Row(brenner, i)), input[i]);
    });
}

TEST_F(Progressive, OneAndTwoSequencesAndTreesThatDoNotMatch) {
    IN_FRESH_PROCESS({
        SeqVect v;
        MakeSeqVect(v, {CRAMBIN, "TTCCPSIVARSNFNVCRL"});
        Tree tree;
        Prepare(v, tree);
        MSA a;
        ProgressiveAlign(v, tree, a);
        EXPECT_EQ(a.GetSeqCount(), 2u);
        EXPECT_EQ(LeafOrder(tree), (std::vector<unsigned>{a.GetSeqId(0), a.GetSeqId(1)}));
        EXPECT_EQ(Ungapped(Row(a, a.GetSeqIndex(1))), "TTCCPSIVARSNFNVCRL");

        // One sequence: the one-node tree is leaf and root.
        SeqVect one;
        MakeSeqVect(one, {"WCHK"});
        one.SetSeqId(0, 0);
        Tree single;
        single.CreateRooted();
        single.SetLeafId(0, 0);
        ProgressiveAlign(one, single, a);
        EXPECT_EQ(a.GetSeqCount(), 1u);
        EXPECT_EQ(Row(a, 0), "WCHK");
    });

    // A leaf id beyond the sequence list.
    SeqVect v;
    MakeSeqVect(v, {CRAMBIN, "TTCCPSIVARSNFNVCRL"});
    // One joining node over leaves 0 and 1; the same length array serves both sides, so each
    // branch has length 1.
    const unsigned left[] = {0};
    const unsigned right[] = {1};
    const float lengths[] = {1};
    // Leaf 1 carries id 5 while the list holds only positions 0 and 1, so looking up its sequence
    // must fail the range check.
    const unsigned ids[] = {0, 5};
    const char* const names[] = {"a", "b"};
    Tree wrong;
    wrong.Create(2, 0, left, right, lengths, lengths, ids, names);
    MSA a;
    // The ids are set inside the block, so they are in place in whichever process runs the failing
    // call.
    EXPECT_RUN_ERROR(
        {
            MSA::SetIdCount(2);
            v.SetSeqId(0, 0);
            v.SetSeqId(1, 1);
            ProgressiveAlign(v, wrong, a);
        },
        2, quits("Seq index out of range"));
}

// The driver sets up ids and tree itself, so Prepare is not called. Stabilize puts the rows in id
// order, which lets row i be compared with input i. The aligned rows have their leading M back,
// although the caller's list still shows X.
TEST_F(Progressive, MultipleDriverAlignsThreeOrMoreEndToEnd) {
    IN_FRESH_PROCESS({
        SeqVect v;
        const std::vector<std::string> input = {UBIQUITIN, COBROTOXIN, UbiquitinVariant()};
        MakeSeqVect(v, input);
        MSA aligned;
        const std::string out = captureStream(stdout, [&] { DoMultipleMuscle(v, aligned); });
        EXPECT_EQ(out, "");  // refined alignments are handed back, not written
        MSA stable;
        Stabilize(aligned, stable);
        ASSERT_EQ(stable.GetSeqCount(), 3u);
        for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(Ungapped(Row(stable, i)), input[i]) << i;
        EXPECT_EQ(v.GetSeq(0)[0], 'X');
    });
}

// The expected text is built from the returned alignment, so the test holds for either row order.
// The rows are short enough to fit on one FASTA line each; longer ones would be wrapped at 60
// letters. Finding MKWCHKL unbroken also shows that the longer sequence received no inner gap.
TEST_F(Progressive, MultipleDriverWritesTwoSequencesThroughTheOutputStep) {
    IN_FRESH_PROCESS({
        SeqVect v;
        MakeSeqVect(v, {"MKWCHKL", "KWCHRL"});
        MSA aligned;
        const std::string out = captureStream(stdout, [&] { DoMultipleMuscle(v, aligned); });
        // FASTA of the alignment, rows in guide-tree order, leading M restored.
        std::string expected;
        for (unsigned row = 0; row < aligned.GetSeqCount(); ++row)
            expected += ">" + std::string(aligned.GetSeqName(row)) + "\n" + Row(aligned, row) + "\n";
        EXPECT_EQ(out, expected);
        EXPECT_NE(out.find("MKWCHKL"), std::string::npos);
    });
    // An empty list must end the run with code 2 rather than return an empty alignment.
    EXPECT_RUN_ERROR(
        {
            SeqVect v;
            MSA aligned;
            DoMultipleMuscle(v, aligned);
        },
        2, quits("No sequences in input file"));
}

// Calls the entry without any set-up of ids, scoring or tree. Each row is matched to its input
// through its id, so the check does not depend on row order, but it does require ids to equal
// input positions.
TEST_F(Progressive, WholeAlignmentEntry) {
    IN_FRESH_PROCESS({
        SeqVect v;
        const std::vector<std::string> input = {UBIQUITIN, UbiquitinVariant(), CRAMBIN};
        MakeSeqVect(v, input);
        MSA a;
        MUSCLE(v, a);
        ASSERT_EQ(a.GetSeqCount(), 3u);
        for (unsigned row = 0; row < 3; ++row) EXPECT_EQ(Ungapped(Row(a, row)), input[a.GetSeqId(row)]);
    });
}
