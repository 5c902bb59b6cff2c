// Tests of sequences and sequence lists: names, ids, copies, comparisons, FASTA writing and reading.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <utility>

#include "MSA.h"
#include "Seq.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "outputCapture.h"
#include "runErrorTest.h"

namespace {

// Takes the letters as stored, so case and gaps count in the comparisons of the tests.
std::string Letters(const Seq& s) {
    return std::string(s.begin(), s.end());
}

// With the default id the sequence has none, and GetId on it ends the process. Nothing here
// deletes the object: each caller passes it straight to a SeqVect.
Seq* NewSeq(const char* letters, const char* name, unsigned id = uInsane) {
    Seq* s = new Seq;
    s->FromString(letters, name);
    if (id != uInsane) s->SetId(id);
    return s;
}

// What a writer puts into a file.
template <typename Write>
std::string Written(Write write) {
    TempFile f;
    {
        // The inner block ends the life of the TextFile before the text is read back, so the
        // writing is finished by then.
        TextFile file(f.name(), true);
        write(file);
    }
    return f.text();
}

// A Seq is filled like a vector of characters, and its length is the number appended, not the room
// reserved. Clear drops the name as well as the letters, back to null.
TEST(Seq, NewSequenceIsEmptyWithRoomForTwoHundred) {
    Seq s;
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_GE(s.capacity(), 200u);
    EXPECT_EQ(s.GetName(), nullptr);
    // Callers append one-letter codes directly.
    s.push_back('M');
    s.push_back('x');
    s.SetName("chain A");
    EXPECT_EQ(Letters(s), "Mx");
    EXPECT_STREQ(s.GetName(), "chain A");
    s.SetName("B");
    EXPECT_STREQ(s.GetName(), "B");
    s.Clear();
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.GetName(), nullptr);
}

TEST(Seq, FASTALinesOfSixty) {
    const std::string letters120(120, 'A');
    const std::string letters61 = std::string(60, 'C') + "D";
    struct Case {
        std::string letters, name, expected;
    };
    // The edges of the line length: 120 letters give two full lines with no empty one after them,
    // 61 leave one letter over, and 60 fit on one line. No letters at all still print an empty
    // line after the header.
    const Case cases[] = {
        {letters120, "two", ">two\n" + std::string(60, 'A') + "\n" + std::string(60, 'A') + "\n"},
        {letters61, "x", ">x\n" + std::string(60, 'C') + "\nD\n"},
        {std::string(60, 'E'), "sixty", ">sixty\n" + std::string(60, 'E') + "\n"},
        {"MKV", "", ">\nMKV\n"},
        {"", "empty", ">empty\n\n"},
    };
    for (const Case& c : cases) {
        Seq s;
        s.FromString(c.letters.c_str(), c.name.c_str());
        EXPECT_EQ(Written([&s](TextFile& f) { s.ToFASTAFile(f); }), c.expected) << c.name;
    }
    // A sequence without a name prints the line ">" alone.
    Seq unnamed;
    unnamed.push_back('W');
    EXPECT_EQ(Written([&unnamed](TextFile& f) { unnamed.ToFASTAFile(f); }), ">\nW\n");
}

// Only the letters are broken into lines. The name stays on one line, whatever its length.
TEST(Seq, LongNameIsWrittenWhole) {
    const std::string name(50000, 'n');
    Seq s;
    s.FromString("ACD", name.c_str());
    EXPECT_EQ(Written([&s](TextFile& f) { s.ToFASTAFile(f); }), ">" + name + "\nACD\n");
}

TEST(Seq, ListWritesEverySequenceInOrder) {
    SeqVect v;
    v.push_back(NewSeq("AC", "one"));
    v.push_back(NewSeq("GT", "two"));
    EXPECT_EQ(Written([&v](TextFile& f) { v.ToFASTAFile(f); }), ">one\nAC\n>two\nGT\n");
}

