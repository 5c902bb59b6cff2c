// The aligner's own option tables (flags and values), their command-line processing and copying into the settings.
#pragma once

// The set-state of a flag option, found by name without regard to case; an unknown name ends the process.
bool FlagOpt(const char* name);

// The text of a value option, or null when it has none; an unknown name ends the process.
const char* ValueOpt(const char* name);

// Reads option words ("-name" for a flag, "-name value" for a value; the program name is not among
// them). A malformed or unknown word ends the process with status 1.
void ProcessArgVect(int argc, char* argv[]);

// Splits the text at white space (at most 64 words) and processes the words as options.
void ProcessArgStr(const char* text);

// Logs every flag option with its state.
void ListFlagOpts();

// Copies the options into the settings.
void SetParams();

// Whether the input is standard input and no other input or SP file is named.
bool MissingCommand();

// Writes the stand-alone aligner's usage summary to standard error.
void Usage();
