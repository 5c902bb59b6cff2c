// DCD trajectory file: the stream, the header fields and the record-marker check shared by DCD readers.
#include "DCD.h"

#include "cInfo.h"

DCD::DCD() {
    // Every failed stream operation throws; the reader catches it and reports through the run log.
    file.exceptions(std::ios::failbit | std::ios::badbit);
}

DCD::~DCD() = default;

bool DCD::checkFortranIOerror(char const* sourceFile, int line, unsigned int fortcheck1,
                              unsigned int fortcheck2) const {
    if (fortcheck1 == fortcheck2) return true;
    logItem("Error when reading data from dcd", sourceFile);
    logItem("at line", line);
    logItem("fortcheck1", static_cast<int>(fortcheck1));
    logItem("fortcheck2", static_cast<int>(fortcheck2));
    return false;
}

void DCD::logItem(char const* name, char const* value) const {
    if (info) info->printInfo(name, value);
}

void DCD::logItem(char const* name, std::string const& value, char const* unit) const {
    if (info) info->printInfo(name, value, unit);
}

void DCD::logItem(char const* name, int value, char const* unit) const {
    if (info) info->printInfo(name, value, unit);
}
