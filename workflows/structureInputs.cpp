// Structure inputs of a run: the input, reference and model-list structure files, and the block, exclusion
// and fixed-residue lists.
#include "cVLK.h"
#include "cRunError.h"
#include "structureFile.h"

int cVLK::readPDB(cMolecule& target, const std::string& fileName) {
    info->printInfo("Reading input PDB file");
    info->printInfo("Input PDB file", fileName);
    // Chains are delimited by TER records only.
    sStructureFile file = readStructureOrEndRun(fileName, !params->hetatm, 1);
    if (file.reader->hasMoreModels) {
        // Keep the buffered file: its further models are read as trajectory frames later.
        nextModelPosition = file.reader->position;
        pdbReader = std::move(file.reader);
        params->isTrajectory = true;
        info->printInfo("This is a trajectory file", "");
    } else if (!params->coordsFile.empty()) {
        params->isTrajectory = true;
    }
    target.atoms = std::move(file.molecule.atoms);
    target.chains = std::move(file.molecule.chains);
    int const nAtoms = static_cast<int>(target.atoms.size());

    info->printInfo("Number of chains read", static_cast<int>(target.chains.size()));
    info->printInfo("Number of atoms read", nAtoms);
    if (nAtoms == 0) {
        info->printInfo("No atoms read, exiting");
        throw cRunError(kRunFailedStatus);
    }

    if (params->minimize) {
        target.computeConnectivityTable();
        info->printInfo("Found", static_cast<int>(target.bonds.size()), "covalent bonds");
        info->printInfo("", static_cast<int>(target.angles.size()), "angles");
    }
    return nAtoms;
}

void cVLK::readMultipleModels() {
    info->printInfo("Reading multiple PDB files");
    for (std::string const& fileName : params->modelFiles) {
        cMolecule model;
        readPDB(model, fileName);
        models.push_back(model);
    }
}

void cVLK::readBlocks() {
    rigidBlocks = std::make_unique<cBlockList>(info.get());
    rigidBlocks->readFromFile(params->blocksFile, params->newFormat);
}

void cVLK::readExList() {
    exclusionList = std::make_unique<cExclusionList>(info.get());
    exclusionList->readFromFile(params->exclFile);
}

void cVLK::readFixedList() {
    fixedResidues = std::make_unique<cBlockList>(info.get());
    fixedResidues->readFromFixedFile(params->fixedFile);
}
