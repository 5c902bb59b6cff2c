// The BLAS work buffer: the room for it under the address-space limit, and its mapping at start.
#include "blasWorkBuffer.h"

#include <sys/resource.h>

#include <armadillo>
#include <cstdio>
#include <limits>

#include "cInfo.h"
#include "cRunError.h"

namespace {

// The process's mapped address space (VmSize), in bytes; 0 when it cannot be read.
double mappedBytes() {
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return 0.0;
    char line[256];
    double kilobytes = 0.0;
    while (std::fgets(line, sizeof(line), file))
        if (std::sscanf(line, "VmSize: %lf", &kilobytes) == 1) break;
    std::fclose(file);
    return kilobytes * 1024.0;
}

// A matrix product large enough to take the library's blocked path (small products are computed without the
// buffer).
void mapBuffer() {
    arma::mat const a(256, 256, arma::fill::ones);
    arma::mat const product = a * a;
    (void)product;
}

}  // namespace

double addressSpaceLeftBytes() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<double>::infinity();
    double const left = static_cast<double>(limit.rlim_cur) - mappedBytes();
    return left > 0.0 ? left : 0.0;
}

void endRunUnlessBlasBufferFits(cInfo* info) {
    double const left = addressSpaceLeftBytes();
    double const needed = kBlasBufferBytes + kRunBaseBytes;
    if (left >= needed) {
        mapBuffer();
        return;
    }
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    if (info) {
        info->printInfo("Error: the address-space limit (ulimit -v) is too small for the run");
        info->printMemory("Address-space limit", static_cast<double>(limit.rlim_cur));
        info->printMemory("Address space left", left);
        info->printMemory("Work buffer of the BLAS library", kBlasBufferBytes);
        info->printMemory("Least the run needs besides", kRunBaseBytes);
        info->printInfo("Raise the limit (ulimit -v) by at least", (needed - left) / 1048576.0, "Mb");
    }
    std::fprintf(stderr,
                 "Error: the address-space limit leaves %.0f Mb; the BLAS work buffer and the run need at least %.0f "
                 "Mb\n",
                 left / 1048576.0, needed / 1048576.0);
    throw cRunError(kRunFailedStatus);
}
