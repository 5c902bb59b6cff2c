// Scanners for the residue-interval texts of the block, exclusion and fixed-residue files.
// Each scanner finds the first match of a fixed pattern in linear time without recursion, so that
// lines of any length are safe to scan.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

// Maximal runs of characters that are not in delimiters, in order; no empty pieces.
std::vector<std::string> split(std::string const& text, std::string const& delimiters);

namespace intervalTokens {

// The longest text a line of these files may have; longer lines are reported and skipped.
constexpr std::size_t maxLineLength = 65536;

inline bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// First match of: a letter, a run of non-letters, a run of letters, a run of non-letters. With
// secondChainRequired the third run is exactly one letter and the fourth at least one character
// (the form of an exclusion line); otherwise the last two runs may be empty (a block token).
struct sLetterMatch {
    bool found = false;
    std::string group1, group2, group3, group4;
};
sLetterMatch searchLetterGroups(std::string const& text, bool secondChainRequired);

// First match of: a run of digits, any non-digits, a run of digits (possibly empty).
struct sNumberPair {
    bool found = false;
    std::string first, second;
};
sNumberPair searchNumberPair(std::string const& text);

// A run of decimal digits as an int; false when it is empty or exceeds the int range.
bool digitsToInt(std::string const& digits, int& value);

// True when the text holds a '#': a comment line, or the start of a block in the old layout.
inline bool isCommentOrBlockMark(std::string const& text) {
    return text.find('#') != std::string::npos;
}

// A line of a file with its 1-based number.
struct sLine {
    int number;
    std::string text;
};
// The non-empty lines of a file, ended by '\n', '\r' or "\r\n". A line keeps at most maxLineLength + 1
// characters, so that memory stays bounded and a longer line is still known as too long.
std::vector<sLine> readLines(std::streambuf& in);

// At most 40 characters of a line, for a log message.
std::string excerpt(std::string const& text);

}  // namespace intervalTokens
