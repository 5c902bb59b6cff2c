// Tests of the aligner's progress lines, time limit, saving of the current alignment and system functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "MSA.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerSystem.h"
#include "alignerTestSupport.h"
#include "currentAlignment.h"
#include "outputCapture.h"
#include "runErrorTest.h"

namespace {

// Progress output depends on process-wide settings. Tests that turn g_bQuiet off do so inside
// IN_FRESH_PROCESS, so that the test of quiet output still finds its start value.
class AlignerProgress : public FreshProcessTest {};

TEST_F(AlignerProgress, QuietWritesNothing) {
    ASSERT_TRUE(g_bQuiet);  // the start value
    // Goes through the step lines, the closing line, the free line and the sequence statistics,
    // since each of them has to respect g_bQuiet.
    std::string err = captureStream(stderr, [] {
        SetProgressDesc("Align node");
        Progress(0, 4);
        Progress(3, 4);
        ProgressStepsDone();
        Progress("Iteration %u", 2u);
        SetSeqStats(3, 10, 20, 15);
    });
    EXPECT_EQ(err, "");
}

TEST_F(AlignerProgress, StepLinesOverwriteEachOtherAndEndWithALineBreak) {
    IN_FRESH_PROCESS({
        g_bQuiet = false;
        SetIter(2);
        std::string err = captureStream(stderr, [] {
            // The description is 55 characters long, and the cut falls inside its last-but-two
            // word, after "descriptio".
            SetProgressDesc("Refining tree with a description longer than thirty-one");
            // Steps count from 0 and a step is shown as done: step 0 of 4 gives (0 + 1) / 4 = 25
            // percent. ProgressStepsDone then writes the 100 percent line and ends it with a line
            // break instead of a carriage return.
            Progress(0, 4);
            ProgressStepsDone();
        });
        // Elapsed time, memory figure, iteration, percentage, the description cut to 31 characters.
        const std::string line = "([0-9]{2}:[0-9]{2}:[0-9]{2})  (.{12})  Iter   2  ";
        const std::regex expected(line + " 25\\.00%  Refining tree with a descriptio\r" + line +
                                  "100\\.00%  Refining tree with a descriptio\n");
        EXPECT_TRUE(std::regex_match(err, expected)) << err;
    });
}

TEST_F(AlignerProgress, ALongerPreviousLineIsBlankedOut) {
    IN_FRESH_PROCESS({
        g_bQuiet = false;
        std::string err = captureStream(stderr, [] {
            // This text has 23 characters and "short" has 5, so the second line needs 18 blanks to
            // cover the rest. The columns before the description have the same width in both
            // lines. The extra 1 in the size check is the second line's own carriage return.
            SetProgressDesc("a long description here");
            Progress(0, 2);
            SetProgressDesc("short");
            Progress(1, 2);
        });
        const size_t cr = err.find('\r');
        ASSERT_NE(cr, std::string::npos);
        const std::string first = err.substr(0, cr);
        const std::string second = err.substr(cr + 1);
        // The second line is padded with blanks to the first's length before its carriage return.
        EXPECT_EQ(second.size(), first.size() + 1) << err;
        EXPECT_EQ(second.back(), '\r');
        EXPECT_NE(second.find("short      "), std::string::npos) << err;
    });
}

TEST_F(AlignerProgress, FreeLineAndSequenceStatistics) {
    IN_FRESH_PROCESS({
        g_bQuiet = false;
        std::string err = captureStream(stderr, [] {
            // The name is set before the statistics because their line starts with it, without
            // directory and extension. The free line has the time and memory columns but no
            // iteration or percentage, and ends with a line break.
            SetInputFileName("/data/set/chains.fasta");
            SetSeqStats(3, 10, 20, 15);
            Progress("Iteration %u", 7u);
        });
        const std::regex expected(
            "chains 3 seqs, lengths min 10, max 20, avg 15\n"
            "[0-9]{2}:[0-9]{2}:[0-9]{2}  .{12}  Iteration 7\n");
        EXPECT_TRUE(std::regex_match(err, expected)) << err;
    });
}

TEST_F(AlignerProgress, MemoryText) {
    // A negative amount gives an empty text, not a negative figure.
    EXPECT_EQ(MemToStr(-1), "");
    // The percentage is relative to this machine's memory, so the expected texts are built from
    // its size: a quarter gives 25%.
    const double ram = GetRAMSizeMB();
    char expected[64];
    snprintf(expected, sizeof(expected), "%.0f MB(%.0f%%)", ram / 4, 25.0);
    EXPECT_EQ(MemToStr(ram / 4), expected);
    // Capped at 100 percent.
    snprintf(expected, sizeof(expected), "%.0f MB(100%%)", ram * 3);
    // Three times the memory would be 300 percent; only the percentage is capped, while the
    // megabytes stay as given.
    EXPECT_EQ(MemToStr(ram * 3), expected);
}

TEST_F(AlignerProgress, IterationAndStartTime) {
    SetIter(1);
    IncIter();
    EXPECT_EQ(GetIter(), 2u);
    SetStartTime();
    // The clock may move on to the next second between the two calls, so a difference of one is
    // accepted, here and in the elapsed time.
    EXPECT_LE(std::labs(static_cast<long>(time(nullptr) - GetStartTime())), 1);
    EXPECT_TRUE(std::regex_match(std::string(ElapsedTimeAsStr()), std::regex("00:00:0[01]")));
}

TEST_F(AlignerProgress, SaveWithoutAlignmentOrOutputNameEndsWithStatus2) {
    // These two messages come without the starred error prefix. The missing alignment is reported
    // first; the second case sets an empty one to get past that check and reach the missing file
    // name.
    EXPECT_RUN_ERROR(SaveCurrentAlignment(), 2, exactly("\nAlignment not completed, cannot save.\n"));
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            SetCurrentAlignment(msa);
            SaveCurrentAlignment();
        },
        2, exactly("\nOutput file name not specified, cannot save.\n"));
}

