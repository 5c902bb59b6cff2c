// The option table of the program, the derived names, the run header and the PDB output header.
#include "cParameters.h"

#include <algorithm>
#include <climits>
#include <set>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "ArgException.h"
#include "CmdLine.h"
#include "MultiArg.h"
#include "SwitchArg.h"
#include "UnlabeledValueArg.h"
#include "ValueArg.h"
#include "cInfo.h"
#include "cRunError.h"
#include "optionNotes.h"
#include "programTexts.h"

// Turns the command line into the settings record of a run, and builds the texts derived from it:
// output names, log header, PDB header and citations. Parsing first rewrites the words so that a
// list of PDB files becomes repeated options, then hands them to a table of typed options, copies
// the parsed values into the record and refuses combinations that make no sense. Only after that
// are default names derived, since they depend on the parsed input and output names. The change
// log is static, so all records share it, and its last entry supplies the version text. Failures
// leave as cRunError carrying an exit status, and destroying a record prints the citations.
std::vector<sChangeLog> cParameters::changeLog;

namespace {

using namespace cmdline;

// Bounds of the amplitude factor and of the decoy RMSD. At -a 1 a mode moves the atoms by about 20 A (root mean
// square), so -a 10000 asks for 200,000 A, far beyond the PDB columns (-999.999 to 9999.999); an RMSD of 10,000 A
// moves some atom by at least that much. Far larger values overflow to infinite and NaN coordinates.
constexpr double kLargestAmplitude = 10000.0;
constexpr double kLargestRMSD = 10000.0;

// A cutoff must be a positive finite distance.
class PositiveFinite : public cmdline::Constraint<double> {
public:
    std::string description() const override { return "a positive finite number"; }
    // The finiteness test is needed beside the comparison because positive infinity would pass
    // value > 0. NaN fails both.
    bool check(const double& value) const override { return std::isfinite(value) && value > 0.0; }
};

// An integer at least as large as a least value (mode numbers count from 1, a count of domains may be 0).
class AtLeast : public cmdline::Constraint<int> {
public:
    // The text is taken by value and moved into the member. It is what the parser gets from
    // description(), so it has to state the same limit as least.
    AtLeast(int least, std::string text) : least(least), text(std::move(text)) {}
    std::string description() const override { return text; }
    // The limit itself is accepted: with least 1 the value 1 passes and 0 is refused, with least 0
    // the value 0 passes and -1 is refused.
    bool check(const int& value) const override { return value >= least; }

private:
    int least;
    std::string text;
};

// A number that may be zero but not negative (a distance, an RMSD).
class NonNegativeFinite : public cmdline::Constraint<double> {
public:
    std::string description() const override { return "a finite number, 0 or more"; }
    // Differs from PositiveFinite only at zero, which is accepted here because zero is a
    // meaningful setting, such as the constant RMSD that --dist 0 asks for.
    bool check(const double& value) const override { return std::isfinite(value) && value >= 0.0; }
};

// The types of dynamics the program has: -1 the Hessian alone (no modes), 0 equilibrium, 1 nonequilibrium.
class DynamicsType : public cmdline::Constraint<int> {
public:
    std::string description() const override { return "-1 (Hessian only), 0 (equilibrium) or 1 (nonequilibrium)"; }
    bool check(const int& value) const override { return value >= -1 && value <= 1; }
};

// An integer that names one of two choices, 0 or 1 (the types of motion tree and of potential).
class ZeroOrOne : public cmdline::Constraint<int> {
public:
    explicit ZeroOrOne(std::string text) : text(std::move(text)) {}
    std::string description() const override { return text; }
    bool check(const int& value) const override { return value == 0 || value == 1; }

private:
    std::string text;
};

// A finite number of at most a largest magnitude: the amplitude factor and the decoy RMSD. The written coordinates
// grow with them, and the PDB columns hold -999.999 to 9999.999: beyond these bounds no frame fits the columns
// (and far beyond them the coordinates overflow to infinity and NaN).
class FiniteWithin : public cmdline::Constraint<double> {
public:
    FiniteWithin(double least, double largest, std::string text)
        : least(least), largest(largest), text(std::move(text)) {}
    std::string description() const override { return text; }
    // Both ends are included: with the bounds 0 and 10000 the values 0 and 10000 pass, while
    // 10000.5 and -0.1 are refused. NaN and the infinities are stopped by the first test.
    bool check(const double& value) const override {
        return std::isfinite(value) && value >= least && value <= largest;
    }

private:
    double least, largest;
    std::string text;
};

// The option table: every option with its flags, description, default and type text. The parser keeps
// pointers to the entries, so the table outlives the parse.
struct sOptionTable {
    // Each table is a command line of its own: the order of its unlabeled arguments is checked among themselves,
    // not after those of a table made before it.
    struct sFreshUnlabeledOrder {
        // The flag is shared by all tables, and two are built during one parse: one in preprocess,
        // one in parseInputArguments. Members are constructed in declaration order, so this one
        // has to stay ahead of input and reference. Otherwise the required input of the second
        // table would be checked as if it followed the optional reference of the first.
        sFreshUnlabeledOrder() { cmdline::OptionalUnlabeledTracker::alreadyOptionalRef() = false; }
    } freshUnlabeledOrder;
    // The options are given the addresses of these constraint objects, so the constraints live in
    // the same table. Being declared before the options, they are also destroyed after them.
    const PositiveFinite positiveFinite{};
    const AtLeast modeNumber{1, "a mode number counted from 1"};
    const AtLeast nonNegative{0, "a number, 0 or more"};
    const NonNegativeFinite nonNegativeFinite{};
    const AtLeast atLeastOne{1, "a number, 1 or more"};
    const DynamicsType dynamics{};
    const ZeroOrOne treeType{"0 (energy tree) or 1 (geometry tree)"};
    const ZeroOrOne potentialType{"0 (elastic network) or 1 (Gaussian network)"};
    const FiniteWithin amplitudeFactor{-kLargestAmplitude, kLargestAmplitude,
                                       "a finite number from -10000 to 10000 (beyond it the atoms leave the PDB "
                                       "coordinate columns)"};
    const FiniteWithin decoyRMSD{0.0, kLargestRMSD,
                                 "a number from 0 to 10000 (A; beyond it the atoms leave the PDB coordinate "
                                 "columns)"};

