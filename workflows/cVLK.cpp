// The analysis driver: owns one run and carries out each workflow step the entry point calls.
#include "cVLK.h"

// The workflow steps are filled in as their analyses are built; a step that is
// not built yet does nothing and reports nothing.

cVLK::cVLK(cParameters* params, int width)
    : trajectory(std::make_unique<cTrajectory>(nullptr)), info(std::make_unique<cInfo>(width)), params(params) {
    trajectory->info = info.get();
}

cVLK::~cVLK() {
    if (info->formatSet.count(cInfo::TEXT)) info->printLog(params->logFileName);
    if (info->formatSet.count(cInfo::JSON)) info->printLogJson(params->jsonFileName);
}

void cVLK::readDockingTrajectory(cZdockDocking* /*docking*/) {}
void cVLK::doTrajClustering() {}
void cVLK::writeOtputDecoys() {}

bool cVLK::hasEngine() const {
    return engine != nullptr;
}
