// Test support: whole files read and written as text, whether a path exists, and the names in a directory.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// The whole content of a file; empty when it cannot be read.
inline std::string readFile(std::string const& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, n);
    std::fclose(f);
    return text;
}

// The whole content of a file, or "<missing>" when there is none: a missing file never reads as an empty one.
inline std::string fileText(std::string const& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? readFile(path) : "<missing>";
}

// Writes the text as the whole file; returns the path.
inline std::string writeFile(std::string const& path, std::string const& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    bool const written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written) throw std::runtime_error("cannot write " + path);
    return path;
}

// Whether anything (file, directory, link target) exists at the path.
inline bool fileExists(std::string const& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Whether a symbolic link or any file stands at the path itself.
inline bool pathExists(std::string const& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Whether /dev/full is the full device, on which every write fails; tests of write failures symlink it at an
// output name (never write to it directly) and are skipped without it.
inline bool fullDeviceAvailable() {
    struct stat status;
    return stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode);
}

// Copies a file byte for byte; returns the target path.
inline std::string copyFile(std::string const& from, std::string const& to) {
    FILE* probe = std::fopen(from.c_str(), "rb");
    if (!probe) throw std::runtime_error("cannot read " + from);
    std::fclose(probe);
    return writeFile(to, readFile(from));
}

// The names in a directory, "." and ".." left out; empty when it cannot be read.
inline std::vector<std::string> directoryEntries(std::string const& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string const name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}
