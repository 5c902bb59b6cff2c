// DCD trajectory file: the stream, the header fields and the record-marker check shared by DCD readers.
#include "DCD.h"

#include "cInfo.h"
#include "stringFormat.h"

DCD::DCD() {
    // Every failed stream operation throws; the reader catches it and reports through the run log.
    file.exceptions(std::ios::failbit | std::ios::badbit);
}

DCD::~DCD() = default;

bool DCD::checkFortranIOerror(std::string const& record, unsigned int fortcheck1, unsigned int fortcheck2) const {
    if (fortcheck1 == fortcheck2) return true;
    // Each record of the file is framed by its length in bytes, before and after it: two lengths that differ mean
    // a damaged file, or one that is not a DCD file.
    logItem("Error reading DCD file", fileName);
    logItem("Damaged record",
            record + formatString(": its length markers say %u and %u bytes", fortcheck1, fortcheck2));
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
