// Paths of the test fixtures and of the shared structure collection that sits next to the repository.
#pragma once

#include <sys/stat.h>

#include <string>

// A fixture of tests/data.
inline std::string fixturePath(std::string const& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

// A file of the shared structure collection, or an empty text when the collection is not there (tests that
// need it skip then).
inline std::string sharedStructure(std::string const& name) {
    std::string const path = std::string(VELK_SHARED_DATA) + "/" + name;
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? path : std::string();
}
