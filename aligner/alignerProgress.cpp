// The aligner's progress lines on standard error (silent while quiet), with elapsed time, memory use and iteration.
#include "alignerProgress.h"

#include <cstdarg>
#include <cstdio>

#include "alignerFormat.h"
#include "alignerMessages.h"
#include "alignerNumberText.h"
#include "alignerSettings.h"
#include "alignerSystem.h"
#include "alignerText.h"
#include "currentAlignment.h"

namespace {

// Formats progress state into fixed-width lines and writes them to one stream, keeping the
// description, iteration, start time and last line length in file-level variables shared by the
// functions below. Step lines overwrite each other with a carriage return until ProgressStepsDone
// ends the run with a line break. The time limit check comes before the quiet test in the progress
// functions, so it also runs when nothing is printed.
FILE* ProgressStream() {
    return stderr;
}

time_t startTime = time(nullptr);
unsigned iter = 0;
std::string description;
std::string inputName;
unsigned lastStepCount = 0;
size_t lastLineLength = 0;

std::string StepLine(unsigned i, unsigned n) {
    // Steps count from 0, so step 0 of 4 shows 25% and step 3 shows 100%. Converting to double
    // first keeps the + 1 from wrapping.
    double pct = (static_cast<double>(i) + 1.0) * 100.0 / n;
    return FormatStr("%8.8s  %12s  Iter %3u  %6.2f%%  %s", ElapsedTimeAsStr(), MemToStr(GetPeakMemUseMB()).c_str(),
                     iter, pct, description.c_str());
}

// Writes the line, blanks out what is left of a longer previous line, and returns to the line start.
void OverwriteLine(const std::string& line) {
    FILE* f = ProgressStream();
    fputs(line.c_str(), f);
    // A 55-character line after a 60-character one gets five blanks, or the old tail would stay
    // visible.
    for (size_t k = line.size(); k < lastLineLength; ++k) fputc(' ', f);
    fputc('\r', f);
    lastLineLength = line.size();
}

}  // namespace

void SetProgressDesc(const char* text) {
    description = text ? text : "";
    if (description.size() > 31) description.resize(31);
}

void SetIter(unsigned n) {
    iter = n;
}

void IncIter() {
    ++iter;
}

unsigned GetIter() {
    return iter;
}

void SetMaxIters(unsigned) {}

void Progress(unsigned i, unsigned n) {
    CheckMaxTime();
    if (g_bQuiet) return;
    OverwriteLine(StepLine(i, n));
    // Kept because ProgressStepsDone receives no count and must rebuild the final line from it.
    lastStepCount = n;
}

void Progress(const char* format, ...) {
    CheckMaxTime();
    if (g_bQuiet) return;
    va_list args;
    va_start(args, format);
    std::string text = FormatStrV(format, args);
    va_end(args);
    FILE* f = ProgressStream();
    fprintf(f, "%8.8s  %12s  %s", ElapsedTimeAsStr(), MemToStr(GetPeakMemUseMB()).c_str(), text.c_str());
    fputc('\n', f);
    fflush(f);
}

void ProgressStepsDone() {
    CheckMaxTime();
    if (g_bVerbose)
        Log("Elapsed time %8.8s  Peak memory use %12s  Iteration %3u %s\n", ElapsedTimeAsStr(),
            MemToStr(GetPeakMemUseMB()).c_str(), iter, description.c_str());
    if (g_bQuiet) return;
    // The last step index is the count minus one, which makes the percentage 100.
    std::string line = StepLine(lastStepCount - 1, lastStepCount);
    FILE* f = ProgressStream();
    fputs(line.c_str(), f);
    for (size_t k = line.size(); k < lastLineLength; ++k) fputc(' ', f);
    fputc('\n', f);
    lastLineLength = line.size();
}

void SetSeqStats(unsigned count, unsigned minLength, unsigned maxLength, unsigned avgLength) {
    if (!g_bQuiet)
        fprintf(ProgressStream(), "%s %u seqs, lengths min %u, max %u, avg %u\n", inputName.c_str(), count, minLength,
                maxLength, avgLength);
    if (g_bVerbose) Log("%u seqs, max length %u, avg  length %u\n", count, maxLength, avgLength);
}

void SetInputFileName(const char* path) {
    // Room for 31 characters and the terminating zero.
    char name[32];
    NameFromPath(path, name, sizeof(name));
    inputName = name;
}

void SetStartTime() {
    startTime = time(nullptr);
}

time_t GetStartTime() {
    return startTime;
}

const char* ElapsedTimeAsStr() {
    return SecsToStr(static_cast<long>(time(nullptr) - startTime));
}

std::string MemToStr(double mb) {
    if (mb < 0) return std::string();
    double pct = mb * 100.0 / GetRAMSizeMB();
    // Mapped memory can exceed physical memory, hence the cap: 250 MB of 1000 gives "250 MB(25%)".
    if (pct > 100) pct = 100;
    return FormatStr("%.0f MB(%.0f%%)", mb, pct);
}
