// The aligner's system functions: memory figures from /proc, the CPU speed setting, the saved command line.
#include "alignerSystem.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alignerFormat.h"
#include "alignerMessages.h"

namespace {

// Recorded when the program starts; kept for diagnostics only.
void* const programBreakAtStart = sbrk(0);
// Compares unequal to everything, itself included, so test for it with std::isnan and not with ==.
const double nanMarker = std::nan("");

double peakMemUseMB = 0;
std::string cmdLine;
unsigned long memTotalBytes = 0;

}  // namespace

void* GetProgramBreakAtStart() {
    return programBreakAtStart;
}

double GetMemUseMB() {
    static bool warned = false;
    std::string path = FormatStr("/proc/%d/statm", static_cast<int>(getpid()));
    FILE* f = fopen(path.c_str(), "r");
    // A negative figure never raises the peak, which starts at 0.
    if (f == nullptr) return -1;
    unsigned long pages = 0;
    int n = fscanf(f, "%lu", &pages);
    // Saved before fclose, which may overwrite errno.
    int error = errno;
    fclose(f);
    if (n != 1) {
        if (!warned) {
            warned = true;
            fprintf(stderr, "*Warning* Cannot read %s errno=%d %s\n", path.c_str(), error, strerror(error));
        }
        return 0;
    }
    // The first statm field is the total virtual size in pages, so 25000 pages of 4096 bytes give
    // 102.4 MB.
    return static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double GetRAMSizeMB() {
    static bool warned = false;
    const double fallback = 500;
    // The flag is shared by all three failures below, so a process prints at most one of these
    // warnings.
    auto warnOnce = [](const std::string& text) {
        if (warned) return;
        warned = true;
        fprintf(stderr, "%s\n", text.c_str());
    };
    FILE* f = fopen("/proc/meminfo", "r");
    if (f == nullptr) {
        int error = errno;
        warnOnce(FormatStr("*Warning* Cannot open /proc/meminfo errno=%d %s", error, strerror(error)));
        return fallback;
    }
    std::string text;
    // Files under /proc report no useful size, so the text is gathered in chunks until a read
    // returns nothing.
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, n);
    bool readError = ferror(f) != 0;
    int error = errno;
    fclose(f);
    if (readError || text.empty()) {
        warnOnce(FormatStr("*Warning* Cannot read /proc/meminfo errno=%d %s", error, strerror(error)));
        return fallback;
    }
    size_t at = text.find("MemTotal: ");
    if (at == std::string::npos) {
        warnOnce("*Warning* 'MemTotal:' not found in /proc/meminfo");
        return fallback;
    }
    // atof skips the padding blanks and stops at the unit after the number.
    double kilobytes = atof(text.c_str() + at + strlen("MemTotal: "));
    // The figure is scaled as thousands of bytes: 16000000 becomes 16000 MB.
    return kilobytes * 1000 / 1e6;
}

void CheckMemUse() {
    double mb = GetMemUseMB();
    if (mb > peakMemUseMB) peakMemUseMB = mb;
}

double GetPeakMemUseMB() {
    // Takes a fresh sample first, so each call opens and reads the statm file again.
    CheckMemUse();
    return peakMemUseMB;
}

double GetCPUGHz() {
    const char* text = getenv("CPUGHZ");
    // Text that is not a number gives 0, not the default.
    return text ? atof(text) : 2.5;
}

std::string MatrixPathFromEnv(const char* fileName) {
    const char* dir = getenv("MUSCLE_MXPATH");
    if (dir == nullptr) return fileName;
    // An absolute file name is prefixed too: "/data" and "/m" give "/data//m".
    return std::string(dir) + "/" + fileName;
}

void SaveCmdLine(int argc, char* argv[]) {
    cmdLine.clear();
    for (int i = 0; i < argc; ++i) {
        if (i > 0) cmdLine += ' ';
        cmdLine += argv[i];
    }
}

const char* GetCmdLine() {
    // The pointer is valid only until the next SaveCmdLine.
    return cmdLine.c_str();
}

double GetNAN() {
    return nanMarker;
}

void chkmem(const char*) {}

void Break() {}

void MemPlus(unsigned long bytes, const char* where) {
    // Updated first, so the logged total includes this change; whole megabytes are shown, 2500000
    // bytes as 2.
    memTotalBytes += bytes;
    Log("+%10lu  %6lu  %6lu  %s\n", bytes, memTotalBytes / 1000000, static_cast<unsigned long>(GetPeakMemUseMB()),
        where);
}

void MemMinus(unsigned long bytes, const char* where) {
    // The total is unsigned: subtract only bytes that were added before, or it wraps to a huge
    // value.
    memTotalBytes -= bytes;
    Log("-%10lu  %6lu  %6lu  %s\n", bytes, memTotalBytes / 1000000, static_cast<unsigned long>(GetPeakMemUseMB()),
        where);
}
