// The aligner's stand-alone modes run as its own command line would run them (options, then Run): the file-to-file
// driver with a matrix file, a user tree and tree files, refinement of an alignment file and by windows, sum-of-pairs
// scores, the profile commands, tree making, and the self-tests of edit strings and path differences.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "MSA.h"
#include "PWPath.h"
#include "TextFile.h"
#include "Tree.h"
#include "alignerOptions.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "blosum62.h"
#include "estring.h"
#include "msaTestSupport.h"
#include "muscleDrivers.h"
#include "outputCapture.h"
#include "refineModes.h"
#include "sampleSequences.h"
#include "standAloneTestSupport.h"
#include "runErrorTest.h"

namespace {

class StandAloneModes : public FreshProcessTest {};

// Options as words of the aligner's own command line, copied into the settings, then the mode they select.
void RunWith(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    ProcessArgVect(static_cast<int>(argv.size()), argv.data());
    SetParams();
    Run();
}

std::vector<std::string> FourSequences() {
    const std::vector<std::string> ten = TenSequences(UBIQUITIN, CRAMBIN);
    return {ten[0], ten[1], ten[2], UbiquitinVariant()};
}

// Every record holds the letters of its input sequence and all rows are equally long.
void ExpectAlignmentOf(const std::string& fasta, const std::vector<std::string>& seqs) {
    const auto records = FastaRecords(fasta);
    ASSERT_EQ(records.size(), seqs.size()) << fasta;
    for (unsigned i = 0; i < seqs.size(); ++i) {
        const std::string& row = records.at("s" + std::to_string(i));
        EXPECT_EQ(Letters(row), seqs[i]) << i;
        EXPECT_EQ(row.size(), records.begin()->second.size()) << i;
    }
}

std::vector<std::string> LeafNames(const std::string& path) {
    Tree tree;
    TextFile in(path.c_str());
    tree.FromFile(in);
    std::vector<std::string> names;
    for (unsigned node = 0; node < tree.GetNodeCount(); ++node)
        if (tree.IsLeaf(node)) names.push_back(tree.GetLeafName(node));
    return names;
}

// An alignment file of the sequences with gaps put in by hand.
std::string AlignedFasta(const std::vector<std::string>& rows) {
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) text += ">s" + std::to_string(i) + "\n" + rows[i] + "\n";
    return text;
}

}  // namespace

TEST_F(StandAloneModes, FileToFileDriverWithMatrixFileAndTreeFiles) {
    TestDir dir;
    const std::vector<std::string> seqs = FourSequences();
    dir.Write("in.fa", Fasta(seqs));
    // A matrix file found under MUSCLE_MXPATH: BLOSUM62 over the 20 letters.
    std::string matrix = " ";
    const std::string order = "ACDEFGHIKLMNPQRSTVWY";
    for (char c : order) matrix += std::string("  ") + c;
    matrix += "\n";
    for (unsigned i = 0; i < 20; ++i) {
        matrix += order[i];
        for (unsigned j = 0; j < 20; ++j) matrix += " " + std::to_string(BLOSUM62[i][j]);
        matrix += "\n";
    }
    dir.Write("blosum62.txt", matrix);
    IN_FRESH_PROCESS({
        setenv("MUSCLE_MXPATH", dir.Path().c_str(), 1);
        RunWith({"-in", dir.File("in.fa"), "-out", dir.File("out.fa"), "-matrix", "blosum62.txt", "-tree1",
                 dir.File("tree1.nwk"), "-tree2", dir.File("tree2.nwk")});
        EXPECT_EQ(g_PPScore, PPSCORE_SP);
        EXPECT_EQ((*g_ptrScoreMatrix)[18][18], 11.0f);  // W against W
    });
    ExpectAlignmentOf(dir.Read("out.fa"), seqs);
    for (const char* name : {"tree1.nwk", "tree2.nwk"}) {
        std::vector<std::string> leaves = LeafNames(dir.File(name));
        std::sort(leaves.begin(), leaves.end());
        EXPECT_EQ(leaves, (std::vector<std::string>{"s0", "s1", "s2", "s3"})) << name;
    }

    // Named format files take the place of the main output.
    IN_FRESH_PROCESS({
        RunWith({"-in", dir.File("in.fa"), "-out", dir.File("main.fa"), "-msfout", dir.File("out.msf"), "-phyiout",
                 dir.File("out.phy"), "-computeweights", dir.File("weights.txt")});
    });
    EXPECT_NE(dir.Read("weights.txt").find("s0\t"), std::string::npos);
    EXPECT_EQ(dir.Read("out.msf").substr(0, 7), "PileUp\n");
    EXPECT_EQ(dir.Read("out.phy").substr(0, 2), "4 ");
    EXPECT_EQ(dir.Read("main.fa"), "");
}

