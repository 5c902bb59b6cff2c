// printf-style formatting into growing std::string values (no fixed-size buffers).
#pragma once

#include <cstdarg>
#include <string>

// Returns the text that printf would print for fmt and the arguments.
std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Appends the text that printf would print for fmt and the arguments to out.
// No argument may point into out itself (out may be reallocated while formatting).
void appendFormat(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// As appendFormat, with the arguments as a va_list (left unconsumed for the caller).
void appendFormatV(std::string& out, const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));

// Writes the text to standard output as it is (tables and listings the run prints beside its log).
void writeStdout(std::string const& text);
