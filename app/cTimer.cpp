// Wall-clock step timer: the timer interface and the lap timer on the real-time clock.
#include "cTimer.h"

#include <cstdio>

namespace {

// Every start, lap and total reading comes through here, so their differences stay on one clock.
timespec readClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

}  // namespace

double cTimer::secondsBetween(timespec const& from, timespec const& to) {
    // The nanosecond part may be negative and the whole seconds make up for it: from 1.9 s to 3.1
    // s gives -0.8 + 2 = 1.2.
    return static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9 + static_cast<double>(to.tv_sec - from.tv_sec);
}

void cTimer::printTime(char const* text) const {
    std::printf("%s \t\t%g s\n", text, getTime());
}

void cTimer::printTimeInterval(char const* text) {
    std::printf("%s \t\t%g s\n", text, getTimeInterval());
}

cSequentialTimer::cSequentialTimer() {
    startTime = readClock();
    lastTime = startTime;
}

double cSequentialTimer::getTimeInterval() {
    const timespec now = readClock();
    const double seconds = secondsBetween(lastTime, now);
    intervals.push_back(seconds);
    // The reading that closes this lap opens the next, so no time falls between laps.
    lastTime = now;
    return seconds;
}

double cSequentialTimer::getTime() const {
    return secondsBetween(startTime, readClock());
}

void cSequentialTimer::beginMeasurement() {
    startTime = readClock();
    // Otherwise the next lap would still count from before the restart.
    lastTime = startTime;
}
