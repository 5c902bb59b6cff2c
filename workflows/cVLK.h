// The analysis driver: owns one run and carries out each workflow step the entry point calls.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cClassicalParserPDB.h"
#include "NormalModeEngine.h"
#include "cAlignement.h"
#include "System.h"
#include "cInfo.h"
#include "cMolecule.h"
#include "cParameters.h"
#include "cRBTree.h"
#include "cRigidBlock.h"
#include "cTrajectory.h"
#include "cVoronota.h"

class cDocking;
class cBondedTerms;
class cPDBFrameWriter;

// Covalent geometry of one written frame: broken backbone bonds between residues, broken bonds, the angle
// and bond energies (scaled by 1/2000 and 1/200) and the RMSD from the input structure.
struct sFrameGeometry {
    int caBondBreaks = 0;
    int bondBreaks = 0;
    double angleEnergy = 0.0;
    double bondEnergy = 0.0;
    double rmsd = 0.0;
};

class cVLK {
public:
    // What a trajectory file follows when it is not one mode: the trajectory writers take a mode index (from 0)
    // or one of these kinds.
    enum eTrajectoryKind : int {
        referenceFit = -1,     // the mode amplitudes that best carry the input toward the reference
        testCombination = -2,  // a fixed combination of modes, for tests of the writers
        pocketOpening = -3,    // the mode amplitudes that open the tessellation's pocket
    };

    // Keeps the parameter record and creates the run log with the given line width.
    cVLK(cParameters* params, int width);
    cVLK(const cVLK&) = delete;
    cVLK& operator=(const cVLK&) = delete;
    // Writes the requested log files (unless done), then frees everything the driver owns.
    ~cVLK();
    // Writes the requested log files once: at the end of the run, or when it ends early.
    void writeLogFiles();

    // Input lists. A file that cannot be opened, and rigid blocks that share residues, end the run (refuseInput).
    void readBlocks();
    void readExList();
    void readFixedList();
    // Warns about every chain a rigid block names that the input structure does not have.
    void warnBlocksOutsideStructure() const;

    // Docking poses: the moving partner as one rigid block with unit masses, its frames the partner as read and the
    // poses after the first, up to --frames; their average is the structure analysed. Returns the frame count.
    int readDockingTrajectory(cDocking* docking);

    // Structures, reference and model list.
    void readMultipleModels();
    int readPDB(cMolecule& target, const std::string& fileName);
    // The chain alignment of the input with the reference. When neither has a residue to align, or the aligner
    // fails, the run ends (status 2, log kept) with a message naming the files and what failed.
    void alignModels();
    void structurallyAlignModels(double& rmsd);
    void structurallyAlignModelsCycles();
    // The chain alignment of the reference with the models; ends the run as alignModels does.
    void alignMultipleModels();
    void structurallyAlignMultipleModels(double& rmsd);
    void readVoronota();

    // Trajectories.
    int readDCDTrajectory();
    int readXRDTrajectory();
    int readPDBTrajectory();
    void alignTrajectory();
    void projectTrajectory();
    // Offered for callers outside the run: the trajectory's dense mass-weighted covariance (3N x 3N) and a trajectory
    // system that keeps it.
    void constructCovariance();

    // Elastic network, dynamics and modes.
    void solveTRSB();
    void constructHessian();
    // Kept-atom arrays of the atoms (those not in disconnectedAtoms, renumbered 0.. in their index field) and the
    // all-atom block ids and masses; totalMass receives the kept atoms' mass. Returns the number of atoms.
    int computeIndices(std::vector<cPDBAtom>& atoms, double& totalMass);
    void doNMA();
    // Before an elastic network is solved: false (logged) when the blocks have no internal motion (one block);
    // lowers the mode count to the motions the blocks have; ends the run (log kept) when the modes cannot fit in
    // the memory left.
    bool boundModeCount();

