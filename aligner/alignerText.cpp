// Small text functions of the aligner: heap copies, trimming, validity tests and file names from paths.
#include "alignerText.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "alignerMessages.h"

namespace {

// Edits and tests null-terminated strings, mostly in the caller's own buffer. The trimming and
// stripping functions only ever shorten a text, so no buffer has to grow, and the validity tests
// leave theirs untouched. Characters pass through unsigned char before a ctype call, because a
// negative char there is undefined behaviour. Only strsave allocates, and its caller must release
// the copy with delete[].
bool IsBlank(char c) {
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Removes every character that the test selects, in place.
template <typename Test>
void RemoveChars(char* text, Test remove) {
    // The write position never passes the read position, so no unread character is overwritten.
    char* to = text;
    for (const char* from = text; *from; ++from)
        if (!remove(*from)) *to++ = *from;
    *to = 0;
}

}  // namespace

char* strsave(const char* text) {
    size_t n = strlen(text);
    char* copy = new (std::nothrow) char[n + 1];
    if (copy == nullptr) Quit("Out of memory");
    // The extra byte carries the terminator along.
    memcpy(copy, text, n + 1);
    return copy;
}

void TrimLeadingBlanks(char* text) {
    size_t skip = 0;
    while (text[skip] && IsBlank(text[skip])) ++skip;
    // Source and target overlap, so memcpy would not do. For two blanks before "ab", three bytes
    // move: both letters and the terminator.
    if (skip) memmove(text, text + skip, strlen(text + skip) + 1);
}

void TrimTrailingBlanks(char* text) {
    size_t n = strlen(text);
    while (n > 0 && IsBlank(text[n - 1])) text[--n] = 0;
}

void TrimBlanks(char* text) {
    // Trimming the end first leaves less to move; an all-blank text is already empty by the second
    // call.
    TrimTrailingBlanks(text);
    TrimLeadingBlanks(text);
}

void StripWhitespace(char* text) {
    RemoveChars(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

void StripGaps(char* text) {
    RemoveChars(text, [](char c) { return c == '-'; });
}

bool IsValidInteger(const char* text) {
    if (text[0] == 0) return false;
    for (const char* p = text; *p; ++p)
        if (!isdigit(static_cast<unsigned char>(*p))) return false;
    return true;
}

bool IsValidSignedInteger(const char* text) {
    // A lone sign leaves an empty text, which IsValidInteger rejects.
    if (text[0] == '+' || text[0] == '-') ++text;
    return IsValidInteger(text);
}

bool isidentf(char c) {
    return isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isident(char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsValidIdentifier(const char* text) {
    // Empty text fails here, so the loop never starts beyond the terminator.
    if (!isidentf(text[0])) return false;
    for (const char* p = text + 1; *p; ++p)
        if (!isident(*p)) return false;
    return true;
}

bool IsValidFloatChar(char c) {
    return isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

void NameFromPath(const char* path, char* out, unsigned size) {
    if (size == 0) return;
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') start = p + 1;
    // Searching from the file name on ignores dots in directories: "a.b/seq" gives "seq", and
    // "a.b/seq.x.fa" gives "seq.x".
    const char* end = strrchr(start, '.');
    if (end == nullptr) end = start + strlen(start);
    size_t n = static_cast<size_t>(end - start);
    if (n > size - 1) n = size - 1;
    memcpy(out, start, n);
    out[n] = 0;
}

SCORE StrToScore(const char* text) {
    // atof gives 0 for text that does not start with a number, so a bad value looks like a real
    // zero.
    return static_cast<SCORE>(atof(text));
}

bool Verbose() {
    return true;
}
