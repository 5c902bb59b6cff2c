// The aligner's own option tables (flags and values), their command-line processing and copying into the settings.
#include "alignerOptions.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alignerEnums.h"
#include "alignerFormat.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alignerSystem.h"
#include "cRunError.h"

namespace {

// Keeps the command line in two tables, one of switches and one of options with a text value,
// until the settings are filled from them. ProcessArgVect, directly or by way of ProcessArgStr,
// marks the rows; FlagOpt and ValueOpt read them, and SetParams copies them into the global
// settings. Parsing therefore has to come before SetParams. Bad words on the command line throw a
// cRunError of status 1, while bad enumeration names and lookups of unknown options end through
// Quit.
struct FlagOption {
    const char* name;
    bool set;
};

// An option that takes the following word as its value. The text is kept raw and is converted by
// whoever reads it.
struct ValueOption {
    const char* name;
    std::string value;
    // Tells an option that was given an empty text from one that was not given at all.
    bool hasValue;
};

// ProcessArgVect searches this table before valueOptions, so a name placed in both would act as a
// flag and its value would be read as the next option.
FlagOption flagOptions[] = {
    {"LE", false},      {"SP", false},      {"SV", false},      {"SPN", false},       {"Core", false},
    {"NoCore", false},  {"Diags1", false},  {"Diags2", false},  {"Diags", false},     {"Quiet", false},
    {"MSF", false},     {"Verbose", false}, {"Anchors", false}, {"NoAnchors", false}, {"Refine", false},
    {"RefineW", false}, {"SW", false},      {"Profile", false}, {"PPScore", false},   {"ClusterOnly", false},
    {"Brenner", false}, {"Dimer", false},   {"clw", false},     {"clwstrict", false}, {"HTML", false},
    {"Version", false}, {"Stable", false},  {"Group", false},   {"FASTA", false},     {"ProfDB", false},
    {"PAS", false},     {"PHYI", false},    {"PHYS", false},    {"TomHydro", false},  {"MakeTree", false},
};

// Weight stands twice; a lookup always finds the first row.
ValueOption valueOptions[] = {
    {"in", "", false},
    {"in1", "", false},
    {"in2", "", false},
    {"out", "", false},
    {"MaxIters", "", false},
    {"MaxHours", "", false},
    {"GapOpen", "", false},
    {"GapOpen2", "", false},
    {"GapExtend", "", false},
    {"GapExtend2", "", false},
    {"GapAmbig", "", false},
    {"Center", "", false},
    {"SmoothScoreCeil", "", false},
    {"MinBestColScore", "", false},
    {"MinSmoothScore", "", false},
    {"ObjScore", "", false},
    {"SmoothWindow", "", false},
    {"RefineWindow", "", false},
    {"FromWindow", "", false},
    {"ToWindow", "", false},
    {"SaveWindow", "", false},
    {"WindowOffset", "", false},
    {"FirstWindow", "", false},
    {"AnchorSpacing", "", false},
    {"Log", "", false},
    {"LogA", "", false},
    {"MaxTrees", "", false},
    {"SUEFF", "", false},
    {"Distance", "", false},
    {"Distance1", "", false},
    {"Distance2", "", false},
    {"Weight", "", false},
    {"Weight1", "", false},
    {"Weight2", "", false},
    {"Cluster", "", false},
    {"Cluster1", "", false},
    {"Cluster2", "", false},
    {"Root1", "", false},
    {"Root2", "", false},
    {"Tree1", "", false},
    {"Tree2", "", false},
    {"UseTree", "", false},
    {"UseTree_NoWarn", "", false},
    {"DiagLength", "", false},
    {"DiagMargin", "", false},
    {"DiagBreak", "", false},
    {"Hydro", "", false},
    {"HydroFactor", "", false},
    {"SPScore", "", false},
    {"SeqType", "", false},
    {"MaxMB", "", false},
    {"ComputeWeights", "", false},
    {"MaxSubFam", "", false},
    {"ScoreFile", "", false},
    {"TermGaps", "", false},
    {"FASTAOut", "", false},
    {"CLWOut", "", false},
    {"CLWStrictOut", "", false},
    {"HTMLOut", "", false},
    {"MSFOut", "", false},
    {"PHYIOut", "", false},
    {"PHYSOut", "", false},
    {"Matrix", "", false},
    {"DistMx1", "", false},
    {"DistMx2", "", false},
    {"Weight", "", false},
};

// Returns the row itself so that the parser can set it. Null is no error here, as the caller may
// go on to the other table. Only whole names match, though in either case.
FlagOption* FindFlag(const char* name) {
    for (FlagOption& option : flagOptions)
        if (strcasecmp(option.name, name) == 0) return &option;
    return nullptr;
}

ValueOption* FindValue(const char* name) {
    for (ValueOption& option : valueOptions)
        if (strcasecmp(option.name, name) == 0) return &option;
    return nullptr;
}

// Passing the present setting as current keeps it when the option is absent. strtoul stops at the
// first character that is no digit, so "16x" gives 16 and "x" gives 0.
unsigned UnsignedOpt(const char* name, unsigned current) {
    const char* text = ValueOpt(name);
    return text ? static_cast<unsigned>(strtoul(text, nullptr, 10)) : current;
}

double DoubleOpt(const char* name, double current) {
    const char* text = ValueOpt(name);
    return text ? atof(text) : current;
}

// The setting points into the table's own string, not to a copy. Parsing the same option again may
// move that text, so parsing should be finished before settings are taken.
void FileNameOpt(const char* name, const char** setting) {
    const char* text = ValueOpt(name);
    if (text) *setting = text;
}

// A name option looked up in its enumeration's name table.
template <typename E>
void EnumOpt(const char* option, const EnumName* table, E* setting1, E* setting2 = nullptr) {
    // An absent option leaves both settings alone. A name missing from the table ends the aligner
    // before either one is changed.
    const char* text = ValueOpt(option);
    if (text == nullptr) return;
    int value = 0;
    if (!FindEnumName(table, text, &value)) Quit("Invalid parameter -%s %s", option, text);
    *setting1 = static_cast<E>(value);
    // The second target serves options such as Weight, which set the values for both stages at
    // once.
    if (setting2) *setting2 = static_cast<E>(value);
}

}  // namespace