TEST_F(AlignerProgress, SaveWritesTheCurrentAlignmentAsFASTA) {
    TempFile out;
    // The alignment is sized for ten columns but only four are set, and the file shows just those
    // four. The object stays in scope until the save is done.
    IN_FRESH_PROCESS({
        MSA msa;
        msa.SetSize(2, 10);
        const char* rows[] = {"AC-D", "A-CD"};
        for (unsigned r = 0; r < 2; ++r)
            for (unsigned c = 0; c < 4; ++c) msa.SetChar(r, c, rows[r][c]);
        msa.SetSeqName(0, "first");
        msa.SetSeqName(1, "second");
        SetCurrentAlignment(msa);
        SetOutputFileName(out.name());
        std::string err = captureStream(stderr, [] { SaveCurrentAlignment(); });
        EXPECT_EQ(err,
                  std::string("\nSaving current alignment ...\nCurrent alignment saved to \"") + out.name() + "\".\n");
        EXPECT_EQ(out.text(), ">first\nAC-D\n>second\nA-CD\n");
    });
}

TEST_F(AlignerProgress, SaveToAFullDiskIsAnError) {
    // On Linux /dev/full can be opened, but writes to it fail with errno 28, no space left. With
    // so little text a buffered stream may report this only when it is flushed or closed.
    EXPECT_RUN_ERROR(
        {
            MSA msa;
            msa.SetSize(1, 4);
            msa.SetChar(0, 0, 'A');
            msa.SetSeqName(0, "only");
            SetCurrentAlignment(msa);
            SetOutputFileName("/dev/full");
            SaveCurrentAlignment();
        },
        2, containing("*** ERROR ***  Cannot write '/dev/full' errno=28"));
}

TEST_F(AlignerProgress, TimeLimitZeroNeverEnds) {
    // Zero means no limit, so the calls below must return for the test to finish.
    ASSERT_EQ(g_ulMaxSecs, 0u);
    CheckMaxTime();
    Progress(0, 1);
    SUCCEED();
}

TEST_F(AlignerProgress, ExceededTimeLimitSavesAndEndsWithStatus0) {
    TempFile out;
    TempFile log;
    // The start time is set before the sleep, so CheckMaxTime sees about 2 seconds against the
    // limit of 1. The process ends with status 0, not with an error, and both messages also go to
    // the log named at the start.
    EXPECT_RUN_ERROR(
        {
            SetListFileName(log.name(), false);
            MSA msa;
            msa.SetSize(1, 4);
            msa.SetChar(0, 0, 'W');
            msa.SetSeqName(0, "kept");
            SetCurrentAlignment(msa);
            SetOutputFileName(out.name());
            g_ulMaxSecs = 1;
            SetStartTime();
            sleep(2);
            CheckMaxTime();
        },
        0, containing("Current alignment saved to"));
    // The alignment was sized for four columns, but only the one that was set is written.
    EXPECT_EQ(out.text(), ">kept\nW\n");
    // Two seconds passed against a limit of one; the count is followed by a literal 'l'.
    EXPECT_TRUE(std::regex_match(log.text(), std::regex("Max time 00:00:01 exceeded, elapsed seconds = [23]l\n"
                                                        "Current alignment saved to \".*\"\\.\n")))
        << log.text();
}

