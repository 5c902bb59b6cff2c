// The set-up steps shared by the aligner's entries.
#include "alignerSetup.h"

#include <string>

#include "MSA.h"
#include "SeqVect.h"
#include "TextFile.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerSystem.h"
#include "alpha.h"
#include "ppScore.h"
#include "readMx.h"

namespace {

// Prepares sequences and scoring for an alignment, taking the sequence type from the global
// settings. The alphabet is chosen first and SetScoring comes after it, since a matrix file
// replaces that choice with amino acids. Sequence lists and alignments share one template for the
// choice, which needs only a GuessAlpha method from its source.
template <typename Source>
ALPHA AlphaFor(const Source& source, const char* invalidMessage) {
    switch (g_SeqType) {
        case SEQTYPE_Protein:
            return ALPHA_Amino;
        case SEQTYPE_DNA:
            return ALPHA_DNA;
        case SEQTYPE_RNA:
            return ALPHA_RNA;
        case SEQTYPE_Auto:
            return source.GuessAlpha();
        default:
            Quit("%s", invalidMessage);
    }
}

}  // namespace

ALPHA AlphaBySeqType(const SeqVect& v) {
    return AlphaFor(v, "Invalid seq type");
}

ALPHA AlphaBySeqType(const MSA& msa, const char* invalidMessage) {
    return AlphaFor(msa, invalidMessage);
}

void SetScoring(const char* matrixFileName) {
    if (matrixFileName == nullptr) {
        SetPPScore(true);
        return;
    }
    const std::string path = MatrixPathFromEnv(matrixFileName);
    // The file's letters are amino acids: the reader needs that alphabet's tables.
    SetAlpha(ALPHA_Amino);
    PTR_SCOREMATRIX matrix = nullptr;
    {
        // The inner block ends the reader's life before the matrix is put to use.
        TextFile file(path.c_str());
        matrix = ReadMx(file);
    }
    SetPPScore(PPSCORE_SP, matrix);
}

void NumberSequences(SeqVect& v) {
    const unsigned n = v.Length();
    unsigned least = 0, largest = 0, total = 0;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned length = v.GetSeqLength(i);
        // The first length is taken unconditionally, since least starts at 0 and no length is
        // below that. Lengths 7, 3, 6 give least 3, largest 7, total 16.
        if (i == 0 || length < least) least = length;
        if (length > largest) largest = length;
        total += length;
    }
    // An empty list would divide by zero; otherwise the mean is cut to a whole number, 16 / 3
    // giving 5.
    SetSeqStats(n, least, largest, n == 0 ? 0 : total / n);
    MSA::SetIdCount(n);
    for (unsigned i = 0; i < n; ++i) v.SetSeqId(i, i);
}

void ReadMSAFile(const char* fileName, MSA& msa, bool numbered) {
    {
        TextFile file(fileName);
        msa.FromFile(file);
    }
    // Without numbering, the id count set earlier is left as it was.
    if (!numbered) return;
    const unsigned n = msa.GetSeqCount();
    MSA::SetIdCount(n);
    for (unsigned row = 0; row < n; ++row) msa.SetSeqId(row, row);
}

void ReadSeqFile(const char* fileName, SeqVect& v) {
    TextFile file(fileName);
    v.FromFASTAFile(file);
}
