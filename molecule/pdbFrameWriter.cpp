// Writes the frames of a multi-model trajectory of one structure.
#include "pdbFrameWriter.h"

cPDBFrameWriter::cPDBFrameWriter(std::vector<cPDBAtom> const& atoms) {
    prefixes.reserve(atoms.size());
    suffixes.reserve(atoms.size());
    for (cPDBAtom const& atom : atoms) {
        prefixes.push_back(atom.linePrefix());
        suffixes.push_back(atom.lineSuffix());
    }
}

bool cPDBFrameWriter::write(FILE* file, std::vector<cPDBAtom> const& frame) {
    buffer.clear();
    for (size_t j = 0; j < frame.size() && j < prefixes.size(); ++j) {
        buffer += prefixes[j];
        appendCoordinates(buffer, frame[j].position);
        buffer += suffixes[j];
    }
    return std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
}
