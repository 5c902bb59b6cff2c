// Test support: temporary directories that remove themselves with everything in them: one per test (or per
// scope), and one per test program that the copies of the program started by death tests share.
#pragma once

#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

// Removes a directory with everything in it (links are removed, never followed).
inline void removeDirectoryTree(std::string const& path) {
    nftw(
        path.c_str(), [](char const* entry, struct stat const*, int, struct FTW*) { return std::remove(entry); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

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
        if (getpid() == owner) removeDirectoryTree(directory);
    }

    std::string const& path() const { return directory; }
    // The path of a file in the directory.
    std::string file(std::string const& name) const { return directory + "/" + name; }

private:
    pid_t owner;
    std::string directory;
};

// The directory of one test program, which the copies of the program that death tests start (forked, or
// re-executed in the threadsafe style) share: named after the program's first process, whose number is kept in the
// environment (VELK_TEST_OWNER) for the copies, and removed with everything in it when that process ends. Files
// that a death test's child creates and cannot remove itself (it ends through exit()) go here.
inline std::string const& testProgramDirectory() {
    struct sProgramDirectory {
        std::string path;
        pid_t owner = 0;
        sProgramDirectory() {
            char const* recorded = std::getenv("VELK_TEST_OWNER");
            if (recorded == nullptr) {
                setenv("VELK_TEST_OWNER", std::to_string(getpid()).c_str(), 1);
                recorded = std::getenv("VELK_TEST_OWNER");
            }
            owner = static_cast<pid_t>(std::atol(recorded));
            path = ::testing::TempDir();
            if (!path.empty() && path.back() != '/') path += '/';
            path += std::string("velk_test_") + recorded;
            if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
                throw std::runtime_error("cannot create the test directory " + path);
        }
        // A forked copy holds this object too: only the first process removes the directory.
        ~sProgramDirectory() {
            if (getpid() == owner) removeDirectoryTree(path);
        }
    };
    static sProgramDirectory directory;
    return directory.path;
}

// The test program's directory is made when the program starts, so that its first process owns it even when a
// death test's child (which may end through _exit) is the first to need it.
inline bool const testProgramDirectoryMade = !testProgramDirectory().empty();

// Writes the text into a new file of the test program's directory (named with the suffix); returns its path. The
// file stays until the test program ends.
inline std::string writeTempFile(std::string const& text, std::string const& suffix = ".txt") {
    static int created = 0;
    std::string const path =
        testProgramDirectory() + "/file_" + std::to_string(getpid()) + "_" + std::to_string(created++) + suffix;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    bool const written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written) throw std::runtime_error("cannot write " + path);
    return path;
}
