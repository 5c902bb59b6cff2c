// The error that ends a run: library code throws it where the run cannot go on, and the entry point alone
// catches it, writes the logs, prints the message and ends the process with its status.
#pragma once

#include <stdexcept>
#include <string>

// Exit status of a run that could not do what it was asked (an output not written, nothing to analyse, a step
// that cannot be done), after its log is written.
constexpr int kRunFailedStatus = 1;

class cRunError : public std::runtime_error {
public:
    // Where the message goes: standard error, or standard output after the run log printed so far.
    enum class eStream { standardError, standardOutput };

    // The message is printed as it stands (line breaks included); an empty one prints nothing, for an end whose
    // reason is already printed (the command line's usage report, the help text).
    explicit cRunError(int status, std::string const& message = "", eStream stream = eStream::standardError);

    int status() const { return exitStatus; }
    eStream stream() const { return messageStream; }
    // Writes the message to its stream.
    void print() const;

private:
    int exitStatus;
    eStream messageStream;
};
