// The command line: registration, word-by-word matching, exclusive groups, required counting, exit.
#include "CmdLine.h"

#include <cstdlib>

#include "StdOutput.h"
#include "SwitchArg.h"
#include "Visitors.h"
#include "cRunError.h"

namespace cmdline {

// Registers arguments, matches the words of a command line against them and turns errors and exit
// requests into a cRunError with a status. Arguments must be added before parse, which hands each
// word to takeWord and compares the required count gathered there with numRequired, the count
// built up by add. The list order matters, because the first argument that takes a word ends the
// search for it. Errors go through the current output object, whose ExitException supplies the
// status.
CmdLine::CmdLine(const std::string& msg, char delim, const std::string& versionText, const std::string& changeLogText,
                 bool helpAndVersionSwitches)
    : progName("not_set_yet"),
      message(msg),
      version(versionText),
      changeLog(changeLogText),
      numRequired(0),
      delimiter(delim),
      output(nullptr),
      handleExceptions(true),
      userSetOutput(false),
      helpAndVersion(helpAndVersionSwitches) {
    _constructor();
}

CmdLine::~CmdLine() = default;

void CmdLine::_constructor() {
    ownedOutput = std::make_unique<StdOutput>();
    output = ownedOutput.get();

    Arg::delimiterRef() = delimiter;

    if (!helpAndVersion) return;

    struct BuiltIn {
        const char* flag;
        const char* name;
        const char* description;
    };
    const BuiltIn builtIns[] = {
        {"h", "help", "Displays usage information and exits."},
        {"", "version", "Displays version information and exits."},
        {"", "log", "Displays ChangeLog information and exits."},
    };
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Visitor> v;
        // Visitors get the address of the output pointer instead of its value, so an output
        // installed later by setOutput is within their reach.
        if (i == 0)
            v = std::make_unique<HelpVisitor>(this, &output);
        else if (i == 1)
            v = std::make_unique<VersionVisitor>(this, &output);
        else
            v = std::make_unique<ChangeLogVisitor>(this, &output);
        auto arg = std::make_unique<SwitchArg>(builtIns[i].flag, builtIns[i].name, builtIns[i].description, false,
                                               v.get(), false);
        add(arg.get());
        // Moving the unique_ptr leaves the object where it is, so the raw pointers held by the
        // argument list and by the switch stay valid.
        argDeleteList.push_back(std::move(arg));
        visitorDeleteList.push_back(std::move(v));
    }
}

void CmdLine::add(Arg& a) {
    add(&a);
}

void CmdLine::add(Arg* a) {
    // Duplicates are refused before anything changes, so a rejected argument leaves both the list
    // and numRequired as they were.
    for (const Arg* existing : argList)
        if (*a == *existing)
            throw ArgDeclarationException("Argument with same flag/name already exists!", a->longID("val"));

    a->addToList(argList);
    if (a->isRequired()) ++numRequired;
}

void CmdLine::xorAdd(Arg& a, Arg& b) {
    std::vector<Arg*> group{&a, &b};
    xorAdd(group);
}

void CmdLine::xorAdd(std::vector<Arg*>& group) {
    xorHandler.add(group);
    for (Arg* member : group) {
        // Must precede add, which reads isRequired to raise numRequired. A group of three thus
        // adds three to it, and the result of xorHandler.check in takeWord is what balances that
        // during the parse.
        member->forceRequired();
        member->setRequireLabel("OR required");
        add(member);
    }
}

void CmdLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.push_back(argv[i]);
    parse(words);
}

bool CmdLine::takeWord(int& index, std::vector<std::string>& words, int& requiredCount) {
    // A copy, because processArg may overwrite letters of the word in the list.
    const std::string word = words[static_cast<std::size_t>(index)];

    std::vector<bool> exact;
    bool anyExact = false;
    for (const Arg* a : argList) {
        std::string flagPart = word;
        std::string valuePart;
        a->trimFlag(flagPart, valuePart);
        const bool matches = a->argMatches(word) || a->argMatches(flagPart);
        exact.push_back(matches);
        anyExact = anyExact || matches;
    }

    std::size_t position = 0;
    for (Arg* a : argList) {
        // When some argument matches exactly, the others are skipped; without an exact match all
        // are asked in turn. An argument that returns false may still have spent letters of the
        // word, which the next one then sees.
        const bool offer = !anyExact || exact[position];
        ++position;
        if (offer && a->processArg(index, words)) {
            requiredCount += xorHandler.check(a);
            return true;
        }
    }
    return false;
}

// After the switches m and j have both spent their letters, "-mj" is a dash and two marks and is
// accepted. One letter left over makes it an unmatched word.
bool CmdLine::emptyCombined(const std::string& word) {
    if (word.empty()) return true;
    if (word[0] != Arg::flagStartString()[0]) return false;
    return word.find_first_not_of(Arg::spentMark(), 1) == std::string::npos;
}

void CmdLine::parse(std::vector<std::string>& words) {
    bool shouldExit = false;
    int exitStatus = 0;

    try {
        // Without any word there is no program name to take.
        if (!words.empty()) {
            progName = words.front();
            words.erase(words.begin());
        }

        int requiredCount = 0;
        // takeWord may move i onto a consumed value word, so the increment continues behind it.
        for (int i = 0; static_cast<std::size_t>(i) < words.size(); ++i) {
            if (takeWord(i, words, requiredCount)) continue;
            const std::string& word = words[static_cast<std::size_t>(i)];
            if (emptyCombined(word)) continue;
            throw CmdLineParseException("Couldn't find match for argument", word);
        }

        if (requiredCount < numRequired) missingArgsException();
        if (requiredCount > numRequired) throw CmdLineParseException("Too many arguments!");
    } catch (ArgException& e) {
        if (!handleExceptions) throw;
        try {
            // An output that returns without throwing ExitException leaves shouldExit false, and
            // parse then returns normally.
            output->failure(*this, e);
        } catch (ExitException& ee) {
            exitStatus = ee.getExitStatus();
            shouldExit = true;
        }
    } catch (ExitException& ee) {
        if (!handleExceptions) throw;
        exitStatus = ee.getExitStatus();
        shouldExit = true;
    }

    // Reached by both the error path and the built-in switches, so the process is not ended here
    // but by whoever handles cRunError.
    if (shouldExit) throw cRunError(exitStatus);
}

void CmdLine::missingArgsException() {
    int count = 0;
    std::string missing;
    for (const Arg* a : argList) {
        if (a->isRequired() && !a->isSet()) {
            missing += a->getName() + ", ";
            ++count;
        }
    }
    // Removes the last separator: "in, out, " becomes "in, out". The size test keeps the
    // subtraction from wrapping around when the list is empty.
    if (missing.size() >= 2) missing.erase(missing.size() - 2);

    const std::string text = count > 1 ? "Required arguments missing: " : "Required argument missing: ";
    throw CmdLineParseException(text + missing);
}

void CmdLine::setOutput(CmdLineOutput* co) {
    // Only the default output is owned. The first replacement destroys it, so a pointer obtained
    // earlier from getOutput must not be used afterwards.
    if (!userSetOutput) ownedOutput.reset();
    output = co;
    userSetOutput = true;
}

void CmdLine::reset() {
    for (Arg* a : argList) a->reset();
    progName = "";
}

}  // namespace cmdline
