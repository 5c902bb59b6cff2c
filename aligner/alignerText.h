// Small text functions of the aligner: heap copies, trimming, validity tests and file names from paths.
#pragma once

#include "alignerTypes.h"

// A heap copy (new[]) of the text; ends the aligner with "Out of memory" when none can be made.
char* strsave(const char* text);

// In place: leading and trailing blanks, one side only, all white space, all '-'.
void TrimBlanks(char* text);
void TrimLeadingBlanks(char* text);
void TrimTrailingBlanks(char* text);
void StripWhitespace(char* text);
void StripGaps(char* text);

// Only digits (after one optional '+' or '-' for the signed form), at least one character.
bool IsValidInteger(const char* text);
bool IsValidSignedInteger(const char* text);

// Letter or '_' first, then letters, digits or '_'.
bool isidentf(char c);
bool isident(char c);
bool IsValidIdentifier(const char* text);

// Digits, '.', '+', '-', 'e', 'E'.
bool IsValidFloatChar(char c);

// The file name without directory ('/' or '\\') and without its last extension, cut to size - 1
// characters, into out.
void NameFromPath(const char* path, char* out, unsigned size);

// The text as a decimal number.
SCORE StrToScore(const char* text);

// Always true.
bool Verbose();
