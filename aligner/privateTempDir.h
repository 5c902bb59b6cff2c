// A private temporary directory for files handed to outside programs.
#pragma once

#include <string>

// Made with mkdtemp (mode 0700) under $TMPDIR, or /tmp, so that no other user can read or replace what is put in it.
// The directory and everything in it are removed by Remove, by the destructor, or, when the process ends through
// exit while the directory still exists, at exit.
class PrivateTempDir {
public:
    // A directory that cannot be made ends the aligner through Quit.
    explicit PrivateTempDir(const char* prefix);
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;
    ~PrivateTempDir() { Remove(); }

    const std::string& Path() const { return m_Path; }
    // The path of a file in the directory.
    std::string File(const char* name) const { return m_Path + "/" + name; }
    void Remove();

private:
    std::string m_Path;
};
