// Fuzz target of the rigid-block, fixed-residue and excluded-connection readers: the input read as each of the four
// files, each list then prepared and asked about a few atoms, the way a run uses them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cExclusionList.h"
#include "cInfo.h"
#include "cPDBAtom.h"
#include "cRigidBlock.h"
#include "fuzzSupport.h"

namespace {

cPDBAtom atomAt(char chain, int resSeq) {
    cPDBAtom atom;
    atom.chainID[0] = chain;
    atom.resSeq = resSeq;
    return atom;
}

// Residues at the usual places and at the ends of the int range.
cPDBAtom const probes[] = {atomAt('A', 1),  atomAt('A', 10),         atomAt('B', 500),
                           atomAt('C', -5), atomAt('A', 2147483647), atomAt('A', -2147483647 - 1)};

void askBlocks(cBlockList& list) {
    list.init();
    for (cPDBAtom const& atom : probes) {
        int const block = list(atom);
        if (block < -1 || block >= static_cast<int>(list.blocks.size())) fuzzSupport::finding("a block out of range");
    }
    for (cRigidBlock const& block : list.blocks) (void)block.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string const path = fuzzSupport::writeFile("intervals.txt", data, size);
    cInfo info(65);
    // Both log formats recorded: the input's text (titles, skipped lines) reaches the JSON log too.
    info.formatSet = {cInfo::TEXT, cInfo::JSON};
    for (bool newFormat : {true, false}) {
        cBlockList blocks(&info);
        blocks.readFromFile(path, newFormat);
        askBlocks(blocks);
    }
    cBlockList fixed(&info);
    fixed.readFromFixedFile(path);
    askBlocks(fixed);

    cExclusionList exclusions(&info);
    exclusions.readFromFile(path);
    for (cPDBAtom const& a : probes)
        for (cPDBAtom const& b : probes) (void)exclusions(a, b);
    if (exclusions.size() < 0) fuzzSupport::finding("a negative pair count");
    // The run's two log files, as a run writes them at its end.
    info.printLog(fuzzSupport::privateDirectory().file("run.log"));
    info.printLogJson(fuzzSupport::privateDirectory().file("run.json"));
    return 0;
}
