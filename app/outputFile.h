// An output file of the program: written under a temporary name in its directory and renamed into place when it
// is complete, so that no reader (nor a second run writing the same name) ever sees half a file under the final
// name; reported in the run log when it cannot be opened or written. Every file VELK writes goes through it.
#pragma once

#include <cstdio>
#include <string>

class cInfo;

class cOutputFile {
public:
    // Marks a file the run reads: no output file may replace it, under its own name or through a link.
    static void protectInput(std::string const& name);

    // Opens name for writing. On failure logs the item openFailure with the name; a name that is an input file of
    // the run is not opened and logs "Error : output would overwrite an input file". Either counts as a failure of
    // the run. A regular file (or a new name) is written under a temporary name unique to this process in the same
    // directory; a device, a pipe or the run's own descriptors (/dev/stdout, /proc/self/fd/N) are written directly.
    cOutputFile(std::string const& name, cInfo* info, char const* openFailure = "Error : cannot open for output");
    cOutputFile(cOutputFile const&) = delete;
    cOutputFile& operator=(cOutputFile const&) = delete;
    // Closes the file if close() was not called; while an exception leaves the writer's scope (the run was
    // interrupted, memory ran out) the unfinished file is removed instead.
    ~cOutputFile();

    bool isOpen() const { return file != nullptr; }
    FILE* get() const { return file; }
    // Writes the whole text; a failure shows when the file is closed.
    void write(std::string const& text);
    // Closes the file and renames it into place; when any write failed, removes it (never a device), logs
    // "Error : cannot write output" with the name, counts a failure of the run and returns false.
    bool close();
    // The name being written until close(): the temporary name, or the name itself when written directly.
    std::string const& writtenName() const { return temporaryName.empty() ? name : temporaryName; }

private:
    std::string name;
    // Where the file is renamed to: the name, or the file a symbolic link at the name leads to.
    std::string target;
    std::string temporaryName;
    cInfo* info;
    FILE* file;
    int slot;
    int exceptionsAtOpen;

    bool openTemporary();
    void discard();
};
