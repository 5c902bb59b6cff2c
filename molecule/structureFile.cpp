// Reading a structure file into a molecule.
#include "structureFile.h"

#include <cstdio>
#include <string>

#include "cRunError.h"

// Works in two steps on one reader: readFile supplies the chain and atom counts, then parseFields
// fills the molecule's arrays through raw pointers, so both arrays must be sized in between.
// Failures reported by the reader come back as error text with an empty molecule, and
// readStructureOrEndRun turns that text into a thrown cRunError.
sStructureFile readStructure(std::string const& fileName, bool aminoNucleicOnly, int segmentMode) {
    sStructureFile file;
    file.reader = std::make_unique<cClassicalParserPDB>();
    int nChains = 0;
    int nAtoms = 0;
    if (!file.reader->readFile(fileName, nChains, nAtoms, segmentMode)) {
        file.error = "could not open pdb file " + fileName;
        return file;
    }
    cMolecule& molecule = file.molecule;
    molecule.atoms.resize(static_cast<size_t>(nAtoms));
    molecule.chains.resize(static_cast<size_t>(nChains));
    file.reader->parseFields(molecule.chains.data(), molecule.atoms.data(), aminoNucleicOnly);
    // The reader's nAtoms is used here, after parsing, in place of the local count that sized the
    // array; chains keep their counted size.
    molecule.atoms.resize(static_cast<size_t>(file.reader->nAtoms));
    if (file.reader->unreadableLine != 0) {
        // Coordinates that cannot be read would put atoms at made-up places: the structure is not used.
        file.error =
            fileName + ", line " + std::to_string(file.reader->unreadableLine) + ": " + file.reader->unreadableReason;
        molecule.atoms.clear();
        molecule.chains.clear();
    }
    return file;
}

sStructureFile readStructureOrEndRun(std::string const& fileName, bool aminoNucleicOnly, int segmentMode) {
    sStructureFile file = readStructure(fileName, aminoNucleicOnly, segmentMode);
    if (!file.isRead()) throw cRunError(1, "Error: " + file.error + "\n", cRunError::eStream::standardOutput);
    return file;
}
