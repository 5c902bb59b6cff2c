// Tests of the aligner's text file reader and writer: characters, lines, tokens, positions and failed writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TextFile.h"
#include "alignerTestSupport.h"
#include "outputCapture.h"
#include "runErrorTest.h"

namespace {

// Every line of a file as GetLine delivers them, and the end.
std::vector<std::string> Lines(const std::string& content) {
    // f is declared before file, so the reader is destroyed first and the TempFile outlives it.
    TempFile f(content);
    TextFile file(f.name());
    std::vector<std::string> lines;
    // The test lines must fit in 63 characters plus the terminator, since GetLine ends the process
    // when the buffer is too small.
    char buffer[64];
    while (!file.GetLine(buffer, sizeof(buffer))) lines.push_back(buffer);
    // Once at the end, it stays there.
    EXPECT_TRUE(file.GetLine(buffer, sizeof(buffer)));
    // At the end the buffer is emptied, so a caller that ignores the result does not see the
    // previous line again.
    EXPECT_STREQ(buffer, "");
    return lines;
}

using Strings = std::vector<std::string>;

// A final line break closes a line and does not open an empty one, so "ab\ncd\n" gives two lines,
// not three. GetLine drops the carriage return before a line break, keeps blank lines as empty
// strings, and finds no line at all in an empty file.
TEST(TextFile, LinesWithAndWithoutFinalLineBreak) {
    EXPECT_EQ(Lines("ab\ncd\n"), (Strings{"ab", "cd"}));
    EXPECT_EQ(Lines("ab\ncd"), (Strings{"ab", "cd"}));
    EXPECT_EQ(Lines("ab\r\ncd\r\n"), (Strings{"ab", "cd"}));
    EXPECT_EQ(Lines("\n\nx"), (Strings{"", "", "x"}));
    EXPECT_EQ(Lines(""), Strings{});
}

TEST(TextFile, CharactersCountLinesAndColumnsAndEndWithALineBreak) {
    TempFile f("a\r\nb");
    TextFile file(f.name());
    EXPECT_EQ(file.GetLineNr(), 1u);
    EXPECT_EQ(file.GetColNr(), 0u);
    std::string got;
    char c;
    while (!file.GetChar(c)) got += c;
    // The carriage return is delivered; a line break is added after the last line.
    EXPECT_EQ(got, "a\r\nb\n");
    // Two line breaks were delivered, but the number is 2 and not 3: the break added at the end
    // does not start another line.
    EXPECT_EQ(file.GetLineNr(), 2u);
    EXPECT_EQ(file.GetColNr(), 2u);
    EXPECT_TRUE(file.GetChar(c));

    // With no characters there is no last line to complete, so no line break is added and the
    // first call reports the end.
    TempFile empty;
    TextFile emptyFile(empty.name());
    EXPECT_TRUE(emptyFile.GetChar(c));
}

// White space, line breaks included, parts tokens and is dropped. A separator also ends the token
// before it but is then delivered as a token of its own, so "alpha:0.5," becomes "alpha", ":",
// "0.5" and ",".
TEST(TextFile, TokensWithSeparators) {
    TempFile f("  (alpha:0.5,  beta)\n;gamma");
    TextFile file(f.name());
    char token[16];
    Strings tokens;
    bool end = false;
    while (!(end = file.GetToken(token, sizeof(token), "(),:;"))) tokens.push_back(token);
    EXPECT_EQ(tokens, (Strings{"(", "alpha", ":", "0.5", ",", "beta", ")", ";", "gamma"}));
    EXPECT_STREQ(token, "");
}

TEST(TextFile, SkippingAndTrimmedLines) {
    TempFile f("first line\n   \n  second  \n\tthird");
    TextFile file(f.name());
    char c;
    // Reading one character puts the reader inside the first line, so SkipLine has a rest of the
    // line to drop.
    file.GetChar(c);
    file.SkipLine();
    char buffer[32];
    // The line of three blanks is passed over rather than delivered as an empty string, and
    // "second" loses the blanks on both sides.
    EXPECT_FALSE(file.GetTrimLine(buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "second");
    // Just after a line break, SkipLine skips nothing.
    file.SkipLine();
    // The tab before "third" is skipped, so the first letter arrives.
    EXPECT_FALSE(file.GetNonblankChar(c));
    EXPECT_EQ(c, 't');
    // Of "third" the letters "hird" are still unread; once Skip has passed them, both calls below
    // report the end by returning true.
    file.Skip();
    // Here the X does not mean that the end is fatal, as it does for GetLineX and GetTokenX:
    // SkipWhiteX returns true at the end, and SkipWhite is the one that ends the process.
    EXPECT_TRUE(file.SkipWhiteX());
    EXPECT_TRUE(file.GetTrimLine(buffer, sizeof(buffer)));
}

TEST(TextFile, PositionsAndRewind) {
    TempFile f("abc def\nghi\n");
    TextFile file(f.name());
    char token[8];
    file.GetTokenX(token, sizeof(token));
    // The position lies between "abc" and "def", so going back to it must deliver "def" again.
    TEXTFILEPOS pos = file.GetPos();
    file.GetTokenX(token, sizeof(token));
    EXPECT_STREQ(token, "def");
    file.GetTokenX(token, sizeof(token));
    EXPECT_STREQ(token, "ghi");
    file.SetPos(pos);
    EXPECT_EQ(file.GetLineNr(), 1u);
    file.GetTokenX(token, sizeof(token));
    EXPECT_STREQ(token, "def");

    // A position taken while a separator waits to be read points at that separator.
    TempFile g("x,y");
    TextFile gf(g.name());
    gf.GetTokenX(token, sizeof(token), ",");
    TEXTFILEPOS atComma = gf.GetPos();
    gf.GetTokenX(token, sizeof(token), ",");
    EXPECT_STREQ(token, ",");
    // The comma had to be read to end the token "x", so a position that counted it as consumed
    // would deliver "y" here instead of a second comma.
    gf.SetPos(atComma);
    gf.GetTokenX(token, sizeof(token), ",");
    EXPECT_STREQ(token, ",");

    // The last token read was "def", so getting the whole of "abc def" below shows that reading
    // restarts at the first character.
    file.Rewind();
    EXPECT_EQ(file.GetLineNr(), 1u);
    char line[16];
    file.GetLineX(line, sizeof(line));
    EXPECT_STREQ(line, "abc def");
}

TEST(TextFile, LineOfAnyLengthIntoAString) {
    // The string overload grows with the line, whereas the buffer overload would end the process
    // on a line longer than its buffer.
    const std::string longLine(100000, 'K');
    TempFile f(">" + longLine + "\nnext");
    TextFile file(f.name());
    std::string line;
    EXPECT_FALSE(file.GetLine(line));
    EXPECT_EQ(line, ">" + longLine);
    EXPECT_FALSE(file.GetLine(line));
    EXPECT_EQ(line, "next");
    EXPECT_TRUE(file.GetLine(line));
}

TEST(TextFile, WritingCountsLinesAndFormatsWithoutLimit) {
    TempFile f;
    const std::string big(10000, 'w');
    {
        TextFile file(f.name(), true);
        file.PutString("ab");
        file.PutChar('\n');
        EXPECT_EQ(file.GetLineNr(), 2u);
        // After a written line break the column is 1, not the 0 a freshly opened reader starts
        // with; the next character makes it 2.
        EXPECT_EQ(file.GetColNr(), 1u);
        file.PutChar('c');
        EXPECT_EQ(file.GetColNr(), 2u);
        // Longer than the 4096-character work buffer once used for formatting.
        file.PutFormat("%s|%d\n", big.c_str(), 42);
    }
    // The inner block has ended, so the writer is destroyed and its buffered output is in the file
    // before text() reads it.
    EXPECT_EQ(f.text(), "ab\nc" + big + "|42\n");
}

class TextFileDeath : public FreshProcessTest {};

TEST_F(TextFileDeath, ReadingProblemsEndTheProcess) {
    TempFile f("abcdefgh ij\n");
    // Four characters hold three letters and the terminator, but the line has eleven characters.
    EXPECT_RUN_ERROR(
        {
            TextFile file(f.name());
            char buffer[4];
            file.GetLine(buffer, sizeof(buffer));
        },
        2, quits("TextFile::GetLine: input buffer too small, line 1"));
    // The first token, "abcdefgh", has eight letters and needs nine characters with its
    // terminator, so this buffer is too small by exactly one.
    EXPECT_RUN_ERROR(
        {
            TextFile file(f.name());
            char buffer[8];
            file.GetToken(buffer, sizeof(buffer));
        },
        2, quits("TextFile::GetToken: input buffer too small, line 1"));
    // A size of zero leaves no room even for the terminator, so the call is refused whatever the
    // file holds.
    EXPECT_RUN_ERROR(
        {
            TextFile file(f.name());
            char buffer[1];
            file.GetLine(buffer, 0);
        },
        2, quits("TextFile::GetLine, buffer zero size"));
    // The file has a single line, so the second call meets the end. GetLine would return true
    // there; GetLineX ends the process.
    EXPECT_RUN_ERROR(
        {
            TextFile file(f.name());
            char buffer[64];
            file.GetLineX(buffer, sizeof(buffer));
            file.GetLineX(buffer, sizeof(buffer));
        },
        2, quits("end-of-file in GetLineX"));
    EXPECT_RUN_ERROR(
        {
            TextFile file(f.name());
            char buffer[64];
            file.GetLineX(buffer, sizeof(buffer));
            file.SkipWhite();
        },
        2, quits("End-of-file skipping white space"));
    EXPECT_RUN_ERROR(
        {
            TextFile file(f.name());
            char buffer[64];
            file.GetLineX(buffer, sizeof(buffer));
            file.GetTokenX(buffer, sizeof(buffer));
        },
        2, quits("End-of-file in GetTokenX"));
    EXPECT_RUN_ERROR(
        {
            TextFile file(f.name());
            char buffer[64];
            file.GetLineX(buffer, sizeof(buffer));
            char c;
            file.GetCharX(c);
        },
        2, quits("End-of-file in GetCharX"));
    // The constructor opens the file, so a missing directory ends the process before anything is
    // read.
    EXPECT_RUN_ERROR(TextFile("/nonexistent-dir/x.fa"), 2, quits("Cannot open '/nonexistent-dir/x.fa' errno=2\n"));
}

// On Linux /dev/full can be opened for writing but refuses data with errno 28, so the constructor
// succeeds and the failure appears in a later step.
TEST_F(TextFileDeath, WritesToAFullDiskAreReported) {
    // Buffered output fails when the file is closed.
    EXPECT_RUN_ERROR(
        {
            TextFile file("/dev/full", true);
            file.PutString("data that cannot be stored\n");
        },
        2, exactly("\n*** ERROR ***  Cannot write '/dev/full' errno=28 No space left on device\n"));
    // Output larger than the stream buffer fails while it is being written.
    EXPECT_RUN_ERROR(
        {
            TextFile file("/dev/full", true);
            const std::string big(1 << 20, 'a');
            file.PutFormat("%s", big.c_str());
        },
        2, containing("Cannot write '/dev/full'"));
    // A wrapped standard output that cannot take its data is reported too (its recorded name is "-").
    EXPECT_RUN_ERROR(
        {
            freopen("/dev/full", "w", stdout);
            TextFile file(stdout, "ignored");
            file.PutString(">name\nACGT\n");
        },
        2, containing("Cannot write '-' errno=28"));
}

TEST_F(TextFileDeath, StandardStreamsAreUsedAndNeverClosed) {
    TempFile in("from standard input\n");
    // Redirecting stdin with freopen affects the whole process, so the test runs in one of its
    // own.
    IN_FRESH_PROCESS({
        ASSERT_NE(freopen(in.name(), "r", stdin), nullptr);
        {
            TextFile file("-");
            EXPECT_EQ(file.GetStdioFile(), stdin);
            EXPECT_STREQ(file.GetFileName(), "-");
            char buffer[64];
            EXPECT_FALSE(file.GetLine(buffer, sizeof(buffer)));
            EXPECT_STREQ(buffer, "from standard input");
        }
        std::string out = captureStdout([] {
            {
                // Each wrapper is destroyed at the end of its block; if that closed stdout, the
                // text written after it would be missing from the captured output.
                TextFile file("-", true);
                EXPECT_EQ(file.GetStdioFile(), stdout);
                file.PutString("written\n");
            }
            {
                TextFile wrapped(stdout, "any name");
                // For stdout the name passed in is ignored and "-" is recorded, as if the file had
                // been opened by that name.
                EXPECT_STREQ(wrapped.GetFileName(), "-");
                wrapped.PutString("still open\n");
            }
            // Standard output is still usable.
            printf("after\n");
        });
        EXPECT_EQ(out, "written\nstill open\nafter\n");
    });
}

TEST(TextFile, WrappedStreamIsClosedByTheWrapper) {
    TempFile f;
    FILE* stream = fopen(f.name(), "w");
    ASSERT_NE(stream, nullptr);
    {
        // The wrapper takes over the stream, so the test must not call fclose itself: the
        // destructor closes it, which also brings the buffered text into the file.
        TextFile file(stream, f.name());
        file.PutString("closed by the wrapper\n");
    }
    EXPECT_EQ(f.text(), "closed by the wrapper\n");
    // A null stream is left alone.
    TextFile none(static_cast<FILE*>(nullptr), "x");
}

}  // namespace
