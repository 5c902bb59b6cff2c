// The one way a run ends the process early with an exit status.
#pragma once

#include <functional>

// Exit status of a run that could not do what it was asked (an output not written, nothing to analyse, a step
// that cannot be done), after its log is written; never 0 for such an end, which a script would take for
// success.
constexpr int kRunFailedStatus = 1;

// What a run must still do when it ends early: the driver writes its log files. An empty action removes it.
void setRunEndAction(std::function<void()> action);
// The action set, removed from where it was kept (an empty function when there is none).
std::function<void()> takeRunEndAction();

// Runs the run-end action once (so that a run ending early keeps its log files), flushes standard output, so
// that everything the run printed reaches its reader in order, and ends the process with the status.
// Destructors of the caller's objects do not run.
[[noreturn]] void endRun(int status);
