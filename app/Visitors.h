// The visitors of the built-in switches: usage (-h), version (--version), change log (--log).
#pragma once

#include "Arg.h"
#include "CmdLineInterface.h"
#include "CmdLineOutput.h"

namespace cmdline {

// Each prints through the command line's current output (followed through a pointer to its
// output field, so a later replacement is honoured) and then requests exit status 0.
class HelpVisitor : public Visitor {
public:
    HelpVisitor(CmdLineInterface* commandLine, CmdLineOutput** output) : cmd(commandLine), out(output) {}
    void visit() override {
        (*out)->usage(*cmd);
        throw ExitException(0);
    }

private:
    CmdLineInterface* cmd;
    CmdLineOutput** out;
};

class VersionVisitor : public Visitor {
public:
    VersionVisitor(CmdLineInterface* commandLine, CmdLineOutput** output) : cmd(commandLine), out(output) {}
    void visit() override {
        (*out)->version(*cmd);
        throw ExitException(0);
    }

private:
    CmdLineInterface* cmd;
    CmdLineOutput** out;
};

class ChangeLogVisitor : public Visitor {
public:
    ChangeLogVisitor(CmdLineInterface* commandLine, CmdLineOutput** output) : cmd(commandLine), out(output) {}
    void visit() override {
        (*out)->changelog(*cmd);
        throw ExitException(0);
    }

private:
    CmdLineInterface* cmd;
    CmdLineOutput** out;
};

}  // namespace cmdline
