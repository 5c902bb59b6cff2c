// Exceptions of the command-line parser: the ArgException family and the exit request.
#pragma once

#include <exception>
#include <string>

namespace cmdline {

// Base of every parser error: what went wrong, which argument, and a fixed sentence per kind.
class ArgException : public std::exception {
public:
    explicit ArgException(const std::string& text, const std::string& argumentId = "undefined",
                          const std::string& td = "")
        : errorText(text), id(argumentId), typeDescriptionText(td), whatText(id + " -- " + errorText) {}
    ~ArgException() noexcept override = default;

    // The id, " -- " and the error text. The text is built at construction and owned by the
    // exception, so the pointer stays valid for as long as the exception (or its copy) lives.
    const char* what() const noexcept override { return whatText.c_str(); }

    std::string error() const { return errorText; }

    // "Argument: " and the id, or a single blank when no argument applies.
    std::string argId() const {
        if (id == "undefined") return " ";
        return "Argument: " + id;
    }

    std::string typeDescription() const { return typeDescriptionText; }

protected:
    std::string errorText;
    std::string id;
    std::string typeDescriptionText;

private:
    std::string whatText;
};

// A value given to an argument could not be read.
class ArgParseException : public ArgException {
public:
    explicit ArgParseException(const std::string& text, const std::string& argumentId = "undefined")
        : ArgException(text, argumentId, "Exception found while parsing the value the Arg has been passed.") {}
};

// The words of the command line do not meet the declared arguments.
class CmdLineParseException : public ArgException {
public:
    explicit CmdLineParseException(const std::string& text, const std::string& argumentId = "undefined")
        : ArgException(text, argumentId,
                       "Exception found when the values on the command line do not meet the "
                       "requirements of the defined Args.") {}
};

// An argument was declared improperly by the program.
class ArgDeclarationException : public ArgException {
public:
    explicit ArgDeclarationException(const std::string& text, const std::string& argumentId = "undefined")
        : ArgException(text, argumentId, "Exception found when an Arg object is improperly defined by the developer.") {
    }
};

// Request to end the process with a status: thrown by the built-in switches (0) and by the
// error report (1), and turned into the run's error (cRunError) by the command line.
class ExitException {
public:
    explicit ExitException(int status) : exitStatus(status) {}
    int getExitStatus() const { return exitStatus; }

private:
    int exitStatus;
};

}  // namespace cmdline
