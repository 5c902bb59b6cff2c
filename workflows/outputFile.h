// An output text file of a workflow step: opened for writing, and on a write error removed rather than left
// half-written.
#pragma once

#include <cstdio>
#include <string>

class cInfo;

class cOutputFile {
public:
    // Opens name for writing (truncating). On failure logs "Error : cannot open for output" with the name.
    cOutputFile(std::string const& name, cInfo* info);
    cOutputFile(cOutputFile const&) = delete;
    cOutputFile& operator=(cOutputFile const&) = delete;
    // Closes the file if close() was not called.
    ~cOutputFile();

    bool isOpen() const { return file != nullptr; }
    FILE* get() const { return file; }
    // Closes the file; when any write failed, removes it, logs "Error : cannot write output" with the name and
    // returns false.
    bool close();

private:
    std::string name;
    cInfo* info;
    FILE* file;
};
