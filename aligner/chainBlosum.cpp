// The 23-letter BLOSUM62 table of the chain alignment, built from the aligner's 20-letter BLOSUM62 scores: B takes
// the row and column of D, Z those of E, and X scores -1 against every letter.
#include "chainBlosum.h"

#include <cctype>

#include "MSA.h"
#include "blosum62.h"

namespace blo {

namespace {

const char tableLetters[] = "ABCDEFGHIKLMNPQRSTVWXYZ";
const char alignerLetters[] = "ACDEFGHIKLMNPQRSTVWY";

// The aligner letter whose scores a table letter takes; 0 for X.
char ScoringLetter(char c) {
    switch (c) {
        case 'B':
            return 'D';
        case 'Z':
            return 'E';
        case 'X':
            return 0;
        default:
            return c;
    }
}

int AlignerIndex(char c) {
    for (int i = 0; i < 20; ++i)
        if (alignerLetters[i] == c) return i;
    return -1;
}

struct Table {
    int score[LETTERS][LETTERS];
    int index[256];

    Table() {
        for (int& i : index) i = -1;
        for (unsigned i = 0; i < LETTERS; ++i) {
            const char c = tableLetters[i];
            index[static_cast<unsigned char>(c)] = static_cast<int>(i);
            index[static_cast<unsigned char>(tolower(c))] = static_cast<int>(i);
        }
        const int t = index[static_cast<unsigned char>('T')];
        index[static_cast<unsigned char>('U')] = t;
        index[static_cast<unsigned char>('u')] = t;

        for (unsigned i = 0; i < LETTERS; ++i) {
            for (unsigned j = 0; j < LETTERS; ++j) {
                const int a = AlignerIndex(ScoringLetter(tableLetters[i]));
                const int b = AlignerIndex(ScoringLetter(tableLetters[j]));
                score[i][j] = (a < 0 || b < 0) ? -1 : BLOSUM62[a][b];
            }
        }
    }
};

const Table& TheTable() {
    static const Table table;
    return table;
}

bool IsGapChar(char c) {
    return c == '-' || c == '.';
}

}  // namespace

int BlosumIndex(char c) {
    return TheTable().index[static_cast<unsigned char>(c)];
}

int BlosumScore(char a, char b) {
    const Table& table = TheTable();
    const int x = table.index[static_cast<unsigned char>('X')];
    int i = table.index[static_cast<unsigned char>(a)];
    int j = table.index[static_cast<unsigned char>(b)];
    // A character outside the table (J, O, a digit, ...) would index past it: it scores as the unknown residue.
    if (i < 0) i = x;
    if (j < 0) j = x;
    return table.score[i][j];
}

double BlosumScoreCol(const MSA& msa, unsigned col, unsigned rowA, unsigned rowB) {
    const char a = msa.GetChar(rowA, col);
    const char b = msa.GetChar(rowB, col);
    if (IsGapChar(a) || IsGapChar(b)) return -9;
    return BlosumScore(a, b);
}

}  // namespace blo
