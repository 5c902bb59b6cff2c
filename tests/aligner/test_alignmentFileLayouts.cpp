// The MSF, Phylip, FASTA and ClustalW layouts read back by an independent reader (Biopython), the GCG checksum, the
// score and weights files, the matrix reader, and writes that fail.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MSA.h"
#include "TextFile.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "bioReadBack.h"
#include "blosum62.h"
#include "msaTestSupport.h"
#include "muscleDrivers.h"
#include "outputCapture.h"
#include "readMx.h"
#include "sampleSequences.h"
#include "scoreFile.h"
#include "runErrorTest.h"

namespace {

// Three protein rows of 80 columns, names with and without blanks, gaps inside and at the ends.
void SampleAlignment(MSA& msa) {
    std::string ubq = std::string(UBIQUITIN) + "----";
    std::string variant = UbiquitinVariant();
    variant.insert(50, "---");
    variant += "----";
    std::string crambin = "--" + std::string(CRAMBIN) + std::string(32, '-');
    Build(msa, {ubq, variant, crambin}, {}, {"ubq", "variant one", "crambin"});
}

template <typename Writer>
std::string Written(Writer write) {
    TempFile file;
    {
        TextFile out(file.name(), true);
        write(out);
    }
    return file.text();
}

// The rows as "name<TAB>characters" lines, names cut as the layout cuts them, '.' shown as '-' when asked.
std::string Expected(const MSA& msa, const std::vector<std::string>& names, bool dotsAsDashes, bool upper) {
    std::string text;
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row) {
        std::string chars = Row(msa, row);
        for (char& c : chars) {
            if (dotsAsDashes && c == '.') c = '-';
            if (upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
        text += names[row] + "\t" + chars + "\n";
    }
    return text;
}

// The GCG checksum computed here from its definition: the sum of ((i mod 57) + 1) x code over positions i, mod 10000.
unsigned GCGCheckSum(const std::string& chars) {
    unsigned long long sum = 0;
    for (size_t i = 0; i < chars.size(); ++i) sum += (i % 57 + 1) * static_cast<unsigned char>(chars[i]);
    return static_cast<unsigned>(sum % 10000);
}

}  // namespace

TEST(AlignmentFileLayouts, EveryLayoutReadsBackWithAnIndependentReader) {
    if (!BiopythonAvailable()) GTEST_SKIP() << "Biopython is not installed";
    SetAlpha(ALPHA_Amino);
    SetSeqWeightMethod(SEQWEIGHT_Henikoff);
    MSA msa;
    SampleAlignment(msa);
    const std::vector<std::string> cut = {"ubq", "variant", "crambin"};

    struct Layout {
        const char* bioFormat;
        void (MSA::*write)(TextFile&) const;
        std::string expected;
    };
    const Layout layouts[] = {
        {"fasta", &MSA::ToFASTAFile, Expected(msa, {"ubq", "variant", "crambin"}, false, false)},
        {"clustal", &MSA::ToAlnFile, Expected(msa, cut, true, true)},
        {"phylip", &MSA::ToPhyInterleavedFile, Expected(msa, {"ubq", "variant on", "crambin"}, false, true)},
        {"phylip-sequential", &MSA::ToPhySequentialFile, Expected(msa, {"ubq", "variant on", "crambin"}, false, true)},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.bioFormat);
        TempFile file(Written([&](TextFile& out) { (msa.*layout.write)(out); }));
        EXPECT_EQ(BioAlignment(file.name(), layout.bioFormat), layout.expected);
    }
    TempFile msf(Written([&](TextFile& out) { msa.ToMSFFile(out); }));
    EXPECT_EQ(BioAlignment(msf.name(), "msf"), Expected(msa, cut, true, true));
}

