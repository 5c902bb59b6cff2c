// Reading a structure file (PDB or PQR) into a molecule: the one way the program and its tests read one.
#pragma once

#include <memory>
#include <string>

#include "cClassicalParserPDB.h"
#include "cMolecule.h"

// The first model of a structure file, or why it could not be read.
struct sStructureFile {
    // The kept atoms of the first model and its chains (as many as the reader counted); empty when not read.
    cMolecule molecule;
    // The reader, which holds the file's text: further models (hasMoreModels) are read from it as frames.
    std::unique_ptr<cClassicalParserPDB> reader;
    // Why the file could not be read ("could not open pdb file <name>", or "<name>, line <n>: <what>" for an
    // atom whose coordinates cannot be read); empty when it was read.
    std::string error;

    bool isRead() const { return error.empty(); }
};

// Reads the file, sizes the molecule to the counted chains and atoms, parses the first model (hetero groups
// only without aminoNucleicOnly, never water) and truncates the atoms to those kept. segmentMode 1 starts a
// chain at each TER record, 0 also at a change of chain identifier.
sStructureFile readStructure(std::string const& fileName, bool aminoNucleicOnly, int segmentMode = 1);

// The same for a structure a run is given: a file that cannot be read ends the run with status 1 after
// "Error: " and the error on standard output.
sStructureFile readStructureOrEndRun(std::string const& fileName, bool aminoNucleicOnly, int segmentMode = 1);