    // Normally filled by preprocess rather than typed: it puts this option in front of the
    // structure files when three or more are named.
    MultiArg<std::string> mypdbflag{
        "", "mypdbflag", "PDB input file name(s) with the .pdb extension", false, "input PDB(s)", nullptr, true};
    // The first word that belongs to no option lands here, the second in reference. The order of
    // these two declarations therefore decides which file is moved and which is the target.
    UnlabeledValueArg<std::string> input{"input", "Input PDB file, can be a PDB multi-model trajectory file", true, "",
                                         "pdb filename"};
    UnlabeledValueArg<std::string> reference{
        "reference", "Reference PDB file. Only to compute the least RMSD motion. Disabled by default.", false, "",
        "pdb reference file"};
    ValueArg<std::string> output{
        "o",   "output", "Output file name. If nothing provided, a default name will be chosen.",
        false, "",       "output name"};
    // A value of 0 passes the parser and is raised to 1 in setDefaults. When --mode is given, the
    // largest listed mode replaces this number.
    ValueArg<unsigned int> modes{"n", "modes", "Number of modes, 10 by default", false, 10, "number of modes"};
    MultiArg<int> mode{"", "mode", "list of normal modes used. all by default", false, "unsigned integer"};
    ValueArg<double> cutoff{"c",   "cutoff", "Interactions cutoff distance in angstroms, 5 by default",
                            false, 5,        "cutoff distance"};
    ValueArg<int> solutions{"s",
                            "solutions",
                            "Number of frames in the output NMA trajectory, 10 by default. Please note that "
                            "s=0 suppresses the output.",
                            false,
                            10,
                            "number of output frames"};
    ValueArg<double> amp{"a",
                         "amp",
                         "Maximum amplitude, 1.0 by default. The absolute amplitude value is chosen "
                         "automatically according to the system size. This option only adjusts the absolute "
                         "value.",
                         false,
                         1,
                         "maximum amplitude"};
    ValueArg<int> potential{
        "p",   "potential", "Potential function, 0 = Elastic Network, 1 = Gaussian Network. Currently disabled.",
        false, 0,           "potential function"};
    SwitchArg minimize{"m", "minimize", "Minimize obtained structures, off by default.", false};
    SwitchArg linear{"", "linear", "Additionally compute the linear modes. Off by default.", false};
    SwitchArg trajectory{"", "trajectory", "Save the output trajectory at equidistant points. Off by default.", false};
    SwitchArg json{"j", "json",
                   "Output into the log file in the JSON format. False by default. Can be combined with the "
                   "plain text output.",
                   false};
    SwitchArg text{"x", "text", "Output int the log file in the TEXT format. False by default.", false};
    SwitchArg test{"", "test", "Test option", false, nullptr, true};
    SwitchArg hetatm{"", "hetatm", "Read heteroatoms from the input file. False by default.", false};
    ValueArg<std::string> zdock{"",    "zdock", "Zdock transforms file name. Experimental option.",
                                false, "",      "Zdock transform filename"};
    ValueArg<std::string> hex{"",    "hex", "Hex transforms file name. Experimental option.",
                              false, "",    "Hex transform filename"};
    ValueArg<int> frames{
        "",    "frames", "Max number of trajectory frames to use for trajectory analysis, 100 by default.",
        false, 100,      "max number of input trajectory frames"};
    ValueArg<double> covScaling{"",    "covScaling", "Regularization of fuzzy interactions, 100 by default.",
                                false, 100,          "regularization of fuzzy interactions"};
    SwitchArg fuzzy{"", "fuzzy", "Dumping of fuzzy interactions. Off by default.", false};
    ValueArg<std::string> dcd{"dcd", "dcd", "DCD file name. Requires corresponding PDB file.",
                              false, "",    "dcd file name"};
    ValueArg<std::string> xrd{"xrd", "xrd", "XRD file name. Requires corresponding PDB file.",
                              false, "",    "xrd file name"};
    SwitchArg clust{"", "clust", "Cluster trajectory frames, off by default.", false};
    // No constraint is attached: setDefaults turns a value outside 0 to 2 into 0 and keeps the
    // number as typed in givenModesFormat.
    ValueArg<int> format{"f",     "format", "Output modes format, 0 for none, or 1 for a text",
                         false,   0,        "output modes format",
                         nullptr, true};
    ValueArg<std::string> coords{"",
                                 "coords",
                                 "Name of the text trajectory coordinate file that should correspond to input "
                                 "pdb. Experimental option.",
                                 false,
                                 "",
                                 "input traj file"};
    ValueArg<std::string> weights{"",
                                  "weights",
                                  "Name of the trajectory weights text file, where weights for different "
                                  "frames are provided. Experimental option.",
                                  false,
                                  "",
                                  "input weights file"};
    ValueArg<double> rmsd{
        "r",   "rmsd", "Maximum rmsd for decoy generation. In case of MD clustering - RMSD threshold.",
        false, 0,      "maximum rmsd"};
    ValueArg<double> dist{"",
                          "dist",
                          "Power dependence of RMSD distribution of generated decoys on the input RMSD, 0 for "
                          "constant RMSD value (default), 1 for linear dependence, 0.5 for quadratic "
                          "dependence, etc.",
                          false,
                          0,
                          "RMSD distribution"};
    SwitchArg rand{"", "rand", "Random seed for decoy generation. Off by default.", false};
    ValueArg<int> nSteps{"",    "nSteps", "Number of minimization steps, 500 by default.",
                         false, 500,      "number of minimization steps"};
    ValueArg<double> tol{"t", "tol", "Minimization tolerance, 0.1 by default", false, 0.1, "minimization tolerance"};
    ValueArg<std::string> blocks{"", "blocks", "Rigid blocks ids file name.", false, "", "Rigid blocks ids filename"};
    ValueArg<std::string> excl{"",
                               "excl",
                               "Excluded interactions file name. Each line of this file lists chain1 and the "
                               "corresponding range of resIDs followed by chain2 and the corresponding range "
                               "of resIDs",
                               false,
                               "",
                               "Excluded interactions filename"};
    ValueArg<std::string> fixed{"",
                                "fixed",
                                "Fixed residues file name. Each line of this file lists chainID and the "
                                "corresponding range of resIDs",
                                false,
                                "",
                                "Fixed residues filename"};
    SwitchArg oldFormat{"", "oldFormat",
                        "Old format of the rigid-block and excluded interactions files. Off by default. In the "
                        "new format, each line specifies a space-separated set of intervals, for example, "
                        "'C299:304 B452:458 B488:496 B514:523 A184:436'. In the old format, new rigid block "
                        "starts with a # line, and each interval is written in a new line, for example, \n# "
                        "new block\nB558:633\nC437:442\nA437",
                        false};
    ValueArg<std::string> rmsdName{"",
                                   "rmsdName",
                                   "RMSD file name for the statistics about the structures upon linear and "
                                   "nonlinear transitions",
                                   false,
                                   "",
                                   "Output rmsd file name",
                                   nullptr,
                                   true};
    SwitchArg analyze{"", "analyze", "Analyze the computed modes. Off by default.", false};
    SwitchArg collectivity{"", "collectivity", "Prints modes collectivity. Off by default.", false};
    SwitchArg nlin{"", "nlin",
                   "Deterministic nonlinear transitions if the reference structure is given, off by default.", false};
    ValueArg<int> nIter{"",
                        "nIter",
                        "Number of additional computations of the Hessian matrix if the reference structure "
                        "is given, 0 by default. If enabled, the recommended value is 5.",
                        false,
                        0,
                        "number of additional Hessian matrix computations"};
    ValueArg<int> maxIter{"",
                          "maxIter",
                          "Number of iterations for nonlinear transitions, given a computed Hessian matrix, 100 "
                          "by default. It may be advantageous to increase this value in case of very large "
                          "transitions.",
                          false,
                          100,
                          "number of iterations for nonlinear transitions"};
    ValueArg<double> nlinMaxNorm{
        "",      "nlinMaxNorm", "Maximum allowed RMSD for a nonlinear step, recommended value 0.1 A",
        false,   0.1,           "maximum RMSD value for a nonlinear step",
        nullptr, true};
    ValueArg<double> nlinMultFactor{"",
                                    "nlinMultFactor",
                                    "Multiplication factor for the nonlinear amplitudes, 0.1 by default",
                                    false,
                                    0.1,
                                    "multiplication factor for nonlinear amplitudes",
                                    nullptr,
                                    true};
    ValueArg<int> nlinScalingOption{"",
                                    "nlinScalingOption",
                                    "How amplitudes are scaled : 1 - if displacement > nlinMaxNorm then "
                                    "displacement =nlinMaxNorm; 2 -  if displacement > nlinMaxNorm then "
                                    "displacement /= nlinMultFactor. Default 1. ",
                                    false,
                                    1,
                                    "amplitude scaling option",
                                    nullptr,
                                    true};
    ValueArg<int> alignmentCycles{"", "alignmentCycles", "Number of additional alignment cycles, 0 by default", false,
                                  0,  "alignment cycles"};
    ValueArg<double> alignmentThreashold{"",
                                         "alignmentThreashold",
                                         "Distance threashold for outliers, 2A by default. Please understand "
                                         "what you are doing when choosing this value. Structural transitions "
                                         "bigger than this value will be suppressed!",
                                         false,
                                         2,
                                         "alignment threashold for outliers in A"};
    ValueArg<int> blossumThreashold{"",
                                    "blossumThreashold",
                                    "Blossum similarity threashold between amino acids in the alignment, +1 "
                                    "by default",
                                    false,
                                    1,
                                    "alignment blossom threasold"};
    ValueArg<int> nDomains{"", "nDomains", "Number of domains to output.", false, 0, "number of domains"};
    ValueArg<int> motionType{
        "", "motionType",         "Type of motion tree, 0 - energy tree, 1 - geometry tree. Default - 0.", false,
        0,  "type of motion tree"};
    SwitchArg domainsPerMode{"", "domainsPerMode", "Also compute domain decomposition per mode, off by default.",
                             false};
    ValueArg<std::string> voronota{"",    "voronota", "Voronota tesselation file name.",
                                   false, "",         "Voronota tesselation filename"};
    ValueArg<int> dynamicsType{
        "d", "dynamicsType",    "Type of dynamics, 0 - equilibrium (default), 1 - nonequilibrium.", false,
        0,   "type of dynamics"};

