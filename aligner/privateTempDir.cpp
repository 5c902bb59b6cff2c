// A private temporary directory, removed with its content on every way out of the process that runs exit handlers.
#include "privateTempDir.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "alignerMessages.h"

namespace {

// Directories still to be removed; the exit handler removes them when the process ends after Quit.
std::set<std::string>& LiveDirs() {
    static std::set<std::string>* dirs = new std::set<std::string>;
    return *dirs;
}

// Removes the files of the directory (it holds no subdirectories), then the directory.
void RemoveDir(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
        closedir(dir);
        for (const std::string& name : names) unlink((path + "/" + name).c_str());
    }
    rmdir(path.c_str());
}

void RemoveLiveDirs() {
    for (const std::string& path : LiveDirs()) RemoveDir(path);
    LiveDirs().clear();
}

}  // namespace

PrivateTempDir::PrivateTempDir(const char* prefix) {
    static const bool handlerSet = atexit(RemoveLiveDirs) == 0;
    if (!handlerSet) Quit("Cannot register the removal of temporary directories");
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()) == nullptr) {
        const int error = errno;
        Quit("Cannot make a temporary directory '%s': %s", pattern.c_str(), strerror(error));
    }
    m_Path = buffer.data();
    LiveDirs().insert(m_Path);
}

void PrivateTempDir::Remove() {
    if (m_Path.empty()) return;
    RemoveDir(m_Path);
    LiveDirs().erase(m_Path);
    m_Path.clear();
}
