// printf-style formatting of the aligner's texts into growing strings, never into fixed buffers.
#pragma once

#include <cstdarg>
#include <string>

// The text printf would print for fmt and the arguments.
std::string FormatStr(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// As FormatStr, with the arguments as a va_list (left unconsumed for the caller).
std::string FormatStrV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
