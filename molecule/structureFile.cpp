// Reading a structure file into a molecule.
#include "structureFile.h"

#include <cstdio>

#include "endRun.h"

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
    molecule.atoms.resize(static_cast<size_t>(file.reader->nAtoms));
    return file;
}

sStructureFile readStructureOrEndRun(std::string const& fileName, bool aminoNucleicOnly, int segmentMode) {
    sStructureFile file = readStructure(fileName, aminoNucleicOnly, segmentMode);
    if (!file.isRead()) {
        std::printf("Error: %s\n", file.error.c_str());
        endRun(1);
    }
    return file;
}
