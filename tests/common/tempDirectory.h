// Test support: a temporary directory that removes itself, with everything in it, when it goes out of scope.
#pragma once

#include <ftw.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

class TempDirectory {
public:
    // A new directory "<prefix>_XXXXXX" under the test temporary directory (TMPDIR, else /tmp).
    explicit TempDirectory(std::string const& prefix = "velk_test") : owner(getpid()) {
        std::string pattern = ::testing::TempDir();
        if (!pattern.empty() && pattern.back() != '/') pattern += '/';
        pattern += prefix + "_XXXXXX";
        if (!mkdtemp(&pattern[0])) throw std::runtime_error("cannot create a temporary directory " + pattern);
        directory = pattern;
    }
    TempDirectory(TempDirectory const&) = delete;
    TempDirectory& operator=(TempDirectory const&) = delete;
    // Only the process that made the directory removes it: a death test's child that ends through exit() runs
    // the destructors of static directories too, and must not take the parent's files away.
    ~TempDirectory() {
        if (getpid() != owner) return;
        nftw(directory.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    std::string const& path() const { return directory; }
    // The path of a file in the directory.
    std::string file(std::string const& name) const { return directory + "/" + name; }

private:
    static int removeEntry(char const* path, struct stat const*, int, struct FTW*) {
        std::remove(path);
        return 0;
    }

    pid_t owner;
    std::string directory;
};
