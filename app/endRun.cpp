// Ending the process early with an exit status.
#include "endRun.h"

#include <cstdio>
#include <cstdlib>

void endRun(int status) {
    std::fflush(stdout);
    std::exit(status);
}
