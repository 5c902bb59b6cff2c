// PDB and PQR structure reader: one buffered read, a counting pass, first model into atoms, later ones into frames.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "cPDBAtom.h"
#include "cPDBSegment.h"
#include "cPeriodicTable.h"
#include "cVector3.h"

class cTrajectory;

// Missing-residue bookkeeping of one chain identifier (REMARK 465 entries and the observed residue range).
struct cSequence {
    int firstResSeq = 1;
    int lastResSeq = 0;
    int offset = 0;  // 1 - firstResSeq
    bool firstObserved = false;
    bool lastObserved = false;
    std::list<int> missingResidues;  // in file order
};

class cClassicalParserPDB {
public:
    // Record codes of buffered lines.
    enum eRecord {
        recordRemark = 1,
        recordAtom = 2,
        recordHetatm = 3,
        recordOther = 5,
        recordEnd = 6,
        recordShort = 7,  // fewer than 6 bytes left in the buffer
        recordTer = 10,
        recordMissingResidue = 13,
        recordEndmdl = 14
    };

    cClassicalParserPDB();

    // Buffers the whole file and counts the chains and atoms of its first model; false (counts 0) when the path
    // is not a readable regular file. `extra` has no effect. Programs read structures with readStructure
    // (structureFile.h), which follows this with parseFields.
    bool readFile(std::string const& fileName, int& nChains, int& nAtoms, int segmentMode, int extra = 0);
    // Fills the caller's arrays (at least the counts readFile returned) from the first model. A kept atom whose
    // coordinates cannot be read (see unreadableLine) gets the columns' lenient values.
    void parseFields(cPDBSegment* chains, cPDBAtom* atoms, bool aminoNucleicOnly, char skipChain = ' ');
    // Reads the model starting at `position` into the trajectory's last frame; a model whose kept-atom count
    // differs from the trajectory's atom count, or with a kept atom whose coordinates cannot be read, is removed
    // again. Returns whether another model follows, with
    // `position` at its first atom line. `text` is not read.
    bool parseFields(char const* text, cTrajectory& trajectory, long& position, bool aminoNucleicOnly);

    // Record code of the line starting at `position`; this form prints "Missing Residues:" at the REMARK 465
    // header.
    int readPDBLine(char const* text, long position, long textLength);
    // Record code, and for atom lines the residue number and chain; for ATOM lines also the residue name
    // (4 bytes) and the trimmed atom name (5 bytes).
    int readPDBLine(char const* text, long position, long textLength, int& resSeq, char& chain, char* resName,
                    char* name);
    // Fields of one atom line of the given length (columns at or past it read as blanks); returns 1.
    int readPDBRecordFields(char const* line, cPDBAtom* atom, long lineLength);
    // Appends a REMARK 465 entry's residue number to its chain's missing-residue list.
    void readMissResRecordFields(char const* line, long lineLength);
    // The three coordinate columns of an atom line, rounded to single precision; returns 1. A field that is not
    // one finite number within the coordinate limit filling its columns (the line cut inside it, a tab, "nan",
    // trailing text) reads leniently (text that is no number as 0) and clears coordinatesRead.
    int readPDBCoords(char const* line, cVector3& point, long lineLength) const;
    // Why the coordinates of an atom line cannot be read: the first field that fails and how.
    std::string coordinateProblem(char const* line, long lineLength) const;
    // Trim blanks from both ends of the first n characters in place; return the remaining length.
    static int deleteSpacesInAString(char* text, int n);
    static int deleteSpacesInAString2(char* text, int n);

    int nAtoms = 0;
    int nSegments = 0;
    int nWaters = 0;
    bool hasMoreModels = false;
    long position = 0;
    int fileType = 3;  // 0 pdb, 1 pqr, 3 anything else
    bool missingResidueHeader = false;
    cPeriodicTable periodicTable;
    long length = 0;
    std::vector<char> buffer;  // the whole file and one NUL
    int segmentMode = 0;       // 0: chain change or TER, 1: TER, 2: one chain per model
    std::map<unsigned int, cSequence> sequences;
    // The first kept atom line (counted from 1) of the last parseFields call whose coordinates could not be read,
    // 0 when every one could, and why. A structure with such a line is refused by readStructure.
    long unreadableLine = 0;
    std::string unreadableReason;

private:
    // Observed residue range of one chain identifier's ATOM lines, for the missing-residue records.
    struct sObserved {
        int first = 0;
        int last = 0;
        bool hasAtom = false;
    };
    // The steps of readFile: the whole file into the buffer (false when it is not a readable regular file, with
    // the file type from the extension); the counting pass over the first model, returning where it ended; the
    // search for a further model's first atom line (setting hasMoreModels and position); the residue range of
    // each chain from its observed and missing residues.
    bool loadBuffer(std::string const& fileName);
    long countFirstModel(int& nChains, int& nAtoms, std::map<unsigned int, sObserved>& observed);
    void findNextModel(long pos);
    void settleSequenceRanges(std::map<unsigned int, sObserved> const& observed);
    // One filter pass's state: the alternate location of the last kept heavy atom.
    // The filter's memory: the lettered alternate location kept in the residue of the last atom line.
    struct sFilterState {
        char keptAltLoc = ' ';
        bool hasResidue = false;
        int resSeq = 0;
        char chain = '\0';
        char iCode = '\0';
    };
    // The state of the first-model pass of parseFields: the caller's arrays, where the open chain started, the
    // last atom line taken, and the residue count of the one-letter codes.
    struct sModelPass {
        cPDBSegment* chains = nullptr;
        cPDBAtom* atoms = nullptr;
        bool aminoNucleicOnly = true;
        bool afterTer = true;
        char previousChain = '\0';
        int previousResSeq = 0;
        int chainStart = 0;
        int chainFirstResSeq = 0;
        int residueCounter = 0;
        bool residueHasCA = false;
        sFilterState filter;
        cPDBAtom atom;
    };
    // Ends the open chain at the atoms kept so far.
    void closeChain(sModelPass& pass);
    // One atom line of the first model that is not in the skipped chain: chain bookkeeping, the filter, the
    // residue codes and the atom itself.
    void takeAtomLine(sModelPass& pass, char const* line, long lineLength, int code);
    // Parses an atom line into `atom` with its residue type, record kind, radius and mass.
    void readAtom(char const* line, long lineLength, int code, cPDBAtom& atom);
    // Record code without any output.
    int classify(char const* text, long position, long textLength);
    // The same for a line whose length is known, with `remaining` bytes from its start to the end of the buffer.
    int classifyLine(char const* line, long lineLength, long remaining);
    // Residue type and water flag of a residue name as stored: atoms of one residue come in a run, so the last
    // name looked up answers most lines.
    struct sResidueName {
        char name[4] = {};
        bool known = false;
        PDBResType::eResType type = PDBResType::UNKNOWN;
        bool water = false;
    };
    sResidueName const& residueName(char const* resName);
    // The system's atom filter; counts dropped non-hydrogen water atoms in nWaters.
    bool keepAtom(cPDBAtom const& atom, bool aminoNucleicOnly, sFilterState& state);
    // Records the first kept atom line with unreadable coordinates.
    void noteUnreadableCoordinates(char const* line, long lineLength);
    long lineEnd(long start) const;
    long nextLine(long start) const;

    int countedChains = 0;  // counts of the last readFile: the caller's array sizes
    int countedAtoms = 0;
    mutable bool coordinatesRead = true;  // whether the last readPDBCoords found three numbers
    sResidueName lastResidueName;
};
