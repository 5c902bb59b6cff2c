// Mode text files for other programs: the all-atom modes, and the rigid-block modes with their block mapping.
#include <algorithm>

#include "cVLK.h"
#include "outputFile.h"

// The file is created in any case, but stays empty unless the format option is 1 and there are
// modes to write.
void cVLK::writeModes() const {
    std::string const name = params->outputMask + "_linear_modes.txt";
    info->printInfo("Writing All-atom Modes");
    info->printInfo("Using output mask", params->outputMask);
    info->printInfo("Using output filename for linear modes", name);
    cOutputFile out(name, info.get());
    if (!out.isOpen()) return;
    int const nModes = outputModeCount();
    // A nonzero count also proves that the engine exists and that its mode matrix has at least
    // three rows per atom of the molecule, which the reads below depend on.
    if (params->modesFormat == 1 && nModes != 0) {
        FILE* file = out.get();
        arma::mat const& modes = engine->modes;
        arma::uword const atoms = molecule.atoms.size();
        for (int m = 0; m < nModes; ++m) {
            arma::uword const c = static_cast<arma::uword>(m);
            // Modes are numbered from 7, after the six rigid-body motions.
            std::fprintf(file, "%5d%14.5E\n", m + 7, engine->frequencies[c]);
            // Atom j owns rows 3j to 3j + 2 of the mode's column, so atom 2 is read from rows 6, 7
            // and 8.
            for (arma::uword j = 0; j < atoms; ++j)
                std::fprintf(file, "%14.5E%14.5E%14.5E\n", modes(3 * j, c), modes(3 * j + 1, c), modes(3 * j + 2, c));
        }
    }
    out.close();
}

// Writes two files whose lines correspond by block number: the mapping gives each block's atoms,
// the other its centre and its motion in each mode.
void cVLK::writeRTBOutput() const {
    std::string const modesName = params->outputMask + "_rtb.txt";
    std::string const mappingName = params->outputMask + "_rtb-mapping.txt";
    info->printInfo("Writing RTB Modes");
    info->printInfo("Using output mask", params->outputMask);
    info->printInfo("Using output rtb filename", modesName);
    cOutputFile modesFile(modesName, info.get());
    if (!modesFile.isOpen()) return;
    info->printInfo("Using output rtb mapping filename", mappingName);
    cOutputFile mappingFile(mappingName, info.get());
    if (!mappingFile.isOpen()) return;
    // Checked after both files are opened, so a run without an engine still opens them but writes
    // no lines.
    if (!engine) return;

    // This refreshes the engine's own lists, which may use the all-atom numbering; the lists built
    // next are separate and leave them alone.
    rebuildBlockLists();
    // The mapping lists every block's atoms in the kept-atom numbering.
    std::vector<std::vector<int>> lists(NormalModeEngine::blockCount(blockIds));
    // Atoms are visited in rising order, so each list is sorted: block numbers 0, 0, 1, 0 give
    // block 0 the atoms 0, 1, 3 and block 1 the atom 2.
    for (size_t j = 0; j < blockIds.size(); ++j)
        if (blockIds[j] >= 0) lists[static_cast<size_t>(blockIds[j])].push_back(static_cast<int>(j));
    // Only blocks the engine has data for, so that no line reads past its centres or vectors.
    size_t const blocks = std::min({lists.size(), engine->blockCentres.size(), engine->blockAngularVelocities.size(),
                                    engine->blockLinearVelocities.size()});

    FILE* mapping = mappingFile.get();
    for (size_t b = 0; b < blocks; ++b) {
        // A line holds the block, its atom count and then the atoms, so block 0 with atoms 0, 1, 3
        // reads 0 3 0 1 3.
        std::fprintf(mapping, "%10d%10d", static_cast<int>(b), static_cast<int>(lists[b].size()));
        for (int atom : lists[b]) std::fprintf(mapping, "%10d", atom);
        std::fprintf(mapping, "\n");
    }
    mappingFile.close();

    FILE* file = modesFile.get();
    size_t const nModes = static_cast<size_t>(outputModeCount());
    for (size_t b = 0; b < blocks; ++b) {
        std::array<double, 3> const& c = engine->blockCentres[b];
        std::fprintf(file, "%10d%14.5E%14.5E%14.5E", static_cast<int>(b), c[0], c[1], c[2]);
        std::vector<cVector3> const& angular = engine->blockAngularVelocities[b];
        std::vector<cVector3> const& linear = engine->blockLinearVelocities[b];
        // Each mode adds six numbers, angular before linear, after the block number and the three
        // centre coordinates: ten modes make 64 fields. A block with fewer stored velocities gets
        // a shorter line.
        for (size_t m = 0; m < nModes && m < angular.size() && m < linear.size(); ++m)
            std::fprintf(file, "%14.5E%14.5E%14.5E%14.5E%14.5E%14.5E", angular[m].x, angular[m].y, angular[m].z,
                         linear[m].x, linear[m].y, linear[m].z);
        std::fprintf(file, "\n");
    }
    modesFile.close();
}
