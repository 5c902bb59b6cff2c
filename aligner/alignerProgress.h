// The aligner's progress lines on standard error (silent while quiet), with elapsed time, memory use and iteration.
#pragma once

#include <ctime>
#include <string>

void SetProgressDesc(const char* description);
void SetIter(unsigned iter);
void IncIter();
unsigned GetIter();
// Kept for the stand-alone driver; it changes nothing.
void SetMaxIters(unsigned maxIters);

// Step i of n (from 0) of the current description, overwriting the previous progress line.
void Progress(unsigned i, unsigned n);
// A free progress line.
void Progress(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Completes the last progress line and ends it with a line break.
void ProgressStepsDone();

// One line on the sequences read: count and least, largest and average length.
void SetSeqStats(unsigned count, unsigned minLength, unsigned maxLength, unsigned avgLength);
// Keeps the input's name (at most 31 characters, no directory, no extension) for SetSeqStats.
void SetInputFileName(const char* path);

void SetStartTime();
time_t GetStartTime();
// "hh:mm:ss" since the start time.
const char* ElapsedTimeAsStr();
// "%.0f MB(%.0f%%)": megabytes and their share of the machine's memory (at most 100); empty when
// the use could not be read (a negative figure).
std::string MemToStr(double mb);
