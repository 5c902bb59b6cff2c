// The two Phylip layouts of an alignment: sequential (each row whole, after its name) and interleaved (the first 50
// columns of every row after the names, then blocks of 60 columns without names). Names take 10 characters.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "MSA.h"
#include "TextFile.h"

namespace {

const unsigned FIRST_LINE = 50;
const unsigned LATER_LINE = 60;

// The name cut or padded to 10 characters, with the characters that Phylip readers take as structure replaced.
std::string PhylipName(const MSA& msa, unsigned row) {
    const char* name = msa.GetSeqName(row);
    std::string field;
    for (const char* p = name ? name : ""; *p != 0 && field.size() < 10; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool replaced = strchr("():;,[]", c) != nullptr || !isprint(c);
        field += replaced ? '_' : static_cast<char>(c);
    }
    field.resize(10, ' ');
    return field;
}

// Columns [start, end) of a row in groups of 10: each group after a blank on the first line of a row, separated
// by blanks on later lines.
std::string PhylipChars(const MSA& msa, unsigned row, unsigned start, unsigned end, bool firstLine) {
    std::string line;
    for (unsigned col = start; col < end; ++col) {
        if ((col - start) % 10 == 0 && (firstLine || col != start)) line += ' ';
        const char c = msa.GetChar(row, col);
        line += static_cast<char>(isalpha(static_cast<unsigned char>(c)) ? toupper(static_cast<unsigned char>(c)) : c);
    }
    return line + '\n';
}

}  // namespace

void MSA::ToPhySequentialFile(TextFile& file) const {
    const unsigned cols = GetColCount();
    file.PutFormat("%u %u\n", GetSeqCount(), cols);
    for (unsigned row = 0; row < GetSeqCount(); ++row) {
        const unsigned firstEnd = std::min(FIRST_LINE, cols);
        file.PutString((PhylipName(*this, row) + PhylipChars(*this, row, 0, firstEnd, true)).c_str());
        for (unsigned start = firstEnd; start < cols; start += LATER_LINE)
            file.PutString(PhylipChars(*this, row, start, std::min(start + LATER_LINE, cols), false).c_str());
    }
}

void MSA::ToPhyInterleavedFile(TextFile& file) const {
    const unsigned cols = GetColCount();
    file.PutFormat("%u %u\n", GetSeqCount(), cols);
    if (cols == 0) return;
    const unsigned firstEnd = std::min(FIRST_LINE, cols);
    for (unsigned row = 0; row < GetSeqCount(); ++row)
        file.PutString((PhylipName(*this, row) + PhylipChars(*this, row, 0, firstEnd, true)).c_str());
    for (unsigned start = firstEnd; start < cols; start += LATER_LINE) {
        file.PutString("\n");
        for (unsigned row = 0; row < GetSeqCount(); ++row)
            file.PutString(PhylipChars(*this, row, start, std::min(start + LATER_LINE, cols), false).c_str());
    }
}
