// Notes on options without effect and on frame counts too small to show a motion.
#include "optionNotes.h"

#include <string>

#include "cInfo.h"
#include "cParameters.h"

namespace {

void noEffect(cInfo& info, std::string const& option, char const* why) {
    info.printInfo(("Option without effect (" + option + ")").c_str(), why);
}

}  // namespace

void logOptionNotes(cParameters const& p, cInfo& info) {
    auto given = [&p](char const* name) { return p.givenOptions.count(name) != 0; };
    bool const reference = !p.referenceFile.empty();
    if (!p.fixedFile.empty()) noEffect(info, "--fixed", "the file is read and logged; no residue is held");
    if (given("potential")) noEffect(info, "-p", "the potential is always the elastic network");
    if (given("hex")) noEffect(info, "--hex", "Hex transforms are not read");
    if (!p.weightsFile.empty() && p.coordsFile.empty())
        noEffect(info, "--weights", "frame weights are read only with a displacement file (--coords)");
    if (given("covScaling") && !p.fuzzy) noEffect(info, "--covScaling", "it scales the fuzzy springs of --fuzzy only");
    if (!reference) {
        if (given("nlin")) noEffect(info, "--nlin", "a transition needs a reference structure");
        if (given("nIter")) noEffect(info, "--nIter", "a transition or dynamics needs a reference structure");
        if (given("maxIter")) noEffect(info, "--maxIter", "a transition needs a reference structure");
    }
    if (p.givenModesFormat != p.modesFormat)
        noEffect(info, "-f " + std::to_string(p.givenModesFormat),
                 "mode files are written with -f 1 (all-atom modes) or -f 2 (rigid-block modes) only");

    // The amplitude profile of a trajectory of s frames, -sin(2 pi i / s), is 0 for both frames of s = 2 and for
    // the one frame of s = 1. Decoys, clusters, nonlinear transitions and dynamics count -s otherwise.
    bool const profiled = p.rmsd <= 0.0 && !p.clust && !(reference && p.nlin) && p.dynamicsType == 0;
    if (profiled && (p.nSolutions == 1 || p.nSolutions == 2))
        info.printInfo("Warning : frames per trajectory (-s)",
                       std::to_string(p.nSolutions) + ": at least three frames are needed to show a motion");
}
