// The aligner's messages: the end on error (exit status 2), warnings, its own log file and the credits.
#pragma once

#include <string>

// Exit status of a run or a stand-alone mode that the aligner ended.
constexpr int kAlignerFailedStatus = 2;

// Logs the message and ends the aligner: throws the run's error (cRunError) of status kAlignerFailedStatus
// whose message, for standard error, is "\n*** ERROR ***  <message>\n". Wherever the aligner is said to end,
// it ends this way (its caller, or the entry point, ends the process); a log file that cannot be written ends
// it with status 1 and the file's name and the system's reason.
[[noreturn]] void Quit(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes "\n*** WARNING *** <message>\n" to standard error and logs it; the process goes on.
void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends the text to the aligner log when a log file name is set; otherwise does nothing.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets the aligner log's file name (null: no log) and whether it is appended to.
void SetListFileName(const char* name, bool append);

// Takes the log file from the value options LogA (append) or Log.
void SetLogFile();

// The local date and time as the 24-character text form without line break.
const char* GetTimeAsStr();

// The line that names the aligner's home page: VELK's README.
std::string AlignerHomePage();

// Writes, once per process, the aligner's home page, a public-domain notice and a request to cite VELK to
// standard error.
void Credits();

// Ends the aligner through Quit with "%s(%d): MY_ASSERT(%s)" when ok is false.
void Call_MY_ASSERT(const char* file, int line, bool ok, const char* text);

#define MY_ASSERT(expr) Call_MY_ASSERT(__FILE__, __LINE__, static_cast<bool>(expr), #expr)
