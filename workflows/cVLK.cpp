// The analysis driver: owns one run and carries out each workflow step the entry point calls.
#include "cVLK.h"

cVLK::cVLK(cParameters* params, int width)
    : trajectory(std::make_unique<cTrajectory>(nullptr)), info(std::make_unique<cInfo>(width)), params(params) {
    trajectory->info = info.get();
}

cVLK::~cVLK() {
    writeLogFiles();
}

void cVLK::writeLogFiles() {
    if (logFilesWritten) return;
    logFilesWritten = true;
    if (info->formatSet.count(cInfo::TEXT)) info->printLog(params->logFileName);
    if (info->formatSet.count(cInfo::JSON)) info->printLogJson(params->jsonFileName);
}

bool cVLK::hasModes() const {
    return outputModeCount() > 0;
}
