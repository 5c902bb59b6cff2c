// Runs the built velk program in a child process and collects its output and exit status.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tempDirectory.h"
#include "testFiles.h"

struct RunResult {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
    double wallSeconds = 0.0;  // elapsed time of the run
    double cpuSeconds = 0.0;   // user + system CPU time of the process and all its threads
};

// Starts velk with the given words (argv[0] is "velk") in the given directory, standard input from /dev/null and
// standard output and error into the files .stdout<tag> and .stderr<tag> there; returns the process id. With
// withProgramName false the argument vector is empty (no argv[0] at all). Each entry of `environment` is
// "NAME=value" (set) or "NAME" (removed) in the program's environment. A positive addressSpace limits the
// program's address space to that many bytes (ulimit -v).
inline pid_t startVelk(const std::vector<std::string>& words, const std::string& dir, const std::string& tag = "",
                       bool withProgramName = true, const std::vector<std::string>& environment = {},
                       rlim_t addressSpace = 0) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (addressSpace > 0) {
            rlimit const limit{addressSpace, addressSpace};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        for (const std::string& entry : environment) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos)
                unsetenv(entry.c_str());
            else
                setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
        const int out = open((".stdout" + tag).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((".stderr" + tag).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        std::string name = "velk";
        if (withProgramName) argv.push_back(&name[0]);
        std::vector<std::string> copy = words;
        for (std::string& w : copy) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        execv(VELK_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

// Runs velk as startVelk starts it and waits for it: its exit status, standard output and error, and times.
inline RunResult runVelk(const std::vector<std::string>& words, const std::string& dir, bool withProgramName = true,
                         const std::vector<std::string>& environment = {}, rlim_t addressSpace = 0) {
    const std::string outPath = dir + "/.stdout";
    const std::string errPath = dir + "/.stderr";
    RunResult result;
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = startVelk(words, dir, "", withProgramName, environment, addressSpace);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    result.wallSeconds = double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec);
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}