// An unknown name here comes from the calling code and not from the user, so it ends the aligner
// instead of reading as false.
bool FlagOpt(const char* name) {
    FlagOption* option = FindFlag(name);
    if (option == nullptr) Quit("FlagOpt(%s) invalid", name);
    return option->set;
}

// Null means that the option was not given. Otherwise the pointer stays owned by the table row.
const char* ValueOpt(const char* name) {
    ValueOption* option = FindValue(name);
    if (option == nullptr) Quit("ValueOpt(%s) invalid", name);
    return option->hasValue ? option->value.c_str() : nullptr;
}

// Starts at element 0 and refuses words without a dash, so the caller must leave out the program
// name. For "-in a.fa -quiet", the first turn stores a.fa and moves i to 1, and the next turn
// begins at -quiet.
void ProcessArgVect(int argc, char* argv[]) {
    for (int i = 0; i < argc; ++i) {
        const char* word = argv[i];
        if (word[0] != '-') {
            throw cRunError(1, FormatStr("Command-line option \"%s\" must start with '-'\n", word));
        }
        // One dash is removed, so "--in" is looked up as "-in" and rejected.
        const char* name = word + 1;
        if (FlagOption* flag = FindFlag(name)) {
            flag->set = true;
            continue;
        }
        if (ValueOption* value = FindValue(name)) {
            if (i + 1 >= argc) {
                throw cRunError(1, FormatStr("Option -%s must have value\n", name));
            }
            // The next word is taken whatever it looks like, which lets "-in -" work but also
            // makes "-out -quiet" name a file "-quiet". When an option is repeated, the last value
            // stands.
            value->value = argv[++i];
            value->hasValue = true;
            continue;
        }
        throw cRunError(1, FormatStr("Invalid command line option \"%s\"\n", name) + UsageText());
    }
}

