// Wall-clock step timer: the timer interface and the lap timer on the real-time clock.
#pragma once

#include <ctime>
#include <vector>

class cTimer {
public:
    // Seconds since the previous lap (or since the start); takes a lap.
    virtual double getTimeInterval() = 0;
    // Seconds since the start; takes no lap.
    virtual double getTime() const = 0;

    // The two printers are offered for callers outside the run: no step of a run calls them.
    // Prints "text \t\t<seconds> s" with getTime().
    void printTime(char const* text) const;
    // Prints "text \t\t<seconds> s" with getTimeInterval(), which takes a lap.
    void printTimeInterval(char const* text);

    // Seconds from one clock reading to a later one (negative when the clock went back).
    static double secondsBetween(timespec const& from, timespec const& to);

protected:
    // Timers are kept as plain objects; the protected destructor forbids deletion through the base.
    ~cTimer() = default;

    timespec startTime{};
    timespec lastTime{};
    std::vector<double> intervals;
};

// Lap timer on CLOCK_REALTIME: it follows changes of the system time.
class cSequentialTimer : public cTimer {
public:
    cSequentialTimer();

    double getTimeInterval() override;
    double getTime() const override;
    // Restarts the clock (start and last lap); the recorded laps stay. Offered for callers outside the run: no step of
    // a run calls it.
    virtual void beginMeasurement();
};
