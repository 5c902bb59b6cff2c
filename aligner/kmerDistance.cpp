// Distances between unaligned sequences from shared 6-mers: over the six amino-acid residue groups (Kmer6_6) and
// over the nucleotides with one letter for every ambiguity code (Kmer4_6). Counting uses flat tables of 8-bit
// counters indexed by the 6-mer code; the table of the first sequence of a pair is filled once for all partners.
#include "kmerDistance.h"

#include <algorithm>
#include <vector>

#include "DistFunc.h"
#include "SeqVect.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alpha.h"
#include "residueGroups.h"

namespace {

const unsigned KMER_TABLE_SIZE = 46656;  // 6^6
const unsigned KMER_LENGTH = 6;
// Sequences of this length or shorter take no part in the shared counts.
const unsigned MIN_COUNTED_LENGTH = 4;
// Extended code standing for a character outside the alphabet: the amino-acid wildcard X (any code above 3
// is the fifth nucleotide digit).
const unsigned char OUTSIDE_CODE = 20;

// Process-wide tables of 8-bit counters (a count past 255 wraps to 0), one pair per measure.
std::vector<unsigned char> g_Counts6_6A(KMER_TABLE_SIZE);
std::vector<unsigned char> g_Counts6_6B(KMER_TABLE_SIZE);
std::vector<unsigned char> g_Counts4_6A(KMER_TABLE_SIZE);
std::vector<unsigned char> g_Counts4_6B(KMER_TABLE_SIZE);

std::vector<unsigned char> ToLetterCodes(const Seq& s) {
    std::vector<unsigned char> codes(s.Length());
    for (unsigned i = 0; i < s.Length(); ++i) {
        const int code = g_CharToLetterEx[CharIndex(s.GetChar(i))];
        codes[i] = code >= 0 && code < 24 ? static_cast<unsigned char>(code) : OUTSIDE_CODE;
    }
    return codes;
}

unsigned KmerCount(unsigned length) {
    return length >= KMER_LENGTH ? length - KMER_LENGTH + 1 : 0;
}

// Counts the k-mers of the letters into a table that holds only zeros.
template <typename KmerIndex>
void CountInto(const std::vector<unsigned char>& letters, std::vector<unsigned char>& table, KmerIndex kmerIndex) {
    const unsigned n = KmerCount(static_cast<unsigned>(letters.size()));
    for (unsigned pos = 0; pos < n; ++pos) ++table[kmerIndex(letters.data(), pos)];
}

// Sets the entries of the letters' k-mers back to 0, which leaves the whole table cleared.
template <typename KmerIndex>
void ClearFrom(const std::vector<unsigned char>& letters, std::vector<unsigned char>& table, KmerIndex kmerIndex) {
    const unsigned n = KmerCount(static_cast<unsigned>(letters.size()));
    for (unsigned pos = 0; pos < n; ++pos) table[kmerIndex(letters.data(), pos)] = 0;
}

// The two passes shared by both measures.
template <typename KmerIndex>
void DistKmerTwoPass(const SeqVect& v, DistFunc& DF, std::vector<unsigned char>& A, std::vector<unsigned char>& B,
                     KmerIndex kmerIndex) {
    const unsigned N = v.Length();
    for (unsigned i = 0; i < N; ++i)
        for (unsigned j = 0; j < N; ++j) DF.SetDist(i, j, 0);

    std::vector<std::vector<unsigned char>> letters(N);
    for (unsigned i = 0; i < N; ++i) letters[i] = ToLetterCodes(v.GetSeq(i));
    // Shared counts of every pair; the diagonal holds each sequence's own count.
    std::vector<unsigned> shared(static_cast<size_t>(N) * N, 0);
    auto at = [N](unsigned i, unsigned j) { return static_cast<size_t>(i) * N + j; };

    // Both tables start cleared; each use below leaves them cleared again, so that a pair costs its own k-mers
    // rather than a sweep of the whole table.
    std::fill(A.begin(), A.end(), 0);
    std::fill(B.begin(), B.end(), 0);

    SetProgressDesc("K-mer dist pass 1");
    const unsigned pairTotal = N * (N + 1) / 2;
    unsigned pairsVisited = 0;
    for (unsigned j = 0; j < N; ++j) {
        if (letters[j].size() <= MIN_COUNTED_LENGTH) continue;
        CountInto(letters[j], A, kmerIndex);
        for (unsigned k = 0; k <= j; ++k) {
            if (pairsVisited % 500 == 0) Progress(pairsVisited, pairTotal);
            ++pairsVisited;
            if (letters[k].size() <= MIN_COUNTED_LENGTH) continue;
            CountInto(letters[k], B, kmerIndex);
            unsigned common = 0;
            const unsigned n = KmerCount(static_cast<unsigned>(letters[k].size()));
            for (unsigned pos = 0; pos < n; ++pos) {
                const unsigned code = kmerIndex(letters[k].data(), pos);
                common += std::min(B[code], A[code]);
                // Each distinct k-mer of the second sequence counts once; this also clears B again.
                B[code] = 0;
            }
            shared[at(j, k)] = common;
            shared[at(k, j)] = common;
        }
        ClearFrom(letters[j], A, kmerIndex);
    }
    ProgressStepsDone();

    SetProgressDesc("K-mer dist pass 2");
    unsigned pairsDone = 0;
    for (unsigned j = 0; j < N; ++j) {
        DF.SetDist(j, j, 0);
        const double Sj = shared[at(j, j)] == 0 ? 1 : shared[at(j, j)];
        for (unsigned k = 0; k < j; ++k) {
            if (pairsDone % 500 == 0) Progress(pairsDone, pairTotal);
            ++pairsDone;
            const double Sk = shared[at(k, k)] == 0 ? 1 : shared[at(k, k)];
            const double S = shared[at(j, k)];
            const double dk = 3 * (Sk - S) / Sk;
            const double dj = 3 * (Sj - S) / Sj;
            DF.SetDist(j, k, static_cast<float>(std::min(dk, dj)));
        }
    }
    ProgressStepsDone();
}

}  // namespace

unsigned KmerIndex6_6(const unsigned char Letters[], unsigned uPos) {
    unsigned index = 0;
    for (unsigned i = 0; i < KMER_LENGTH; ++i) {
        const unsigned code = Letters[uPos + i];
        index = index * 6 + ResidueGroup[code < 24 ? code : OUTSIDE_CODE];
    }
    return index;
}

unsigned KmerIndex4_6(const unsigned char Letters[], unsigned uPos) {
    unsigned index = 0;
    for (unsigned i = 0; i < KMER_LENGTH; ++i) {
        const unsigned code = Letters[uPos + i];
        index = index * 6 + (code < 4 ? code : 4);
    }
    return index;
}

void DistKmer6_6(const SeqVect& v, DistFunc& DF) {
    DF.SetCount(v.Length());
    if (v.Length() == 0) return;
    DistKmerTwoPass(v, DF, g_Counts6_6A, g_Counts6_6B, KmerIndex6_6);
}

void DistKmer4_6(const SeqVect& v, DistFunc& DF) {
    DF.SetCount(v.Length());
    if (v.Length() == 0) return;
    if (g_Alpha != ALPHA_DNA && g_Alpha != ALPHA_RNA) Quit("DistKmer4_6 requires nucleo alphabet");
    DistKmerTwoPass(v, DF, g_Counts4_6A, g_Counts4_6B, KmerIndex4_6);
}
