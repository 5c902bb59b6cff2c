// Fuzz target of the XTC frame reader: every frame of the input, with its compressed coordinates decoded, until the
// reader stops.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzzSupport.h"
#include "xtcScanner.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<char const*>(data), size));
    cXtcScanner scanner(in);
    sXtcFrame frame;
    while (scanner.next(frame) == cXtcScanner::eStatus::ok) {
        // A frame header alone is more than a dozen words: a frame per byte means the scanner does not advance.
        if (static_cast<std::size_t>(scanner.frames()) > size) fuzzSupport::finding("the frames do not end");
        // Every atom of the frame, each decoded from at least two bits of what was read.
        if (frame.coordinates.size() != 3 * static_cast<std::size_t>(frame.atoms))
            fuzzSupport::finding("a frame without all its atoms");
        if (frame.atoms > 9 && static_cast<std::size_t>(frame.atoms) > 4 * size)
            fuzzSupport::finding("more atoms decoded than the input has bits for");
        if (frame.atoms > 9 && !(std::isfinite(frame.precision) && frame.precision > 0.0f))
            fuzzSupport::finding("compressed coordinates of a precision that is not positive");
    }
    if (scanner.offset() < 0 || static_cast<std::size_t>(scanner.offset()) > size)
        fuzzSupport::finding("bytes consumed beyond the input");
    if (scanner.next(frame) == cXtcScanner::eStatus::ok) fuzzSupport::finding("a frame after the scanner stopped");
    std::string const text = scanner.describe();
    if (text.empty()) fuzzSupport::finding("a status without words");
    int const status = scanner.libraryStatus();
    if (status != 4 && status != 7 && status != 9 && status != 11) fuzzSupport::finding("an unknown library status");
    return 0;
}