// Splits at white space only and knows no quoting, so a value given this way cannot contain a
// blank.
void ProcessArgStr(const char* text) {
    const unsigned maxWords = 64;
    std::vector<std::string> words;
    const char* p = text;
    while (*p) {
        while (*p && isspace(static_cast<unsigned char>(*p))) ++p;
        // Blanks at the end of the text would otherwise add an empty word, which ProcessArgVect
        // rejects for lacking a dash.
        if (!*p) break;
        const char* start = p;
        while (*p && !isspace(static_cast<unsigned char>(*p))) ++p;
        // Tested before adding, so 64 words are accepted and the 65th ends the aligner.
        if (words.size() == maxWords) Quit("Too many args in MUSCLE_CMDLINE");
        words.emplace_back(start, p);
    }
    std::vector<char*> argv;
    // The pointers are taken once all words are stored, because a growing vector may move its
    // strings. The words can go afterwards, since the tables keep copies of the values.
    for (std::string& word : words) argv.push_back(&word[0]);
    ProcessArgVect(static_cast<int>(argv.size()), argv.data());
}

// Writes lines such as "Quiet 1" through Log, which drops them unless a log file name has been set
// before.
void ListFlagOpts() {
    for (const FlagOption& option : flagOptions) Log("%s %d\n", option.name, option.set ? 1 : 0);
}

