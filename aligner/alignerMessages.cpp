// The aligner's messages: the end on error (exit status 2), warnings, its own log file and the credits.
#include "alignerMessages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "alignerFormat.h"
#include "alignerOptions.h"
#include "cRunError.h"
#include "programTexts.h"

namespace {

// The aligner log: empty name means no log; the file is opened on first use.
std::string logFileName;
bool logAppend = false;
FILE* logFile = nullptr;

// Ends the aligner (status 1) with the system's reason, as perror would print it.
[[noreturn]] void FailLog(int error) {
    throw cRunError(1, logFileName + ": " + strerror(error) + "\n");
}

void LogText(const std::string& text) {
    if (logFileName.empty()) return;
    if (logFile == nullptr) {
        logFile = fopen(logFileName.c_str(), logAppend ? "a" : "w");
        if (logFile == nullptr) FailLog(errno);
    }
    // A log that cannot be written ends the aligner like one that cannot be opened, rather than
    // losing its lines silently.
    if (fwrite(text.data(), 1, text.size(), logFile) != text.size() || fflush(logFile) != 0) FailLog(errno);
}

}  // namespace

void Quit(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatStrV(format, args);
    va_end(args);

    LogText("\n*** FATAL ERROR ***  ");
    LogText(message + "\n");
    LogText(FormatStr("Stopped %s\n", GetTimeAsStr()));
    throw cRunError(kAlignerFailedStatus, "\n*** ERROR ***  " + message + "\n");
}

void Warning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatStrV(format, args);
    va_end(args);

    fprintf(stderr, "\n*** WARNING *** %s\n", message.c_str());
    LogText(FormatStr("\n*** WARNING ***  %s\n", message.c_str()));
}

void Log(const char* format, ...) {
    if (logFileName.empty()) return;
    va_list args;
    va_start(args, format);
    std::string text = FormatStrV(format, args);
    va_end(args);
    LogText(text);
}

void SetListFileName(const char* name, bool append) {
    logFileName = name ? name : "";
    logAppend = append;
}

void SetLogFile() {
    const char* name = ValueOpt("LogA");
    if (name != nullptr) {
        SetListFileName(name, true);
        return;
    }
    name = ValueOpt("Log");
    if (name != nullptr) SetListFileName(name, false);
}

const char* GetTimeAsStr() {
    static char text[64];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // asctime's form: "Www Mmm dd hh:mm:ss yyyy" (24 characters), without its line break.
    strftime(text, sizeof(text), "%a %b %e %H:%M:%S %Y", &local);
    return text;
}

std::string AlignerHomePage() {
    return std::string("Home page: ") + programTexts::webPointer;
}

void Credits() {
    static bool shown = false;
    if (shown) return;
    shown = true;
    fprintf(stderr, "\nVELK sequence aligner\n\n");
    fprintf(stderr, "%s\n", AlignerHomePage().c_str());
    fprintf(stderr, "This aligner is part of VELK and is in the public domain.\n");
    fprintf(stderr, "Please cite VELK as its README says: %s\n\n", programTexts::mainCitation);
}

void Call_MY_ASSERT(const char* file, int line, bool ok, const char* text) {
    if (!ok) Quit("%s(%d): MY_ASSERT(%s)", file, line, text);
}
