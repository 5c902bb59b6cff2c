// Fuzz target of the displacement-trajectory and frame-weight readers. The structure has as many atoms as the
// input's first line has triples of words (at least one, at most 4,096), so that most inputs are read as frames of
// the right width; the same input is then read as the weights of the frames read.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cPDBAtom.h"
#include "displacementFile.h"
#include "fuzzSupport.h"

namespace {

std::size_t wordsOfFirstLine(std::string const& text) {
    std::size_t const end = std::min(text.find('\n'), text.size());
    std::size_t words = 0;
    bool inWord = false;
    for (std::size_t i = 0; i < end; ++i) {
        bool const blank = text[i] == ' ' || text[i] == '\t' || text[i] == '\r';
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const text(reinterpret_cast<char const*>(data), size);
    std::size_t const atomCount = std::clamp<std::size_t>(wordsOfFirstLine(text) / 3, 1, 4096);
    std::vector<cPDBAtom> atoms(atomCount);
    for (std::size_t i = 0; i < atomCount; ++i) atoms[i].position = cVector3(1.0 * i, -2.0, 0.5);

    std::size_t const maxFrames = 1000;
    std::istringstream in(text);
    sDisplacementFrames const read = readDisplacementFrames(in, atoms, maxFrames);
    if (read.frames.size() > maxFrames) fuzzSupport::finding("more frames than the limit");
    if (read.problems.size() > static_cast<std::size_t>(read.rejectedLines))
        fuzzSupport::finding("more problems reported than lines rejected");
    for (std::vector<cVector3> const& frame : read.frames) {
        if (frame.size() != atomCount) fuzzSupport::finding("a frame of another width than the structure");
        for (cVector3 const& p : frame)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                fuzzSupport::finding("a frame with a coordinate that is not finite");
    }

    std::istringstream weightsIn(text);
    sFrameWeights const weights = readFrameWeights(weightsIn, read.frames.size());
    if (weights.weights.size() > read.frames.size()) fuzzSupport::finding("more weights than frames");
    for (double w : weights.weights)
        if (!std::isfinite(w)) fuzzSupport::finding("a weight that is not finite");
    return 0;
}
