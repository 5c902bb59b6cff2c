// Structure inputs of a run: the input, reference and model-list structure files, and the block, exclusion
// and fixed-residue lists.
#include <cstdlib>

#include "cVLK.h"

int cVLK::readPDB(cMolecule& target, const std::string& fileName) {
    info->printInfo("Reading input PDB file");
    auto reader = std::make_unique<cClassicalParserPDB>();
    info->printInfo("Input PDB file", fileName);

    int nChains = 0;
    int nAtoms = 0;
    // Chains are delimited by TER records only.
    reader->readFile(fileName, nChains, nAtoms, 1);
    cClassicalParserPDB& parser = *reader;
    if (parser.hasMoreModels) {
        // Keep the buffered file: its further models are read as trajectory frames later.
        nextModelPosition = parser.position;
        pdbReader = std::move(reader);
        params->isTrajectory = true;
        info->printInfo("This is a trajectory file", "");
    } else if (!params->coordsFile.empty()) {
        params->isTrajectory = true;
    }

    target.atoms.resize(nAtoms);
    target.chains.resize(nChains);
    parser.parseFields(target.chains.data(), target.atoms.data(), !params->hetatm);
    target.atoms.resize(parser.nAtoms);

    info->printInfo("Number of chains read", nChains);
    info->printInfo("Number of atoms read", parser.nAtoms);
    if (parser.nAtoms == 0) {
        info->printInfo("No atoms read, exiting");
        std::fflush(stdout);
        std::exit(0);
    }

    if (params->minimize) {
        target.computeConnectivityTable();
        info->printInfo("Found", static_cast<int>(target.bonds.size()), "covalent bonds");
        info->printInfo("", static_cast<int>(target.angles.size()), "angles");
    }
    return parser.nAtoms;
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