// The three comparisons differ in what they overlook. Eq wants identical text; EqIgnoreCase
// overlooks case and takes '-' and '.' as equal, but gaps must stand in the same places;
// EqIgnoreCaseAndGaps skips gaps altogether. So c, with five characters against the six of a,
// matches only the last.
TEST(Seq, ComparisonsAndEdits) {
    Seq a, b;
    a.FromString("AC-gT.", "a");
    b.FromString("ac.GT-", "b");
    EXPECT_FALSE(a.Eq(b));
    EXPECT_TRUE(a.EqIgnoreCase(b));
    EXPECT_TRUE(a.EqIgnoreCaseAndGaps(b));
    Seq c;
    c.FromString("ACG-T", "c");
    EXPECT_FALSE(a.EqIgnoreCase(c));
    EXPECT_TRUE(a.EqIgnoreCaseAndGaps(c));
    Seq d;
    d.FromString("AC-gT.", "d");
    EXPECT_TRUE(a.Eq(d));

    EXPECT_EQ(a.GetUngappedLength(), 4u);
    EXPECT_TRUE(a.HasGap());
    Seq r;
    r.SetId(5);
    // The gaps are reversed along with the residues. The name is taken over from the source.
    r.CopyReversed(a);
    EXPECT_EQ(Letters(r), ".Tg-CA");
    EXPECT_STREQ(r.GetName(), "a");
    EXPECT_EQ(r.GetId(), 5u);  // not copied

    // Only the gaps go; the lower-case g stays until ToUpper.
    a.StripGaps();
    EXPECT_EQ(Letters(a), "ACgT");
    EXPECT_FALSE(a.HasGap());
    a.ToUpper();
    EXPECT_EQ(Letters(a), "ACGT");
    Seq w;
    w.FromString(" A-C\tG.\nT ", "w");
    w.StripGapsAndWhitespace();
    EXPECT_EQ(Letters(w), "ACGT");

    SetAlpha(ALPHA_Amino);
    Seq p;
    p.FromString("ACy", "p");
    // Codes run from A as 0 to Y as 19, and lower case gives the same code as upper case.
    EXPECT_EQ(p.GetLetter(0), 0u);
    EXPECT_EQ(p.GetLetter(2), 19u);
}

TEST(Seq, ExtractUngappedMakesAOneRowAlignment) {
    Seq s;
    s.FromString("-MK.V-", "chain");
    MSA msa;
    // Both kinds of gap are left out, also at the ends, so "-MK.V-" gives three columns. The
    // sequence's name becomes the row's name.
    s.ExtractUngapped(msa);
    ASSERT_EQ(msa.GetSeqCount(), 1u);
    ASSERT_EQ(msa.GetColCount(), 3u);
    EXPECT_EQ(std::string(msa.GetSeqBuffer(0), 3), "MKV");
    EXPECT_STREQ(msa.GetSeqName(0), "chain");
}

TEST(Seq, MovingHandsTheNameOver) {
    Seq a;
    a.FromString("MKV", "first");
    a.SetId(3);
    const char* text = a.GetName();
    Seq b(std::move(a));
    EXPECT_EQ(Letters(b), "MKV");
    // On char pointers this compares addresses, so it proves that the text itself changed hands.
    EXPECT_EQ(b.GetName(), text);  // the same text, not a copy
    EXPECT_EQ(b.GetId(), 3u);
    EXPECT_EQ(a.GetName(), nullptr);

    // Assigning over a named sequence drops its old name; the source is left without one.
    Seq c;
    c.FromString("W", "old");
    // Here the target already has a name and letters, which must give way to those of the source.
    c = std::move(b);
    EXPECT_EQ(c.GetName(), text);
    EXPECT_EQ(c.GetId(), 3u);
    EXPECT_EQ(b.GetName(), nullptr);
    // Moved-from sequences are usable again.
    b.SetName("again");
    EXPECT_STREQ(b.GetName(), "again");
    Seq& same = c;
    // Moving an object into itself through a second reference must not clear it: the name and id
    // have to survive.
    c = std::move(same);
    EXPECT_EQ(c.GetName(), text);
    EXPECT_EQ(c.GetId(), 3u);
    // Renaming to its own name reads the text before letting it go.
    c.SetName(c.GetName());
    EXPECT_STREQ(c.GetName(), "first");
    // Copies from an unnamed sequence leave none.
    Seq unnamed;
    unnamed.push_back('G');
    // Copy reads the id of its source and ends the process if none is set, so the unnamed sequence
    // needs one. CopyReversed does not touch the id.
    unnamed.SetId(1);
    c.Copy(unnamed);
    EXPECT_EQ(c.GetName(), nullptr);
    EXPECT_EQ(c.GetId(), 1u);
    b.CopyReversed(unnamed);
    EXPECT_EQ(Letters(b), "G");
    EXPECT_EQ(b.GetName(), nullptr);
}

TEST(SeqVect, CopyIsDeepAndIndependent) {
    SeqVect source;
    source.push_back(NewSeq("ACDx", "first", 0));
    source.push_back(NewSeq("", "", 1));
    SeqVect copy;
    copy.push_back(NewSeq("old", "old", 9));
    // What the target held before is dropped, so the length is 2 and not 3.
    copy.Copy(source);
    ASSERT_EQ(copy.Length(), 2u);
    EXPECT_EQ(Letters(copy.GetSeq(0)), "ACDx");
    EXPECT_STREQ(copy.GetSeqName(0), "first");
    EXPECT_EQ(copy.GetSeqId(1), 1u);
    EXPECT_EQ(copy.GetSeqLength(1), 0u);
    EXPECT_NE(&copy.GetSeq(0), &source.GetSeq(0));
    // Changing the source leaves the copy as it was.
    source.GetSeq(0)[0] = 'W';
    source.GetSeq(0).SetName("renamed");
    EXPECT_EQ(Letters(copy.GetSeq(0)), "ACDx");
    EXPECT_STREQ(copy.GetSeqName(0), "first");
}