// Options that were not given leave their settings as they are. Where two options touch one
// setting, the order of the statements here decides, not the order on the command line.
void SetParams() {
    const char* hours = ValueOpt("MaxHours");
    // Fractions count: "0.5" becomes 1800 seconds.
    if (hours) g_ulMaxSecs = static_cast<unsigned long long>(atof(hours) * 3600.0);

    FileNameOpt("in", &g_pstrInFileName);
    FileNameOpt("out", &g_pstrOutFileName);
    FileNameOpt("FASTAOut", &g_pstrFASTAOutFileName);
    FileNameOpt("MSFOut", &g_pstrMSFOutFileName);
    FileNameOpt("CLWOut", &g_pstrClwOutFileName);
    FileNameOpt("CLWStrictOut", &g_pstrClwStrictOutFileName);
    FileNameOpt("HTMLOut", &g_pstrHTMLOutFileName);
    FileNameOpt("PHYIOut", &g_pstrPHYIOutFileName);
    FileNameOpt("PHYSOut", &g_pstrPHYSOutFileName);
    FileNameOpt("in1", &g_pstrFileName1);
    FileNameOpt("in2", &g_pstrFileName2);
    FileNameOpt("Matrix", &g_pstrMatrixFileName);
    FileNameOpt("SPScore", &g_pstrSPFileName);
    FileNameOpt("UseTree", &g_pstrUseTreeFileName);
    // Runs after UseTree and so replaces its file name when both are given.
    if (ValueOpt("UseTree_NoWarn")) {
        g_pstrUseTreeFileName = ValueOpt("UseTree_NoWarn");
        g_bUseTreeNoWarn = true;
    }
    FileNameOpt("ComputeWeights", &g_pstrComputeWeightsFileName);
    FileNameOpt("ScoreFile", &g_pstrScoreFileName);
    FileNameOpt("DistMx1", &g_pstrDistMxFileName1);
    FileNameOpt("DistMx2", &g_pstrDistMxFileName2);

    // In opposing pairs the later test wins: with both -core and -nocore, g_bCatchExceptions ends
    // up true.
    if (FlagOpt("Core")) g_bCatchExceptions = false;
    if (FlagOpt("NoCore")) g_bCatchExceptions = true;
    if (FlagOpt("Diags1")) g_bDiags1 = true;
    if (FlagOpt("Diags2")) g_bDiags2 = true;
    if (FlagOpt("Diags")) g_bDiags1 = g_bDiags2 = true;
    if (FlagOpt("Anchors")) g_bAnchors = true;
    if (FlagOpt("NoAnchors")) g_bAnchors = false;
    if (FlagOpt("Quiet")) g_bQuiet = true;
    if (FlagOpt("Verbose")) g_bVerbose = true;
    if (FlagOpt("Version")) g_bVersion = true;
    if (FlagOpt("Stable")) g_bStable = true;
    if (FlagOpt("Group")) g_bStable = false;
    if (FlagOpt("Refine")) g_bRefine = true;
    if (FlagOpt("RefineW")) g_bRefineW = true;
    if (FlagOpt("ProfDB")) g_bProfDB = true;
    if (FlagOpt("SW")) g_bSW = true;
    if (FlagOpt("ClusterOnly")) g_bClusterOnly = true;
    if (FlagOpt("Profile")) g_bProfile = true;
    if (FlagOpt("PPScore")) g_bPPScore = true;
    if (FlagOpt("Brenner")) g_bBrenner = true;
    if (FlagOpt("Dimer")) g_bDimer = true;
    if (FlagOpt("MSF")) g_bMSF = true;
    if (FlagOpt("PHYI")) g_bPHYI = true;
    if (FlagOpt("PHYS")) g_bPHYS = true;
    if (FlagOpt("clw")) g_bAln = true;
    if (FlagOpt("clwstrict")) g_bClwStrict = true;
    if (FlagOpt("HTML")) g_bHTML = true;
    if (FlagOpt("FASTA")) g_bFASTA = true;
    if (FlagOpt("PAS")) g_bPAS = true;
    if (FlagOpt("MakeTree")) g_bMakeTree = true;
    // Has to follow the Group test, which clears g_bStable; -stable together with -group therefore
    // passes.
    if (g_bStable) Quit("-stable not supported in this version of muscle");

    g_uMaxIters = UnsignedOpt("MaxIters", g_uMaxIters);
    g_uMaxTreeRefineIters = UnsignedOpt("MaxTrees", g_uMaxTreeRefineIters);
    g_uSmoothWindowLength = UnsignedOpt("SmoothWindow", g_uSmoothWindowLength);
    g_uRefineWindow = UnsignedOpt("RefineWindow", g_uRefineWindow);
    g_uWindowFrom = UnsignedOpt("FromWindow", g_uWindowFrom);
    g_uWindowTo = UnsignedOpt("ToWindow", g_uWindowTo);
    g_uSaveWindow = UnsignedOpt("SaveWindow", g_uSaveWindow);
    g_uWindowOffset = UnsignedOpt("WindowOffset", g_uWindowOffset);
    g_uAnchorSpacing = UnsignedOpt("AnchorSpacing", g_uAnchorSpacing);
    g_uMinDiagLength = UnsignedOpt("DiagLength", g_uMinDiagLength);
    g_uDiagMargin = UnsignedOpt("DiagMargin", g_uDiagMargin);
    g_uMaxDiagBreak = UnsignedOpt("DiagBreak", g_uMaxDiagBreak);
    g_uMaxSubFamCount = UnsignedOpt("MaxSubFam", g_uMaxSubFamCount);
    g_uHydrophobicRunLength = UnsignedOpt("Hydro", g_uHydrophobicRunLength);
    // Comes after Hydro so that the run length ends at 0 even when -hydro gave another number.
    if (FlagOpt("TomHydro")) {
        g_bTomHydro = true;
        g_uHydrophobicRunLength = 0;
    }

    // UPGMA2 uses this share to mix average and minimum in its biased linkage. With 0.1 and
    // distances 2 and 4, the result is 0.9 * 2 + 0.1 * 3 = 2.1.
    g_dSUEFF = DoubleOpt("SUEFF", g_dSUEFF);
    g_dHydroFactor = DoubleOpt("HydroFactor", g_dHydroFactor);

    EnumOpt("ObjScore", OBJSCORENames, &g_ObjScore);
    EnumOpt("TermGaps", TERMGAPSNames, &g_TermGaps);
    // The general option is applied first so that the numbered ones can override half of it:
    // "-weight GSC -weight2 None" gives GSC for the first setting and None for the second. Cluster
    // below works the same way.
    EnumOpt("Weight", SEQWEIGHTNames, &g_SeqWeight1, &g_SeqWeight2);
    EnumOpt("Weight1", SEQWEIGHTNames, &g_SeqWeight1);
    EnumOpt("Weight2", SEQWEIGHTNames, &g_SeqWeight2);
    EnumOpt("Cluster", CLUSTERNames, &g_Cluster1, &g_Cluster2);
    EnumOpt("Cluster1", CLUSTERNames, &g_Cluster1);
    EnumOpt("Cluster2", CLUSTERNames, &g_Cluster2);
    EnumOpt("Root1", ROOTNames, &g_Root1);
    EnumOpt("Root2", ROOTNames, &g_Root2);
    EnumOpt("SeqType", SEQTYPENames, &g_SeqType);

    // A product of the values at this moment; changing either factor later does not update it.
    g_scoreGapAmbig = g_scoreGapOpen * g_scoreAmbigFactor;

    // Depends on MaxIters and the weight options, so it must stay below them. ClustalW as the
    // first weighting is not enough: there must be a single iteration, or the second weighting
    // must be ClustalW too.
    if (g_SeqWeight1 == SEQWEIGHT_ClustalW && (g_uMaxIters == 1 || g_SeqWeight2 == SEQWEIGHT_ClustalW)) g_bLow = true;

    if (g_bDimer) g_bPrecompiledCenter = false;

    const char* maxMB = ValueOpt("MaxMB");
    // Without the option the limit is four fifths of the machine's memory, for example 12800 for
    // 16000 MB.
    if (maxMB)
        g_uMaxMB = static_cast<unsigned>(strtoul(maxMB, nullptr, 10));
    else
        g_uMaxMB = static_cast<unsigned>(0.8 * GetRAMSizeMB());
}

