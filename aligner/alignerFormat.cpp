// printf-style formatting of the aligner's texts into growing strings, never into fixed buffers.
#include "alignerFormat.h"

#include "stringFormat.h"

std::string FormatStrV(const char* fmt, va_list args) {
    std::string text;
    appendFormatV(text, fmt, args);
    return text;
}

std::string FormatStr(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = FormatStrV(fmt, args);
    va_end(args);
    return text;
}
