// Runs the built velk program in a child process and collects its output and exit status.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
};

// Runs velk with the given words (argv[0] is "velk") in the given directory; with
// withProgramName false the argument vector is empty (no argv[0] at all).
inline RunResult runVelk(const std::vector<std::string>& words, const std::string& dir, bool withProgramName = true) {
    const std::string outPath = dir + "/.stdout";
    const std::string errPath = dir + "/.stderr";
    RunResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}
