// Inputs named on the command line that the run cannot use: the run ends before any analysis, naming the file and
// the reason, with its log files written and nothing else.
#include <cstdio>

#include "cVLK.h"
#include "endRun.h"

void cVLK::refuseInput(std::string const& fileName, std::string const& reason) const {
    info->printInfo("Error: input file cannot be used", fileName + ": " + reason);
    std::fprintf(stderr, "Error: %s: %s\n", fileName.c_str(), reason.c_str());
    endRun(kRunFailedStatus);
}
