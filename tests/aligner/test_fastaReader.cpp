// Tests of FASTA reading: the record reader on a C stream and the alignment and sequence-list readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MSA.h"
#include "Seq.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "alignerTestSupport.h"
#include "fastaReader.h"
#include "outputCapture.h"
#include "runErrorTest.h"

namespace {

// One expected or delivered FASTA record. Equality covers both fields, so a whole vector of
// records can be compared in a single EXPECT_EQ, which also catches missing, extra or reordered
// records.
struct Record {
    std::string label;
    std::string text;
    bool operator==(const Record& other) const { return label == other.label && text == other.text; }
};
using Records = std::vector<Record>;

// GoogleTest finds this operator through the namespace of Record and uses it to print both sides
// of a failed comparison in the form of the initializers below.
std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "{\"" << r.label << "\", \"" << r.text << "\"}";
}

// Every record GetFastaSeq delivers from the stream, checking each text's terminator.
Records ReadAll(FILE* f, bool deleteGaps) {
    Records records;
    // The length and label start with values no end of file should leave behind. The checks after
    // the loop therefore prove that the final call resets both outputs, even when the stream holds
    // no record at all.
    unsigned length = 99;
    std::string label = "stale";
    // A null pointer ends the loop. Each buffer is freed at the end of its iteration, so the text
    // has to be copied into the record before then.
    while (std::unique_ptr<char[]> seq = GetFastaSeq(f, &length, &label, deleteGaps)) {
        EXPECT_EQ(seq[length], '\0');
        // The string is built from the reported length rather than up to the first NUL, so a wrong
        // length or a stray zero byte would show in the comparison.
        records.push_back({label, std::string(seq.get(), length)});
    }
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(label, "");
    // Once at the end, it stays there.
    EXPECT_EQ(GetFastaSeq(f, &length, &label, deleteGaps), nullptr);
    return records;
}

// Puts the content in a file and reads it through the stream overload. Binary mode rules out
// line-end translation, which the cases with carriage returns depend on. An open failure throws
// instead of passing a null stream on.
Records ReadAll(const std::string& content, bool deleteGaps = true) {
    TempFile file(content);
    FILE* f = fopen(file.name(), "rb");
    if (f == nullptr) throw std::runtime_error("cannot open " + std::string(file.name()));
    Records records = ReadAll(f, deleteGaps);
    fclose(f);
    return records;
}

// Collects a row column by column through GetChar, gaps included. An alignment without columns
// gives an empty string.
std::string Row(const MSA& msa, unsigned row) {
    std::string text;
    for (unsigned c = 0; c < msa.GetColCount(); ++c) text += msa.GetChar(row, c);
    return text;
}

TEST(FastaReader, RecordsLabelsAndSequenceText) {
    // Each case names itself in `what`, which is streamed into the failure message. Gap handling
    // is part of the case because it decides whether a record of gaps alone exists: "-.-" is a
    // record when gaps are kept and is dropped when they are deleted.
    const struct {
        const char* what;
        std::string content;
        bool deleteGaps;
        Records expected;
    } cases[] = {
        {"two records", ">a\nACDE\n>b second\nMKV\n", true, {{"a", "ACDE"}, {"b second", "MKV"}}},
        {"lines joined", ">s\nAC\nDE\nF\n", true, {{"s", "ACDEF"}}},
        {"no final line break", ">s\nAC", true, {{"s", "AC"}}},
        {"gaps kept", ">s\nA-C.D\n", false, {{"s", "A-C.D"}}},
        {"gaps deleted", ">s\nA-C.D\n", true, {{"s", "ACD"}}},
        {"upper-cased", ">s\nacGt\nx\n", true, {{"s", "ACGTX"}}},
        {"white space skipped", ">s\n A C\tD\r\n\nE F \v\f\n", true, {{"s", "ACDEF"}}},
        {"Windows line ends", ">x\r\nAC\r\n>y\r\nGG\r\n", true, {{"x", "AC"}, {"y", "GG"}}},
        {"carriage returns alone", ">x\rAC\r>y\rG", true, {{"x", "AC"}, {"y", "G"}}},
        {"label kept as it is", ">  lab el \t\nW\n", true, {{"  lab el \t", "W"}}},
        {"empty label", ">\nK\n", true, {{"", "K"}}},
        {"empty records skipped", ">e\n>a\nAC\n>f\n\n  \n>g\n", true, {{"a", "AC"}}},
        {"only gaps: skipped when deleted", ">g\n-.-\n>a\nM\n", true, {{"a", "M"}}},
        {"only gaps: a record when kept", ">g\n-.-\n>a\nM\n", false, {{"g", "-.-"}, {"a", "M"}}},
        {"empty file", "", true, {}},
        {"label only at the end", ">last\n", true, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadAll(c.content, c.deleteGaps), c.expected) << c.what;
}

// The sizes are chosen to outgrow small fixed buffers in three ways: a 300-character label, one
// very long line, and a sequence spread over many lines.
TEST(FastaReader, LongLabelsAndSequencesHaveNoLengthLimit) {
    const std::string label(300, 'n');
    std::string content = ">" + label + "\n";
    std::string expected;
    // One line of 20000 characters, then 50 lines of 61.
    for (unsigned i = 0; i < 20000; ++i) expected += static_cast<char>('A' + i % 26);
    content += expected + "\n";
    for (unsigned line = 0; line < 50; ++line) {
        const std::string part(61, static_cast<char>('a' + line % 26));
        content += part + "\n";
        expected += std::string(61, static_cast<char>('A' + line % 26));
    }
    const Records records = ReadAll(content);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].label, label);
    // The size, 20000 + 3050 = 23050, is checked apart from the text, so that lost or doubled
    // characters show as a plain number.
    EXPECT_EQ(records[0].text.size(), 20000u + 50u * 61u);
    EXPECT_EQ(records[0].text, expected);
}

