// Fuzz target of the XTC frame scanner: every frame header of the input until the scanner stops.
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
    }
    if (scanner.offset() < 0 || static_cast<std::size_t>(scanner.offset()) > size)
        fuzzSupport::finding("bytes consumed beyond the input");
    if (scanner.next(frame) == cXtcScanner::eStatus::ok) fuzzSupport::finding("a frame after the scanner stopped");
    std::string const text = scanner.describe();
    if (text.empty()) fuzzSupport::finding("a status without words");
    return 0;
}