    // Motion tree and domains: the tree of all modes at once or of one mode (0-based) into motionTree; the cut
    // of that tree into --nDomains domains, logged and written as domain trajectories.
    void createTree();
    void writeDomains() const;
    void createTree(int mode);
    void writeDomains(int mode) const;
    // One domain trajectory file: every domain moves as one rigid body along the mode (the motion of the mode
    // in the several-modes tree when allModes is not 0) under its own chain letter; the atoms in no domain (set
    // aside by the network, or of blocks the tree did not reach) follow, unmoved, under a blank chain.
    void printDomainVLKPositions(std::string const& fileName, int mode, int nFrames, tDomainSet& domains,
                                 std::vector<std::vector<cPDBAtom>>& domainAtoms, int allModes) const;

    // Outputs.
    // Greedy clustering of the trajectory frames in frame order by their whole-number projections on the modes
    // (threshold --rmsd); the clusters go to standard output. The slow form measures the frames' coordinates.
    void doTrajClustering();
    void doSlowTrajClustering();
    // Random decoys along random combinations of the modes scaled to --rmsd, written linearly (with --linear) and
    // by the nonlinear block motion.
    void writeOtputDecoys();
    // One random combination of the first amps.size() modes: the target RMSD r = --rmsd u^--dist, then per mode a
    // uniform amplitude within its bound, all scaled so that sum a_k^2 / totalMass = r^2.
    void getRandomAmps(std::vector<double>& amps, double totalMass) const;
    void computeNonlinearTransitions();
    void writeOtput() const;
    void doHarmonicAnalysis();
    void writeModes() const;
    void writeRTBOutput() const;
    void doAnalysis();
    void printCollectivity();

    // Amplitude profile: the value of frame i of n frames, and the same mapped into [range[0], range[1]] (that form
    // is offered for callers outside the run: no step of a run calls it).
    double getAmplitude(int i, int n) const;
    double getAmplitude(int i, int n, double const* range) const;
    // Linear trajectory of one mode (index >= 0), of the best fit toward the reference (referenceFit) or of the
    // test combination, mode 4 minus mode 9 (testCombination).
    void printAtomPositions(std::string const& fileName, int index, int frames) const;
    // Nonlinear trajectory of one mode (index >= 0), of the fit toward the reference (referenceFit), of the
    // pocket opening (pocketOpening) or of the test combination, modes 1 and 3 held still (testCombination);
    // atoms is the working copy of the input atoms that every frame overwrites.
    void printAtomVLKPositions(std::string const& fileName, int index, int frames, std::vector<cPDBAtom>& atoms) const;
    // The same files, measuring the covalent geometry of every frame with terms (built on the input molecule's
    // bonds and angles); the records sorted by RMSD and averaged two by two. Offered for callers outside the run:
    // no step of a run calls these forms.
    std::vector<sFrameGeometry> printAtomPositions(std::string const& fileName, int index, int frames,
                                                   cBondedTerms& terms) const;
    std::vector<sFrameGeometry> printAtomVLKPositions(std::string const& fileName, int index, int frames,
                                                      std::vector<cPDBAtom>& atoms, cBondedTerms& terms) const;
    // Fits the mode amplitudes toward the reference and logs the RMSD statistics of the fit; with --rmsdName
    // prints per aligned atom its distances to the reference before and after the fitted motions.
    void printReferenceStatistics(std::vector<double>& amplitudes) const;
    // One run of nonlinear transition cycles on the current modes: fit, limit the step, move the input molecule
    // along all modes at once, write the frame to file (when not null), repeat until the fit stops improving.
    void printReferenceVLKStatistics(std::vector<double>& amplitudes, FILE* file);
    // The root mean square distance between point i and atom i of the molecule, over the points. Offered for
    // callers outside the run: no step of a run calls it.
    double computeRMSD(std::vector<cVector3> const& points, cMolecule const& molecule) const;

    // Relaxes the bond lengths and bond angles of one structure (atoms in the order of mol's atom list) with
    // the bonded energy of mol; the positions are overwritten with the result and four items are logged.
    void minimizeConformation(std::vector<cVector3>& positions, cMolecule const* mol) const;
    void minimizeConformation(std::vector<cPDBAtom>& atoms, cMolecule const* mol) const;

