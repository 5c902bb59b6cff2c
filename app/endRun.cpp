// Ending the process early with an exit status.
#include "endRun.h"

#include <cstdio>
#include <cstdlib>

void endRun(int status) {
    // Taken out first: an action that itself ends the run does not run again.
    std::function<void()> const action = takeRunEndAction();
    if (action) action();
    std::fflush(stdout);
    std::exit(status);
}