    // Runs after all members are built, so the addresses passed here are those of finished
    // objects. Options left out of this list accept whatever their value type can hold.
    sOptionTable() {
        cutoff.setConstraint(&positiveFinite);
        mode.setConstraint(&modeNumber);
        nDomains.setConstraint(&nonNegative);
        // Frames written (0: none), minimisation steps, trajectory frames used, the minimisation tolerance, the
        // decoy RMSD or clustering threshold (0: neither) and the regularisation of fuzzy springs (a divisor of
        // spring constants): values outside these ranges have no meaning and used to give empty or NaN output.
        solutions.setConstraint(&nonNegative);
        // Zero is refused here but accepted for the output frames above, where it means that no
        // frames are written.
        nSteps.setConstraint(&atLeastOne);
        frames.setConstraint(&atLeastOne);
        tol.setConstraint(&positiveFinite);
        // Zero has to stay valid because it is the default and means that neither decoys nor a
        // clustering threshold were asked for.
        rmsd.setConstraint(&decoyRMSD);
        covScaling.setConstraint(&positiveFinite);
        dynamicsType.setConstraint(&dynamics);
        // Choices and counts outside their ranges used to be taken without a word: a tree type or potential that
        // does not exist, a negative number of cycles (no transition step, "Final RMSD 0"), a negative outlier
        // cutoff (every pair an outlier), a negative decoy RMSD power (decoy RMSDs without bound).
        motionType.setConstraint(&treeType);
        potential.setConstraint(&potentialType);
        // Zero is the default and means no recomputation of the Hessian, whereas the iteration
        // count below must be at least 1 for a transition to take a step.
        nIter.setConstraint(&nonNegative);
        maxIter.setConstraint(&atLeastOne);
        alignmentCycles.setConstraint(&nonNegative);
        alignmentThreashold.setConstraint(&positiveFinite);
        dist.setConstraint(&nonNegativeFinite);
        // The range is symmetric, so negative factors such as -2 are accepted as well as positive
        // ones.
        amp.setConstraint(&amplitudeFactor);
    }

