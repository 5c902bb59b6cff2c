// Signal handling of a run: the handler does only what is safe inside a signal handler (it stores the signal,
// sets an alarm, and in the forced end unlinks files, writes a fixed message and calls the entry point's end).
#include "runInterruption.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kSlots = 256;

volatile sig_atomic_t arrivedSignal = 0;
volatile sig_atomic_t stopping = 0;
// The entry point's immediate end of the process, given when the handlers are installed.
void (*endProcessNow)(int status) = nullptr;
// Names owned by the slots (allocated with strdup): the handler reads them, the run alone writes them. The atomic
// pointers are lock-free, so a handler reading one sees either the name or null.
std::atomic<char*> temporaryNames[kSlots];

void removeTemporaryFiles() {
    for (std::atomic<char*>& slot : temporaryNames) {
        char const* name = slot.load();
        if (name) unlink(name);
    }
}

// The forced end. The entry point's end does not return; without one (handlers installed without it) the
// handler leaves everything as it is and the run stops at its next check point.
void endAtOnce(int signal) {
    if (!endProcessNow) return;
    removeTemporaryFiles();
    static char const message[] =
        "Error: run interrupted by a signal, unfinished output files removed, no log file "
        "written\n";
    ssize_t const written = write(STDERR_FILENO, message, sizeof(message) - 1);
    (void)written;
    endProcessNow(interruptedStatus(signal));
}

void onSignal(int signal) {
    int const savedErrno = errno;
    if (signal == SIGALRM) {
        // The grace time ran out before the run reached a check point.
        if (arrivedSignal != 0) endAtOnce(arrivedSignal);
        errno = savedErrno;
        return;
    }
    if (arrivedSignal != 0) endAtOnce(signal);
    arrivedSignal = signal;
    alarm(kInterruptGraceSeconds);
    errno = savedErrno;
}

void install(int signal) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Every handled signal is blocked while the handler runs, so that two arriving together end the run once.
    for (int other : {SIGTERM, SIGINT, SIGHUP, SIGALRM}) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void handleInterruptSignals(void (*endNow)(int status)) {
    endProcessNow = endNow;
    static_assert(std::atomic<char*>::is_always_lock_free, "the signal handler reads the names without a lock");
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) install(signal);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int other : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &action, nullptr);
}

int interruptSignal() {
    return arrivedSignal;
}

void stopIfInterrupted() {
    if (arrivedSignal == 0 || stopping != 0) return;
    endCheckPoints();
    throw sRunInterrupted{arrivedSignal};
}

void endCheckPoints() {
    stopping = 1;
}

int registerTemporaryFile(char const* name) {
    for (int i = 0; i < kSlots; ++i) {
        if (temporaryNames[i].load() != nullptr) continue;
        char* copy = strdup(name);
        if (!copy) return -1;
        temporaryNames[i].store(copy);
        return i;
    }
    return -1;
}

void releaseTemporaryFile(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    char* name = temporaryNames[slot].exchange(nullptr);
    std::free(name);
}

namespace {

constexpr int kKeptSignals[] = {SIGTERM, SIGINT, SIGHUP};
static_assert(sizeof(kKeptSignals) / sizeof(kKeptSignals[0]) == 3, "the guard keeps the handlers of three signals");

}  // namespace

cSignalHandlersKept::cSignalHandlersKept() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kKeptSignals) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &savedMask);
    for (int k = 0; k < kKept; ++k) sigaction(kKeptSignals[k], nullptr, &saved[k]);
}

cSignalHandlersKept::~cSignalHandlersKept() {
    for (int k = 0; k < kKept; ++k) sigaction(kKeptSignals[k], &saved[k], nullptr);
    // A signal held back meanwhile reaches the run's handler now.
    sigprocmask(SIG_SETMASK, &savedMask, nullptr);
}
