// Running an outside program without a shell.
#pragma once

#include <string>
#include <vector>

// How a run of an outside program ended.
struct ProgramRun {
    // Zero when the program started; else the error number (ENOENT: not found on PATH).
    int startError = 0;
    bool exited = false;
    int exitStatus = 0;
    // The signal that ended it, when it did not exit.
    int signal = 0;

    bool Succeeded() const { return startError == 0 && exited && exitStatus == 0; }
    // "exit status N", "signal N" or the start error's text.
    std::string Describe() const;
};

// Runs args[0], found on PATH, with the argument vector as it is (no shell, so no word of it is interpreted), standard
// input from /dev/null, standard output into outputPath (created with mode 0600) and standard error discarded, and
// waits for it.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& outputPath);
