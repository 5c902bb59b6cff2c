// The GCG MSF layout of an alignment: a header with one line per row (length, GCG checksum, weight), then blocks of
// 50 columns in groups of 10, every gap written as '.'.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MSA.h"
#include "TextFile.h"
#include "alpha.h"
#include "guideTreeWeights.h"

namespace {

const unsigned BLOCK = 50;

// The name up to its first blank or tab.
std::string MSFName(const MSA& msa, unsigned row) {
    const char* name = msa.GetSeqName(row);
    if (name == nullptr) return std::string();
    return std::string(name, strcspn(name, " \t"));
}

}  // namespace

unsigned MSA::GetGCGCheckSum(unsigned row) const {
    CheckRow(row, "MSA::GetGCGCheckSum");
    unsigned sum = 0;
    for (unsigned col = 0; col < m_uColCount; ++col)
        sum = (sum + ((col % 57) + 1) * static_cast<unsigned char>(m_szSeqs[row][col])) % 10000;
    return sum;
}

void MSA::ToMSFFile(TextFile& file, const char* comment) const {
    // The layout writes weights and '.' gaps; both go into a copy, so that the alignment itself (and any layout
    // written after this one) keeps its own gap characters.
    MSA msf;
    msf.Copy(*this);
    SetMSAWeightsMuscle(msf);
    for (unsigned row = 0; row < msf.GetSeqCount(); ++row)
        for (unsigned col = 0; col < msf.GetColCount(); ++col)
            if (msf.IsGap(row, col)) msf.SetChar(row, col, '.');

    file.PutString("PileUp\n");
    if (comment != nullptr) {
        file.PutString("Comment: ");
        file.PutString(comment);
        file.PutString("\n");
    } else {
        file.PutString("\n");
    }
    const bool nucleo = g_Alpha == ALPHA_DNA || g_Alpha == ALPHA_RNA;
    const unsigned cols = msf.GetColCount();
    file.PutFormat("  MSF: %u  Type: %c  Check: 0000  ..\n\n", cols, nucleo ? 'N' : 'P');

    const unsigned rows = msf.GetSeqCount();
    size_t width = 0;
    for (unsigned row = 0; row < rows; ++row) width = std::max(width, MSFName(msf, row).size());
    std::vector<std::string> names;
    for (unsigned row = 0; row < rows; ++row) {
        std::string name = MSFName(msf, row);
        name.resize(width, ' ');
        names.push_back(name);
        file.PutString(" Name: ");
        file.PutString(name.c_str());
        file.PutFormat("  Len: %u  Check: %5u  Weight: %g\n", cols, msf.GetGCGCheckSum(row),
                       static_cast<double>(msf.GetSeqWeight(row)));
    }
    file.PutString("\n//\n");

    for (unsigned start = 0; start < cols; start += BLOCK) {
        const unsigned end = std::min(start + BLOCK, cols);
        file.PutString("\n");
        for (unsigned row = 0; row < rows; ++row) {
            std::string line = names[row] + "   ";
            for (unsigned col = start; col < end; ++col) {
                if (col % 10 == 0) line += ' ';
                line += msf.GetChar(row, col);
            }
            line += '\n';
            file.PutString(line.c_str());
        }
    }
}