// System functions, checked against the kernel's figures read independently.
TEST(AlignerSystem, MemoryFiguresMatchTheKernel) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // Stays -1 if the kernel's text has no VmSize line, and the assertion after the loop then
    // stops the test.
    double vmSizeKB = -1;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) vmSizeKB = atof(line.c_str() + 7);
    ASSERT_GT(vmSizeKB, 0);
    const double mb = GetMemUseMB();
    // The kernel counts kilobytes of 1024 bytes, the function millions of bytes: 100000 kB are
    // 102.4 MB. The tolerance allows for the process growing between the two readings.
    EXPECT_NEAR(mb, vmSizeKB * 1024 / 1e6, 0.05 * mb + 1);
    EXPECT_GE(GetPeakMemUseMB(), mb * 0.95);

    // MemTotal in kilobytes of 1024 bytes, taken as thousands of bytes.
    const double memTotalKB = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / 1024;
    // By this rule 16000000 kB count as 16000 MB, not 16384. The tolerance is 0.1 percent, here 16
    // MB, so the two ways of counting cannot be confused.
    EXPECT_NEAR(GetRAMSizeMB(), memTotalKB * 1000 / 1e6, 1e-6 * memTotalKB);
}

TEST(AlignerSystem, CommandLineAndMarkers) {
    // Arrays rather than literals, because argv needs pointers to writable characters. The saved
    // line joins the words with single blanks and has none at the end.
    char a[] = "muscle", b[] = "-in", c[] = "x.fa";
    char* argv[] = {a, b, c};
    SaveCmdLine(3, argv);
    EXPECT_STREQ(GetCmdLine(), "muscle -in x.fa");
    EXPECT_TRUE(std::isnan(GetNAN()));
    EXPECT_NE(GetProgramBreakAtStart(), nullptr);
    // Neither call has a result to check; the test only needs both to return.
    chkmem("here");
    Break();
}

class AlignerSystemEnv : public FreshProcessTest {};

TEST_F(AlignerSystemEnv, CpuSpeedFromTheEnvironment) {
    // The variable is removed first so that the caller's environment has no say. The second
    // reading must follow the change, so the first value may not be kept.
    IN_FRESH_PROCESS({
        unsetenv("CPUGHZ");
        EXPECT_DOUBLE_EQ(GetCPUGHz(), 2.5);
        setenv("CPUGHZ", "3.2", 1);
        EXPECT_DOUBLE_EQ(GetCPUGHz(), 3.2);
    });
}

TEST_F(AlignerSystemEnv, MatrixPathJoinsTheEnvironmentDirectoryWhole) {
    // Without the variable the name comes back unchanged; with it a slash is put between directory
    // and name. The long case has 5001 + 1 + 5000 = 10002 characters.
    IN_FRESH_PROCESS({
        unsetenv("MUSCLE_MXPATH");
        EXPECT_EQ(MatrixPathFromEnv("blosum62.mx"), "blosum62.mx");
        setenv("MUSCLE_MXPATH", "/opt/matrices", 1);
        EXPECT_EQ(MatrixPathFromEnv("blosum62.mx"), "/opt/matrices/blosum62.mx");
        // Far longer than any fixed path buffer: nothing is cut.
        const std::string dir = "/" + std::string(5000, 'd');
        const std::string name(5000, 'f');
        setenv("MUSCLE_MXPATH", dir.c_str(), 1);
        EXPECT_EQ(MatrixPathFromEnv(name.c_str()), dir + "/" + name);
    });
}

TEST_F(AlignerSystemEnv, MemoryBookkeepingIsLogged) {
    TempFile log;
    // The second column is the running total in millions of bytes: 3 after the first call, 3 - 1 =
    // 2 after the second. The bracketed figure varies with the process, so only its width of six
    // is checked.
    IN_FRESH_PROCESS({
        SetListFileName(log.name(), false);
        MemPlus(3000000, "rows");
        MemMinus(1000000, "rows");
        const std::regex expected(
            "\\+   3000000       3  [ 0-9]{6}  rows\n"
            "-   1000000       2  [ 0-9]{6}  rows\n");
        EXPECT_TRUE(std::regex_match(log.text(), expected)) << log.text();
    });
}

}  // namespace
