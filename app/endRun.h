// The one way a run ends the process early with an exit status.
#pragma once

// Flushes standard output, so that everything the run printed reaches its reader in order, and ends the
// process with the status. Destructors of the caller's objects do not run: log files and reference texts are
// written only at the normal end of a run.
[[noreturn]] void endRun(int status);
