// The HTML layout of an alignment: blocks of 60 columns, each residue on a background chosen by how well it scores
// (BLOSUM62) against its column's most common letter compared with the column's mean pair score.
#include "msaHTMLFile.h"

#include <cctype>
#include <string>

#include "MSA.h"
#include "TextFile.h"
#include "chainBlosum.h"
#include "msaNameField.h"

namespace {

const unsigned BLOCK = 60;

bool IsGapChar(char c) {
    return c == '-' || c == '.';
}

// Indexed by the colour code from AssignColumnColors. Each entry closes the span in force before
// it opens its own, so one must already be open when it is written.
const char* const colourSwitch[] = {
    "</SPAN><SPAN STYLE=\"background-color:#FFFFFF\">",
    "</SPAN><SPAN STYLE=\"background-color:#C0C0C0\">",
    "</SPAN><SPAN STYLE=\"background-color:#5590FF\">",
    "</SPAN><SPAN STYLE=\"background-color:#77FFFF\">",
};

}  // namespace

// Finds the column's most common letter and its mean pair score, then gives the column's level to
// the rows that score at least the mean against that letter, and 0 to the rest. Colors is row by
// row, rows x cols; only the entries of this column are set, and a vector that is too small is
// first extended with zeros.
void AssignColumnColors(const MSA& msa, unsigned col, std::vector<int>& Colors) {
    const unsigned rows = msa.GetSeqCount();
    const unsigned cols = msa.GetColCount();
    if (Colors.size() < static_cast<size_t>(rows) * cols) Colors.resize(static_cast<size_t>(rows) * cols, 0);

    unsigned counts[blo::LETTERS] = {};
    unsigned nonGap = 0;
    for (unsigned row = 0; row < rows; ++row) {
        const char c = msa.GetChar(row, col);
        if (IsGapChar(c)) continue;
        // Characters without a matrix index count here as well, so their pairs enter the mean
        // below as 0.
        ++nonGap;
        const int index = blo::BlosumIndex(static_cast<char>(toupper(static_cast<unsigned char>(c))));
        if (index >= 0) ++counts[index];
    }
    int mostCommon = -1;
    // The comparison is strict, so on a tie the letter with the lower index wins.
    for (unsigned i = 0; i < blo::LETTERS; ++i)
        if (counts[i] > 0 && (mostCommon < 0 || counts[i] > counts[mostCommon])) mostCommon = static_cast<int>(i);

    // Kept when the column has fewer than two non-gap characters; it leads to level 0, so a lone
    // residue is not coloured.
    double mean = -9;
    if (nonGap > 1) {
        double sum = 0;
        for (unsigned a = 0; a < rows; ++a) {
            const char ca = msa.GetChar(a, col);
            if (IsGapChar(ca) || blo::BlosumIndex(ca) < 0) continue;
            for (unsigned b = 0; b < rows; ++b) {
                const char cb = msa.GetChar(b, col);
                if (b == a || IsGapChar(cb) || blo::BlosumIndex(cb) < 0) continue;
                sum += blo::BlosumScore(ca, cb);
            }
        }
        mean = sum / (static_cast<double>(nonGap) * (nonGap - 1));
    }
    const int level = mean >= 3.0 ? 3 : mean >= 0.2 ? 1 : 0;

    // Turns mostCommon back into a character, so the letters must stand in the order of the
    // BlosumIndex numbering.
    static const char tableLetters[] = "ABCDEFGHIKLMNPQRSTVWXYZ";
    for (unsigned row = 0; row < rows; ++row) {
        const char c = msa.GetChar(row, col);
        int code = 0;
        if (!IsGapChar(c) && blo::BlosumIndex(c) >= 0 && mostCommon >= 0 &&
            blo::BlosumScore(c, tableLetters[mostCommon]) >= mean)
            code = level;
        Colors[static_cast<size_t>(row) * cols + col] = code;
    }
}

void AssignColors(const MSA& msa, std::vector<int>& Colors) {
    // Sized and cleared once here, so the calls for the single columns do not have to extend it
    // and no old codes remain.
    Colors.assign(static_cast<size_t>(msa.GetSeqCount()) * msa.GetColCount(), 0);
    for (unsigned col = 0; col < msa.GetColCount(); ++col) AssignColumnColors(msa, col, Colors);
}

void MSA::ToHTMLFile(TextFile& file) const {
    file.PutString("<HTML>\n");
    file.PutString("<BODY BGCOLOR=\"#FFEEE0\">\n");
    file.PutString("<PRE>");

    std::vector<int> colors;
    // The colours are worked out for the whole alignment before anything is laid out, since a
    // residue's code depends on all rows of its column.
    AssignColors(*this, colors);
    const unsigned width = NameFieldWidth(*this);
    const unsigned cols = GetColCount();
    for (unsigned start = 0; start < cols; start += BLOCK) {
        const unsigned end = start + BLOCK < cols ? start + BLOCK : cols;
        file.PutString("\n");
        for (unsigned row = 0; row < GetSeqCount(); ++row) {
            std::string line = "<SPAN STYLE=\"background-color:#FFEEE0\">";
            line += PaddedName(*this, row, width) + "      ";
            line += "<SPAN STYLE=\"background-color:#FFFFFF\">";
            // Matches no code, so every row of every block starts by setting its colour; after
            // that a switch is written only where the code changes.
            int previous = -1;
            for (unsigned col = start; col < end; ++col) {
                const int code = colors[static_cast<size_t>(row) * cols + col];
                if (code != previous) line += colourSwitch[code];
                previous = code;
                const unsigned char c = static_cast<unsigned char>(GetChar(row, col));
                // The case follows the colour: residues on the plain background are written in
                // lower case, coloured ones in upper case, whatever their case in the alignment.
                line += static_cast<char>(code == 0 ? tolower(c) : toupper(c));
            }
            line += '\n';
            file.PutString(line.c_str());
        }
    }
    file.PutString("</SPAN>\n");
    file.PutString("</PRE>\n");
    file.PutString("</BODY>\n");
    file.PutString("</HTML>\n");
}
