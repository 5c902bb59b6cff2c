// An output file of the program, written under a temporary name and renamed into place.
#include "outputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <set>
#include <utility>

#include "cInfo.h"
#include "runInterruption.h"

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

// Removes what the program wrote directly at name: a regular file, or a symbolic link (the link, never its
// target). A device or a pipe named as output (/dev/full, a FIFO) is never removed.
void removeWritten(std::string const& name) {
    struct stat status;
    if (lstat(name.c_str(), &status) != 0) return;
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) unlink(name.c_str());
}

bool startsWith(std::string const& text, char const* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Whether the name, or a symbolic link on its way, is under /proc: /dev/stdout and /dev/fd/N are the run's own
// descriptors there, which must be written, never replaced.
bool leadsThroughProc(std::string name) {
    for (int hop = 0; hop < 40; ++hop) {
        if (startsWith(name, "/proc/")) return true;
        struct stat status;
        if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
        char link[PATH_MAX];
        ssize_t const length = readlink(name.c_str(), link, sizeof(link) - 1);
        if (length <= 0) return false;
        std::string next(link, static_cast<std::size_t>(length));
        std::size_t const slash = name.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = name.substr(0, slash + 1) + next;
        name = next;
    }
    return false;
}

// Whether the name is written in place: the run's own descriptors, and anything that exists and is no regular
// file (a terminal, a pipe, a device), which a rename must not replace.
bool writtenInPlace(std::string const& name) {
    if (leadsThroughProc(name)) return true;
    struct stat status;
    return stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// The file a symbolic link at the name leads to, so that the rename replaces the file and keeps the link; the name
// itself otherwise (or when the link leads nowhere yet).
std::string renameTarget(std::string const& name) {
    struct stat status;
    if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
    char* resolved = realpath(name.c_str(), nullptr);
    if (!resolved) return name;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The permissions a new file gets under the process's file-creation mask.
mode_t newFileMode() {
    mode_t const mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void cOutputFile::protectInput(std::string const& name) {
    struct stat status;
    if (!name.empty() && stat(name.c_str(), &status) == 0) protectedInputs().insert({status.st_dev, status.st_ino});
}

cOutputFile::cOutputFile(std::string const& name, cInfo* info, char const* openFailure)
    : name(name), target(name), info(info), file(nullptr), slot(-1), exceptionsAtOpen(std::uncaught_exceptions()) {
    if (isProtectedInput(name)) {
        if (info) info->printInfo("Error : output would overwrite an input file", name);
        noteFailure(info);
        return;
    }
    if (name.empty() || writtenInPlace(name)) {
        if (!name.empty()) file = std::fopen(name.c_str(), "w");
    } else {
        target = renameTarget(name);
        openTemporary();
    }
    if (!file) {
        if (info) info->printInfo(openFailure, name);
        noteFailure(info);
    }
}

// The temporary name: the target's name followed by the process id and a count, in the target's directory (a short
// hidden name there when the long one would exceed the file name length). Created exclusively, so that it is
// never a file of another run.
bool cOutputFile::openTemporary() {
    static unsigned long count = 0;
    std::size_t const slash = target.rfind('/');
    std::string const directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string const base = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string const suffix = ".part-" + std::to_string(getpid()) + "-" + std::to_string(count++);
        temporaryName =
            base.size() + suffix.size() <= NAME_MAX ? directory + base + suffix : directory + ".velk" + suffix;
        int const descriptor = open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode());
        if (descriptor < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        slot = registerTemporaryFile(temporaryName.c_str());
        file = fdopen(descriptor, "w");
        if (file) return true;
        ::close(descriptor);
        discard();
        return false;
    }
    temporaryName.clear();
    return false;
}

// Removes the unfinished file.
void cOutputFile::discard() {
    if (!temporaryName.empty()) {
        unlink(temporaryName.c_str());
        releaseTemporaryFile(slot);
        slot = -1;
        temporaryName.clear();
    } else {
        removeWritten(name);
    }
}

cOutputFile::~cOutputFile() {
    if (file && std::uncaught_exceptions() > exceptionsAtOpen) {
        // The writer did not finish: nothing of it is renamed into place.
        std::fclose(file);
        file = nullptr;
        discard();
        return;
    }
    close();
}

void cOutputFile::write(std::string const& text) {
    stopIfInterrupted();
    if (file) std::fwrite(text.data(), 1, text.size(), file);
}

bool cOutputFile::close() {
    if (!file) return true;
    bool const failed = std::ferror(file) != 0;
    bool const closed = std::fclose(file) == 0;
    file = nullptr;
    bool const placed =
        !failed && closed && (temporaryName.empty() || std::rename(temporaryName.c_str(), target.c_str()) == 0);
    if (!placed) {
        // A file cut short by a full disk or a lost device is not left looking complete.
        discard();
        if (info) info->printInfo("Error : cannot write output", name);
        noteFailure(info);
        return false;
    }
    releaseTemporaryFile(slot);
    slot = -1;
    temporaryName.clear();
    return true;
}
