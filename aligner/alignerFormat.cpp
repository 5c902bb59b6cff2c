// printf-style formatting of the aligner's texts into growing strings, never into fixed buffers.
#include "alignerFormat.h"

#include <cstdio>
#include <vector>

std::string FormatStrV(const char* fmt, va_list args) {
    char small[256];
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(small, sizeof(small), fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof(small)) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string FormatStr(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = FormatStrV(fmt, args);
    va_end(args);
    return text;
}
