// Reading outside text files safely: regular files only, lines with bounded memory, numbers independent of the C
// locale, and a report of rejected lines that names the first few and counts them all.
#pragma once

#include <charconv>
#include <cstddef>
#include <fstream>
#include <streambuf>
#include <string>
#include <system_error>

#include "textFile.h"

class cInfo;

// The text [begin, end) as a whole number of type T ("." as the decimal point, an optional leading '+').
template <typename T>
bool toNumber(char const* begin, char const* end, T& value) {
    if (begin != end && *begin == '+') ++begin;
    std::from_chars_result const r = std::from_chars(begin, end, value);
    return begin != end && r.ec == std::errc() && r.ptr == end;
}
template <typename T>
bool toNumber(std::string const& token, T& value) {
    return toNumber(token.data(), token.data() + token.size(), value);
}

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Rejected input reported in the run log: the first few one by one, all of them counted. A file made for another
// structure would otherwise flood the log.
class cSkipReport {
public:
    static constexpr int reported = 10;

    explicit cSkipReport(cInfo* info) : info(info) {}
    // The item "Skipped line <line>" with the reason.
    void add(int line, std::string const& reason);
    // Any item name with the reason.
    void add(std::string const& item, std::string const& reason);
    int total() const { return count; }

private:
    cInfo* info;
    int count = 0;
};
