// Tests of the aligner's messages: the end on error, warnings, the aligner log and the assertion helper.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "alignerMessages.h"
#include "alignerOptions.h"
#include "alignerTestSupport.h"
#include "outputCapture.h"
#include "runErrorTest.h"

namespace {

// Tests of messages that end the process hand the ending statement, its exit status and the
// expected text to EXPECT_RUN_ERROR. Text from calls that return is captured in the test process
// or read from a temporary file.
class AlignerMessages : public FreshProcessTest {};

TEST_F(AlignerMessages, QuitWritesTheErrorFormatAndEndsWithStatus2) {
    EXPECT_RUN_ERROR(Quit("No sequences in input file"), 2, exactly("\n*** ERROR ***  No sequences in input file\n"));
    // The arguments must reach the text in order: 0, 3, 5, 5 give 0/3,5/5.
    EXPECT_RUN_ERROR(Quit("MSA::GetChar(%u/%u,%u/%u)", 0u, 3u, 5u, 5u), 2,
                     exactly("\n*** ERROR ***  MSA::GetChar(0/3,5/5)\n"));
}

TEST_F(AlignerMessages, QuitKeepsAMessageLongerThanAnyWorkBuffer) {
    // 10000 characters: longer than the 4095 the message was once cut to.
    const std::string longText(10000, 'q');
    // The 16 characters of the prefix, the 10000 of the text and the line break make 10017, and
    // one lost character fails the comparison.
    EXPECT_RUN_ERROR(Quit("%s", longText.c_str()), 2, exactly("\n*** ERROR ***  " + longText + "\n"));
}

TEST_F(AlignerMessages, QuitKeepsWhatWasPrintedOnStandardOutputBefore) {
    TempFile out;
    // The redirection is part of the ending statement, so it does not touch the test's own
    // standard output.
    EXPECT_RUN_ERROR(
        {
            freopen(out.name(), "w", stdout);
            // Fully buffered file output that nothing else flushes before the process ends.
            printf("alignment picture so far\n");
            Quit("Invalid Alpha=%d", 9);
        },
        2, exactly("\n*** ERROR ***  Invalid Alpha=9\n"));
    // Read after the printing process has ended, so the line is here only if the way Quit ends the
    // process still flushes stdout.
    EXPECT_EQ(out.text(), "alignment picture so far\n");
}

TEST_F(AlignerMessages, WarningWritesItsFormatAndTheProcessGoesOn) {
    // On the error stream one blank follows the stars; the same kind of message in the log has
    // two.
    std::string err = captureStream(stderr, [] { Warning("Matrix is not symmetrical, %c->%c=%g", 'A', 'C', 1.5); });
    EXPECT_EQ(err, "\n*** WARNING *** Matrix is not symmetrical, A->C=1.5\n");
}

TEST_F(AlignerMessages, LogWithoutAFileNameWritesNothing) {
    // The captures are nested, so one call of Log is checked on both streams.
    std::string out = captureStdout([] {
        std::string err = captureStream(stderr, [] { Log("nothing %d\n", 1); });
        EXPECT_EQ(err, "");
    });
    EXPECT_EQ(out, "");
}

TEST_F(AlignerMessages, LogFileReceivesLogLinesWarningsAndTheFatalError) {
    TempFile log("old content\n");
    // The log is named first because the three later calls must all reach it, in this order.
    EXPECT_RUN_ERROR(
        {
            SetListFileName(log.name(), false);
            Log("Started %s\n", "now");
            Warning("careful %u", 3u);
            Quit("broken %s", "here");
        },
        2, "");
    // Opened for writing (not appending): the old content is gone.
    const std::string text = log.text();
    // The log says FATAL ERROR where the error stream says ERROR. The time after "Stopped "
    // changes from run to run, so only the text up to it is compared.
    const std::string expectedStart =
        "Started now\n"
        "\n*** WARNING ***  careful 3\n"
        "\n*** FATAL ERROR ***  broken here\n"
        "Stopped ";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    // "Stopped " with the 24-character time and a line break.
    EXPECT_EQ(text.size(), expectedStart.size() + 24 + 1) << text;
}

TEST_F(AlignerMessages, LogAppendsWhenAskedTo) {
    TempFile log("old content\n");
    // The text is read in the process that logged, right after Log, so the line must have reached
    // the file by then.
    IN_FRESH_PROCESS({
        SetListFileName(log.name(), true);
        Log("more %d\n", 2);
        EXPECT_EQ(log.text(), "old content\nmore 2\n");
    });
}

TEST_F(AlignerMessages, LogFileFromTheOptions) {
    TempFile appended("before\n");
    TempFile written("before\n");
    // SetLogFile takes the options as they stand when it is called, so it is called again after
    // ProcessArgStr; "lost" shows up nowhere.
    IN_FRESH_PROCESS({
        // Without either option nothing is logged.
        SetLogFile();
        Log("lost\n");
        ProcessArgStr((std::string("-loga ") + appended.name()).c_str());
        SetLogFile();
        Log("after\n");
        EXPECT_EQ(appended.text(), "before\nafter\n");
    });
    // A second process, so that -loga from the first block is not still set.
    IN_FRESH_PROCESS({
        ProcessArgStr((std::string("-log ") + written.name()).c_str());
        SetLogFile();
        Log("only\n");
        EXPECT_EQ(written.text(), "only\n");
    });
}

TEST_F(AlignerMessages, LogFileThatCannotBeOpenedOrWrittenEndsWithStatus1) {
    // Status 1 and the system's own error text, unlike the status 2 and the starred prefix of
    // Quit.
    EXPECT_RUN_ERROR(
        {
            SetListFileName("/nonexistent-dir/aligner.log", false);
            Log("x\n");
        },
        1, containing("/nonexistent-dir/aligner.log: No such file or directory"));
    // A full disk: the lines would be lost, so the process stops like on a log that cannot be opened.
    EXPECT_RUN_ERROR(
        {
            SetListFileName("/dev/full", false);
            Log("x\n");
        },
        1, containing("/dev/full: No space left on device"));
}

TEST_F(AlignerMessages, AssertionEndsOnlyWhenFalse) {
    // Called in the test process itself: if a true condition ended it, the test would not get to
    // the next line.
    Call_MY_ASSERT("file.cpp", 12, true, "fine");
    EXPECT_RUN_ERROR(Call_MY_ASSERT("file.cpp", 12, false, "n > 0"), 2,
                     exactly("\n*** ERROR ***  file.cpp(12): MY_ASSERT(n > 0)\n"));
}

TEST_F(AlignerMessages, TimeTextHas24Characters) {
    const std::string t = GetTimeAsStr();
    // An ASSERT, because the indexes below need the length. They follow the ctime layout: a blank
    // after the three-letter weekday, colons on both sides of the minutes.
    ASSERT_EQ(t.size(), 24u) << t;
    EXPECT_EQ(t[3], ' ');
    EXPECT_EQ(t[13], ':');
    EXPECT_EQ(t[16], ':');
}

TEST_F(AlignerMessages, CreditsAreWrittenOnce) {
    // The order matters: Credits remembers within the process that it has written, so the second
    // capture must stay empty.
    std::string first = captureStream(stderr, [] { Credits(); });
    std::string second = captureStream(stderr, [] { Credits(); });
    EXPECT_NE(first.find("\nHome page: README.md in the VELK sources\n"), std::string::npos) << first;
    EXPECT_NE(first.find("public domain"), std::string::npos);
    EXPECT_NE(first.find("Please cite VELK as its README says: The VELK developers. VELK: nonlinear rigid-block"),
              std::string::npos)
        << first;
    // The project's own words: no outside address.
    EXPECT_EQ(first.find("http"), std::string::npos) << first;
    EXPECT_EQ(second, "");
}

}  // namespace
