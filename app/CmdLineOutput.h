// Abstract output of the command line: usage, version, change log and the error report.
#pragma once

#include "ArgException.h"

namespace cmdline {

class CmdLineInterface;

class CmdLineOutput {
public:
    virtual ~CmdLineOutput() = default;

    virtual void usage(CmdLineInterface& cmd) = 0;
    virtual void version(CmdLineInterface& cmd) = 0;
    virtual void changelog(CmdLineInterface& cmd) = 0;
    // Reports the error and throws ExitException with status 1.
    virtual void failure(CmdLineInterface& cmd, ArgException& e) = 0;
};

}  // namespace cmdline
