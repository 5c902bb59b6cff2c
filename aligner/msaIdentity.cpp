// Identity of two aligned rows (by character and by residue group) and the conservation of alignment columns.
#include <cctype>

#include "MSA.h"
#include "alpha.h"
#include "residueGroups.h"

namespace {

bool IsGapChar(char c) {
    return c == '-' || c == '.';
}

}  // namespace

double MSA::GetPctIdentityPair(unsigned row1, unsigned row2) const {
    unsigned same = 0;
    unsigned counted = 0;
    for (unsigned col = 0; col < GetColCount(); ++col) {
        const char c1 = GetChar(row1, col);
        const char c2 = GetChar(row2, col);
        if (IsGapChar(c1) || IsGapChar(c2)) continue;
        ++counted;
        if (c1 == c2) ++same;
    }
    if (counted == 0) return 0;
    return static_cast<double>(same) / counted;
}

double MSA::GetPctGroupIdentityPair(unsigned row1, unsigned row2) const {
    unsigned same = 0;
    unsigned counted = 0;
    for (unsigned col = 0; col < GetColCount(); ++col) {
        if (IsGap(row1, col) || IsGap(row2, col) || IsWildcard(row1, col) || IsWildcard(row2, col)) continue;
        const int code1 = g_CharToLetterEx[CharIndex(GetChar(row1, col))];
        const int code2 = g_CharToLetterEx[CharIndex(GetChar(row2, col))];
        // A character outside the alphabet has no group; its column is not counted.
        if (code1 < 0 || code1 >= 24 || code2 < 0 || code2 >= 24) continue;
        ++counted;
        if (ResidueGroup[code1] == ResidueGroup[code2]) ++same;
    }
    if (counted == 0) return 0;
    return static_cast<double>(same) / counted;
}

double MSA::GetCons(unsigned col) const {
    unsigned counts[20] = {};
    bool any = false;
    for (unsigned row = 0; row < GetSeqCount(); ++row) {
        const char c = GetChar(row, col);
        if (IsGapChar(c)) continue;
        const char upper = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (upper == 'X' || upper == 'Z' || upper == 'B') continue;
        const int letter = g_CharToLetter[CharIndex(c)];
        if (letter < 0 || letter >= 20) continue;
        ++counts[letter];
        any = true;
    }
    if (!any) return 1;
    unsigned maxCount = 0;
    for (unsigned count : counts)
        if (count > maxCount) maxCount = count;
    return static_cast<double>(maxCount) / GetSeqCount();
}

double MSA::GetAvgCons() const {
    double sum = 0;
    unsigned counted = 0;
    for (unsigned col = 0; col < GetColCount(); ++col) {
        if (IsGapColumn(col)) continue;
        sum += GetCons(col);
        ++counted;
    }
    // Without a column to measure, the alignment counts as conserved, as a column without letters does.
    if (counted == 0) return 1;
    return sum / counted;
}
