// Fuzz target of the structure reader: the input as a PDB file and as a PQR file, its first model as the molecule
// and every further model as a trajectory frame, the way a run reads its input structure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cTrajectory.h"
#include "cVector3.h"
#include "fuzzSupport.h"
#include "structureFile.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    // The reader's options come from the length, so that every byte of the input is file content.
    bool const aminoNucleicOnly = (size & 1) == 0;
    int const segmentMode = (size >> 1) & 1;
    for (char const* name : {"input.pdb", "input.pqr"}) {
        std::string const path = fuzzSupport::writeFile(name, data, size);
        sStructureFile file = readStructure(path, aminoNucleicOnly, segmentMode);
        if (!file.isRead()) fuzzSupport::finding("a regular file was not read");
        if (!file.reader->hasMoreModels) continue;

        cTrajectory trajectory(nullptr);
        trajectory.atoms = &file.molecule.atoms;
        trajectory.nAtoms = static_cast<int>(file.molecule.atoms.size());
        long position = file.reader->position;
        bool more = true;
        // Every model but the first starts on a line of its own: more models than bytes means the reader is stuck.
        for (std::size_t models = 0; more; ++models) {
            if (models > size) fuzzSupport::finding("the further models do not end");
            long const before = position;
            trajectory.frames.emplace_back(static_cast<std::size_t>(trajectory.nAtoms), cVector3(0.0, 0.0, 0.0));
            more = file.reader->parseFields(nullptr, trajectory, position, aminoNucleicOnly);
            if (more && position <= before) fuzzSupport::finding("the next model does not start after this one");
        }
    }
    return 0;
}
