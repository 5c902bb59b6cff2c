// Ending the process early with an exit status.
#include "endRun.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

std::function<void()>& runEndAction() {
    static std::function<void()> action;
    return action;
}

}  // namespace

void setRunEndAction(std::function<void()> action) {
    runEndAction() = std::move(action);
}

void endRun(int status) {
    // Taken out first: an action that itself ends the run does not run again.
    std::function<void()> action = std::move(runEndAction());
    runEndAction() = nullptr;
    if (action) action();
    std::fflush(stdout);
    std::exit(status);
}