    // Every option, in the order the usage lists them.
    std::vector<cmdline::Arg*> list() {
        // A new option has to be entered here as well as declared. The list feeds the parser,
        // tells preprocess which flags take a value, and is walked to fill givenOptions, so an
        // option missing from it would be unknown to all three. The pointers refer to members of
        // this object and end with it.
        return {&mypdbflag,
                &input,
                &reference,
                &output,
                &modes,
                &mode,
                &cutoff,
                &solutions,
                &amp,
                &potential,
                &minimize,
                &linear,
                &trajectory,
                &json,
                &text,
                &test,
                &hetatm,
                &zdock,
                &hex,
                &frames,
                &covScaling,
                &fuzzy,
                &dcd,
                &xrd,
                &clust,
                &format,
                &coords,
                &weights,
                &rmsd,
                &dist,
                &rand,
                &nSteps,
                &tol,
                &blocks,
                &excl,
                &fixed,
                &oldFormat,
                &rmsdName,
                &analyze,
                &collectivity,
                &nlin,
                &nIter,
                &maxIter,
                &nlinMaxNorm,
                &nlinMultFactor,
                &nlinScalingOption,
                &alignmentCycles,
                &alignmentThreashold,
                &blossumThreashold,
                &nDomains,
                &motionType,
                &domainsPerMode,
                &voronota,
                &dynamicsType};
    }

