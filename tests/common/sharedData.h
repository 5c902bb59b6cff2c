// Paths of the test fixtures: every file a test reads is in tests/data.
#pragma once

#include <string>

// A fixture of tests/data.
inline std::string fixturePath(std::string const& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}
