// Base of the command-line argument objects, with the visitor, the value check and the shared parser state.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "ArgException.h"

namespace cmdline {

// Callback run when an argument is matched.
class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void visit() = 0;
};

// Marker for value types read through a stream; no object of it is created.
class ValueLike {
public:
    virtual ~ValueLike() = default;
};

// A check of one parsed value, with a text that says what it expects.
template <class T>
class Constraint {
public:
    virtual ~Constraint() = default;
    virtual std::string description() const = 0;
    virtual bool check(const T& value) const = 0;
};

// One option or positional word of the command line.
class Arg {
public:
    Arg(const std::string& flag, const std::string& name, const std::string& desc, bool req, bool valreq, Visitor* v,
        bool hidden = false);
    virtual ~Arg();

    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;

    // Appends this argument at the end of the list.
    virtual void addToList(std::list<Arg*>& argList);

    // Offered the word at index; true when the argument took it. May advance index past a
    // value word it consumed and may overwrite letters of a combination word with the spent mark.
    virtual bool processArg(int& index, std::vector<std::string>& words) = 0;

    // Same identity: equal non-empty flags or equal names.
    virtual bool operator==(const Arg& other) const;
    virtual bool isRequired() const;
    // The word is exactly the flag word or the name word.
    virtual bool argMatches(const std::string& word) const;
    virtual std::string toString() const;
    virtual std::string shortID(const std::string& valueId = "val") const;
    virtual std::string longID(const std::string& valueId = "val") const;
    // Splits "flag<delimiter>value" when the delimiter stands at position 2 or later.
    virtual void trimFlag(std::string& flagPart, std::string& value) const;
    virtual bool allowMore();
    virtual bool acceptsMultipleValues();
    virtual void reset();

    // The description, preceded by "(required)  " or "(OR required)  " for required arguments.
    std::string getDescription() const;
    std::wstring getWDescription() const;
    // Taken a word itself (not merely marked by another member of its exclusive group).
    bool isSet() const;

    const std::string& getFlag() const { return flag; }
    const std::string& getName() const { return name; }
    const std::string& getDescriptionText() const { return description; }
    const std::wstring& getWideDescriptionText() const { return wideDescription; }
    bool isHidden() const { return hidden; }
    bool isValueRequired() const { return valueRequired; }

    // Used by the command line for mutually exclusive groups.
    void forceRequired() { required = true; }
    void setRequireLabel(const std::string& label) { requireLabel = label; }
    void markXorSet() {
        alreadySet = true;
        xorSet = true;
    }

    static std::string flagStartString();
    static std::string nameStartString();
    // The process-wide character between a flag and its value; the command line sets it.
    static char& delimiterRef();
    // Written over a switch letter taken out of a combination word such as -mj.
    static char spentMark();
    // The name that exempts an argument from the flag check.
    static std::string ignoreNameString();

protected:
    // Any character after the first is the spent mark.
    static bool hasSpentLetters(const std::string& word);
    void runVisitor();
    // For arguments with a value: false when the word at index is not this argument's flag or
    // name word; otherwise the value text, taken from the same word after the delimiter or from
    // the next word (index then moves to it). With rejectRepeat a second use is an error.
    bool takeValueWord(int& index, std::vector<std::string>& words, bool rejectRepeat, std::string& valueText);

    std::string flag;
    std::string name;
    bool required;
    std::string requireLabel;
    bool valueRequired;
    bool alreadySet;
    Visitor* visitor;  // borrowed
    bool ignoreable;
    bool xorSet;
    bool multipleValues;
    bool hidden;
    std::string description;
    std::wstring wideDescription;
};

// Process-wide memory that an optional positional argument exists: a positional argument
// constructed after it could never receive a word.
class OptionalUnlabeledTracker {
public:
    static bool& alreadyOptionalRef();
    // Throws when an optional positional argument exists already; marks one when req is false.
    static void check(bool req, const std::string& argName);
};

}  // namespace cmdline
