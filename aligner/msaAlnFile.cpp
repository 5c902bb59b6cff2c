// The aligned-block layout of an alignment: a header line, blocks of 60 columns with padded names in upper case,
// and a conservation line per block ('*' identical, ':' strong group, '.' weak group).
#include <cctype>
#include <set>
#include <string>

#include "MSA.h"
#include "TextFile.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "msaNameField.h"

namespace {

const unsigned BLOCK = 60;

// The groups overlap, and a column qualifies when a single group holds all its letters.
const char* const strongGroups[] = {"AST", "EKNQ", "HKNQ", "DENQ", "ILMV", "FILM", "HY", "FWY"};
const char* const weakGroups[] = {"ACS", "ATV", "AGS", "KNST", "APST", "DGNS", "DEKNQS", "HKNQRW", "FILMV", "FHY"};

// Compares letter codes rather than characters. One code outside the group is enough to fail, so a
// gap among letters keeps a column from being marked as similar.
bool AllInGroup(const std::set<int>& letters, const char* group) {
    for (int letter : letters) {
        bool found = false;
        for (const char* p = group; *p != 0 && !found; ++p) found = g_CharToLetterEx[CharIndex(*p)] == letter;
        if (!found) return false;
    }
    return true;
}

// Reduces the column to its set of distinct codes and tests that set. S, T, T gives {S, T}, which
// lies within AST and is marked ':'; C with S fits no strong group but lies within ACS, so it gets
// '.'.
char ConservationMark(const MSA& msa, unsigned col) {
    std::set<int> letters;
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row)
        letters.insert(g_CharToLetterEx[CharIndex(msa.GetChar(row, col))]);
    if (letters.size() == 1) return '*';
    // The groups describe amino acids, so for nucleotides only identity is marked.
    if (g_Alpha != ALPHA_Amino) return ' ';
    // Strong groups go first because a set can fit both kinds: H with Y lies in HY and also in
    // FHY.
    for (const char* group : strongGroups)
        if (AllInGroup(letters, group)) return ':';
    for (const char* group : weakGroups)
        if (AllInGroup(letters, group)) return '.';
    return ' ';
}

}  // namespace

void MSA::ToAlnFile(TextFile& file) const {
    if (g_bClwStrict)
        file.PutString("CLUSTAL W (1.81) multiple sequence alignment\n");
    else
        file.PutString("MUSCLE (3.8) multiple sequence alignment\n");
    file.PutString("\n");

    // One width serves the whole alignment, so the columns line up across blocks.
    const unsigned width = NameFieldWidth(*this);
    const std::string blankName(width, ' ');
    const unsigned cols = GetColCount();
    for (unsigned start = 0; start < cols; start += BLOCK) {
        // The last block may be shorter: 130 columns give blocks of 60, 60 and 10.
        const unsigned end = start + BLOCK < cols ? start + BLOCK : cols;
        file.PutString("\n");
        for (unsigned row = 0; row < GetSeqCount(); ++row) {
            std::string line = PaddedName(*this, row, width) + "      ";
            for (unsigned col = start; col < end; ++col)
                line += static_cast<char>(toupper(static_cast<unsigned char>(GetChar(row, col))));
            line += '\n';
            file.PutString(line.c_str());
        }
        // Blanks as wide as the name field and its gap put each mark under its own column.
        std::string marks = blankName + "      ";
        for (unsigned col = start; col < end; ++col) marks += ConservationMark(*this, col);
        marks += '\n';
        file.PutString(marks.c_str());
    }
}