TEST(FastaReader, InvalidCharactersAreIgnoredWithAWarning) {
    // Printable characters are shown as they are, other bytes as two hex digits (also above 0x7f).
    const std::string content = std::string(">s\nA1C*\x01", 8) + std::string("\0", 1) + "D\x7f\xff~E\n";
    // The content above is joined from pieces with explicit lengths because it contains a zero
    // byte, at which construction from a plain C string would stop. The first piece is 8 bytes
    // long, counting the line break and the byte 01.
    Records records;
    // The lambda fills the records by reference while stderr is captured, so one read supplies
    // both the sequence and its warnings.
    const std::string err = captureStream(stderr, [&] { records = ReadAll(content, true); });
    EXPECT_EQ(records, (Records{{"s", "ACDE"}}));
    const std::string w = "\n*** WARNING *** ";
    // One warning is expected per ignored byte, in the order of the input. The '~' (0x7e) is the
    // last printable ASCII character and is quoted, while its neighbour 7f is shown in hex.
    EXPECT_EQ(err, w + "Invalid character '1' in FASTA sequence data, ignored\n" + w +
                       "Invalid character '*' in FASTA sequence data, ignored\n" + w +
                       "Invalid byte hex 01 in FASTA sequence data, ignored\n" + w +
                       "Invalid byte hex 00 in FASTA sequence data, ignored\n" + w +
                       "Invalid byte hex 7f in FASTA sequence data, ignored\n" + w +
                       "Invalid byte hex ff in FASTA sequence data, ignored\n" + w +
                       "Invalid character '~' in FASTA sequence data, ignored\n");
}

// Once '1' and '2' are ignored nothing is left of the first record, so it is dropped like an empty
// one, but both warnings still appear.
TEST(FastaReader, RecordOfOnlyInvalidCharactersIsSkipped) {
    Records records;
    const std::string err = captureStream(stderr, [&] { records = ReadAll(">bad\n12\n>ok\nW\n"); });
    EXPECT_EQ(records, (Records{{"ok", "W"}}));
    EXPECT_EQ(err,
              "\n*** WARNING *** Invalid character '1' in FASTA sequence data, ignored\n"
              "\n*** WARNING *** Invalid character '2' in FASTA sequence data, ignored\n");
}

TEST(FastaReader, MalformedFilesEndTheProcess) {
    // A '>' is accepted only directly after a line break, so even a blank before it is an error. A
    // label must be closed by a line break: ">abc" fails here, while ">last\n" above is merely a
    // record without sequence.
    const struct {
        const char* what;
        std::string content;
        std::string message;
    } cases[] = {
        {"no '>' first", "AC\n>a\nAC\n", "Invalid file format, expected '>' to start FASTA label"},
        {"blank line first", "\n>a\nAC\n", "Invalid file format, expected '>' to start FASTA label"},
        {"end in the first label", ">abc", "End-of-file or input error in FASTA label"},
        {"end in a later label", ">a\nAC\n>b", "End-of-file or input error in FASTA label"},
        {"'>' inside a line", ">a\nAC>b\nGG\n", "Unexpected '>' in FASTA sequence data"},
        {"'>' after a blank", ">a\nAC\n >b\nGG\n", "Unexpected '>' in FASTA sequence data"},
        {"'>' after a tab", ">a\nAC\t>b\nGG\n", "Unexpected '>' in FASTA sequence data"},
    };
    for (const auto& c : cases) {
        EXPECT_RUN_ERROR(ReadAll(c.content), 2, quits(c.message)) << c.what;
    }
}

