// The aligner's own option tables (flags and values), their command-line processing and copying into the settings.
#pragma once

#include <string>

// The set-state of a flag option, found by name without regard to case; an unknown name ends the aligner.
bool FlagOpt(const char* name);

// The text of a value option, or null when it has none; an unknown name ends the aligner.
const char* ValueOpt(const char* name);

// Reads option words ("-name" for a flag, "-name value" for a value; the program name is not among
// them). A malformed or unknown word ends the aligner with status 1 (a cRunError whose message, for standard
// error, names the word; an unknown one is followed by the usage summary).
void ProcessArgVect(int argc, char* argv[]);

// Splits the text at white space (at most 64 words) and processes the words as options.
void ProcessArgStr(const char* text);

// Logs every flag option with its state.
void ListFlagOpts();

// Copies the options into the settings.
void SetParams();

// Whether the input is standard input and no other input or SP file is named.
bool MissingCommand();

// The stand-alone aligner's usage summary.
std::string UsageText();
