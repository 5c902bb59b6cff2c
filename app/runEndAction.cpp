// The run-end action: kept apart from endRun, so that a program with an endRun of its own (a fuzz target) can
// still link everything that sets the action.
#include <utility>

#include "endRun.h"

namespace {

std::function<void()>& runEndAction() {
    static std::function<void()> action;
    return action;
}

}  // namespace

void setRunEndAction(std::function<void()> action) {
    runEndAction() = std::move(action);
}

std::function<void()> takeRunEndAction() {
    std::function<void()> action = std::move(runEndAction());
    runEndAction() = nullptr;
    return action;
}
