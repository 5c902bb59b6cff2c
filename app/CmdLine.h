// The command line: registered arguments, built-in help/version/log switches, and the parse.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Arg.h"
#include "CmdLineInterface.h"
#include "CmdLineOutput.h"
#include "XorHandler.h"

namespace cmdline {

class CmdLine : public CmdLineInterface {
public:
    // Sets the process-wide delimiter and, with helpAndVersion, registers -h/--help, --version
    // and --log as the first three arguments.
    CmdLine(const std::string& message, char delimiter, const std::string& version, const std::string& changeLog,
            bool helpAndVersion = true);
    ~CmdLine() override;

    CmdLine(const CmdLine&) = delete;
    CmdLine& operator=(const CmdLine&) = delete;

    // Registers an argument (borrowed); refuses a second one with the same flag or name.
    void add(Arg& a) override;
    void add(Arg* a) override;
    void xorAdd(Arg& a, Arg& b) override;
    void xorAdd(std::vector<Arg*>& group) override;

    void parse(int argc, const char* const* argv) override;
    // Removes the program name from words, matches every word, checks required arguments.
    // Errors are reported on standard error and end the process with status 1; the built-in
    // switches end it with status 0 after their text.
    void parse(std::vector<std::string>& words);

    CmdLineOutput* getOutput() override { return output; }
    // The new output is borrowed.
    void setOutput(CmdLineOutput* co) override;
    std::string& getVersion() override { return version; }
    std::string& getChangeLog() override { return changeLog; }
    std::string& getProgramName() override { return progName; }
    std::list<Arg*>& getArgList() override { return argList; }
    XorHandler& getXorHandler() override { return xorHandler; }
    char getDelimiter() override { return delimiter; }
    std::string& getMessage() override { return message; }
    bool hasHelpAndVersion() override { return helpAndVersion; }
    void reset() override;

    // Throws the "Required argument(s) missing: ..." error naming every missing argument.
    void missingArgsException();

private:
    void _constructor();
    // Words matched as a whole (or by their part before the delimiter) by some argument are
    // offered to those arguments only, so that -xrd reaches the -xrd option and is never
    // taken apart as a combination of one-letter switches.
    bool takeWord(int& index, std::vector<std::string>& words, int& requiredCount);
    // An empty word, or a dash word whose letters the switches have all spent.
    static bool emptyCombined(const std::string& word);

    std::list<Arg*> argList;
    std::string progName;
    std::string message;
    std::string version;
    std::string changeLog;
    int numRequired;
    char delimiter;
    XorHandler xorHandler;
    std::list<std::unique_ptr<Arg>> argDeleteList;
    std::list<std::unique_ptr<Visitor>> visitorDeleteList;
    CmdLineOutput* output;
    std::unique_ptr<CmdLineOutput> ownedOutput;  // the default output, unless userSetOutput
    bool handleExceptions;
    bool userSetOutput;
    bool helpAndVersion;
};

}  // namespace cmdline
