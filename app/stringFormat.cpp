// printf-style formatting into growing std::string values (no fixed-size buffers).
#include "stringFormat.h"

#include <cstdio>

void appendFormatV(std::string& out, const char* fmt, va_list args) {
    // First pass measures, second pass writes into the grown string, so any
    // length fits. An encoding error leaves out unchanged.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (length <= 0) return;

    const std::size_t oldSize = out.size();
    out.resize(oldSize + static_cast<std::size_t>(length) + 1);
    va_list write;
    va_copy(write, args);
    std::vsnprintf(&out[oldSize], static_cast<std::size_t>(length) + 1, fmt, write);
    va_end(write);
    out.resize(oldSize + static_cast<std::size_t>(length));
}

void appendFormat(std::string& out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    appendFormatV(out, fmt, args);
    va_end(args);
}

std::string formatString(const char* fmt, ...) {
    std::string out;
    va_list args;
    va_start(args, fmt);
    appendFormatV(out, fmt, args);
    va_end(args);
    return out;
}

void writeStdout(std::string const& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}
