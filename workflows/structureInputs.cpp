// Structure inputs of a run: the input, reference and model-list structure files, and the block, exclusion
// and fixed-residue lists.
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include "cVLK.h"
#include "cRunError.h"
#include "stringFormat.h"
#include "structureFile.h"

namespace {

// An mmCIF file: named .cif or .mmcif, or starting (after blank lines) with a "data_" block. Its atoms are not in
// the PDB columns the reader reads, so none of them is kept.
bool looksLikeMmcif(std::string const& fileName) {
    std::size_t const dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "cif" || extension == "mmcif") return true;
    // Only a regular file is opened again (a pipe was read once and holds nothing more).
    struct stat status;
    if (stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::ifstream file(fileName);
    std::string line;
    while (std::getline(file, line) && line.find_first_not_of(" \t\r") == std::string::npos) {
    }
    std::size_t const start = line.find_first_not_of(" \t");
    return start != std::string::npos && line.compare(start, 5, "data_") == 0;
}

}  // namespace

int cVLK::readPDB(cMolecule& target, const std::string& fileName) {
    info->printInfo("Reading input PDB file");
    info->printInfo("Input PDB file", fileName);
    // Chains are delimited by TER records only.
    sStructureFile file = readStructureOrEndRun(fileName, !params->hetatm, 1);
    bool const furtherModels = file.reader->hasMoreModels;
    // The dynamics move one structure toward the reference: further models would make the run a trajectory's.
    if (furtherModels && params->dynamicsType == 1)
        refuseInput(fileName, "the file holds further models (a trajectory); -d 1 moves a single structure");
    if (furtherModels) {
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
    if (nAtoms == 0 && looksLikeMmcif(fileName))
        info->printInfo("Only PDB and PQR files are read", "this is an mmCIF file: convert it to PDB first");
    if (nAtoms == 0) {
        info->printInfo("No atoms read, exiting");
        throw cRunError(kRunFailedStatus);
    }

    if (&target == &molecule) warnBlocksOutsideStructure();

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
    if (!rigidBlocks->readFromFile(params->blocksFile, params->newFormat))
        refuseInput(params->blocksFile, "the rigid-block file cannot be opened");
    // A residue moves with one rigid body: blocks that share residues do not say which.
    std::string const shared = rigidBlocks->sharedResidues();
    if (!shared.empty()) refuseInput(params->blocksFile, shared);
}

void cVLK::readExList() {
    exclusionList = std::make_unique<cExclusionList>(info.get());
    if (!exclusionList->readFromFile(params->exclFile))
        refuseInput(params->exclFile, "the excluded-connections file cannot be opened");
}

void cVLK::readFixedList() {
    fixedResidues = std::make_unique<cBlockList>(info.get());
    if (!fixedResidues->readFromFixedFile(params->fixedFile))
        refuseInput(params->fixedFile, "the fixed-residues file cannot be opened");
}

void cVLK::warnBlocksOutsideStructure() const {
    if (!rigidBlocks) return;
    std::set<char> chains;
    for (cPDBAtom const& atom : molecule.atoms) chains.insert(atom.chainID[0]);
    for (std::size_t k = 0; k < rigidBlocks->blocks.size(); ++k) {
        for (auto const& chain : rigidBlocks->blocks[k].intervals) {
            if (chains.count(chain.first)) continue;
            // The block holds nothing of that chain: most likely a chain identifier typed wrong.
            info->printInfo(formatString("Warning : rigid block %zu names chain", k + 1).c_str(),
                            std::string(1, chain.first) + ", which the structure does not have");
        }
    }
}
