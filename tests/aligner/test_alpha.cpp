// Tests of the residue alphabets: letter tables, alphabet guessing and the replacement of invalid letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MSA.h"
#include "Seq.h"
#include "SeqVect.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "outputCapture.h"
#include "runErrorTest.h"

namespace {

// A list of new sequences with the given letters.
void Fill(SeqVect& v, const std::vector<std::string>& letters) {
    for (const std::string& l : letters) {
        Seq* s = new Seq;
        s->FromString(l.c_str(), "s");
        v.push_back(s);
    }
}

// Sets no alphabet first: the guess has to come from the characters of the sequences.
ALPHA Guess(const std::vector<std::string>& letters) {
    SeqVect v;
    Fill(v, letters);
    return v.GuessAlpha();
}

// Index in the strict table of the alphabet last set; wildcards and characters outside the
// alphabet give -1.
int Letter(char c) {
    return g_CharToLetter[CharIndex(c)];
}
// Index in the extended table, which also numbers wildcards and gaps, so X is -1 in Letter but 20
// here.
int LetterEx(char c) {
    return g_CharToLetterEx[CharIndex(c)];
}

TEST(Alpha, AminoAcidTables) {
    SetAlpha(ALPHA_Amino);
    EXPECT_EQ(g_Alpha, ALPHA_Amino);
    EXPECT_EQ(g_AlphaSize, 20u);
    // Indices follow the alphabetical order of the one-letter codes: A is 0, C is 1, Y is 19.
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    for (int i = 0; i < 20; ++i) {
        const char upper = letters[i];
        const char lower = static_cast<char>(tolower(upper));
        EXPECT_EQ(Letter(upper), i);
        EXPECT_EQ(Letter(lower), i);
        EXPECT_EQ(LetterEx(lower), i);
        EXPECT_EQ(g_LetterToChar[i], upper);
        EXPECT_EQ(g_AlignChar[CharIndex(lower)], upper);
        EXPECT_EQ(g_UnalignChar[CharIndex(upper)], lower);
        EXPECT_TRUE(g_IsResidueChar[CharIndex(lower)]);
        EXPECT_FALSE(g_IsWildcardChar[CharIndex(upper)]);
    }
    // Wildcards: extended indices only.
    EXPECT_EQ(Letter('X'), -1);
    // Wildcards are numbered on from the 20 letters: X 20, B 21, Z 22.
    EXPECT_EQ(LetterEx('x'), 20);
    EXPECT_EQ(LetterEx('B'), 21);
    EXPECT_EQ(LetterEx('z'), 22);
    EXPECT_TRUE(g_IsWildcardChar[CharIndex('x')]);
    EXPECT_TRUE(g_IsResidueChar[CharIndex('Z')]);
    EXPECT_EQ(g_LetterExToChar[20], 'X');
    // Gaps.
    EXPECT_EQ(LetterEx('-'), AX_GAP);
    EXPECT_EQ(LetterEx('.'), AX_GAP);
    // Both gap characters share one index, so going through the index turns '.' into '-';
    // g_AlignChar below keeps the '.'.
    EXPECT_EQ(g_LetterExToChar[23], '-');
    EXPECT_EQ(g_AlignChar[CharIndex('.')], '.');
    EXPECT_FALSE(g_IsResidueChar[CharIndex('-')]);
    // Outside the alphabet.
    for (char c : std::string("JOUjou*1 ")) {
        EXPECT_EQ(LetterEx(c), -1) << c;
        EXPECT_FALSE(g_IsResidueChar[CharIndex(c)]) << c;
        EXPECT_EQ(g_AlignChar[CharIndex(c)], '?') << c;
    }
    EXPECT_EQ(GetWildcardChar(), 'X');
}

TEST(Alpha, NucleotideTablesAndSwitchingBack) {
    SetAlpha(ALPHA_RNA);
    EXPECT_EQ(g_AlphaSize, 4u);
    EXPECT_EQ(Letter('U'), 3);
    // RNA accepts T as well as U, both with index 3, whereas DNA further down refuses U.
    EXPECT_EQ(Letter('t'), 3);
    EXPECT_EQ(Letter('G'), 2);
    // Index 3 is written back as T.
    EXPECT_EQ(g_LetterToChar[3], 'T');
    // Index 4 lies past the four nucleotides; in the amino-acid table the same slot holds F.
    EXPECT_EQ(g_LetterToChar[4], '?');
    EXPECT_EQ(LetterEx('N'), 15);
    EXPECT_EQ(LetterEx('m'), 4);
    EXPECT_EQ(LetterEx('X'), 14);
    EXPECT_EQ(GetWildcardChar(), 'N');

    SetAlpha(ALPHA_DNA);
    EXPECT_EQ(Letter('U'), -1);
    EXPECT_EQ(Letter('T'), 3);
    EXPECT_EQ(Letter('E'), -1);

    // No trace of the nucleotide tables after switching back to amino acids.
    SetAlpha(ALPHA_RNA);
    // SetAlpha has to clear what the previous alphabet entered: U must vanish, T moves from 3 to
    // 16, and N turns from a wildcard into an ordinary letter.
    SetAlpha(ALPHA_Amino);
    EXPECT_EQ(LetterEx('U'), -1);
    EXPECT_FALSE(g_IsResidueChar[CharIndex('u')]);
    EXPECT_EQ(Letter('T'), 16);
    EXPECT_FALSE(g_IsWildcardChar[CharIndex('N')]);
}

TEST(Alpha, CharacterClasses) {
    // N counts as a DNA and an RNA letter, but other ambiguity codes such as R pass only IsNucleo.
    EXPECT_TRUE(IsDNA('a') && IsDNA('N') && !IsDNA('U') && !IsDNA('R'));
    EXPECT_TRUE(IsRNA('u') && IsRNA('N') && !IsRNA('T'));
    EXPECT_TRUE(IsNucleo('R') && IsNucleo('y') && IsNucleo('U') && !IsNucleo('X'));
    EXPECT_FALSE(IsDNA(0));
}

// Needs a fresh process because the second check expects the alphabet value from before any
// SetAlpha, which the other tests here would have changed.
class AlphaDeath : public FreshProcessTest {};

TEST_F(AlphaDeath, InvalidAlphabetEnds) {
    EXPECT_RUN_ERROR(SetAlpha(static_cast<ALPHA>(7)), 2, exactly("\n*** ERROR ***  Invalid Alpha=7\n"));
    // The failing SetAlpha above ran in a child process, so the alphabet here is still 0 and not
    // 7.
    EXPECT_RUN_ERROR(GetWildcardChar(), 2, exactly("\n*** ERROR ***  Invalid Alpha=0\n"));
}

TEST(Alpha, GuessingFromTheFirstHundredCharacters) {
    // Five of the 95 A's are overwritten with C, G, T, N and a lower-case a, which all count as
    // DNA; the five L's bring the length to exactly 100.
    const std::string dna95 = std::string(95, 'A').replace(0, 5, "CGTNa") + std::string(5, 'L');
    const std::string dna94 = std::string(94, 'G') + std::string(6, 'E');
    struct Case {
        std::vector<std::string> seqs;
        ALPHA expected;
        const char* what;
    };
    // The limit is 95 percent of the first 100 letters, and the tails show that the rest is
    // ignored. Counting all 150 characters would give 95/150 = 63 percent for the second case and
    // (94 + 50)/150 = 96 percent for the third, reversing both answers. The fourth case holds only
    // A and C before the L's, letters of DNA and RNA alike, so its answer also shows that sequence
    // lists are tested for DNA first.
    const Case cases[] = {
        {{"ACGT", "ACGA"}, ALPHA_DNA, "all DNA letters"},
        {{dna95 + std::string(50, 'W')}, ALPHA_DNA, "95 of the first 100 are DNA letters"},
        {{dna94 + std::string(50, 'A')}, ALPHA_Amino, "94 of the first 100 are DNA letters"},
        {{std::string(60, 'A'), std::string(35, 'C') + std::string(300, 'L')},
         ALPHA_DNA,
         "the count runs on over sequences and stops at 100"},
        {{std::string(95, 'U') + "LLLLL"}, ALPHA_RNA, "95 percent RNA letters"},
        {{std::string(94, 'U') + "LLLLLL"}, ALPHA_Amino, "94 percent RNA letters"},
        {{"A-C-G-T", ".."}, ALPHA_DNA, "gaps are not counted"},
        {{"---", "..."}, ALPHA_Amino, "only gaps"},
        {{}, ALPHA_Amino, "no sequence"},
        {{"MKVLAAGIVGLLLA"}, ALPHA_Amino, "a protein"},
        {{"ACGTTGCANNACGTGCAT"}, ALPHA_DNA, "N counts as DNA"},
        {{"acgu"}, ALPHA_RNA, "lower case"},
    };
    for (const Case& c : cases) EXPECT_EQ(Guess(c.seqs), c.expected) << c.what;
}

TEST(Alpha, FixingReplacesOutsideLettersWithOneWarning) {
    SetAlpha(ALPHA_Amino);
    SeqVect v;
    Fill(v, {"MKUx-aO", "GUUJ"});
    const std::string err = captureStream(stderr, [&] { v.FixAlpha(); });
    // One warning covers both sequences: U occurs three times but is listed once, and the
    // characters come in character order, with '-' before the letters.
    EXPECT_EQ(err, "\n*** WARNING *** Assuming Amino (see -seqtype option), invalid letters found: -JOU\n");
    // The chain code x is a valid wildcard and keeps its case; so does a lower-case letter; a gap is replaced.
    EXPECT_EQ(std::string(v.GetSeq(0).begin(), v.GetSeq(0).end()), "MKXxXaX");
    EXPECT_EQ(std::string(v.GetSeq(1).begin(), v.GetSeq(1).end()), "GXXX");
    // Nothing to replace: no warning.
    EXPECT_EQ(captureStream(stderr, [&] { v.FixAlpha(); }), "");
}

TEST(Alpha, FixingNucleotidesUsesN) {
    SetAlpha(ALPHA_DNA);
    SeqVect v;
    // Half of these letters are not DNA, so a guess would say amino acids; FixAlpha goes by the
    // alphabet that was set.
    Fill(v, {"ACGTEFIL"});
    const std::string err = captureStream(stderr, [&] { v.FixAlpha(); });
    EXPECT_EQ(err, "\n*** WARNING *** Assuming DNA (see -seqtype option), invalid letters found: EFIL\n");
    EXPECT_EQ(std::string(v.GetSeq(0).begin(), v.GetSeq(0).end()), "ACGTNNNN");
}

TEST(Alpha, AlignmentGuessTestsRnaFirstAndFixKeepsGaps) {
    MSA msa;
    auto setRows = [&msa](const std::vector<std::string>& rows) {
        // The width is fixed at 10 and only the columns given in the row text are filled, so the
        // checks on row buffers below read just four characters.
        msa.SetSize(static_cast<unsigned>(rows.size()), 10);
        for (unsigned r = 0; r < rows.size(); ++r)
            for (unsigned c = 0; c < rows[r].size(); ++c) msa.SetChar(r, c, rows[r][c]);
    };
    // A, C, G and N are both DNA and RNA letters: the alignment form answers RNA.
    setRows({"ACG-N", "CA.GA"});
    EXPECT_EQ(msa.GuessAlpha(), ALPHA_RNA);
    setRows({"ACGTT"});
    // Only A, C and G, 3 of the 5 letters, are RNA letters, so the RNA test fails and the DNA test
    // decides.
    EXPECT_EQ(msa.GuessAlpha(), ALPHA_DNA);
    setRows({"MKLVW"});
    EXPECT_EQ(msa.GuessAlpha(), ALPHA_Amino);
    setRows({"--", ".."});
    EXPECT_EQ(msa.GuessAlpha(), ALPHA_Amino);

    SetAlpha(ALPHA_Amino);
    setRows({"A-U.", "J-Kx"});
    const std::string err = captureStream(stderr, [&] { msa.FixAlpha(); });
    // Unlike the sequence form, the alignment form accepts gaps: '-' is neither listed nor
    // replaced, and '.' stays as it is.
    EXPECT_EQ(err, "\n*** WARNING *** Assuming Amino (see -seqtype option), invalid letters found: JU\n");
    EXPECT_EQ(std::string(msa.GetSeqBuffer(0), 4), "A-X.");
    EXPECT_EQ(std::string(msa.GetSeqBuffer(1), 4), "X-Kx");
}

TEST(Alpha, InvalidLetterRecordListsDistinctCharactersInOrder) {
    SetAlpha(ALPHA_Amino);
    // The record is shared by all callers and keeps its letters until cleared, so leftovers from
    // an earlier FixAlpha must go first.
    ClearInvalidLetterWarning();
    // The record does not check its input: Z and b are valid amino-acid wildcards and are listed
    // all the same. Upper and lower case count as different characters, and the second b adds
    // nothing.
    for (char c : std::string("zbZ1b")) InvalidLetterWarning(c, 'X');
    EXPECT_EQ(captureStream(stderr, [] { ReportInvalidLetters(); }),
              "\n*** WARNING *** Assuming Amino (see -seqtype option), invalid letters found: 1Zbz\n");
    ClearInvalidLetterWarning();
    EXPECT_EQ(captureStream(stderr, [] { ReportInvalidLetters(); }), "");
}

}  // namespace
