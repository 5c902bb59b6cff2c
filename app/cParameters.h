// The option record of one run: every command-line option as a plain public field.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

class cInfo;

// One change-log entry: version, what changed, month and year.
struct sChangeLog {
    std::string version;
    std::string text;
    std::string date;
};

class cParameters {
public:
    // Fields in declaration order. Every field has a defined start value, so the
    // record is complete whatever happens while the command line is parsed.
    std::string inputFile;
    std::string outputName;
    std::string outputMask;
    std::string zdockFile;
    std::string hexFile;
    std::string coordsFile;
    std::string weightsFile;
    std::string referenceFile;
    std::string commandLine;
    std::string blocksFile;
    std::string exclFile;
    std::string rmsdFileName;
    std::string fixedFile;
    bool newFormat = true;
    std::string logFileName;
    std::string jsonFileName;
    std::string dcdFile;
    std::string xrdFile;
    std::string voronotaFile;
    std::vector<std::string> modelFiles;
    unsigned int nModes = 10;
    bool jsonLog = false;
    bool textLog = false;
    int nDomains = 0;
    int motionType = 0;
    bool domainsPerMode = false;
    int dynamicsType = 0;
    std::vector<int> usedModes;
    bool allModes = true;
    int nSolutions = 10;
    int modesFormat = 0;
    double cutoff = 5.0;
    double amplitude = 1.0;
    double rmsd = 0.0;
    double rmsdDistribution = 0.0;
    bool minimize = false;
    int potential = 0;
    bool linear = false;
    bool test = false;
    bool equidistant = false;
    bool isTrajectory = false;
    bool useZdock = false;
    bool useHex = false;
    bool hetatm = false;
    int maxFrames = 100;
    bool pcaMode = false;
    int alignmentCycles = 0;
    double alignmentThreashold = 2.0;
    double blossumThreashold = 1.0;
    int analyze = 0;
    bool collectivity = false;
    bool randomSeed = false;
    bool fuzzy = false;
    bool clust = false;
    double springConstant = 0.001;
    double temperature = 273.0;
    double covScaling = 100.0;
    int nSteps = 500;
    double tolerance = 0.1;
    int nIter = 0;
    int maxIter = 100;
    bool nlin = false;
    double nlinMaxNorm = 0.1;
    double nlinMultFactor = 0.1;
    int nlinScalingOption = 1;
    std::vector<std::string> arguments;
    // The long names of the options given on the command line, and the modes format as given (setDefaults
    // turns a value without a format into 0): what the run log's notes on options without effect read.
    std::set<std::string> givenOptions;
    int givenModesFormat = 0;

    // Process-wide change log, filled by setChangeLog.
    static std::vector<sChangeLog> changeLog;

    cParameters() = default;
    cParameters(const cParameters&) = delete;
    cParameters& operator=(const cParameters&) = delete;
    // Prints the reference texts on standard output.
    ~cParameters();

    // Fills the record from the command line. Ends the run (a cRunError, its report printed) on --help,
    // --version, --log (status 0) and on a command-line error (status 1).
    void parseInputArguments(int argc, char** argv);
    // Derives the output names and corrects the mode count and modes format.
    void setDefaults();
    // Rewrites three or more ".pdb" words into input, model list and reference; the value of an option that
    // takes one is no such word.
    void preprocess(int argc, char** argv);
    // Appends every word, each followed by one blank, to the command line text.
    void setArguments(int argc, const char* const* argv);

    static void setChangeLog();
    static std::string getChangeLog();

    // Selects the log-file formats and logs host name, start time and command line.
    void printUsageInfo(cInfo* info) const;
    // Writes the four header lines of every PDB file the program writes.
    int addPDBHeader(FILE* file) const;

    // The reference texts printed at the end of a run.
    std::string referenceTexts() const;
};

// Prints the start-up banner (plain, or coloured on a terminal).
void printHeader(int width);
// The banner rows for a given width; `coloured` selects the terminal variant.
std::string bannerText(int width, bool coloured);

// True when the text after the last '.' of the word is exactly "pdb".
bool isPDBWord(const std::string& word);
// The output mask of an output name: the name without the extension of its last path component; a name
// without one, or that would be left empty, stays whole.
std::string outputMaskOf(const std::string& outputName);
// The same, except that a mask naming a directory (ending in '/', or an existing directory such as ".") becomes
// the input file's name without its directories and extension, inside that directory.
std::string outputMaskOf(const std::string& outputName, const std::string& inputFile);
// Host name and calendar time, guarded against failures of the C library.
std::string hostName();
std::string currentTimeText();
