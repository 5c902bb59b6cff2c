// Ending the process early with an exit status.
#include "endRun.h"

#include <cstdio>
#include <cstdlib>

#include "runInterruption.h"

void endRun(int status) {
    // The log files are written now: a signal no longer stops the run at a check point.
    endCheckPoints();
    // Taken out first: an action that itself ends the run does not run again.
    std::function<void()> const action = takeRunEndAction();
    if (action) action();
    std::fflush(stdout);
    std::exit(status);
}