// The two lookups treat case differently. FindName ignores it, so "abc" finds "ABC" at index 0.
// GetSeqIdFromName wants the exact name, passes over "ABC" and returns the 7 of the second
// sequence.
TEST(SeqVect, NamesAndIds) {
    SeqVect v;
    v.push_back(NewSeq("A", "ABC", 4));
    v.push_back(NewSeq("C", "abc", 7));
    unsigned index = 99;
    EXPECT_TRUE(v.FindName("abc", &index));
    EXPECT_EQ(index, 0u);  // the first, without regard to case
    EXPECT_FALSE(v.FindName("abd", &index));
    EXPECT_EQ(v.GetSeqIdFromName("abc"), 7u);
    EXPECT_EQ(v.GetSeqById(4).GetName(), std::string("ABC"));
    // The first argument is the index in the list, the second the new id, which is stored in the
    // sequence itself.
    v.SetSeqId(0, 2);
    EXPECT_EQ(v.GetSeq(0).GetId(), 2u);
}

TEST(SeqVect, MovingHandsTheSequencesOver) {
    SeqVect a;
    a.push_back(NewSeq("AC", "x", 0));
    // The list holds pointers, so moving it must pass on the same object and leave the source with
    // length 0.
    Seq* held = a[0];
    SeqVect b(std::move(a));
    EXPECT_EQ(a.Length(), 0u);
    ASSERT_EQ(b.Length(), 1u);
    EXPECT_EQ(b[0], held);
    // A cache keyed by a list held by value.
    std::unordered_map<std::string, SeqVect> byKey;
    byKey.emplace("k", std::move(b));
    EXPECT_EQ(byKey.at("k").GetSeqName(0), std::string("x"));
    SeqVect c;
    c.push_back(NewSeq("G", "g", 0));
    // The target has a sequence of its own, which the moved list replaces.
    c = std::move(byKey.at("k"));
    EXPECT_EQ(c.GetSeqName(0), std::string("x"));
}

TEST(SeqVect, EditsAndPadding) {
    SeqVect v;
    v.push_back(NewSeq("a-c", "one"));
    v.push_back(NewSeq("G. T\n", "two"));
    v.push_back(NewSeq("", "three"));
    v.StripGapsAndWhitespace();
    v.ToUpper();
    EXPECT_EQ(Letters(v.GetSeq(0)), "AC");
    EXPECT_EQ(Letters(v.GetSeq(1)), "GT");
    // The gaps are gone already, so one is added to give StripGaps something to remove.
    v.GetSeq(0).push_back('-');
    v.StripGaps();
    EXPECT_EQ(Letters(v.GetSeq(0)), "AC");
    v.GetSeq(1).push_back('W');
    MSA msa;
    // The longest sequence sets the width and shorter ones are filled with '.' on the right.
    // Lengths 2, 3 and 0 give three columns, and the empty sequence becomes a row of gaps only.
    v.PadToMSA(msa);
    ASSERT_EQ(msa.GetSeqCount(), 3u);
    ASSERT_EQ(msa.GetColCount(), 3u);
    EXPECT_EQ(std::string(msa.GetSeqBuffer(0), 3), "AC.");
    EXPECT_EQ(std::string(msa.GetSeqBuffer(1), 3), "GTW");
    EXPECT_EQ(std::string(msa.GetSeqBuffer(2), 3), "...");
    EXPECT_STREQ(msa.GetSeqName(2), "three");
}

TEST(Seq, ReadingFASTARecords) {
    SetAlpha(ALPHA_Amino);
    // The records cover gaps, lower case, indented lines, a carriage return after the name, an
    // empty line between records and a last line without a line break.
    TempFile f(">first one\nmk-v.\n  LW\n>second\r\nACD\n\n>third\nY");
    TextFile file(f.name());
    Seq s;
    // FromFASTAFile returns false when it has read a record and true when the file has no more.
    // Each call replaces the name and letters left by the one before, so one Seq serves for the
    // whole file.
    ASSERT_FALSE(s.FromFASTAFile(file));
    EXPECT_STREQ(s.GetName(), "first one");
    EXPECT_EQ(Letters(s), "MKVLW");
    ASSERT_FALSE(s.FromFASTAFile(file));
    EXPECT_STREQ(s.GetName(), "second");
    EXPECT_EQ(Letters(s), "ACD");
    ASSERT_FALSE(s.FromFASTAFile(file));
    EXPECT_STREQ(s.GetName(), "third");
    EXPECT_EQ(Letters(s), "Y");
    EXPECT_TRUE(s.FromFASTAFile(file));
}

