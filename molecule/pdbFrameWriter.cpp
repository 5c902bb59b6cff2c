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
    ++frames;
    // Three coordinates of eight characters each; a wider text shifts the columns after it.
    constexpr size_t coordinateColumns = 24;
    bool wide = false;
    for (size_t j = 0; j < frame.size() && j < prefixes.size(); ++j) {
        buffer += prefixes[j];
        size_t const start = buffer.size();
        appendCoordinates(buffer, frame[j].position);
        wide = wide || buffer.size() - start != coordinateColumns;
        buffer += suffixes[j];
    }
    if (wide && firstWideFrame == 0) firstWideFrame = frames;
    return std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
}
