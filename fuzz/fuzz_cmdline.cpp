// Fuzz target of the command-line parser: the input's lines are the words after the program name. A parse that
// ends the run (an error, --help, --version) throws the run's error, which ends only this input.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cParameters.h"
#include "cRunError.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::vector<std::string> words{"velk"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    // A word of a command line ends at its first NUL.
    for (std::string& w : words) w.resize(std::strlen(w.c_str()));
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    // The change log is filled at every parse of a process; a run parses once.
    cParameters::changeLog.clear();
    cParameters params;
    try {
        params.parseInputArguments(static_cast<int>(words.size()), argv.data());
    } catch (cRunError const& end) {
        if (end.status() != 0 && end.status() != 1) fuzzSupport::finding("a command line ended with another status");
        return 0;
    }
    // The input structure is a word of the command line as it was given (an empty word names no file, and the
    // run says it cannot open it).
    if (std::find(words.begin() + 1, words.end(), params.inputFile) == words.end())
        fuzzSupport::finding("an input structure that is no word of the command line");
    if (params.nModes == 0) fuzzSupport::finding("no mode asked for");
    if (params.logFileName.empty() || params.jsonFileName.empty()) fuzzSupport::finding("no log file names");
    // The values the parser's constraints admit.
    if (!std::isfinite(params.cutoff) || params.cutoff <= 0.0) fuzzSupport::finding("a cutoff that is no distance");
    for (int mode : params.usedModes)
        if (mode < 1) fuzzSupport::finding("a mode number below 1");
    if (params.nDomains < 0) fuzzSupport::finding("a negative number of domains");
    if ((params.motionType != 0 && params.motionType != 1) || (params.potential != 0 && params.potential != 1))
        fuzzSupport::finding("a tree type or potential that does not exist");
    if (params.nIter < 0 || params.maxIter < 1 || params.alignmentCycles < 0)
        fuzzSupport::finding("a count of cycles out of its range");
    if (!(params.alignmentThreashold > 0.0) || !std::isfinite(params.alignmentThreashold))
        fuzzSupport::finding("an outlier cutoff that is no distance");
    if (!(params.rmsdDistribution >= 0.0) || !std::isfinite(params.rmsdDistribution))
        fuzzSupport::finding("a decoy RMSD power that is negative or not finite");
    if (!(std::fabs(params.amplitude) <= 10000.0) || !(params.rmsd >= 0.0 && params.rmsd <= 10000.0))
        fuzzSupport::finding("an amplitude or RMSD that moves atoms beyond the PDB columns");
    // The options that cannot go together.
    if (!params.weightsFile.empty() && params.coordsFile.empty()) fuzzSupport::finding("--weights without --coords");
    if (params.dynamicsType == 1 && (params.referenceFile.empty() || !params.dcdFile.empty() ||
                                     !params.coordsFile.empty() || params.useZdock || !params.modelFiles.empty()))
        fuzzSupport::finding("-d 1 without a reference, or with a trajectory");
    // A mask is never a directory: the files are named, not hidden in it.
    if (!params.outputMask.empty() && params.outputMask.back() == '/')
        fuzzSupport::finding("a mask naming a directory");
    return 0;
}
