// The per-column score file of an alignment: the mean substitution score of the pairs of letters in each column,
// followed by the column's characters.
#include "scoreFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "MSA.h"
#include "alignerFormat.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "scoreMatrices.h"

namespace {

const SCOREMATRIX& ColumnScoreMatrix() {
    switch (g_Alpha) {
        case ALPHA_Amino:
            // The amino-acid scores of this file come from the VTML_SP matrix; without its entries every column
            // would score 0, which reads as a result and is none.
            RequireBuiltMatrix(VTML_SP, "VTML_SP", "Score files of amino-acid alignments need");
            return VTML_SP;
        case ALPHA_DNA:
        case ALPHA_RNA:
            return NUC_SP;
        default:
            Quit("GetColScore: invalid alpha=%d", static_cast<int>(g_Alpha));
    }
}

// The letter index of the cell, or -1 for a gap, a wildcard or anything outside the alphabet.
int PairLetter(const MSA& msa, unsigned row, unsigned col) {
    const int letter = g_CharToLetterEx[CharIndex(msa.GetChar(row, col))];
    return letter >= 0 && static_cast<unsigned>(letter) < g_AlphaSize ? letter : -1;
}

}  // namespace

double GetColScore(const MSA& msa, unsigned col) {
    const SCOREMATRIX& matrix = ColumnScoreMatrix();
    const unsigned rows = msa.GetSeqCount();
    double total = 0;
    unsigned pairs = 0;
    for (unsigned r1 = 0; r1 < rows; ++r1) {
        const int l1 = PairLetter(msa, r1, col);
        if (l1 < 0) continue;
        for (unsigned r2 = r1 + 1; r2 < rows; ++r2) {
            const int l2 = PairLetter(msa, r2, col);
            if (l2 < 0) continue;
            total += matrix[l1][l2];
            ++pairs;
        }
    }
    return pairs == 0 ? 0 : total / pairs;
}

void WriteScoreFile(const MSA& msa) {
    const char* fileName = g_pstrScoreFileName;
    std::string text;
    for (unsigned col = 0; col < msa.GetColCount(); ++col) {
        text += FormatStr("%10.3f  ", GetColScore(msa, col));
        for (unsigned row = 0; row < msa.GetSeqCount(); ++row) text += msa.GetChar(row, col);
        text += '\n';
    }
    FILE* file = fopen(fileName, "w");
    if (file == nullptr) Quit("Cannot open score file '%s' errno=%d", fileName, errno);
    WriteAndClose(file, fileName, text);
}

void OutWeights(const char* fileName, const MSA& msa) {
    std::string text;
    for (unsigned row = 0; row < msa.GetSeqCount(); ++row)
        text += FormatStr("%s\t%.3g\n", msa.GetSeqName(row), static_cast<double>(msa.GetSeqWeight(row)));
    FILE* file = fopen(fileName, "w");
    if (file == nullptr) Quit("Cannot open '%s'", fileName);
    WriteAndClose(file, fileName, text);
}

void WriteAndClose(FILE* file, const char* fileName, const std::string& text) {
    struct stat status;
    const bool regular = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    const int writeError = errno;
    if (fclose(file) != 0 || !written) {
        const int error = written ? errno : writeError;
        // A partly written regular file is not left behind; a device or pipe is never removed.
        if (regular) unlink(fileName);
        Quit("Cannot write '%s' errno=%d %s", fileName, error, strerror(error));
    }
}