TEST(Seq, ReadingFASTAWithLongLinesAndInvalidResidues) {
    SetAlpha(ALPHA_Amino);
    const std::string longName(20000, 'n');
    const std::string longLetters(30000, 'G');
    TempFile f(">" + longName + "\n" + longLetters + "J\n");
    TextFile file(f.name());
    Seq s;
    // A failing ASSERT_FALSE leaves only the lambda, not the test, so the checks below would still
    // run.
    std::string err = captureStream(stderr, [&] { ASSERT_FALSE(s.FromFASTAFile(file)); });
    EXPECT_EQ(s.GetName(), longName);
    // A letter outside the alphabet is not fatal: it becomes the wildcard X, and a warning names
    // the line it stands on.
    EXPECT_EQ(Letters(s), longLetters + "X");
    EXPECT_EQ(err, std::string("\n*** WARNING *** Invalid residue 'J' in FASTA file ") + f.name() +
                       " line 2, replaced by 'X'\n");
}

class SeqDeath : public FreshProcessTest {};

// The move takes the id along and leaves the source without one, for construction as well as
// assignment. Asking the source for it then ends the process.
TEST_F(SeqDeath, MovedFromSequenceHasNoId) {
    EXPECT_RUN_ERROR(
        {
            Seq a;
            a.SetId(2);
            Seq b(std::move(a));
            a.GetId();
        },
        2, exactly("\n*** ERROR ***  Seq::GetId, id not set\n"));
    EXPECT_RUN_ERROR(
        {
            Seq a;
            a.SetId(2);
            Seq b;
            b = std::move(a);
            a.GetId();
        },
        2, exactly("\n*** ERROR ***  Seq::GetId, id not set\n"));
}

TEST_F(SeqDeath, IdsAndReadingErrorsEndTheProcess) {
    EXPECT_RUN_ERROR(
        {
            Seq unset;
            unset.GetId();
        },
        2, exactly("\n*** ERROR ***  Seq::GetId, id not set\n"));
    // Copy asks the source for its id, so a sequence without one cannot be copied and the message
    // is that of GetId.
    EXPECT_RUN_ERROR(
        {
            Seq unset;
            Seq copy;
            unset.FromString("AC", "a");
            copy.Copy(unset);
        },
        2, exactly("\n*** ERROR ***  Seq::GetId, id not set\n"));
    // The lookup by exact name does not fall back to "ABC", and a missing name ends the process,
    // where FindName would return false.
    EXPECT_RUN_ERROR(
        {
            SeqVect v;
            v.push_back(NewSeq("A", "ABC", 0));
            v.GetSeqIdFromName("abc");
        },
        2, exactly("\n*** ERROR ***  SeqVect::GetSeqIdFromName(abc): not found\n"));
    EXPECT_RUN_ERROR(
        {
            SeqVect v;
            v.push_back(NewSeq("A", "ABC", 0));
            v.GetSeqById(3);
        },
        2, exactly("\n*** ERROR ***  SeqVect::GetSeqIdByUd(3): not found\n"));
    EXPECT_RUN_ERROR(
        {
            SeqVect v;
            v.GetSeq(0);
        },
        2, exactly("\n*** ERROR ***  SeqVect::GetSeq(0), count=0\n"));

    TempFile noLabel("ACGT\n");
    TempFile noName(">\nACGT\n");
    TempFile empty(">empty\n>next\nAC\n");
    // The escape ends before G, which is not a hexadecimal digit, so the byte 01 stands between C
    // and G.
    TempFile binary(">bin\nAC\x01G\n");
    // The alphabet is set inside the lambda, so it is in place in the process that does the
    // reading.
    const auto read = [](const TempFile& f) {
        SetAlpha(ALPHA_Amino);
        TextFile file(f.name());
        Seq s;
        s.FromFASTAFile(file);
    };
    EXPECT_RUN_ERROR(
        read(noLabel), 2,
        exactly(std::string("\n*** ERROR ***  Expecting '>' in FASTA file ") + noLabel.name() + " line 1\n"));
    EXPECT_RUN_ERROR(read(noName), 2,
                     exactly(std::string("\n*** ERROR ***  Missing annotation following '>' in FASTA file ") +
                             noName.name() + " line 1\n"));
    EXPECT_RUN_ERROR(
        read(empty), 2,
        exactly(std::string("\n*** ERROR ***  Empty sequence in FASTA file ") + empty.name() + " line 1\n"));
    // A control byte ends the process, unlike the letter J above, which is only replaced.
    EXPECT_RUN_ERROR(
        read(binary), 2,
        exactly(std::string("\n*** ERROR ***  Invalid byte hex 01 in FASTA file ") + binary.name() + " line 2\n"));
}

}  // namespace
