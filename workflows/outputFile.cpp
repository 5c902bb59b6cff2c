// An output text file of a workflow step.
#include "outputFile.h"

#include "cInfo.h"

cOutputFile::cOutputFile(std::string const& name, cInfo* info)
    : name(name), info(info), file(std::fopen(name.c_str(), "w")) {
    if (!file && info) info->printInfo("Error : cannot open for output", name);
}

cOutputFile::~cOutputFile() {
    close();
}

bool cOutputFile::close() {
    if (!file) return true;
    bool const failed = std::ferror(file) != 0;
    bool const closed = std::fclose(file) == 0;
    file = nullptr;
    if (failed || !closed) {
        // A file cut short by a full disk or a lost device is not left looking complete.
        std::remove(name.c_str());
        if (info) info->printInfo("Error : cannot write output", name);
        return false;
    }
    return true;
}
