// Test support: code that ends the run throws the run's error (cRunError); these check that it does, with which
// status, and what a run ending that way leaves on standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cRunError.h"
#include "outputCapture.h"

// How a piece of code ended: whether it threw the run's error, its status, and standard error as the program would
// leave it (what the code printed there, then the error's message when it is one for standard error). What the
// code prints on standard output is set aside.
struct sRunEnd {
    bool ended = false;
    int status = 0;
    std::string standardError;
};

template <typename Body>
sRunEnd runUntilRunError(Body body) {
    sRunEnd end;
    {
        Captured out(stdout);
        Captured err(stderr);
        try {
            body();
        } catch (cRunError const& error) {
            end.ended = true;
            end.status = error.status();
            // Printed as the program prints it: a message for standard output lands there.
            error.print();
        }
        // Standard output the body sent to standard error (dup2) joins it there in order.
        fflush(stdout);
        end.standardError = err.text();
    }
    return end;
}

// Success when the end is a run error of the status and its standard error matches the regular expression (as a
// death test's pattern: anywhere, unless anchored).
inline ::testing::AssertionResult isRunError(sRunEnd const& end, int status, std::string const& pattern) {
    if (!end.ended)
        return ::testing::AssertionFailure() << "no run error; standard error: \"" << end.standardError << '"';
    if (end.status != status)
        return ::testing::AssertionFailure() << "status " << end.status << " instead of " << status;
    // The regular expressions of death tests.
    if (!::testing::internal::RE::PartialMatch(end.standardError, ::testing::internal::RE(pattern)))
        return ::testing::AssertionFailure()
               << "standard error \"" << end.standardError << "\" does not match \"" << pattern << '"';
    return ::testing::AssertionSuccess();
}

// The run error the body throws; one of status -1 when it throws none.
template <typename Body>
cRunError thrownRunError(Body body) {
    try {
        body();
    } catch (cRunError const& error) {
        return error;
    }
    return cRunError(-1, "(no run error)");
}

// The statement ends the run with the status, leaving standard error as the pattern says.
#define EXPECT_RUN_ERROR(statement, status, pattern) \
    EXPECT_TRUE(isRunError(runUntilRunError([&] { statement; }), status, pattern))
#define ASSERT_RUN_ERROR(statement, status, pattern) \
    ASSERT_TRUE(isRunError(runUntilRunError([&] { statement; }), status, pattern))