    // Adds every option to the parser.
    void addTo(cmdline::CmdLine& cmd) {
        // The parser stores the addresses only, so this table must still exist when parse() runs
        // and while the values are read.
        for (cmdline::Arg* arg : list()) cmd.add(arg);
    }
};

// The parsed values of the option table into the record.
void copyOptions(sOptionTable const& o, cParameters& p) {
    // getValue() yields the default when an option was not given, so each field assigned below has
    // a value either way. Most are plain copies; the exceptions are the inverted format switch,
    // two converted types, the isSet() flags and the mode list.
    p.modelFiles = o.mypdbflag.getValue();
    p.inputFile = o.input.getValue();
    p.referenceFile = o.reference.getValue();
    p.outputName = o.output.getValue();
    p.nModes = o.modes.getValue();
    p.cutoff = o.cutoff.getValue();
    p.nSolutions = o.solutions.getValue();
    p.amplitude = o.amp.getValue();
    p.potential = o.potential.getValue();
    p.minimize = o.minimize.getValue();
    p.linear = o.linear.getValue();
    p.equidistant = o.trajectory.getValue();
    p.jsonLog = o.json.getValue();
    p.textLog = o.text.getValue();
    p.test = o.test.getValue();
    p.hetatm = o.hetatm.getValue();
    p.zdockFile = o.zdock.getValue();
    // Whether the option was given is kept apart from its value, since an empty file name alone
    // would not tell an absent option from one given with an empty text.
    p.useZdock = o.zdock.isSet();
    p.hexFile = o.hex.getValue();
    p.useHex = o.hex.isSet();
    p.maxFrames = o.frames.getValue();
    p.covScaling = o.covScaling.getValue();
    p.fuzzy = o.fuzzy.getValue();
    p.dcdFile = o.dcd.getValue();
    p.xrdFile = o.xrd.getValue();
    p.clust = o.clust.getValue();
    p.modesFormat = o.format.getValue();
    p.coordsFile = o.coords.getValue();
    p.weightsFile = o.weights.getValue();
    p.rmsd = o.rmsd.getValue();
    p.rmsdDistribution = o.dist.getValue();
    p.randomSeed = o.rand.getValue();
    p.nSteps = o.nSteps.getValue();
    p.tolerance = o.tol.getValue();
    p.blocksFile = o.blocks.getValue();
    p.exclFile = o.excl.getValue();
    p.fixedFile = o.fixed.getValue();
    // The switch names the old format and the record stores the new one, so the value is inverted:
    // without --oldFormat, newFormat is true.
    p.newFormat = !o.oldFormat.getValue();
    p.rmsdFileName = o.rmsdName.getValue();
    p.analyze = o.analyze.getValue() ? 1 : 0;
    p.collectivity = o.collectivity.getValue();
    p.nlin = o.nlin.getValue();
    p.nIter = o.nIter.getValue();
    p.maxIter = o.maxIter.getValue();
    p.nlinMaxNorm = o.nlinMaxNorm.getValue();
    p.nlinMultFactor = o.nlinMultFactor.getValue();
    p.nlinScalingOption = o.nlinScalingOption.getValue();
    p.alignmentCycles = o.alignmentCycles.getValue();
    p.alignmentThreashold = o.alignmentThreashold.getValue();
    // The option is read as a whole number and held as a double in the record; the conversion is
    // exact.
    p.blossumThreashold = static_cast<double>(o.blossumThreashold.getValue());
    p.nDomains = o.nDomains.getValue();
    p.motionType = o.motionType.getValue();
    p.domainsPerMode = o.domainsPerMode.getValue();
    p.voronotaFile = o.voronota.getValue();
    p.dynamicsType = o.dynamicsType.getValue();
    // A mode list selects modes; the largest number listed is how many are computed.
    if (o.mode.isSet()) {
        // Values are added in the order given, skipping repeats. With --mode 7 --mode 3 --mode 7
        // the list becomes 7, 3 and seven modes are computed, though only two are used.
        p.allModes = false;
        // A mode listed twice is used once.
        for (int m : o.mode.getValue())
            if (std::find(p.usedModes.begin(), p.usedModes.end(), m) == p.usedModes.end()) p.usedModes.push_back(m);
        // The list cannot be empty here: a set option holds at least one value, and removing
        // repeats keeps the first of each. The search below can therefore start from the front
        // element.
        int largest = p.usedModes.front();
        for (int m : p.usedModes)
            if (m > largest) largest = m;
        // The cast cannot wrap, because the modeNumber constraint has refused values below 1. The
        // result overrides -n even when -n was larger: -n 20 --mode 3 computes three modes.
        p.nModes = static_cast<unsigned int>(largest);
    } else {
        p.allModes = true;
    }
}

// Options that are each valid but cannot be used together: reported as parse errors, before anything is read.
void refuseMeaninglessCombinations(cmdline::CmdLine& cmd, sOptionTable const& o, cParameters const& p) {
    // Never returns normally. The parser's own output object reports the error, so it looks like
    // any other command-line error, and the exit it requests is turned into a cRunError with the
    // same status. If failure() does return, status 1 is thrown instead, so no check below runs
    // after a refusal.
    auto refuse = [&cmd](cmdline::Arg const& arg, std::string const& text) {
        cmdline::CmdLineParseException error(text, arg.toString());
        try {
            cmd.getOutput()->failure(cmd, error);
        } catch (cmdline::ExitException const& exit) {
            throw cRunError(exit.getExitStatus());
        }
        throw cRunError(1);
    };
    // The remaining checks concern nonequilibrium dynamics alone; -1 and 0 pass with any
    // combination of files.
    if (p.dynamicsType != 1) return;
    if (p.referenceFile.empty())
        refuse(o.dynamicsType, "-d 1 moves the input toward a reference structure: name one after the input");
    // The model list also covers plain file names. For "-d 1 a.pdb b.pdb c.pdb", preprocess makes
    // a model list of a.pdb and b.pdb with c.pdb as reference, so the reference test above passes
    // and the run is refused here.
    if (o.dcd.isSet() || o.coords.isSet() || o.zdock.isSet() || !p.modelFiles.empty())
        refuse(o.dynamicsType,
               "-d 1 moves a single structure: it cannot be used with a trajectory (--dcd, "
               "--coords, --zdock or a model list)");
}

}  // namespace