TEST_F(StandAloneModes, ProteinScoresWithoutTheirTableAreRefused) {
    // The SP and SV scores would align on tables of zeros and report success: refused, no file written; the
    // same score on nucleotides is SPN, which has its table.
    TestDir dir;
    dir.Write("in.fa", ">s0\n" + FourSequences()[0] + "\n>s1\n" + FourSequences()[3] + "\n");
    const struct {
        const char* flag;
        const char* message;
    } cases[] = {{"-sp", "The SP profile score needs the PAM200 matrix, which is empty"},
                 {"-sv", "The SV profile score needs the VTML_SP matrix, which is empty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // In a fresh process: the refused score stays set in the aligner's settings.
        IN_FRESH_PROCESS(EXPECT_RUN_ERROR(RunWith({"-in", dir.File("in.fa"), "-out", dir.File("out.fa"), c.flag}), 2,
                                          quits(c.message)));
        EXPECT_EQ(access(dir.File("out.fa").c_str(), F_OK), -1) << c.flag;
    }
    dir.Write("dna.fa", ">d0\nACGTACGTAAGGCCTT\n>d1\nACGTACGAAGGCCTTT\n");
    IN_FRESH_PROCESS(RunWith({"-in", dir.File("dna.fa"), "-out", dir.File("dna_out.fa"), "-sv"}));
    EXPECT_EQ(FastaRecords(dir.Read("dna_out.fa")).size(), 2u);
}

TEST_F(StandAloneModes, UserTreeGuidesTheAlignment) {
    TestDir dir;
    const std::vector<std::string> seqs = FourSequences();
    dir.Write("in.fa", Fasta(seqs));
    dir.Write("tree.nwk", "((s3:1,s0:1):1,(s2:1,s1:1):1);\n");
    IN_FRESH_PROCESS({
        const std::string warnings = captureStream(stderr, [&] {
            RunWith({"-in", dir.File("in.fa"), "-out", dir.File("out.fa"), "-usetree", dir.File("tree.nwk")});
        });
        EXPECT_NE(warnings.find("You specified the -usetree option."), std::string::npos) << warnings;
    });
    ExpectAlignmentOf(dir.Read("out.fa"), seqs);
    // Without refinement the rows follow the user tree's leaves.
    IN_FRESH_PROCESS({
        const std::string warnings = captureStream(stderr, [&] {
            RunWith({"-in", dir.File("in.fa"), "-out", dir.File("out.fa"), "-usetree_nowarn", dir.File("tree.nwk"),
                     "-maxiters", "1"});
        });
        EXPECT_EQ(warnings, "");
    });
    EXPECT_EQ(dir.Read("out.fa").substr(0, 4), ">s3\n");

    const struct {
        const char* tree;
        const char* message;
    } cases[] = {
        {"(s0,s1,(s2,s3));", "User tree must be rooted"},
        {"((s0,s1),s2);", "User tree does not match input sequences"},
        {"((s0,s1),(s2,x));", "Label x in tree does not match sequences"},
        {"((s0,s1),(s2,s1));", "Label s1 appears more than once in tree"},
    };
    for (const auto& c : cases) {
        dir.Write("bad.nwk", c.tree);
        EXPECT_RUN_ERROR(
            RunWith({"-in", dir.File("in.fa"), "-out", dir.File("bad.fa"), "-usetree_nowarn", dir.File("bad.nwk")}), 2,
            quits(c.message));
    }
}

TEST_F(StandAloneModes, RefinementOfAlignmentFiles) {
    TestDir dir;
    const std::vector<std::string> seqs = FourSequences();
    // A poor alignment: every sequence left-justified, padded with gaps at the end.
    std::vector<std::string> rows = seqs;
    size_t width = 0;
    for (const std::string& s : rows) width = std::max(width, s.size());
    for (std::string& s : rows) s.resize(width, '-');
    dir.Write("poor.afa", AlignedFasta(rows));
    IN_FRESH_PROCESS(RunWith({"-in", dir.File("poor.afa"), "-out", dir.File("refined.fa"), "-refine"}));
    ExpectAlignmentOf(dir.Read("refined.fa"), seqs);

    // Windows of 200 columns over 450: three windows, each aligned from scratch and appended.
    std::vector<std::string> wide;
    for (const std::string& s : seqs) {
        std::string row = s + s + s + s + s + s;
        row.resize(450, '-');
        wide.push_back(row);
    }
    dir.Write("wide.afa", AlignedFasta(wide));
    IN_FRESH_PROCESS({
        const std::string progress = captureStream(stderr, [&] {
            RunWith({"-in", dir.File("wide.afa"), "-out", dir.File("windows.fa"), "-refinew", "-refinewindow", "200"});
        });
        EXPECT_NE(progress.find("Window 0 of 3    \r"), std::string::npos);
        EXPECT_NE(progress.find("Window 2 of 3    \r"), std::string::npos);
        EXPECT_EQ(progress.find("Window 3"), std::string::npos);
    });
    const auto records = FastaRecords(dir.Read("windows.fa"));
    ASSERT_EQ(records.size(), 4u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(Letters(records.at("s" + std::to_string(i))), Letters(wide[i]));

    // The sum-of-pairs score of a file, on standard error.
    IN_FRESH_PROCESS({
        const std::string line = captureStream(stderr, [&] { RunWith({"-spscore", dir.File("poor.afa")}); });
        EXPECT_TRUE(std::regex_match(line, std::regex("File=.*poor\\.afa;SP=-?[0-9.e+-]+\n"))) << line;
    });
}

TEST_F(StandAloneModes, ProfileCommands) {
    TestDir dir;
    const std::vector<std::string> seqs = FourSequences();
    dir.Write("a.afa", ">s0\n" + seqs[0] + "\n>s1\n" + seqs[0] + "\n");
    dir.Write("b.afa", ">s2\n" + seqs[3] + "\n>s3\n" + seqs[3] + "\n");
    dir.Write("db.fa", ">d0\n" + seqs[1] + "\n>d1\n" + seqs[2] + "\n");

    IN_FRESH_PROCESS(
        RunWith({"-profile", "-in1", dir.File("a.afa"), "-in2", dir.File("b.afa"), "-out", dir.File("pp.fa")}));
    auto records = FastaRecords(dir.Read("pp.fa"));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(Letters(records.at("s0")), seqs[0]);
    EXPECT_EQ(Letters(records.at("s3")), seqs[3]);
    EXPECT_EQ(records.at("s0").size(), records.at("s3").size());

    IN_FRESH_PROCESS(
        RunWith({"-profdb", "-in1", dir.File("a.afa"), "-in2", dir.File("db.fa"), "-out", dir.File("db_out.fa")}));
    records = FastaRecords(dir.Read("db_out.fa"));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(Letters(records.at("d1")), seqs[2]);

    // Local alignment: a core shared with flanks that are not; the flanks stay unaligned, in lower case.
    const std::string core = UBIQUITIN;
    dir.Write("flanked.afa", ">f\nPPPPPPPPGGGGGGGG" + core.substr(10, 40) + "GGGGGGGGPPPPPPPP\n");
    dir.Write("core.afa", ">c\n" + core.substr(10, 40) + "\n");
    IN_FRESH_PROCESS(
        RunWith({"-sw", "-in1", dir.File("flanked.afa"), "-in2", dir.File("core.afa"), "-out", dir.File("sw.fa")}));
    records = FastaRecords(dir.Read("sw.fa"));
    EXPECT_EQ(records.at("f").substr(0, 16), "ppppppppgggggggg");
    EXPECT_EQ(records.at("c").substr(0, 16), "................");

    IN_FRESH_PROCESS({
        const std::string out = captureStdout([&] {
            RunWith({"-ppscore", "-in1", dir.File("a.afa"), "-in2", dir.File("a.afa")});
        });
        EXPECT_TRUE(std::regex_match(out, std::regex("Score=[0-9.e+-]+\n"))) << out;
    });
    // Each from the start values: the options a mode sets stay set.
    IN_FRESH_PROCESS(EXPECT_RUN_ERROR(RunWith({"-ppscore", "-in1", dir.File("a.afa"), "-in2", dir.File("flanked.afa")}),
                                      2, quits("Profiles must have the same length")));
    IN_FRESH_PROCESS(
        EXPECT_RUN_ERROR(RunWith({"-profile", "-in1", dir.File("a.afa")}), 2, quits("-profile needs -in1 and -in2")));
}

TEST_F(StandAloneModes, TreeMakingAndSubFamilySwitch) {
    TestDir dir;
    const std::vector<std::string> seqs = FourSequences();
    std::vector<std::string> rows = seqs;
    for (std::string& s : rows) s.resize(80, '-');
    dir.Write("aln.afa", AlignedFasta(rows));
    IN_FRESH_PROCESS(RunWith({"-maketree", "-in", dir.File("aln.afa"), "-out", dir.File("aln.nwk")}));
    std::vector<std::string> leaves = LeafNames(dir.File("aln.nwk"));
    std::sort(leaves.begin(), leaves.end());
    EXPECT_EQ(leaves, (std::vector<std::string>{"s0", "s1", "s2", "s3"}));
    EXPECT_RUN_ERROR(RunWith({"-maketree", "-in", dir.File("empty.afa"), "-out", dir.File("x.nwk")}), 2,
                     quits("Cannot open '" + dir.File("empty.afa") + "' errno=2\n"));
}

TEST(AlignerSelfTests, EditStringProductsAndPathDifferences) {
    EXPECT_RUN_ERROR(
        {
            dup2(2, 1);  // the lines go to standard output; the death test reads standard error
            TestEstrings();
        },
        0, "<2 -1 1> \\* <1 -2 3> = <1 -2 1 -1 1>\ncomputed <1 -2 1 -1 1>\nABC -> AB-C");

    // A = M M M, B = M D I M: the middle differs; B's D edge comes first, then the two edges at the same position.
    PWPath a, b;
    a.FromStr("MMM");
    b.FromStr("MDIM");
    std::vector<unsigned> onlyA, onlyB;
    DiffPaths(a, b, onlyA, onlyB);
    EXPECT_EQ(onlyA, (std::vector<unsigned>{1}));
    EXPECT_EQ(onlyB, (std::vector<unsigned>{1, 2}));
    DiffPaths(b, b, onlyA, onlyB);
    EXPECT_TRUE(onlyA.empty());
    EXPECT_TRUE(onlyB.empty());
    TestDiffPaths();
}

TEST(AlignerSelfTests, AppendMatchesRowsById) {
    MSA::SetIdCount(3);
    MSA target, source;
    Build(target, {"AC", "DE", "FG"}, {0, 1, 2});
    Build(source, {"kk", "mm"}, {2, 0});
    AppendMSA(target, source);
    EXPECT_EQ(Row(target, 0), "ACmm");
    EXPECT_EQ(Row(target, 1), "DE--");
    EXPECT_EQ(Row(target, 2), "FGkk");
}
