// Paths of the test fixtures, and of the few large files that only the shared structure collection beside the
// repository holds.
#pragma once

#include <sys/stat.h>

#include <string>

// A fixture of tests/data.
inline std::string fixturePath(std::string const& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

// A file of the shared structure collection, or an empty text when the collection or the file is not there.
inline std::string sharedStructure(std::string const& name) {
    std::string const path = std::string(VELK_SHARED_DATA) + "/" + name;
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? path : std::string();
}

// The skip message of a test whose file of the shared structure collection is missing: it names the file and
// where it was looked for.
inline std::string missingShared(std::string const& names) {
    return names + " not found in " + std::string(VELK_SHARED_DATA) +
           " (the shared structure collection beside the repository)";
}
