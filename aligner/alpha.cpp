// Residue alphabets (amino acids, DNA, RNA): the process-wide letter tables and the invalid-letter record.
#include "alpha.h"

#include <cctype>
#include <cstring>
#include <string>

#include "alignerMessages.h"
#include "alignerSettings.h"

// Keeps the process-wide tables that turn characters into letter indices and back, for one
// alphabet at a time. SetAlpha wipes them all and refills them through SetLetter and SetWildcard,
// so it must run before any lookup: until then every character maps to 0, the index of a real
// letter. Separately, InvalidLetterWarning collects replaced characters, ReportInvalidLetters
// prints them and ClearInvalidLetterWarning starts a new record. Nothing here locks, so no thread
// may switch alphabets while another reads.
ALPHA g_Alpha = ALPHA_Undefined;
unsigned g_AlphaSize = 0;
// Holds -1 for wildcards and gaps as well as for unknown characters; only g_CharToLetterEx tells
// these apart.
int g_CharToLetter[256];
int g_CharToLetterEx[256];
char g_LetterToChar[20];
char g_LetterExToChar[24];
bool g_IsResidueChar[256];
bool g_IsWildcardChar[256];
char g_AlignChar[256];
char g_UnalignChar[256];

namespace {

bool invalidLetters[256];
unsigned invalidLetterCount = 0;

void SetLetter(unsigned index, char upper) {
    char lower = static_cast<char>(tolower(static_cast<unsigned char>(upper)));
    // Both cases share one index, so case is lost on the way back: 'a' becomes an index and
    // returns as 'A'.
    g_LetterToChar[index] = upper;
    g_LetterExToChar[index] = upper;
    for (char c : {upper, lower}) {
        g_CharToLetter[CharIndex(c)] = static_cast<int>(index);
        g_CharToLetterEx[CharIndex(c)] = static_cast<int>(index);
        g_IsResidueChar[CharIndex(c)] = true;
        g_AlignChar[CharIndex(c)] = upper;
        g_UnalignChar[CharIndex(c)] = lower;
    }
}

// Leaves g_CharToLetter at -1, so a wildcard is a residue character without a plain letter index.
void SetWildcard(unsigned index, char upper) {
    char lower = static_cast<char>(tolower(static_cast<unsigned char>(upper)));
    g_LetterExToChar[index] = upper;
    for (char c : {upper, lower}) {
        g_CharToLetterEx[CharIndex(c)] = static_cast<int>(index);
        g_IsResidueChar[CharIndex(c)] = true;
        g_IsWildcardChar[CharIndex(c)] = true;
        g_AlignChar[CharIndex(c)] = upper;
        g_UnalignChar[CharIndex(c)] = lower;
    }
}

const char aminoLetters[] = "ACDEFGHIKLMNPQRSTVWY";
const char aminoWildcards[] = "XBZ";
// These twelve follow the four nucleotides and take indices 4 to 15, so 'N' is 15.
const char nucleoWildcards[] = "MRWSYKVHDBXN";

}  // namespace

void SetAlpha(ALPHA alpha) {
    // Checked before anything is cleared, so a bad value does not touch the tables.
    if (alpha != ALPHA_Amino && alpha != ALPHA_DNA && alpha != ALPHA_RNA)
        Quit("Invalid Alpha=%d", static_cast<int>(alpha));

    for (unsigned i = 0; i < 256; ++i) {
        g_CharToLetter[i] = -1;
        g_CharToLetterEx[i] = -1;
        g_AlignChar[i] = '?';
        g_UnalignChar[i] = '?';
        g_IsWildcardChar[i] = false;
        g_IsResidueChar[i] = false;
    }
    memset(g_LetterToChar, '?', sizeof(g_LetterToChar));
    memset(g_LetterExToChar, '?', sizeof(g_LetterExToChar));

    // Index 23 is the last slot of g_LetterExToChar, just after the amino wildcards at 20 to 22.
    // Both gap characters share it, so '.' is written back as '-'.
    g_CharToLetterEx[CharIndex('-')] = AX_GAP;
    g_CharToLetterEx[CharIndex('.')] = AX_GAP;
    g_LetterExToChar[AX_GAP] = '-';
    g_AlignChar[CharIndex('-')] = '-';
    g_UnalignChar[CharIndex('-')] = '-';
    g_AlignChar[CharIndex('.')] = '.';
    g_UnalignChar[CharIndex('.')] = '.';

    if (alpha == ALPHA_Amino) {
        for (unsigned i = 0; i < 20; ++i) SetLetter(i, aminoLetters[i]);
        for (unsigned i = 0; i < 3; ++i) SetWildcard(20 + i, aminoWildcards[i]);
        g_AlphaSize = 20;
    } else {
        SetLetter(0, 'A');
        SetLetter(1, 'C');
        SetLetter(2, 'G');
        // For RNA, U and T both end up with index 3; for DNA, U keeps -1 and is not a residue
        // character.
        if (alpha == ALPHA_RNA) SetLetter(3, 'U');
        // Entered after U, so that index 3 is written back as T in both nucleotide alphabets.
        SetLetter(3, 'T');
        for (unsigned i = 0; i < 12; ++i) SetWildcard(4 + i, nucleoWildcards[i]);
        g_AlphaSize = 4;
    }
    g_Alpha = alpha;

    if (g_bVerbose) Log("Alphabet %s\n", ALPHAToStr(g_Alpha));
}

char GetWildcardChar() {
    switch (g_Alpha) {
        case ALPHA_Amino:
            return 'X';
        case ALPHA_DNA:
        case ALPHA_RNA:
            return 'N';
        default:
            Quit("Invalid Alpha=%d", static_cast<int>(g_Alpha));
    }
}

void ClearInvalidLetterWarning() {
    memset(invalidLetters, 0, sizeof(invalidLetters));
    invalidLetterCount = 0;
}

void InvalidLetterWarning(char c, char /*wildcard*/) {
    invalidLetters[CharIndex(c)] = true;
    // Counts every call, while the flags keep distinct characters: 'J' twice and 'O' once give a
    // count of 3 and the list "JO".
    ++invalidLetterCount;
}

void ReportInvalidLetters() {
    if (invalidLetterCount == 0) return;
    std::string letters;
    for (unsigned i = 0; i < 256; ++i)
        if (invalidLetters[i]) letters += static_cast<char>(i);
    Warning("Assuming %s (see -seqtype option), invalid letters found: %s", ALPHAToStr(g_Alpha), letters.c_str());
}

bool IsDNA(char c) {
    // strchr also finds the terminator, so without the first test a zero character would count as
    // DNA.
    return c != 0 && strchr("AGCTNagctn", c) != nullptr;
}

bool IsRNA(char c) {
    return c != 0 && strchr("AGCUNagcun", c) != nullptr;
}

bool IsNucleo(char c) {
    // Of the nucleotide wildcards only R, Y and N pass; 'M', for example, does not.
    return c != 0 && strchr("ACGTURYNacgturyn", c) != nullptr;
}