TEST(AlignmentFileLayouts, MSFChecksumsWeightsAndGapsOnACopy) {
    SetAlpha(ALPHA_Amino);
    SetSeqWeightMethod(SEQWEIGHT_None);
    MSA pair;
    Build(pair, {"AC"});
    EXPECT_EQ(pair.GetGCGCheckSum(0), 199u);  // 65 x 1 + 67 x 2

    MSA msa;
    SampleAlignment(msa);
    const std::string text = Written([&](TextFile& out) { msa.ToMSFFile(out, "three rows"); });
    EXPECT_EQ(text.substr(0, 64), "PileUp\nComment: three rows\n  MSF: 80  Type: P  Check: 0000  ..\n\n");

    // One name line per row: names cut at the blank and padded to the longest, the checksum of the row as written
    // (gaps as '.'), and the uniform weight.
    const std::regex nameLine(R"( Name: (\S+) *  Len: 80  Check: +(\d+)  Weight: (\S+))");
    std::vector<std::string> names;
    std::vector<unsigned> checks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, nameLine)) continue;
        names.push_back(m[1]);
        checks.push_back(static_cast<unsigned>(std::stoul(m[2])));
        EXPECT_NEAR(std::stod(m[3]), 1.0 / 3, 1e-5);
    }
    ASSERT_EQ(names, (std::vector<std::string>{"ubq", "variant", "crambin"}));
    for (unsigned row = 0; row < 3; ++row) {
        std::string written = Row(msa, row);
        for (char& c : written)
            if (c == '-') c = '.';
        EXPECT_EQ(checks[row], GCGCheckSum(written)) << row;
    }
    EXPECT_NE(text.find("\n//\n\nubq        MQIFVKTLTG KTITLEVEPS"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncrambin    .......... .......... ..........\n"), std::string::npos) << text;

    // The alignment keeps its own gaps, and a layout written afterwards shows them.
    EXPECT_EQ(Row(msa, 0).substr(76), "----");
    EXPECT_EQ(Written([&](TextFile& out) { msa.ToFASTAFile(out); }).substr(0, 6), ">ubq\nM");
    EXPECT_NE(Written([&](TextFile& out) { msa.ToFASTAFile(out); }).find("----\n>variant one"), std::string::npos);
}

TEST(AlignmentFileLayouts, PhylipNamesAndLineBreaks) {
    SetAlpha(ALPHA_Amino);
    MSA msa;
    const std::string row0 = std::string(55, 'a') + "-----" + std::string(10, 'C');
    Build(msa, {row0, std::string(70, 'W')}, {}, {"x(1:2),y;z[q]", "short"});
    const std::string tens = " aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa aaaaaaaaaa";
    std::string upperTens = tens;
    for (char& c : upperTens) c = static_cast<char>(toupper(c));
    EXPECT_EQ(Written([&](TextFile& out) { msa.ToPhySequentialFile(out); }),
              "2 70\n"
              "x_1_2__y_z" +
                  upperTens +
                  "\n"
                  "AAAAA----- CCCCCCCCCC\n"
                  "short      WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW\n"
                  "WWWWWWWWWW WWWWWWWWWW\n");
    EXPECT_EQ(Written([&](TextFile& out) { msa.ToPhyInterleavedFile(out); }),
              "2 70\n"
              "x_1_2__y_z" +
                  upperTens +
                  "\n"
                  "short      WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW\n"
                  "\n"
                  "AAAAA----- CCCCCCCCCC\n"
                  "WWWWWWWWWW WWWWWWWWWW\n");
    MSA empty;
    Build(empty, {"", ""});
    EXPECT_EQ(Written([&](TextFile& out) { empty.ToPhyInterleavedFile(out); }), "2 0\n");
}

TEST(AlignmentFileLayouts, OutputSwitchesChooseTheLayout) {
    SetAlpha(ALPHA_Amino);
    SetSeqWeightMethod(SEQWEIGHT_None);
    MSA msa;
    Build(msa, {"AC-", "ACD"});
    const struct {
        bool* flag;
        const char* start;
    } cases[] = {{nullptr, ">r0\nAC-\n"}, {&g_bMSF, "PileUp\n"},  {&g_bAln, "MUSCLE (3.8)"},
                 {&g_bHTML, "<HTML>"},    {&g_bPHYS, "2 3\nr0 "}, {&g_bPHYI, "2 3\nr0 "}};
    for (const auto& c : cases) {
        if (c.flag) *c.flag = true;
        const std::string text = Written([&](TextFile& out) { msa.ToFile(out); });
        EXPECT_EQ(text.substr(0, strlen(c.start)), c.start);
        if (c.flag) *c.flag = false;
    }
}

TEST(AlignmentFileLayouts, FormatFilesAreAllWrittenAndLaterOnesKeepDashes) {
    SetAlpha(ALPHA_Amino);
    SetSeqWeightMethod(SEQWEIGHT_None);
    MSA msa;
    Build(msa, {"AC-D", "ACED"});
    TempFile msf, clw, phys, phyi, output("untouched");
    g_pstrMSFOutFileName = msf.name();
    g_pstrClwOutFileName = clw.name();
    g_pstrPHYSOutFileName = phys.name();
    g_pstrPHYIOutFileName = phyi.name();
    g_pstrOutFileName = output.name();
    WriteAlignmentOutputs(msa);
    EXPECT_NE(msf.text().find("AC.D"), std::string::npos);
    EXPECT_NE(clw.text().find("AC-D"), std::string::npos);
    EXPECT_EQ(phys.text(), "2 4\nr0         AC-D\nr1         ACED\n");
    EXPECT_EQ(phyi.text(), phys.text());
    // Format files were named and no output switch is set: the main output is left alone.
    EXPECT_EQ(output.text(), "untouched");
    g_pstrMSFOutFileName = g_pstrClwOutFileName = g_pstrPHYSOutFileName = g_pstrPHYIOutFileName = nullptr;
    g_pstrOutFileName = "-";
}

TEST(AlignmentFileLayouts, ScoreAndWeightsFiles) {
    SetAlpha(ALPHA_DNA);
    MSA msa;
    Build(msa, {"ACGT", "ACGA", "A-GT"});
    TempFile scores;
    g_pstrScoreFileName = scores.name();
    WriteScoreFile(msa);
    g_pstrScoreFileName = nullptr;
    // Pair means by hand from the nucleotide scores: A-A 151; C-C 160 (one pair, the gap left out); G-G 160;
    // T-A -63, T-T 151, A-T -63: 25 / 3.
    EXPECT_EQ(scores.text(),
              "   151.000  AAA\n"
              "   160.000  CC-\n"
              "   160.000  GGG\n"
              "     8.333  TAT\n");

    msa.SetSeqWeight(0, 0.5f);
    msa.SetSeqWeight(1, 0.25f);
    msa.SetSeqWeight(2, 0.125f);
    TempFile weights;
    OutWeights(weights.name(), msa);
    EXPECT_EQ(weights.text(), "r0\t0.5\nr1\t0.25\nr2\t0.125\n");
}

namespace {

// Runs the body in the death-test child with files limited to 1024 bytes, so that a longer write fails (EFBIG) while
// the short message on standard error still fits.
template <typename Body>
void WithSmallFileLimit(Body body) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    body();
}

}  // namespace

