// Test support for the aligner: temporary files, exact-text matchers for death tests, fresh-process cases.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sstream>
#include <string>

#include "freshProcessTest.h"
#include "tempDirectory.h"
#include "testFiles.h"

// A regular expression that matches exactly the given text (the whole of a death test's standard error).
inline std::string exactly(const std::string& text) {
    std::string re = "^";
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) re += '\\';
        re += c;
    }
    return re + "$";
}

// The standard error of a run stopped by the aligner's Quit with the given message.
inline std::string quits(const std::string& message) {
    return exactly("\n*** ERROR ***  " + message + "\n");
}

// A regular expression that matches the given text anywhere.
inline std::string containing(const std::string& text) {
    std::string re = exactly(text);
    return re.substr(1, re.size() - 2);
}

// A file with the given content in the test program's directory, removed when the object goes (and with the
// directory when the test program ends, when a death test's child made it). Its name depends only on the test and
// the order of creation within the test, so that a fresh process re-running the test (threadsafe death tests)
// uses the same file as its parent.
class TempFile {
public:
    explicit TempFile(const std::string& content = "") {
        static std::map<std::string, int> createdPerTest;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string testName = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
        path = testProgramDirectory() + "/aligner_" + testName + "_" + std::to_string(createdPerTest[testName]++);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { unlink(path.c_str()); }
    const char* name() const { return path.c_str(); }
    std::string text() const { return readFile(path); }

private:
    std::string path;
};
