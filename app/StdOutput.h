// Standard output of the command line: usage, version and change log on stdout, errors on stderr.
#pragma once

#include <cstdio>
#include <string>

#include "CmdLineInterface.h"
#include "CmdLineOutput.h"

namespace cmdline {

class StdOutput : public CmdLineOutput {
public:
    ~StdOutput() override = default;

    void usage(CmdLineInterface& cmd) override;
    void version(CmdLineInterface& cmd) override;
    void changelog(CmdLineInterface& cmd) override;
    // Writes the error report on stderr and throws ExitException(1).
    void failure(CmdLineInterface& cmd, ArgException& e) override;

    // One line of all arguments' short forms; the built-in switches last, hidden ones left out.
    void _shortUsage(CmdLineInterface& cmd, FILE* os) const;
    // Every argument's long form and description; the built-in switches last, hidden ones left out.
    void _longUsage(CmdLineInterface& cmd, FILE* os) const;

    // Writes text indented by indent blanks, broken into lines of at most 75 columns at a blank,
    // comma or '|' (cut hard where there is none); lines after the first are indented by
    // secondLineOffset more.
    void printWrapped(FILE* os, const std::string& text, int indent, int secondLineOffset) const;
};

}  // namespace cmdline
