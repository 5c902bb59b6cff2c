// Support of the fuzz targets: input files for readers that take a file name, and a stop for loops that should end.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

namespace fuzzSupport {

// A directory of this process alone (under TMPDIR, else /tmp), made at the first use and removed with the files
// written into it when the process ends normally.
class cPrivateDirectory {
public:
    cPrivateDirectory() {
        char const* base = std::getenv("TMPDIR");
        std::string pattern = base && *base ? base : "/tmp";
        pattern += "/velk_fuzz_XXXXXX";
        if (!mkdtemp(&pattern[0])) throw std::runtime_error("cannot create a directory " + pattern);
        path = pattern;
    }
    cPrivateDirectory(cPrivateDirectory const&) = delete;
    cPrivateDirectory& operator=(cPrivateDirectory const&) = delete;
    ~cPrivateDirectory() {
        for (std::string const& name : names) std::remove((path + "/" + name).c_str());
        rmdir(path.c_str());
    }

    // The path of the file of that name (no '/') in the directory, removed with it.
    std::string file(std::string const& name) {
        names.insert(name);
        return path + "/" + name;
    }
    // Writes the bytes to the file of that name (no '/') in the directory and returns its path.
    std::string write(std::string const& name, std::uint8_t const* data, std::size_t size) {
        std::string const file = this->file(name);
        FILE* out = std::fopen(file.c_str(), "wb");
        if (!out || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0) {
            std::perror(file.c_str());
            std::abort();
        }
        return file;
    }

private:
    std::string path;
    std::set<std::string> names;
};

inline cPrivateDirectory& privateDirectory() {
    static cPrivateDirectory directory;
    return directory;
}

inline std::string writeFile(std::string const& name, std::uint8_t const* data, std::size_t size) {
    return privateDirectory().write(name, data, size);
}

// Ends the process as a finding: a loop that should have ended, an invariant of a reader's result broken.
[[noreturn]] inline void finding(char const* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

}  // namespace fuzzSupport