    // Frames the output steps of this run will write (domains, decoys or mode trajectories); and the check made
    // before them: when those frames need more space than the output directory has free, the run ends (log kept,
    // status kRunFailedStatus) with a message saying how much.
    double outputFrameCount() const;
    void endRunUnlessOutputFits() const;
    // Whether that many frames of the molecule fit in the space free for the output; when not, logs the error
    // with the figures (what asked for them: label and count, and how to ask for less) and returns false.
    bool outputFramesFit(double frames, char const* label, int asked, char const* advice) const;

    // Ends the run (status kRunFailedStatus, log files written) because an input file the user named cannot be
    // used: logs and prints the file name and the reason.
    [[noreturn]] void refuseInput(std::string const& fileName, std::string const& reason) const;

    // True once a normal-mode engine holds at least one mode (or principal component) over the structure's atoms;
    // the steps that read modes need one.
    bool hasModes() const;

    // The frames of the current trajectory or superposition; null after a superposition on a reference.
    std::unique_ptr<cTrajectory> trajectory;
    std::unique_ptr<cInfo> info;    // the run log, owned
    cMolecule molecule;             // the input structure
    cMolecule reference;            // the reference structure
    std::vector<cMolecule> models;  // the structures of the model list, in list order
    // Kept atoms, in molecule order: coordinates (the average structure on trajectory paths), masses (1.0 on
    // trajectory paths) and rigid-block numbers counted from 0.
    std::vector<std::array<double, 3>> positions;
    std::vector<double> masses;
    std::vector<int> blockIds;
    // The same per atom of the whole structure, the numbering of the expanded modes: a set-aside atom has block
    // -1 and its own mass. Everything that meets the modes with masses or blocks reads these.
    std::vector<int> atomBlockIds;
    std::vector<double> atomMasses;
    std::shared_ptr<System> system;            // Hessian (or trajectory) system, shared with the engine
    std::unique_ptr<NormalModeEngine> engine;  // modes or principal components
    std::set<int> disconnectedAtoms;           // molecule positions of the atoms without neighbours
    // Read position of the next model of the last structure file that held further models, and that file's
    // reader, kept because those models are read from its buffer later.
    long nextModelPosition = 0;
    std::unique_ptr<cClassicalParserPDB> pdbReader;
    // Lists read from the block, exclusion and fixed-residue files; null when their option was not given.
    std::unique_ptr<cBlockList> rigidBlocks;
    std::unique_ptr<cExclusionList> exclusionList;
    std::unique_ptr<cBlockList> fixedResidues;
    std::unique_ptr<cVoronota> voronota;     // the pocket tessellation; null unless one was read
    std::unique_ptr<cRBTree> motionTree;     // the motion tree of the last createTree
    std::unique_ptr<cAlignement> alignment;  // the chain alignment with the reference; null until made

private:
    cParameters* params;  // borrowed option record
    bool logFilesWritten = false;

    // Makes the chain alignment of the structures (read from the files named, in order) with the selection type.
    void alignChains(std::vector<cMolecule*>& structures, cMolecule::alignmentType type,
                     std::vector<std::string> const& files);

    // Trajectory inputs. The frames read at most (--frames) and the log line when that limit stopped a reader.
    std::size_t frameLimit() const;
    // Logs the frame limit and, when known (leftOut 0 or more), how many frames of the input it left out.
    void logFrameLimit(long leftOut = -1) const;
    // Kept-atom arrays of every atom of the input molecule with unit masses, and the trajectory (made when there is
    // none) bound to its atoms, masses and positions.
    void bindTrajectoryToMolecule();
    // Frames without a weight get 1/(number of frames).
    void completeFrameWeights();
    // The frames of the displacement file (with the weights file), or the input and the further models of the last
    // structure file that held some.
    void readDisplacementTrajectory();
    void readFurtherModels();
    // The frames keep the orientation of their first frame, which need not be the input's (a DCD file has its
    // own): the superposed frames and their average are laid over the input structure (superposed on it), so that
    // the structure analysed stands where the input stood, on the reference when there is one.
    void layFramesOverInput();
    // Moves the input molecule's atoms (and aligned-atom copies) to the kept-atom positions, the average structure of
    // a trajectory, and logs how far that is from where they were.
    void placeMoleculeOnPositions();