// Only the text after the last dot counts, and case matters: "1abc.pdb" is accepted, "1abc.PDB"
// and "1abc.pdb.gz" are not. A word without a dot is compared whole, so a bare "pdb" is accepted
// too.
bool isPDBWord(const std::string& word) {
    const size_t dot = word.rfind('.');
    const std::string suffix = dot == std::string::npos ? word : word.substr(dot + 1);
    return suffix == "pdb";
}

// Returns the path without the last extension of its file name. It works on the text alone and
// does not look at the disk; the two-argument form adds the handling of directories.
std::string outputMaskOf(const std::string& outputName) {
    // Only the file name loses its extension: a dot in a directory name ("run.3/adk", "./adk") is no extension.
    const size_t slash = outputName.rfind('/');
    // For "run.3/adk" the name starts at index 6 and the last dot is at 3, so the test below finds
    // no extension and returns the text unchanged. Without a slash the name starts at 0.
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = outputName.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return outputName;
    // A name that is all extension (".pdb", "..") is kept whole rather than cut to nothing.
    const std::string stem = outputName.substr(nameStart, dot - nameStart);
    // For ".pdb" the stem is empty and for ".." it is a single dot. Neither holds a character
    // other than a dot, so both names are returned whole.
    if (stem.find_first_not_of('.') == std::string::npos) return outputName;
    // Only the last extension goes: "out/adk.1.pdb" becomes "out/adk.1".
    return outputName.substr(0, dot);
}

