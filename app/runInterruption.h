// The end of a run by SIGTERM (a scheduler's time limit), SIGINT (Ctrl-C) or SIGHUP (a closed terminal): the
// handler only notes the signal; the run stops at its next check point, its unfinished output files removed and its
// log files written, and ends with 128 + the signal. A run that reaches no check point within a few seconds (one
// long factorisation), or a second signal, ends at once: the handler removes the unfinished output files, which is
// all it can do safely, and the log files are not written.
#pragma once

#include <signal.h>

// Thrown at a check point once a signal has arrived. Not a std::exception, so that no step that gives up on a
// failed computation mistakes it for one.
struct sRunInterrupted {
    int signal;
};

// Seconds a run has after the signal to reach a check point before it is ended at once.
constexpr unsigned kInterruptGraceSeconds = 5;

// Installs the handlers. A signal the process was started ignoring (nohup) stays ignored. endNow ends the process
// at once with a status, safely inside a signal handler (_exit); the entry point gives it, so that the process ends
// only there.
void handleInterruptSignals(void (*endNow)(int status));

// The signal that arrived, 0 when none did.
int interruptSignal();

// The check point of the run's loops and steps: throws sRunInterrupted the first time it is reached after a
// signal; once thrown, the run is stopping and no further check point throws.
void stopIfInterrupted();

// The run writes its log files: from now on no check point throws (a signal still ends the run at once after the
// grace time, or at a second signal).
void endCheckPoints();

// The exit status of a run ended by the signal.
inline int interruptedStatus(int signal) {
    return 128 + signal;
}

// Files being written under a temporary name, removed by the forced end. registerTemporaryFile returns a slot
// (-1 when every slot is taken: the file is then still removed by the run's own unwinding);
// releaseTemporaryFile(slot) forgets it once the file was renamed into place or removed.
int registerTemporaryFile(char const* name);
void releaseTemporaryFile(int slot);

// Library code that sets signal handlers of its own for a while runs inside this guard: the fill-reducing ordering
// of the sparse factorisation (METIS) traps SIGTERM to end its own work and then puts the run's handler back with
// the flags of a one-shot handler, so that a second signal would kill the process without removing its unfinished
// files. The guard holds SIGTERM, SIGINT and SIGHUP back (a signal arriving meanwhile waits, for the run's handler)
// and puts back their handlers as they were when it ends.
class cSignalHandlersKept {
public:
    cSignalHandlersKept();
    ~cSignalHandlersKept();
    cSignalHandlersKept(cSignalHandlersKept const&) = delete;
    cSignalHandlersKept& operator=(cSignalHandlersKept const&) = delete;

private:
    static constexpr int kKept = 3;
    struct sigaction saved[kKept];
    sigset_t savedMask;
};
