// The name field of the block layouts: names cut at their first blank and at 32 characters.
#include "msaNameField.h"

#include <cstring>

#include "MSA.h"

namespace {

const unsigned MIN_WIDTH = 10;
const unsigned MAX_WIDTH = 32;

std::string CutName(const MSA& msa, unsigned row) {
    const char* name = msa.GetSeqName(row);
    if (name == nullptr) return std::string();
    // A name without a blank is kept whole, since strcspn then returns its full length; one that
    // begins with a blank becomes empty.
    const size_t blank = strcspn(name, " ");
    std::string cut(name, blank);
    if (cut.size() > MAX_WIDTH) cut.resize(MAX_WIDTH);
    return cut;
}

}  // namespace

unsigned NameFieldWidth(const MSA& msa) {
    // Short names, or no rows, still give 10; CutName already holds the upper limit of 32.
    unsigned width = MIN_WIDTH;
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row) {
        const unsigned length = static_cast<unsigned>(CutName(msa, row).size());
        if (length > width) width = length;
    }
    return width;
}

std::string PaddedName(const MSA& msa, unsigned row, unsigned width) {
    std::string name = CutName(msa, row);
    // A name longer than the width stays whole here.
    if (name.size() < width) name.append(width - name.size(), ' ');
    return name;
}
