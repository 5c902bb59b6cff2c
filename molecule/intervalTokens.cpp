// Scanners for the residue-interval texts of the block, exclusion and fixed-residue files.
#include "intervalTokens.h"

#include <climits>
#include <string>

#include "textFile.h"

std::vector<std::string> split(std::string const& text, std::string const& delimiters) {
    std::vector<std::string> pieces;
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(delimiters, end);
    }
    return pieces;
}

namespace intervalTokens {

namespace {
// End of the run starting at i whose characters are (letters == true) letters or non-letters.
std::size_t runEnd(std::string const& text, std::size_t i, bool letters) {
    while (i < text.size() && isLetter(text[i]) == letters) ++i;
    return i;
}
}  // namespace

sLetterMatch searchLetterGroups(std::string const& text, bool secondChainRequired) {
    sLetterMatch match;
    std::size_t const n = text.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!isLetter(text[i]) || isLetter(text[i + 1])) continue;
        // The non-letter run is maximal: it ends at a letter or at the end of the text.
        std::size_t const g2End = runEnd(text, i + 1, false);
        std::size_t g3End, g4End;
        if (secondChainRequired) {
            if (g2End >= n) return match;  // no letter follows, and none can for a later start either
            g3End = g2End + 1;
            if (g3End >= n || isLetter(text[g3End])) {
                // A second chain of more than one letter fails here; a later start may still match.
                i = g2End - 1;
                continue;
            }
            g4End = runEnd(text, g3End, false);
        } else {
            g3End = runEnd(text, g2End, true);
            g4End = runEnd(text, g3End, false);
        }
        match.found = true;
        match.group1 = text.substr(i, 1);
        match.group2 = text.substr(i + 1, g2End - i - 1);
        match.group3 = text.substr(g2End, g3End - g2End);
        match.group4 = text.substr(g3End, g4End - g3End);
        return match;
    }
    return match;
}

sNumberPair searchNumberPair(std::string const& text) {
    sNumberPair pair;
    std::size_t i = 0;
    std::size_t const n = text.size();
    while (i < n && !isDigit(text[i])) ++i;
    if (i == n) return pair;
    std::size_t start = i;
    while (i < n && isDigit(text[i])) ++i;
    pair.found = true;
    pair.first = text.substr(start, i - start);
    while (i < n && !isDigit(text[i])) ++i;
    start = i;
    while (i < n && isDigit(text[i])) ++i;
    pair.second = text.substr(start, i - start);
    return pair;
}

bool digitsToInt(std::string const& digits, int& value) {
    if (digits.empty()) return false;
    long long v = 0;
    for (char c : digits) {
        if (!isDigit(c)) return false;
        v = v * 10 + (c - '0');
        if (v > INT_MAX) return false;
    }
    value = static_cast<int>(v);
    return true;
}

std::vector<sLine> readLines(std::streambuf& in) {
    std::vector<sLine> lines;
    int number = 0;
    std::string text;
    bool overlong = false;
    while (nextLine(in, text, maxLineLength + 1, overlong)) {
        // A CR alone (old Mac line ends) also ends a line.
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\r') continue;
            ++number;
            if (i > start) lines.push_back({number, text.substr(start, i - start)});
            start = i + 1;
        }
    }
    return lines;
}

std::string excerpt(std::string const& text) {
    if (text.size() <= 40) return text;
    return text.substr(0, 37) + "...";
}

}  // namespace intervalTokens
