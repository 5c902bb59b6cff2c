// The option table of the program, the derived names, the run header and the PDB output header.
#include "cParameters.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "ArgException.h"
#include "CmdLine.h"
#include "MultiArg.h"
#include "SwitchArg.h"
#include "UnlabeledValueArg.h"
#include "ValueArg.h"
#include "cInfo.h"
#include "endRun.h"
#include "programTexts.h"

std::vector<sChangeLog> cParameters::changeLog;

namespace {

// A cutoff must be a positive finite distance.
class PositiveFinite : public cmdline::Constraint<double> {
public:
    std::string description() const override { return "a positive finite number"; }
    bool check(const double& value) const override { return std::isfinite(value) && value > 0.0; }
};

// Mode numbers count from 1.
class ModeNumber : public cmdline::Constraint<int> {
public:
    std::string description() const override { return "a mode number counted from 1"; }
    bool check(const int& value) const override { return value >= 1; }
};

// A count that may be zero (a negative number of domains means nothing).
class NonNegative : public cmdline::Constraint<int> {
public:
    std::string description() const override { return "a number, 0 or more"; }
    bool check(const int& value) const override { return value >= 0; }
};

}  // namespace

bool isPDBWord(const std::string& word) {
    const size_t dot = word.rfind('.');
    const std::string suffix = dot == std::string::npos ? word : word.substr(dot + 1);
    return suffix == "pdb";
}