// Meaningful only after SetParams, as it reads the settings and not the tables. An explicit "-in
// -" looks the same as no input option and also counts as missing.
bool MissingCommand() {
    return strcmp(g_pstrInFileName, "-") == 0 && g_pstrFileName1 == nullptr && g_pstrFileName2 == nullptr &&
           g_pstrSPFileName == nullptr;
}

// ProcessArgVect appends this text to its message about an unknown option. It is written by hand,
// so a changed option or default must be changed here as well. The lower-case spellings work
// because lookups ignore case.
std::string UsageText() {
    return "\n"
           "Basic usage\n"
           "\n"
           "    muscle -in <input file> -out <output file>\n"
           "\n"
           "Common options:\n"
           "\n"
           "    -in <file>         sequences to align, FASTA (default: standard input)\n"
           "    -out <file>        the alignment, FASTA unless another format is chosen (default: standard output)\n"
           "    -maxiters <n>      iteration limit (default 8; 1 or 2: no refinement)\n"
           "    -maxhours <h>      time limit in hours (default: none)\n"
           "    -diags             find diagonals first (faster for similar sequences)\n"
           "    -seqtype <type>    protein, dna, rna or auto (default auto)\n"
           "    -msf, -clw, -clwstrict, -html, -phyi, -phys\n"
           "                       output format instead of FASTA\n"
           "    -log <file>, -loga <file>\n"
           "                       write (or append to) a log file\n"
           "    -quiet             no progress messages on standard error\n"
           "    -verbose           parameter report in the log file\n";
}
