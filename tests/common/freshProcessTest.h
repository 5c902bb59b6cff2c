// Test support: death tests in a freshly started process, for code with process-wide state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// The command-line parser keeps its delimiter and optional-positional marker for the whole
// process, and a parse may end the process: such cases run as death tests in a freshly
// started child ("threadsafe" style re-executes the test binary).
class FreshProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedStyle = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, savedStyle); }

private:
    std::string savedStyle;
};

// Runs the body and ends the (child) process: status 0 unless an expectation inside failed.
template <typename Body>
[[noreturn]] void runAndExit(Body body) {
    body();
    fflush(stdout);
    if (!::testing::Test::HasFailure()) _exit(0);
    // The parent shows only the child's standard error: report the failed expectations there.
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed()) fprintf(stderr, "%s:%d: %s\n", part.file_name(), part.line_number(), part.message());
    }
    _exit(1);
}

// Runs the statements in a freshly started copy of the test program (threadsafe death-test style),
// so that process-wide aligner state starts from its start values; the case fails when any
// expectation inside fails (the child's report is printed) or the child does not end normally.
#define IN_FRESH_PROCESS(...) EXPECT_EXIT(runAndExit([&] { __VA_ARGS__; }), ::testing::ExitedWithCode(0), "")