std::string hostName() {
    char buffer[256] = {0};
    if (gethostname(buffer, sizeof(buffer) - 1) != 0) return "unknown";
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

std::string currentTimeText() {
    const time_t now = time(nullptr);
    char buffer[64] = {0};
    if (now == static_cast<time_t>(-1) || ctime_r(&now, buffer) == nullptr) return "unknown time\n";
    return buffer;
}

void cParameters::setChangeLog() {
    for (const sChangeLog& entry : programTexts::changeLogEntries()) changeLog.push_back(entry);
}

std::string cParameters::getChangeLog() {
    std::string text;
    for (const sChangeLog& entry : changeLog)
        text += "Version " + entry.version + " from " + entry.date + ":\n" + "\t" + entry.text + "\n";
    return text;
}

void cParameters::preprocess(int argc, char** argv) {
    if (argc < 1 || argv == nullptr) return;
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");

    int total = 0;
    for (const std::string& w : words)
        if (isPDBWord(w)) ++total;

    int seen = 0;
    for (const std::string& w : words) {
        if (!isPDBWord(w)) {
            arguments.push_back(w);
            continue;
        }
        ++seen;
        if (seen == 1 && total >= 3) {
            arguments.push_back(w);
            arguments.push_back("--mypdbflag");
            arguments.push_back(w);
        } else if (seen > 1 && seen < total) {
            arguments.push_back("--mypdbflag");
            arguments.push_back(w);
        } else {
            arguments.push_back(w);
        }
    }
}

void cParameters::setArguments(int argc, const char* const* argv) {
    for (int i = 0; i < argc && argv != nullptr; ++i) {
        commandLine += argv[i] ? argv[i] : "";
        commandLine += ' ';
    }
}

void cParameters::parseInputArguments(int argc, char** argv) {
    using namespace cmdline;
    setChangeLog();
    preprocess(argc, argv);
    // The parser takes the first word as the program name.
    if (arguments.empty()) arguments.push_back("velk");

    const std::string changeLogText = getChangeLog();
    const sChangeLog& last = changeLog.back();
    const std::string versionText = last.version + ", " + last.date;

    try {
        CmdLine cmd("", ' ', versionText, changeLogText, true);

        MultiArg<std::string> mypdbflagArg("", "mypdbflag", "PDB input file name(s) with the .pdb extension", false,
                                           "input PDB(s)", nullptr, true);
        UnlabeledValueArg<std::string> inputArg("input", "Input PDB file, can be a PDB multi-model trajectory file",
                                                true, "", "pdb filename");
        UnlabeledValueArg<std::string> referenceArg(
            "reference", "Reference PDB file. Only to compute the least RMSD motion. Disabled by default.", false, "",
            "pdb reference file");
        ValueArg<std::string> outputArg("o", "output",
                                        "Output file name. If nothing provided, a default name will be chosen.", false,
                                        "", "output name");
        ValueArg<unsigned int> modesArg("n", "modes", "Number of modes, 10 by default", false, 10, "number of modes");
        MultiArg<int> modeArg("", "mode", "list of normal modes used. all by default", false, "unsigned integer");
        ValueArg<double> cutoffArg("c", "cutoff", "Interactions cutoff distance in angstroms, 5 by default", false, 5,
                                   "cutoff distance");
        ValueArg<int> solutionsArg("s", "solutions",
                                   "Number of frames in the output NMA trajectory, 10 by default. Please note that "
                                   "s=0 suppresses the output.",
                                   false, 10, "number of output frames");
        ValueArg<double> ampArg("a", "amp",
                                "Maximum amplitude, 1.0 by default. The absolute amplitude value is chosen "
                                "automatically according to the system size. This option only adjusts the absolute "
                                "value.",
                                false, 1, "maximum amplitude");
        ValueArg<int> potentialArg("p", "potential",
                                   "Potential function, 0 = Elastic Network, 1 = Gaussian Network. Currently disabled.",
                                   false, 0, "potential function");
        SwitchArg minimizeArg("m", "minimize", "Minimize obtained structures, off by default.", false);
        SwitchArg linearArg("", "linear", "Additionally compute the linear modes. Off by default.", false);
        SwitchArg trajectoryArg("", "trajectory", "Save the output trajectory at equidistant points. Off by default.",
                                false);
        SwitchArg jsonArg("j", "json",
                          "Output into the log file in the JSON format. False by default. Can be combined with the "
                          "plain text output.",
                          false);
        SwitchArg textArg("x", "text", "Output int the log file in the TEXT format. False by default.", false);
        SwitchArg testArg("", "test", "Test option", false, nullptr, true);
        SwitchArg hetatmArg("", "hetatm", "Read heteroatoms from the input file. False by default.", false);
        ValueArg<std::string> zdockArg("", "zdock", "Zdock transforms file name. Experimental option.", false, "",
                                       "Zdock transform filename");
        ValueArg<std::string> hexArg("", "hex", "Hex transforms file name. Experimental option.", false, "",
                                     "Hex transform filename");
        ValueArg<int> framesArg("", "frames",
                                "Max number of trajectory frames to use for trajectory analysis, 100 by default.",
                                false, 100, "max number of input trajectory frames");
        ValueArg<double> covScalingArg("", "covScaling", "Regularization of fuzzy interactions, 100 by default.", false,
                                       100, "regularization of fuzzy interactions");
        SwitchArg fuzzyArg("", "fuzzy", "Dumping of fuzzy interactions. Off by default.", false);
        ValueArg<std::string> dcdArg("dcd", "dcd", "DCD file name. Requires corresponding PDB file.", false, "",
                                     "dcd file name");
        ValueArg<std::string> xrdArg("xrd", "xrd", "XRD file name. Requires corresponding PDB file.", false, "",
                                     "xrd file name");
        SwitchArg clustArg("", "clust", "Cluster trajectory frames, off by default.", false);
        ValueArg<int> formatArg("f", "format", "Output modes format, 0 for none, or 1 for a text", false, 0,
                                "output modes format", nullptr, true);
        ValueArg<std::string> coordsArg("", "coords",
                                        "Name of the text trajectory coordinate file that should correspond to input "
                                        "pdb. Experimental option.",
                                        false, "", "input traj file");
        ValueArg<std::string> weightsArg("", "weights",
                                         "Name of the trajectory weights text file, where weights for different "
                                         "frames are provided. Experimental option.",
                                         false, "", "input weights file");
        ValueArg<double> rmsdArg("r", "rmsd",
                                 "Maximum rmsd for decoy generation. In case of MD clustering - RMSD threshold.", false,
                                 0, "maximum rmsd");
        ValueArg<double> distArg("", "dist",
                                 "Power dependence of RMSD distribution of generated decoys on the input RMSD, 0 for "
                                 "constant RMSD value (default), 1 for linear dependence, 0.5 for quadratic "
                                 "dependence, etc.",
                                 false, 0, "RMSD distribution");
        SwitchArg randArg("", "rand", "Random seed for decoy generation. Off by default.", false);
        ValueArg<int> nStepsArg("", "nSteps", "Number of minimization steps, 500 by default.", false, 500,
                                "number of minimization steps");
        ValueArg<double> tolArg("t", "tol", "Minimization tolerance, 0.1 by default", false, 0.1,
                                "minimization tolerance");
        ValueArg<std::string> blocksArg("", "blocks", "Rigid blocks ids file name.", false, "",
                                        "Rigid blocks ids filename");
        ValueArg<std::string> exclArg("", "excl",
                                      "Excluded interactions file name. Each line of this file lists chain1 and the "
                                      "corresponding range of resIDs followed by chain2 and the corresponding range "
                                      "of resIDs",
                                      false, "", "Excluded interactions filename");
        ValueArg<std::string> fixedArg("", "fixed",
                                       "Fixed residues file name. Each line of this file lists chainID and the "
                                       "corresponding range of resIDs",
                                       false, "", "Fixed residues filename");
        SwitchArg oldFormatArg("", "oldFormat",
                               "Old format of the rigid-block and excluded interactions files. Off by default. In the "
                               "new format, each line specifies a space-separated set of intervals, for example, "
                               "'C299:304 B452:458 B488:496 B514:523 A184:436'. In the old format, new rigid block "
                               "starts with a # line, and each interval is written in a new line, for example, \n# "
                               "new block\nB558:633\nC437:442\nA437",
                               false);
        ValueArg<std::string> rmsdNameArg("", "rmsdName",
                                          "RMSD file name for the statistics about the structures upon linear and "
                                          "nonlinear transitions",
                                          false, "", "Output rmsd file name", nullptr, true);
        SwitchArg analyzeArg("", "analyze", "Analyze the computed modes. Off by default.", false);
        SwitchArg collectivityArg("", "collectivity", "Prints modes collectivity. Off by default.", false);
        SwitchArg nlinArg("", "nlin",
                          "Deterministic nonlinear transitions if the reference structure is given, off by default.",
                          false);
        ValueArg<int> nIterArg("", "nIter",
                               "Number of additional computations of the Hessian matrix if the reference structure "
                               "is given, 0 by default. If enabled, the recommended value is 5.",
                               false, 0, "number of additional Hessian matrix computations");
        ValueArg<int> maxIterArg("", "maxIter",
                                 "Number of iterations for nonlinear transitions, given a computed Hessian matrix, 100 "
                                 "by default. It may be advantageous to increase this value in case of very large "
                                 "transitions.",
                                 false, 100, "number of iterations for nonlinear transitions");
        ValueArg<double> nlinMaxNormArg("", "nlinMaxNorm",
                                        "Maximum allowed RMSD for a nonlinear step, recommended value 0.1 A", false,
                                        0.1, "maximum RMSD value for a nonlinear step", nullptr, true);
        ValueArg<double> nlinMultFactorArg("", "nlinMultFactor",
                                           "Multiplication factor for the nonlinear amplitudes, 0.1 by default", false,
                                           0.1, "multiplication factor for nonlinear amplitudes", nullptr, true);
        ValueArg<int> nlinScalingOptionArg("", "nlinScalingOption",
                                           "How amplitudes are scaled : 1 - if displacement > nlinMaxNorm then "
                                           "displacement =nlinMaxNorm; 2 -  if displacement > nlinMaxNorm then "
                                           "displacement /= nlinMultFactor. Default 1. ",
                                           false, 1, "amplitude scaling option", nullptr, true);
        ValueArg<int> alignmentCyclesArg("", "alignmentCycles", "Number of additional alignment cycles, 0 by default",
                                         false, 0, "alignment cycles");
        ValueArg<double> alignmentThreasholdArg("", "alignmentThreashold",
                                                "Distance threashold for outliers, 2A by default. Please understand "
                                                "what you are doing when choosing this value. Structural transitions "
                                                "bigger than this value will be suppressed!",
                                                false, 2, "alignment threashold for outliers in A");
        ValueArg<int> blossumThreasholdArg("", "blossumThreashold",
                                           "Blossum similarity threashold between amino acids in the alignment, +1 "
                                           "by default",
                                           false, 1, "alignment blossom threasold");
        ValueArg<int> nDomainsArg("", "nDomains", "Number of domains to output.", false, 0, "number of domains");
        ValueArg<int> motionTypeArg("", "motionType",
                                    "Type of motion tree, 0 - energy tree, 1 - geometry tree. Default - 0.", false, 0,
                                    "type of motion tree");
        SwitchArg domainsPerModeArg("", "domainsPerMode", "Also compute domain decomposition per mode, off by default.",
                                    false);
        ValueArg<std::string> voronotaArg("", "voronota", "Voronota tesselation file name.", false, "",
                                          "Voronota tesselation filename");
        ValueArg<int> dynamicsTypeArg("d", "dynamicsType",
                                      "Type of dynamics, 0 - equilibrium (default), 1 - nonequilibrium.", false, 0,
                                      "type of dynamics");

        const PositiveFinite positiveFinite;
        const ModeNumber modeNumber;
        const NonNegative nonNegative;
        cutoffArg.setConstraint(&positiveFinite);
        modeArg.setConstraint(&modeNumber);
        nDomainsArg.setConstraint(&nonNegative);

        Arg* table[] = {&mypdbflagArg,
                        &inputArg,
                        &referenceArg,
                        &outputArg,
                        &modesArg,
                        &modeArg,
                        &cutoffArg,
                        &solutionsArg,
                        &ampArg,
                        &potentialArg,
                        &minimizeArg,
                        &linearArg,
                        &trajectoryArg,
                        &jsonArg,
                        &textArg,
                        &testArg,
                        &hetatmArg,
                        &zdockArg,
                        &hexArg,
                        &framesArg,
                        &covScalingArg,
                        &fuzzyArg,
                        &dcdArg,
                        &xrdArg,
                        &clustArg,
                        &formatArg,
                        &coordsArg,
                        &weightsArg,
                        &rmsdArg,
                        &distArg,
                        &randArg,
                        &nStepsArg,
                        &tolArg,
                        &blocksArg,
                        &exclArg,
                        &fixedArg,
                        &oldFormatArg,
                        &rmsdNameArg,
                        &analyzeArg,
                        &collectivityArg,
                        &nlinArg,
                        &nIterArg,
                        &maxIterArg,
                        &nlinMaxNormArg,
                        &nlinMultFactorArg,
                        &nlinScalingOptionArg,
                        &alignmentCyclesArg,
                        &alignmentThreasholdArg,
                        &blossumThreasholdArg,
                        &nDomainsArg,
                        &motionTypeArg,
                        &domainsPerModeArg,
                        &voronotaArg,
                        &dynamicsTypeArg};
        for (Arg* arg : table) cmd.add(arg);

        cmd.parse(arguments);

        modelFiles = mypdbflagArg.getValue();
        inputFile = inputArg.getValue();
        referenceFile = referenceArg.getValue();
        outputName = outputArg.getValue();
        nModes = modesArg.getValue();
        cutoff = cutoffArg.getValue();
        nSolutions = solutionsArg.getValue();
        amplitude = ampArg.getValue();
        potential = potentialArg.getValue();
        minimize = minimizeArg.getValue();
        linear = linearArg.getValue();
        equidistant = trajectoryArg.getValue();
        jsonLog = jsonArg.getValue();
        textLog = textArg.getValue();
        test = testArg.getValue();
        hetatm = hetatmArg.getValue();
        zdockFile = zdockArg.getValue();
        useZdock = zdockArg.isSet();
        hexFile = hexArg.getValue();
        useHex = hexArg.isSet();
        maxFrames = framesArg.getValue();
        covScaling = covScalingArg.getValue();
        fuzzy = fuzzyArg.getValue();
        dcdFile = dcdArg.getValue();
        xrdFile = xrdArg.getValue();
        clust = clustArg.getValue();
        modesFormat = formatArg.getValue();
        coordsFile = coordsArg.getValue();
        weightsFile = weightsArg.getValue();
        rmsd = rmsdArg.getValue();
        rmsdDistribution = distArg.getValue();
        randomSeed = randArg.getValue();
        nSteps = nStepsArg.getValue();
        tolerance = tolArg.getValue();
        blocksFile = blocksArg.getValue();
        exclFile = exclArg.getValue();
        fixedFile = fixedArg.getValue();
        newFormat = !oldFormatArg.getValue();
        rmsdFileName = rmsdNameArg.getValue();
        analyze = analyzeArg.getValue() ? 1 : 0;
        collectivity = collectivityArg.getValue();
        nlin = nlinArg.getValue();
        nIter = nIterArg.getValue();
        maxIter = maxIterArg.getValue();
        nlinMaxNorm = nlinMaxNormArg.getValue();
        nlinMultFactor = nlinMultFactorArg.getValue();
        nlinScalingOption = nlinScalingOptionArg.getValue();
        alignmentCycles = alignmentCyclesArg.getValue();
        alignmentThreashold = alignmentThreasholdArg.getValue();
        blossumThreashold = static_cast<double>(blossumThreasholdArg.getValue());
        nDomains = nDomainsArg.getValue();
        motionType = motionTypeArg.getValue();
        domainsPerMode = domainsPerModeArg.getValue();
        voronotaFile = voronotaArg.getValue();
        dynamicsType = dynamicsTypeArg.getValue();

        if (modeArg.isSet()) {
            allModes = false;
            usedModes = modeArg.getValue();
            int largest = usedModes.front();
            for (int m : usedModes)
                if (m > largest) largest = m;
            nModes = static_cast<unsigned int>(largest);
        } else {
            allModes = true;
        }
    } catch (cmdline::ArgException& e) {
        // A malformed option table: report it and stop, rather than run on a
        // half-filled record.
        fprintf(stderr, "error: %s for arg %s\n", e.error().c_str(), e.argId().c_str());
        endRun(1);
    } catch (...) {
        fputs("unknown error\n", stderr);
        endRun(1);
    }

    setDefaults();
    setArguments(argc, argv);
}

void cParameters::setDefaults() {
    if (outputName.empty()) outputName = inputFile;
    const size_t dot = outputName.rfind('.');
    outputMask = dot == std::string::npos ? outputName : outputName.substr(0, dot);
    if (nModes == 0) nModes = 1;
    if (static_cast<unsigned int>(modesFormat) > 2u) modesFormat = 0;
    logFileName = outputMask + ".log";
    jsonFileName = outputMask + ".json";
}

void cParameters::printUsageInfo(cInfo* info) const {
    if (jsonLog) info->formatSet.insert(cInfo::JSON);
    if (textLog) info->formatSet.insert(cInfo::TEXT);

    std::string runAt = currentTimeText();
    const size_t end = runAt.find_first_of("\r\n");
    if (end != std::string::npos) runAt.resize(end);

    info->printInfo("Hostname", hostName(), nullptr);
    info->printInfo("Run at", runAt, nullptr);
    info->printInfo("Command-line arguments", commandLine, nullptr);
}

int cParameters::addPDBHeader(FILE* file) const {
    if (file == nullptr) return -1;
    fprintf(file, "HEADER    VELK output, run on %s on %s", hostName().c_str(), currentTimeText().c_str());
    fprintf(file, "REMARK    Command-line arguments: %s\n", commandLine.c_str());
    fprintf(file, "REMARK    Please cite: %s\n", programTexts::mainCitation);
    return fprintf(file, "REMARK    visit %s\n", programTexts::webPointer);
}

std::string cParameters::referenceTexts() const {
    std::string text = "\nMain Reference: ";
    text += programTexts::mainCitation;
    text += "\n";
    if (clust || rmsd > 0.0) {
        text += "\nReference for clustering and decoy generation: ";
        text += programTexts::clusteringCitation;
        text += "\n";
    }
    if (!referenceFile.empty()) {
        text += "\nReference for structural transitions: ";
        text += programTexts::transitionsCitation;
        text += "\n";
    }
    text += "\n";
    return text;
}

cParameters::~cParameters() {
    const std::string text = referenceTexts();
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
}
