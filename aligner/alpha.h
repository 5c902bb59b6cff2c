// Residue alphabets (amino acids, DNA, RNA): the process-wide letter tables and the invalid-letter record.
#pragma once

#include "alignerEnums.h"

extern ALPHA g_Alpha;
extern unsigned g_AlphaSize;
extern int g_CharToLetter[256];
extern int g_CharToLetterEx[256];
extern char g_LetterToChar[20];
extern char g_LetterExToChar[24];
extern bool g_IsResidueChar[256];
extern bool g_IsWildcardChar[256];
extern char g_AlignChar[256];
extern char g_UnalignChar[256];

// Extended letter index of the two gap characters.
const int AX_GAP = 23;

// Rebuilds every table for the alphabet; any value other than amino acids, DNA or RNA ends the aligner.
void SetAlpha(ALPHA alpha);

// The character that replaces one outside the alphabet: 'X' for amino acids, 'N' for nucleotides.
char GetWildcardChar();

// The invalid-letter record: one flag per character value and a count of replacements.
void ClearInvalidLetterWarning();
void InvalidLetterWarning(char c, char wildcard);
// Warns once, listing the distinct replaced characters in increasing order, when any was replaced.
void ReportInvalidLetters();

bool IsDNA(char c);
bool IsRNA(char c);
bool IsNucleo(char c);

// The table entry of a character, whatever the signedness of char.
inline unsigned CharIndex(char c) {
    return static_cast<unsigned char>(c);
}
