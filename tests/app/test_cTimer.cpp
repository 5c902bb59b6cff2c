// Tests of the lap timer: laps, total time, restart and the printed lines.
#include "cTimer.h"

#include <gtest/gtest.h>

#include "outputCapture.h"

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Generous bound for scheduling delays on a loaded machine.
constexpr double slack = 0.5;

}  // namespace

TEST(SequentialTimer, SecondsBetweenClockReadings) {
    struct Case {
        timespec from;
        timespec to;
        double seconds;
    };
    const Case cases[] = {
        {{5, 900000000}, {7, 100000000}, 1.2},   // nanoseconds borrow from the seconds
        {{7, 100000000}, {5, 900000000}, -1.2},  // clock set back: negative, unchanged
        {{10, 0}, {10, 1}, 1e-9},
        {{0, 0}, {0, 0}, 0.0},
        {{1700000000, 999999999}, {1700000001, 0}, 1e-9},
    };
    for (Case const& c : cases) EXPECT_NEAR(cTimer::secondsBetween(c.from, c.to), c.seconds, 1e-12);
}

TEST(SequentialTimer, LapsMeasureFromThePreviousLap) {
    cSequentialTimer timer;
    sleepSeconds(0.05);
    const double first = timer.getTimeInterval();
    sleepSeconds(0.02);
    const double second = timer.getTimeInterval();
    const double third = timer.getTimeInterval();  // right after the second lap
    EXPECT_GE(first, 0.05);
    EXPECT_LT(first, 0.05 + slack);
    EXPECT_GE(second, 0.02);
    EXPECT_LT(second, 0.02 + slack);
    EXPECT_GE(third, 0.0);
    EXPECT_LT(third, 0.01);

    // The total is the sum of the laps plus the time since the last one.
    const double total = timer.getTime();
    const double laps = first + second + third;
    EXPECT_GE(total, laps - 1e-6);
    EXPECT_LT(total - laps, 0.01);

    // getTime takes no lap.
    sleepSeconds(0.02);
    EXPECT_GE(timer.getTime(), laps + 0.02 - 1e-6);
    EXPECT_GE(timer.getTimeInterval(), 0.02);
}

TEST(SequentialTimer, BeginMeasurementRestartsTheClock) {
    cSequentialTimer timer;
    sleepSeconds(0.05);
    timer.beginMeasurement();
    EXPECT_LT(timer.getTime(), 0.04);
    EXPECT_LT(timer.getTimeInterval(), 0.04);
}

TEST(SequentialTimer, PrintedLines) {
    cSequentialTimer timer;
    const std::regex line(R"(^Step \t\t-?[0-9.]+(e[-+][0-9]+)? s\n$)");
    sleepSeconds(0.02);
    const std::string total = captureStdout([&] { timer.printTime("Step"); });
    EXPECT_TRUE(std::regex_match(total, line)) << total;
    EXPECT_GE(std::stod(total.substr(7)), 0.02);

    // printTimeInterval takes a lap: the next lap is measured from it.
    const std::string lap = captureStdout([&] { timer.printTimeInterval("Step"); });
    EXPECT_TRUE(std::regex_match(lap, line)) << lap;
    EXPECT_GE(std::stod(lap.substr(7)), 0.02);
    EXPECT_LT(timer.getTimeInterval(), 0.01);
}
