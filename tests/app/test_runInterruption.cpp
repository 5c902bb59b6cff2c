// Signals that end a run: noted by the handler and thrown at the next check point; a second signal, or a run that
// reaches no check point within the grace time, ends the process at once with its temporary files removed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "runInterruption.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

// Runs the body in a child process with the handlers installed; returns its exit status (-1 when it did not exit).
int inChild(std::function<int()> const& body) {
    pid_t const pid = fork();
    if (pid == 0) {
        int const status = body();
        _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(RunInterruption, TheSignalIsThrownOnceAtTheNextCheckPoint) {
    int const status = inChild([] {
        handleInterruptSignals(_exit);
        try {
            stopIfInterrupted();  // no signal yet: nothing happens
        } catch (sRunInterrupted const&) {
            return 2;
        }
        raise(SIGTERM);
        if (interruptSignal() != SIGTERM) return 3;
        try {
            stopIfInterrupted();
            return 4;
        } catch (sRunInterrupted const& stop) {
            if (stop.signal != SIGTERM) return 5;
        }
        stopIfInterrupted();  // once stopping, the log files are written without another throw
        return interruptedStatus(interruptSignal());
    });
    EXPECT_EQ(status, 128 + SIGTERM);
}

TEST(RunInterruption, ARunThatCannotStopInTimeEndsAtOnceWithoutItsTemporaryFiles) {
    struct Case {
        char const* what;
        std::vector<int> signals;  // raised in this order
        bool ignoredHangup;        // SIGHUP ignored before the handlers are installed (nohup)
        int expected;              // exit status
        bool removed;              // the registered temporary file is gone
    };
    std::vector<Case> const cases = {
        {"a second signal", {SIGTERM, SIGINT}, false, 128 + SIGINT, true},
        {"no check point within the grace time", {SIGHUP}, false, 128 + SIGHUP, true},
        {"a hangup ignored since the start", {SIGHUP}, true, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory temp;
        std::string const name = writeFile(temp.file("out.pdb.part-1-0"), "half a file");
        int const status = inChild([&] {
            if (c.ignoredHangup) signal(SIGHUP, SIG_IGN);
            handleInterruptSignals(_exit);
            int const slot = registerTemporaryFile(name.c_str());
            if (slot < 0) return 2;
            for (int s : c.signals) raise(s);
            // A long step without a check point.
            for (unsigned waited = 0; waited < kInterruptGraceSeconds + 3; ++waited) sleep(1);
            releaseTemporaryFile(slot);
            return 0;
        });
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(!fileExists(name), c.removed);
    }
}