    // Modes the writers may read: the requested count, bounded by what the engine holds.
    int outputModeCount() const;
    // Bound of the random amplitude of each of the first count modes, relative to the others: for elastic modes
    // the lowest frequency over the mode's, for principal components the square root of the mode's variance over
    // the largest. A mode without a finite positive frequency (or variance) gets 0: it is left out.
    std::vector<double> randomAmplitudeBounds(int count) const;
    // The summed mass of the atoms the modes are normalised with (unit masses on trajectory paths).
    double modeTotalMass() const;
    // The frames' whole-number projections on the first nModes modes (one list per frame), for clustering; empty
    // when there is no trajectory, no projected frame, or the modes do not cover the frames' atoms.
    std::vector<std::vector<int>> frameProjections(int frames, int nModes) const;
    // Warns, naming the file and its first frame concerned (counted from 1), when a trajectory holds coordinates
    // that do not fit the PDB columns (firstFrame 0: every frame fits); the lines keep their layout, widened.
    void warnBeyondColumns(std::string const& fileName, int firstFrame) const;
    // Profile of a motion toward a target (the reference, an opened pocket) at frame i of the output frames:
    // from 0 to 1 on half a cosine, or with the ramp option on a straight line scaled by the amplitude about 1/2.
    double targetProfile(int i) const;
    // The engine's block atom lists from the driver's block numbers, in the numbering of the modes.
    void rebuildBlockLists() const;
    // Builds motionTree over all modes (mode -1) or one mode; cuts it into domains and writes their files.
    void buildMotionTree(int mode);
    void cutDomains(int mode) const;
    // The trajectory writers; with terms, the geometry of every frame is appended to records. lines, when given,
    // holds the atom lines of the input molecule's atoms for every file of a step; else the writer makes its own.
    void writeLinearTrajectory(std::string const& fileName, int index, int frames, cBondedTerms* terms,
                               std::vector<sFrameGeometry>* records, cPDBFrameWriter* lines = nullptr) const;
    void writeNonlinearTrajectory(std::string const& fileName, int index, int frames, std::vector<cPDBAtom>& atoms,
                                  cBondedTerms* terms, std::vector<sFrameGeometry>* records,
                                  cPDBFrameWriter* lines = nullptr) const;
    // Mass of the atom of each mode row triple: all atoms when the modes were expanded over set-aside atoms.
    std::vector<double> const& modeRowMasses() const;
    // The block of each row triple of the modes, for the atom collectivity files.
    std::vector<int> const& collectivityBlockIds() const;

    // The fit toward the reference: the structure whose aligned atoms it moves (the input, or on the model-list
    // path an input without aligned atoms gives way to the first model; null when none has aligned atoms), the
    // pairs it has, and the fit itself (amplitudes of the first modes, RMSD before and after, step size), which
    // gives zero amplitudes when the structure already lies on the reference.
    cMolecule const* fitSource() const;
    std::size_t referencePairCount() const;
    // Returns true when the structure already lies on the reference.
    bool fitToReference(cMolecule const& source, std::vector<double>& amplitudes, double& initialRMSD,
                        double& finalRMSD, double& step) const;
    // The log items "Initial RMSD", "Final RMSD" and "Reduction (%) in RMSD by" (0 without an initial distance).
    void logRMSDReduction(double initialRMSD, double finalRMSD) const;
    // One run of transition cycles, its frames written to file by writer; true when the structure reached the
    // reference (nothing left to move). reachedRMSD, when not null, receives the distance of the structure reached
    // to the reference.
    bool followTransition(std::vector<double>& amplitudes, FILE* file, cPDBFrameWriter& writer,
                          double* reachedRMSD = nullptr);
};
