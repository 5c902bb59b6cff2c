// Running an outside program with posix_spawnp: an argument vector instead of a shell command line.
#include "runProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

// POSIX leaves this declaration to the program; it is passed on so that the child inherits this
// process's environment.
extern char** environ;

std::string ProgramRun::Describe() const {
    // Tested first, because the other fields keep their defaults when starting or waiting failed.
    if (startError != 0) return strerror(startError);
    if (exited) return "exit status " + std::to_string(exitStatus);
    return "signal " + std::to_string(signal);
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& outputPath) {
    ProgramRun run;
    if (args.empty()) {
        run.startError = EINVAL;
        return run;
    }
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the spawn call; the cast only
    // satisfies the char* signature.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        run.startError = ENOMEM;
        return run;
    }
    // Each step runs only if the previous ones returned 0, so rc keeps the first error while the
    // destroy call below is still reached.
    int rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0)
        rc = posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (rc == 0) rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The posix_spawn family returns the error number instead of setting errno.
    if (rc != 0) {
        run.startError = rc;
        return run;
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal handled here can interrupt the wait; only other errors end it.
        if (errno != EINTR) {
            run.startError = errno;
            return run;
        }
    }
    if (WIFEXITED(status)) {
        run.exited = true;
        run.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}
