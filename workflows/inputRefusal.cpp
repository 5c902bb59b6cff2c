// Inputs named on the command line that the run cannot use: the run ends before any analysis, naming the file and
// the reason, with its log files written and nothing else.
#include "cVLK.h"
#include "cRunError.h"

void cVLK::refuseInput(std::string const& fileName, std::string const& reason) const {
    info->printInfo("Error: input file cannot be used", fileName + ": " + reason);
    throw cRunError(kRunFailedStatus, "Error: " + fileName + ": " + reason + "\n");
}