// A stream that delivers its text and then fails with EIO.
ssize_t FailAfterText(void* cookie, char* buffer, size_t size) {
    // The cookie is the string still to be delivered. Each call removes what it hands out, so an
    // empty string means that all the text has been read.
    std::string* rest = static_cast<std::string*>(cookie);
    if (rest->empty()) {
        // Returning -1 makes the C library set the stream's error flag. Returning 0 would signal
        // an ordinary end of file, and the test would no longer tell the two apart.
        errno = EIO;
        return -1;
    }
    // No more than the requested size may be copied into the buffer; a longer text stays in the
    // string for the next call.
    const size_t n = std::min(size, rest->size());
    memcpy(buffer, rest->data(), n);
    rest->erase(0, n);
    return static_cast<ssize_t>(n);
}

// Reads records from a stream that fails after delivering the text.
void ReadFailingAfter(std::string text) {
    // The four entries are read, write, seek and close; only reading is needed here.
    cookie_io_functions_t io = {FailAfterText, nullptr, nullptr, nullptr};
    // The text is taken by value because the read function consumes it, and this copy stays alive
    // while the stream is being read.
    FILE* f = fopencookie(&text, "r", io);
    ReadAll(f, true);
}

TEST(FastaReader, ReadErrorsAreNotTakenForTheEnd) {
    // A directory opens as a stream but cannot be read (EISDIR = 21).
    EXPECT_RUN_ERROR(
        {
            FILE* f = fopen("/", "rb");
            unsigned length;
            std::string label;
            GetFastaSeq(f, &length, &label);
        },
        2, quits("Error reading FASTA file, ferror=TRUE feof=FALSE errno=21 Is a directory"));
    // An error in the sequence data (EIO = 5).
    EXPECT_RUN_ERROR(ReadFailingAfter(">a\nAC"), 2,
                     quits("Error reading FASTA file, ferror=TRUE feof=FALSE errno=5 Input/output error"));
}

TEST(FastaReader, AlignmentReplacedByTheRecordsWithGapsKept) {
    TempFile f(">r1 first\nac-D\n.EF\n>empty\n\n>r2\nMK.-\nLWY\n");
    MSA msa;
    // The alignment starts larger than the file's, with a character and a weight set, so any
    // leftover of the old contents would show in the checks below.
    msa.SetSize(3, 10);
    msa.SetChar(2, 4, 'Q');
    msa.SetSeqWeight(0, 0.5f);
    {
        TextFile file(f.name());
        msa.FromFASTAFile(file);
    }
    ASSERT_EQ(msa.GetSeqCount(), 2u);
    // Row one is "ac-D" joined with ".EF", 4 + 3 = 7 columns. The record without sequence adds no
    // row.
    EXPECT_EQ(msa.GetColCount(), 7u);
    EXPECT_EQ(Row(msa, 0), "AC-D.EF");
    EXPECT_EQ(Row(msa, 1), "MK.-LWY");
    EXPECT_STREQ(msa.GetSeqName(0), "r1 first");
    EXPECT_STREQ(msa.GetSeqName(1), "r2");
    EXPECT_FALSE(msa.WeightsSet());

    // FromFile reads the same; an empty file gives an empty alignment.
    MSA again;
    {
        TextFile file(f.name());
        again.FromFile(file);
    }
    ASSERT_EQ(again.GetSeqCount(), 2u);
    EXPECT_EQ(Row(again, 1), "MK.-LWY");
    TempFile empty;
    {
        TextFile file(empty.name());
        // The same object already holds two rows, so this also shows that an empty file clears
        // them.
        again.FromFile(file);
    }
    EXPECT_EQ(again.GetSeqCount(), 0u);
    EXPECT_EQ(again.GetColCount(), 0u);
}

