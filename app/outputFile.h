// An output file of the program: opened for writing, reported in the run log when it cannot be opened or
// written, and removed rather than left half-written. Every file VELK writes goes through it.
#pragma once

#include <cstdio>
#include <string>

class cInfo;

class cOutputFile {
public:
    // Marks a file the run reads: no output file may replace it, under its own name or through a link.
    static void protectInput(std::string const& name);

    // Opens name for writing (truncating). On failure logs the item openFailure with the name; a name that is an
    // input file of the run is not opened and logs "Error : output would overwrite an input file". Either counts
    // as a failure of the run.
    cOutputFile(std::string const& name, cInfo* info, char const* openFailure = "Error : cannot open for output");
    cOutputFile(cOutputFile const&) = delete;
    cOutputFile& operator=(cOutputFile const&) = delete;
    // Closes the file if close() was not called.
    ~cOutputFile();

    bool isOpen() const { return file != nullptr; }
    FILE* get() const { return file; }
    // Writes the whole text; a failure shows when the file is closed.
    void write(std::string const& text);
    // Closes the file; when any write failed, removes it (a regular file or a symbolic link at the name, never
    // a device), logs "Error : cannot write output" with the name, counts a failure of the run and returns false.
    bool close();

private:
    std::string name;
    cInfo* info;
    FILE* file;
};
