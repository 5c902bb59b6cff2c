// Fuzz target of the DCD reader: header, header log and every complete frame the header announces, then one read
// past them, the way a run reads a DCD trajectory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "DCD_R.h"
#include "cInfo.h"
#include "fuzzSupport.h"

namespace {

// The run's two log files, as a run writes them at its end.
void writeLogs(cInfo& info) {
    info.printLog(fuzzSupport::privateDirectory().file("run.log"));
    info.printLogJson(fuzzSupport::privateDirectory().file("run.json"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const path = fuzzSupport::writeFile("input.dcd", data, size);
    cInfo info(65);
    // Both log formats recorded: the input's text (titles, skipped lines) reaches the JSON log too.
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    DCD_R dcd(path.c_str(), &info);
    if (!dcd.read_header()) {
        writeLogs(info);
        return 0;
    }
    dcd.printHeader();
    int const frames = std::min(dcd.getNFILE(), dcd.completeFrames());
    // A frame is at least one float per coordinate: more complete frames than bytes cannot be.
    if (dcd.completeFrames() < 0 || static_cast<std::size_t>(dcd.completeFrames()) > size)
        fuzzSupport::finding("more complete frames than the file can hold");
    for (int f = 0; f < frames; ++f) {
        if (!dcd.read_oneFrame()) fuzzSupport::finding("a complete frame could not be read");
        int const last = dcd.getNATOM() - 1;
        if (dcd.getX() == nullptr || last < 0) fuzzSupport::finding("a frame without coordinates");
        volatile float sum = dcd.getX()[last] + dcd.getY()[last] + dcd.getZ()[last];
        (void)sum;
    }
    if (frames == dcd.completeFrames() && dcd.read_oneFrame()) fuzzSupport::finding("a frame past the last one");
    writeLogs(info);
    return 0;
}
