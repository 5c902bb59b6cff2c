// An output file of the program.
#include "outputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

#include "cInfo.h"

namespace {

// Device and inode of every protected input file.
std::set<std::pair<dev_t, ino_t>>& protectedInputs() {
    static std::set<std::pair<dev_t, ino_t>> files;
    return files;
}

// Whether the name leads (through any links) to a protected input file.
bool isProtectedInput(std::string const& name) {
    struct stat status;
    if (protectedInputs().empty() || stat(name.c_str(), &status) != 0) return false;
    return protectedInputs().count({status.st_dev, status.st_ino}) != 0;
}

void noteFailure(cInfo* info) {
    if (info) ++info->failures;
}

// Removes what the program wrote at name: a regular file, or a symbolic link (the link, never its target).
// A device or a pipe named as output (/dev/full, a FIFO) is never removed.
void removeWritten(std::string const& name) {
    struct stat status;
    if (lstat(name.c_str(), &status) != 0) return;
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) unlink(name.c_str());
}

}  // namespace

void cOutputFile::protectInput(std::string const& name) {
    struct stat status;
    if (!name.empty() && stat(name.c_str(), &status) == 0) protectedInputs().insert({status.st_dev, status.st_ino});
}

cOutputFile::cOutputFile(std::string const& name, cInfo* info, char const* openFailure)
    : name(name), info(info), file(nullptr) {
    if (isProtectedInput(name)) {
        if (info) info->printInfo("Error : output would overwrite an input file", name);
        noteFailure(info);
        return;
    }
    file = std::fopen(name.c_str(), "w");
    if (!file) {
        if (info) info->printInfo(openFailure, name);
        noteFailure(info);
    }
}

cOutputFile::~cOutputFile() {
    close();
}

void cOutputFile::write(std::string const& text) {
    if (file) std::fwrite(text.data(), 1, text.size(), file);
}

bool cOutputFile::close() {
    if (!file) return true;
    bool const failed = std::ferror(file) != 0;
    bool const closed = std::fclose(file) == 0;
    file = nullptr;
    if (failed || !closed) {
        // A file cut short by a full disk or a lost device is not left looking complete.
        removeWritten(name);
        if (info) info->printInfo("Error : cannot write output", name);
        noteFailure(info);
        return false;
    }
    return true;
}