// Gives the common start of the output file names, to which endings such as ".log" are appended.
// The input name matters only when the output name turns out to be a directory.
std::string outputMaskOf(const std::string& outputName, const std::string& inputFile) {
    const std::string mask = outputMaskOf(outputName);
    struct stat status;
    // A trailing slash marks a directory even if it does not exist yet; otherwise the disk
    // decides. An empty mask fails both tests, as stat() finds no file with an empty name, so
    // mask.back() in the last line is reached only with a non-empty mask.
    const bool directory =
        (!mask.empty() && mask.back() == '/') || (stat(mask.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
    if (!directory) return mask;
    // A directory ("out/", ".", an existing directory) is where the files go: they are named after the input
    // inside it, not hidden files such as "out/.log" or "._vlk_1.pdb".
    const size_t slash = inputFile.rfind('/');
    // Only the file name of the input is used, so its own directory does not end up below the
    // output directory. With an existing directory "out" and the input "data/1abc.pdb" the result
    // is "out/1abc".
    std::string base = outputMaskOf(slash == std::string::npos ? inputFile : inputFile.substr(slash + 1));
    // The name can come out empty, for instance when the input path ends in a slash, or consist of
    // dots alone. A fixed name then keeps the output from becoming hidden files.
    if (base.empty() || base.find_first_not_of('.') == std::string::npos) base = "velk";
    return mask + (mask.back() == '/' ? "" : "/") + base;
}

std::string hostName() {
    char buffer[256] = {0};
    // One byte is held back and set to zero below, because gethostname() need not terminate a name
    // that it had to cut. A failed call gives "unknown", so callers always get printable text.
    if (gethostname(buffer, sizeof(buffer) - 1) != 0) return "unknown";
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

// The text ends with a newline, as ctime_r() writes it, and the fallback keeps to the same form.
// addPDBHeader relies on that newline to end its first record, while printUsageInfo cuts it off.
std::string currentTimeText() {
    const time_t now = time(nullptr);
    char buffer[64] = {0};
    // ctime_r() is used because it writes to the caller's buffer instead of a shared static one.
    // It needs at least 26 bytes, which the 64 here cover.
    if (now == static_cast<time_t>(-1) || ctime_r(&now, buffer) == nullptr) return "unknown time\n";
    return buffer;
}

// Appends the entries to the shared list in the order they are supplied. It has to run before the
// version text is built, since the last entry is taken as the current version.
void cParameters::setChangeLog() {
    for (const sChangeLog& entry : programTexts::changeLogEntries()) changeLog.push_back(entry);
}

// Gives each entry a heading line with version and date, followed by its text indented with a tab.
// The result is handed to the parser together with the version text.
std::string cParameters::getChangeLog() {
    std::string text;
    for (const sChangeLog& entry : changeLog)
        text += "Version " + entry.version + " from " + entry.date + ":\n" + "\t" + entry.text + "\n";
    return text;
}

// Rewrites the words for the parser in three passes: collect the flags that take a value, mark and
// count the structure files, then copy everything to arguments with --mypdbflag inserted where
// needed. The total must be known before copying, because the treatment of a file depends on
// whether it is the last. With no words or a null argv, arguments stays untouched.
void cParameters::preprocess(int argc, char** argv) {
    if (argc < 1 || argv == nullptr) return;
    std::vector<std::string> words;
    // A null entry becomes an empty word rather than being dropped, as a std::string cannot be
    // built from a null pointer.
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");

    // The value of an option that takes one (--blocks b.pdb, -o out.pdb) is never a structure file.
    std::set<std::string> valueFlags;
    {
        // This table is never parsed; it serves only to ask each option whether it takes a value.
        // That way a newly listed option is handled here without a second list of flags.
        sOptionTable options;
        for (cmdline::Arg* arg : options.list()) {
            // Switches are left out, so in "-m 1abc.pdb" the file after the switch still counts as
            // a structure.
            if (!arg->isValueRequired()) continue;
            // Both spellings are stored with their leading dashes, so that they can be compared
            // with whole words. Options without a short flag contribute their long name only.
            if (!arg->getFlag().empty()) valueFlags.insert(cmdline::Arg::flagStartString() + arg->getFlag());
            if (!arg->getName().empty()) valueFlags.insert(cmdline::Arg::nameStartString() + arg->getName());
        }
    }
    std::vector<bool> isStructure(words.size(), false);
    int total = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        // The flag and its value are both passed over: the increment here skips the value, the one
        // in the loop header moves to the next word. A flag in last place has no value to skip and
        // is examined like any other word.
        if (valueFlags.count(words[i]) && i + 1 < words.size()) {
            ++i;
            continue;
        }
        if (isPDBWord(words[i])) {
            isStructure[i] = true;
            ++total;
        }
    }

    int seen = 0;
    // The order of the words is kept, and other options stay between the files where they were
    // typed. Files a, b, c become "a --mypdbflag a --mypdbflag b c": a is both input and first
    // model, b is a model only, and c remains as the reference.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (!isStructure[i]) {
            arguments.push_back(w);
            continue;
        }
        ++seen;
        if (seen == 1 && total >= 3) {
            arguments.push_back(w);
            arguments.push_back("--mypdbflag");
            arguments.push_back(w);
        } else if (seen > 1 && seen < total) {
            // Reached for files strictly between the first and the last. With fewer than three
            // files there are none, so a single input or a pair of input and reference passes
            // unchanged.
            arguments.push_back("--mypdbflag");
            arguments.push_back(w);
        } else {
            arguments.push_back(w);
        }
    }
}

// Joins the original words, not the rewritten ones, so log and PDB headers show what was typed.
// Each word is followed by a blank, including the last, and a null word adds only its blank.
void cParameters::setArguments(int argc, const char* const* argv) {
    for (int i = 0; i < argc && argv != nullptr; ++i) {
        commandLine += argv[i] ? argv[i] : "";
        commandLine += ' ';
    }
}

