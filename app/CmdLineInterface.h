// Abstract command line: what the output objects and visitors may ask of it.
#pragma once

#include <list>
#include <string>
#include <vector>

namespace cmdline {

// Lets output objects and visitors work with a command line without depending on its concrete
// class. Forward declarations suffice because these types appear only as pointers and references.
// The string, list and handler accessors return modifiable references, so callers can change the
// state behind them.
class Arg;
class CmdLineOutput;
class XorHandler;

class CmdLineInterface {
public:
    virtual ~CmdLineInterface() = default;

    virtual void add(Arg& a) = 0;
    virtual void add(Arg* a) = 0;
    virtual void xorAdd(Arg& a, Arg& b) = 0;
    virtual void xorAdd(std::vector<Arg*>& group) = 0;
    virtual void parse(int argc, const char* const* argv) = 0;
    virtual CmdLineOutput* getOutput() = 0;
    virtual void setOutput(CmdLineOutput* co) = 0;
    virtual std::string& getVersion() = 0;
    virtual std::string& getChangeLog() = 0;
    virtual std::string& getProgramName() = 0;
    virtual std::list<Arg*>& getArgList() = 0;
    virtual XorHandler& getXorHandler() = 0;
    virtual char getDelimiter() = 0;
    virtual std::string& getMessage() = 0;
    virtual bool hasHelpAndVersion() = 0;
    virtual void reset() = 0;
};

}  // namespace cmdline
