// Test support: a fixture whose death tests start a fresh process, for code with process-wide state.
#pragma once

#include <gtest/gtest.h>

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