TEST(FastaReader, AlignmentRowsOfDifferentLengthsEndTheProcess) {
    // The first row fixes the alignment at 3 columns, and the second brings only 2.
    TempFile f(">a\nACD\n>b\nAC\n");
    EXPECT_RUN_ERROR(
        {
            TextFile file(f.name());
            MSA msa;
            msa.FromFASTAFile(file);
        },
        2, quits("Internal error MSA::ExpandCache, ColCount changed"));
}

TEST(FastaReader, SequenceListReplacedByTheRecordsWithGapsRemoved) {
    // Gaps are removed across lines: "A-C." and "gt" give ACGT. The record holding only "--"
    // vanishes, leaving two sequences.
    TempFile f(">x\nA-C.\ngt\n>gaps only\n--\n>y desc\nkk\nk\n");
    SeqVect v;
    Seq old;
    old.FromString("OLD", "old");
    old.SetId(0);
    v.AppendSeq(old);
    {
        TextFile file(f.name());
        v.FromFASTAFile(file);
    }
    ASSERT_EQ(v.Length(), 2u);
    EXPECT_EQ(std::string(v.GetSeq(0).begin(), v.GetSeq(0).end()), "ACGT");
    EXPECT_STREQ(v.GetSeqName(0), "x");
    EXPECT_EQ(std::string(v.GetSeq(1).begin(), v.GetSeq(1).end()), "KKK");
    EXPECT_STREQ(v.GetSeqName(1), "y desc");

    TempFile empty;
    TextFile file(empty.name());
    v.FromFASTAFile(file);
    EXPECT_EQ(v.Length(), 0u);
}

TEST(FastaReader, CharacterPushedBackByTheTextFileIsNotLost) {
    // Skipping white space leaves the '>' pushed back inside the text file.
    TempFile f("\n  >a\nAC\n>b\nG-\n");
    {
        TextFile file(f.name());
        // The skip is necessary for this content, since a blank line before the first label is
        // otherwise refused. A reader that went straight to the underlying stream would then start
        // at 'a' and miss the '>'.
        ASSERT_FALSE(file.SkipWhiteX());
        MSA msa;
        msa.FromFASTAFile(file);
        ASSERT_EQ(msa.GetSeqCount(), 2u);
        EXPECT_STREQ(msa.GetSeqName(0), "a");
        EXPECT_EQ(Row(msa, 1), "G-");
    }
    TextFile file(f.name());
    ASSERT_FALSE(file.SkipWhiteX());
    SeqVect v;
    v.FromFASTAFile(file);
    ASSERT_EQ(v.Length(), 2u);
    EXPECT_STREQ(v.GetSeqName(0), "a");
    // The list drops the gap of "G-", whereas the alignment above keeps it.
    EXPECT_EQ(std::string(v.GetSeq(1).begin(), v.GetSeq(1).end()), "G");
}

TEST(FastaReader, AlignmentSurvivesARoundTrip) {
    // 61 columns: written as lines of 60 and 1.
    const std::string row0 =
        "ACDEFGHIKLMNPQRSTVWY"
        "ACDEFGHIKLMNPQRSTVWY"
        "ACDEFGHIKLMNPQRSTVWY"
        "-";
    const std::string row1 = "-" + std::string(58, 'g') + ".W";
    ASSERT_EQ(row0.size(), 61u);
    ASSERT_EQ(row1.size(), 61u);
    MSA msa;
    msa.AppendSeq(row0.c_str(), 61, "first row");
    msa.AppendSeq(row1.c_str(), 61, "second");
    TempFile f;
    {
        // The inner scope destroys the writing TextFile before the file's text is compared.
        TextFile file(f.name(), true);
        msa.ToFASTAFile(file);
    }
    // The first 60 characters of the second row end with its '.', leaving just "W" for the last
    // line. The letters are written in the case they were given.
    EXPECT_EQ(f.text(), ">first row\n" + row0.substr(0, 60) + "\n-\n>second\n" + row1.substr(0, 60) + "\nW\n");
    MSA back;
    {
        TextFile file(f.name());
        back.FromFASTAFile(file);
    }
    ASSERT_EQ(back.GetSeqCount(), 2u);
    EXPECT_EQ(back.GetColCount(), 61u);
    EXPECT_EQ(Row(back, 0), row0);
    // Lower-case letters come back upper-cased.
    EXPECT_EQ(Row(back, 1), "-" + std::string(58, 'G') + ".W");
    EXPECT_STREQ(back.GetSeqName(0), "first row");
    EXPECT_STREQ(back.GetSeqName(1), "second");
}

}  // namespace
