// Available memory from /proc/meminfo and the address-space limit; free disk space from statvfs.
#include "resourceLimits.h"

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// A "Name:   value kB" line of a /proc file, in bytes; negative when absent.
double procValueBytes(char const* path, char const* name) {
    FILE* file = std::fopen(path, "r");
    if (!file) return -1.0;
    char line[256];
    double bytes = -1.0;
    std::size_t const length = std::strlen(name);
    while (std::fgets(line, sizeof(line), file)) {
        double kilobytes = 0.0;
        // The colon test demands the whole name, so a longer name with the same beginning does not
        // match. After a match of that many characters, line[length] is at worst the terminator.
        if (std::strncmp(line, name, length) == 0 && line[length] == ':' &&
            std::sscanf(line + length + 1, "%lf", &kilobytes) == 1) {
            bytes = kilobytes * 1024.0;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

}  // namespace

double availableMemoryBytes() {
    double available = procValueBytes("/proc/meminfo", "MemAvailable");
    // An unknown amount counts as unbounded, so the limit below can still decide the result.
    if (available < 0.0) available = std::numeric_limits<double>::infinity();
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // An unreadable size gives -1, which is raised to 0 so that it does not enlarge the
        // allowance.
        double const mapped = std::max(0.0, procValueBytes("/proc/self/status", "VmSize"));
        // With 8 GiB available, a 4 GiB limit and 1 GiB mapped, the result is 3 GiB.
        available = std::min(available, std::max(0.0, static_cast<double>(limit.rlim_cur) - mapped));
    }
    return available;
}

double freeSpaceForFile(std::string const& fileName) {
    std::size_t const slash = fileName.rfind('/');
    // The directory is queried because the file may not exist yet: "out/a.pdb" gives "out",
    // "a.pdb" gives "." and "/a.pdb" gives "/", where the plain cut would be empty.
    std::string const directory = slash == std::string::npos ? "." : slash == 0 ? "/" : fileName.substr(0, slash);
    struct statvfs status {};
    if (statvfs(directory.c_str(), &status) != 0) return -1.0;
    return static_cast<double>(status.f_bavail) * static_cast<double>(status.f_frsize);
}