TEST(AlignmentFileLayouts, FailedWritesEndTheRun) {
    MSA msa;
    Build(msa, std::vector<std::string>(200, std::string(40, 'A')));
    for (unsigned row = 0; row < 200; ++row) msa.SetSeqWeight(row, 0.5f);
    SetAlpha(ALPHA_DNA);
    TempFile file;
    const std::string tooLarge = quits(std::string("Cannot write '") + file.name() + "' errno=27 File too large");
    EXPECT_RUN_ERROR(WithSmallFileLimit([&] {
                         g_pstrScoreFileName = file.name();
                         WriteScoreFile(msa);
                     }),
                     2, tooLarge);
    EXPECT_RUN_ERROR(WithSmallFileLimit([&] { OutWeights(file.name(), msa); }), 2, tooLarge);
    EXPECT_RUN_ERROR(WithSmallFileLimit([&] {
                         TextFile out(file.name(), true);
                         msa.ToPhySequentialFile(out);
                     }),
                     2, tooLarge);
    // The partly written file is not left behind; a device that refuses the data stays.
    EXPECT_EQ(access(file.name(), F_OK), -1);
    struct stat status;
    if (stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode)) {
        EXPECT_RUN_ERROR(
            {
                TextFile out("/dev/full", true);
                msa.ToPhySequentialFile(out);
            },
            2, quits("Cannot write '/dev/full' errno=28 No space left on device"));
        EXPECT_RUN_ERROR(OutWeights("/dev/full", msa), 2,
                         quits("Cannot write '/dev/full' errno=28 No space left on device"));
        ASSERT_EQ(stat("/dev/full", &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
    EXPECT_RUN_ERROR(OutWeights("/nonexistent-dir/w.txt", msa), 2, quits("Cannot open '/nonexistent-dir/w.txt'"));
    // Amino-acid score files need a matrix this aligner has no entries for: refused, not written as zeros.
    SetAlpha(ALPHA_Amino);
    EXPECT_RUN_ERROR(GetColScore(msa, 0), 2,
                     quits("Score files of amino-acid alignments need the VTML_SP matrix, which is empty"));
}

namespace {

// A matrix file in the common layout: a comment, a header of the letters in the given order, one row per letter.
// Amino letters take BLOSUM62 scores; other letters (B, Z, X, *) take -9.
std::string MatrixFile(const std::string& letters) {
    std::string text = "# test matrix\n ";
    for (char c : letters) text += std::string("  ") + c;
    text += "\n";
    for (char r : letters) {
        text += r;
        for (char c : letters) {
            const int lr = g_CharToLetter[CharIndex(r)];
            const int lc = g_CharToLetter[CharIndex(c)];
            const bool amino = lr >= 0 && lr < 20 && lc >= 0 && lc < 20;
            text += " " + std::to_string(amino ? BLOSUM62[lr][lc] : -9);
        }
        text += "\n";
    }
    return text;
}

}  // namespace

TEST(AlignmentFileLayouts, MatrixReaderTakesEveryColumnByLetter) {
    SetAlpha(ALPHA_Amino);
    // The full layout with wildcards and '*', and the bare 20 letters with V, read last, in the last column.
    for (const std::string letters : {"ARNDCQEGHILKMFPSTWYVBZX*", "ARNDCQEGHILKMFPSTWYV"}) {
        SCOPED_TRACE(letters);
        TempFile file(MatrixFile(letters));
        TextFile in(file.name());
        PTR_SCOREMATRIX matrix = ReadMx(in);
        for (unsigned i = 0; i < 20; ++i)
            for (unsigned j = 0; j < 20; ++j) ASSERT_EQ((*matrix)[i][j], BLOSUM62[i][j]) << i << " " << j;
    }
}

TEST(AlignmentFileLayouts, MalformedMatricesAreRefusedWithAMessage) {
    SetAlpha(ALPHA_Amino);
    const std::string good = MatrixFile("ARNDCQEGHILKMFPSTWYV");
    // The file with the line that starts with the given text replaced.
    auto with = [&good](const std::string& start, const std::string& line) {
        const size_t from = good.find("\n" + start) + 1;
        return good.substr(0, from) + line + good.substr(good.find('\n', from));
    };
    const std::string noBlank = with(" ", "A R N D C Q E G H I L K M F P S T W Y V");
    const std::string shortRow = with("R", "R -1 5 0");
    const std::string badNumber = with("N", "N -2 0 6 1 -3 0 0 0 1 -3 -3 0 -2 -3 -2 1 0 -4 -2 3x");
    const std::string twoRows = with("N", "R -2 0 6 1 -3 0 0 0 1 -3 -3 0 -2 -3 -2 1 0 -4 -2 -3");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"# only comments\n", "Premature EOF in matrix file"},
        {noBlank, "Invalid line in matrix file: 'A R N D C Q E G H I L K M F P S T W Y V'"},
        {" A R N D\nA 1 2 3 4\n", "Error in matrix file: < 20 headers, line=' A R N D'"},
        {" ARNDCQEGHILKMFPSTWYA\n", "Letter A appears twice in matrix file header"},
        {" ARNDCQEGHILKMFPSTWY1\n", "Invalid column letter '1' in matrix file header: ' ARNDCQEGHILKMFPSTWY1'"},
        {" ARNDCQEGHILKMFPSTWYB\n", "Matrix file header has no column for V"},
        {shortRow, "Too few fields in line of matrix file: 'R -1 5 0'"},
        {badNumber,
         "Invalid number '3x' in line of matrix file: 'N -2 0 6 1 -3 0 0 0 1 -3 -3 0 -2 -3 -2 1 0 -4 -2 3x'"},
        {twoRows, "Letter R has two rows in matrix file"},
        {good.substr(0, good.find("\nV") + 1) + "\n", "Premature EOF in matrix file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TempFile file(c.text);
        EXPECT_RUN_ERROR(
            {
                TextFile in(file.name());
                ReadMx(in);
            },
            2, quits(c.message));
    }

    // R against A becomes 7, A against R stays -1.
    TempFile file(with("R", "R 7 5 0 -2 -3 1 0 -2 0 -3 -2 2 -1 -3 -2 -1 -1 -3 -2 -3"));
    const std::string warning = captureStream(stderr, [&] {
        TextFile in(file.name());
        EXPECT_EQ((*ReadMx(in))[g_CharToLetter[static_cast<unsigned char>('R')]][0], 7.0f);
    });
    EXPECT_EQ(warning, "\n*** WARNING *** Matrix is not symmetrical, R->A=7, A->R=-1\n");
}
