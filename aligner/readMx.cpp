// The substitution-matrix file reader. Rows and columns are matched by letter, so the file may list the letters in
// any order and may carry extra columns and rows (B, Z, X, '*'), which are read and checked but not stored.
#include "readMx.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "TextFile.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"

namespace {

// There is one matrix for the whole process, so a further ReadMx call changes the values behind
// pointers returned earlier.
SCOREMATRIX g_ReadMx;

// The letter index (0 to 19) of an amino letter, or -1.
int AminoLetter(char c) {
    // The lookup table follows the alphabet in force. Characters with an index of 20 or more also
    // give -1, which tells ReadMx to leave their row or column out of the matrix.
    const int letter = g_CharToLetter[CharIndex(c)];
    return letter >= 0 && letter < 20 ? letter : -1;
}

// The next line that is not a comment, trimmed at both ends; end of file ends the aligner.
std::string NextLine(TextFile& file, bool skipBlank) {
    // GetLine returns true at end of file. A '#' marks a comment only as the very first character.
    // The line is returned with its leading blanks, which ReadMx needs to recognise the header.
    std::string line;
    for (;;) {
        if (file.GetLine(line)) Quit("Premature EOF in matrix file");
        if (!line.empty() && line[0] == '#') continue;
        if (skipBlank && line.find_first_not_of(" \t") == std::string::npos) continue;
        return line;
    }
}

void LogMatrix() {
    Log("Matrix\n");
    Log("     ");
    for (unsigned i = 0; i < 20; ++i) Log("    %c", g_LetterToChar[i]);
    for (unsigned i = 0; i < 20; ++i) {
        Log("\n%c    ", g_LetterToChar[i]);
        for (unsigned j = 0; j < 20; ++j) Log("%5.1f", g_ReadMx[i][j]);
    }
    Log("\n");
}

}  // namespace

PTR_SCOREMATRIX ReadMx(TextFile& file) {
    if (g_Alpha != ALPHA_Amino) Quit("ReadMx: matrix files are read with the amino-acid alphabet");

    const std::string header = NextLine(file, false);
    if (header.empty() || header[0] != ' ') Quit("Invalid line in matrix file: '%s'", header.c_str());
    std::vector<char> columns;
    for (char c : header)
        if (!isspace(static_cast<unsigned char>(c))) columns.push_back(c);
    // With the last '*' gone, a header of 24 columns asks for 23 rows of 23 numbers. Whatever
    // follows the 23rd number in a row is not looked at.
    if (!columns.empty() && columns.back() == '*') columns.pop_back();
    if (columns.size() < 20) Quit("Error in matrix file: < 20 headers, line='%s'", header.c_str());
    std::vector<bool> hasColumn(20, false);
    for (char c : columns) {
        if (!isalpha(static_cast<unsigned char>(c)) && c != '*')
            Quit("Invalid column letter '%c' in matrix file header: '%s'", c, header.c_str());
        const int letter = AminoLetter(c);
        if (letter < 0) continue;
        if (hasColumn[letter]) Quit("Letter %c appears twice in matrix file header", c);
        hasColumn[letter] = true;
    }
    for (unsigned i = 0; i < 20; ++i)
        if (!hasColumn[i]) Quit("Matrix file header has no column for %c", g_LetterToChar[i]);

    for (unsigned i = 0; i < 20; ++i)
        for (unsigned j = 0; j < 20; ++j) g_ReadMx[i][j] = 0;
    std::vector<bool> hasRow(20, false);
    // As many rows are read as there are header columns, skipped letters included. An amino row
    // placed after that many lines is not reached and is reported as missing below.
    for (size_t n = 0; n < columns.size(); ++n) {
        std::string line = NextLine(file, true);
        const size_t first = line.find_first_not_of(" \t");
        line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
        const int row = AminoLetter(line[0]);
        // The numbers of a row that is not stored are not parsed either.
        if (row < 0) continue;
        if (hasRow[row]) Quit("Letter %c has two rows in matrix file", line[0]);
        hasRow[row] = true;
        const char* p = line.c_str() + 1;
        for (char column : columns) {
            while (isspace(static_cast<unsigned char>(*p))) ++p;
            if (*p == 0) Quit("Too few fields in line of matrix file: '%s'", line.c_str());
            char* end = nullptr;
            // strtod sets errno on a range error but doesn't clear it on success, so an old ERANGE
            // would make a good number look bad.
            errno = 0;
            const double value = strtod(p, &end);
            // A field must be used up entirely: "-1" ends at a blank or at the end of the line,
            // while "4x" stops at the x and is rejected.
            if (end == p || (*end != 0 && !isspace(static_cast<unsigned char>(*end))) || errno == ERANGE) {
                const char* wordEnd = p;
                while (*wordEnd != 0 && !isspace(static_cast<unsigned char>(*wordEnd))) ++wordEnd;
                Quit("Invalid number '%s' in line of matrix file: '%s'", std::string(p, wordEnd).c_str(), line.c_str());
            }
            p = end;
            // Values of columns that are not stored still have to be parsed, or the numbers after
            // them would land in the wrong columns.
            const int col = AminoLetter(column);
            if (col >= 0) g_ReadMx[row][col] = static_cast<float>(value);
        }
    }
    for (unsigned i = 0; i < 20; ++i)
        if (!hasRow[i]) Quit("Matrix file has no row for %c", g_LetterToChar[i]);

    // Each pair is compared once, below the diagonal, and only the first mismatch is reported. The
    // matrix is still returned as read.
    bool symmetric = true;
    for (unsigned i = 0; i < 20 && symmetric; ++i)
        for (unsigned j = 0; j < i && symmetric; ++j)
            if (g_ReadMx[i][j] != g_ReadMx[j][i]) {
                Warning("Matrix is not symmetrical, %c->%c=%g, %c->%c=%g", g_LetterToChar[i], g_LetterToChar[j],
                        g_ReadMx[i][j], g_LetterToChar[j], g_LetterToChar[i], g_ReadMx[j][i]);
                symmetric = false;
            }
    if (g_bVerbose) LogMatrix();
    return &g_ReadMx;
}