// Fills the record from the command line; the order of the steps matters. The change log must
// exist before the version text is built and the words must be rewritten before they are parsed,
// while defaults come last because they read the parsed names. If parsing fails, the exception
// leaves before setDefaults, so no output names are derived.
void cParameters::parseInputArguments(int argc, char** argv) {
    setChangeLog();
    preprocess(argc, argv);
    // The parser takes the first word as the program name.
    if (arguments.empty()) arguments.push_back("velk");

    const std::string changeLogText = getChangeLog();
    // The reference stays valid because nothing is appended to the change log after this point,
    // and versionText holds copies of what is needed from it.
    const sChangeLog& last = changeLog.back();
    const std::string versionText = last.version + ", " + last.date;

    try {
        cmdline::CmdLine cmd("", ' ', versionText, changeLogText, true);
        // The table lives only inside the try block, so the values and the names of the given
        // options are copied out before it ends.
        sOptionTable options;
        options.addTo(cmd);
        cmd.parse(arguments);
        // The values have to be in the record before the combinations are checked, since that
        // check reads the dynamics type, the reference and the model list from it.
        copyOptions(options, *this);
        // Keeps the long names of the options actually given, which the values alone cannot show:
        // "-c 5" sets the same cutoff as the default.
        for (cmdline::Arg* arg : options.list())
            if (arg->isSet()) givenOptions.insert(arg->getName());
        refuseMeaninglessCombinations(cmd, options, *this);
    } catch (cmdline::ArgException& e) {
        // A malformed option table: report it and stop, rather than run on a
        // half-filled record.
        throw cRunError(1, "error: " + e.error() + " for arg " + e.argId() + "\n");
    } catch (cRunError const&) {
        // The parser's own end (help, version, a command-line error): its report is printed already.
        throw;
    } catch (...) {
        // Takes only what the handlers above did not. A cRunError is rethrown before this point,
        // so its own status is kept instead of being replaced by 1.
        throw cRunError(1, "unknown error\n");
    }

    setDefaults();
    setArguments(argc, argv);
}

// Each name builds on the one before: output name, then mask, then log and JSON names. With the
// input "data/1abc.pdb" and no -o, the output name is the input, the mask is normally "data/1abc"
// and the log is "data/1abc.log".
void cParameters::setDefaults() {
    if (outputName.empty()) outputName = inputFile;
    outputMask = outputMaskOf(outputName, inputFile);
    if (nModes == 0) nModes = 1;
    // Saved before the next line may reset the format, so the number as typed is still available
    // afterwards.
    givenModesFormat = modesFormat;
    // The cast lets one comparison catch both sides: -1 becomes a very large unsigned number and
    // is reset to 0 just like 3, while 0, 1 and 2 are kept.
    if (static_cast<unsigned int>(modesFormat) > 2u) modesFormat = 0;
    logFileName = outputMask + ".log";
    jsonFileName = outputMask + ".json";
}

// Writes the opening items of the log. The formats are registered first because JSON records are
// made only while the JSON format is set: items printed earlier would be missing from the tree.
// The info object is used without a null test, so the caller must supply one.
void cParameters::printUsageInfo(cInfo* info) const {
    if (jsonLog) info->formatSet.insert(cInfo::JSON);
    if (textLog) info->formatSet.insert(cInfo::TEXT);

    std::string runAt = currentTimeText();
    // Cuts the time text at its first line end, since the log finishes the item's line itself and
    // the extra newline would leave an empty one.
    const size_t end = runAt.find_first_of("\r\n");
    if (end != std::string::npos) runAt.resize(end);

    info->printInfo("Hostname", hostName(), nullptr);
    info->printInfo("Run at", runAt, nullptr);
    info->printInfo("Command-line arguments", commandLine, nullptr);
    logOptionNotes(*this, *info);
}

// Writes four header records at the current position and leaves the file open for the caller. A
// null file gives -1; otherwise the result is that of the last fprintf: the number of characters
// it wrote, or a negative value.
int cParameters::addPDBHeader(FILE* file) const {
    if (file == nullptr) return -1;
    // The format has no newline of its own because currentTimeText() ends with one; adding another
    // would put a blank line into the PDB file.
    fprintf(file, "HEADER    VELK output, run on %s on %s", hostName().c_str(), currentTimeText().c_str());
    fprintf(file, "REMARK    Command-line arguments: %s\n", commandLine.c_str());
    fprintf(file, "REMARK    Please cite: %s\n", programTexts::mainCitation);
    return fprintf(file, "REMARK    visit %s\n", programTexts::webPointer);
}

// Builds the citation text from the settings: the main reference is always included, the other two
// only when the run used the matching feature. It changes nothing in the record.
std::string cParameters::referenceTexts() const {
    std::string text = "\nMain Reference: ";
    text += programTexts::mainCitation;
    text += "\n";
    // The decoy RMSD counts only above zero, as its default of 0 means that no decoys were asked
    // for. Clustering brings in the same citation even with a zero threshold.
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

// The citations appear when the record goes out of scope, so they follow what the run printed
// during its lifetime, also when an exception unwinds past the record. Each destroyed record
// prints them, so a temporary copy would print them once more.
cParameters::~cParameters() {
    const std::string text = referenceTexts();
    fwrite(text.data(), 1, text.size(), stdout);
    // Pushes the text out at once, so it does not wait in the stdout buffer behind output written
    // by other means.
    fflush(stdout);
}
