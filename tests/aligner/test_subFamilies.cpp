// Sub-families aligned by the outside aligner probcons: the real program on ten sequences, the stand-alone mode end
// to end, and a program that is missing, fails, prints nothing or changes the sequences. Temporary files never stay.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "MSA.h"
#include "SeqVect.h"
#include "Tree.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "msaTestSupport.h"
#include "ppScore.h"
#include "refineTestSupport.h"
#include "sampleSequences.h"
#include "standAloneTestSupport.h"
#include "subFamilies.h"
#include "treeTestSupport.h"
#include "runErrorTest.h"

namespace {

bool ProbconsAvailable() {
    return std::system("command -v probcons >/dev/null 2>&1") == 0;
}

// Ten sequences with ids 0 to 9 and a caterpillar tree over them; AlignSubFam of the root aligns them all.
void SubFamOfTen(MSA& out) {
    SeqVect v;
    MakeSeqVect(v, TenSequences(UBIQUITIN, CRAMBIN));
    SetAlpha(ALPHA_Amino);
    MSA::SetIdCount(10);
    for (unsigned i = 0; i < 10; ++i) v.SetSeqId(i, i);
    std::vector<std::string> names;
    std::vector<Join> joins;
    for (unsigned i = 0; i < 10; ++i) names.push_back("s" + std::to_string(i));
    joins.push_back({0, 1, 1, 1});
    for (unsigned k = 1; k < 9; ++k) joins.push_back({9 + k, k + 1, 1, 1});
    Tree tree;
    BuildTree(tree, names, joins);
    AlignSubFam(v, tree, tree.GetRootNodeIndex(), out);
}

// A stand-in for probcons: a shell script in the directory's bin, put first on PATH.
void FakeProbcons(const TestDir& dir, const std::string& body) {
    mkdir(dir.File("bin").c_str(), 0700);
    dir.Write("bin/probcons", "#!/bin/sh\n" + body + "\n");
    chmod(dir.File("bin/probcons").c_str(), 0700);
}

class SubFamilies : public FreshProcessTest {};

}  // namespace

TEST_F(SubFamilies, RealProbconsAlignsTenSequencesAndLeavesNothingBehind) {
    if (!ProbconsAvailable()) GTEST_SKIP() << "probcons is not installed";
    TestDir dir;
    mkdir(dir.File("tmp").c_str(), 0700);
    IN_FRESH_PROCESS({
        setenv("TMPDIR", dir.File("tmp").c_str(), 1);
        MSA out;
        SubFamOfTen(out);
        const std::vector<std::string> seqs = TenSequences(UBIQUITIN, CRAMBIN);
        ASSERT_EQ(out.GetSeqCount(), 10u);
        for (unsigned row = 0; row < 10; ++row) {
            // Rows in the tree's leaf order with their own names and ids, letters unchanged.
            EXPECT_STREQ(out.GetSeqName(row), ("s" + std::to_string(row)).c_str());
            EXPECT_EQ(out.GetSeqId(row), row);
            EXPECT_EQ(Letters(Row(out, row)), seqs[row]);
        }
        EXPECT_GT(out.GetColCount(), 76u);
    });
    EXPECT_TRUE(dir.Entries("tmp").empty());
}

TEST_F(SubFamilies, StandAloneModeAlignsSubFamiliesAndJoinsThem) {
    if (!ProbconsAvailable()) GTEST_SKIP() << "probcons is not installed";
    TestDir dir;
    mkdir(dir.File("tmp").c_str(), 0700);
    const std::vector<std::string> seqs = TenSequences(UBIQUITIN, CRAMBIN);
    dir.Write("in.fa", Fasta(seqs));
    IN_FRESH_PROCESS({
        setenv("TMPDIR", dir.File("tmp").c_str(), 1);
        const std::string in = dir.File("in.fa"), out = dir.File("out.fa");
        g_pstrInFileName = in.c_str();
        g_pstrOutFileName = out.c_str();
        ProgAlignSubFams();
    });
    EXPECT_TRUE(dir.Entries("tmp").empty());
    const auto records = FastaRecords(dir.Read("out.fa"));
    ASSERT_EQ(records.size(), 10u);
    size_t width = 0;
    for (unsigned i = 0; i < 10; ++i) {
        const std::string& row = records.at("s" + std::to_string(i));
        // Leading methionines were hidden while aligning and are back.
        EXPECT_EQ(Letters(row), seqs[i]) << i;
        if (i == 0) width = row.size();
        EXPECT_EQ(row.size(), width) << i;
    }
}

TEST_F(SubFamilies, AProgramThatIsMissingFailsOrMisbehavesEndsTheRun) {
    TestDir dir;
    mkdir(dir.File("tmp").c_str(), 0700);
    const struct {
        const char* script;  // null: no program on PATH at all
        const char* message;
    } cases[] = {
        {nullptr, "Cannot run probcons: No such file or directory"},
        {"exit 3", "probcons failed (exit status 3)"},
        {"kill -9 $$", "probcons failed (signal 9)"},
        {"exit 0", "probcons gave 0 aligned sequences for 10"},
        {"/bin/cat \"$1\"", "probcons gave rows of different lengths"},
        {"/usr/bin/probcons \"$1\" 2>/dev/null | /bin/sed '2s/^M/W/'", "probcons changed the letters of sequence s0"},
        {"/usr/bin/probcons \"$1\" 2>/dev/null | /bin/sed 's/^>s1$/>x/'", "probcons lost sequence s1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.script != nullptr && strstr(c.script, "/usr/bin/probcons") != nullptr && !ProbconsAvailable()) continue;
        if (c.script != nullptr) FakeProbcons(dir, c.script);
        EXPECT_RUN_ERROR(
            {
                setenv("TMPDIR", dir.File("tmp").c_str(), 1);
                setenv("PATH", c.script != nullptr ? dir.File("bin").c_str() : "", 1);
                MSA out;
                SubFamOfTen(out);
            },
            2, quits(c.message));
        // The private directory and the files handed to the program are gone on this path too.
        EXPECT_TRUE(dir.Entries("tmp").empty());
    }
}
