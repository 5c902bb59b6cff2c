// Distances between unaligned amino-acid sequences over the 20 letters: shared triples (Kmer20_3), shared
// 4-mers (Kmer20_4) and triple bit sets (Kbit20_3).
#include "kmer20Distance.h"

#include <algorithm>
#include <new>
#include <vector>

#include "DistFunc.h"
#include "SeqVect.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alpha.h"

namespace {

const unsigned TRIPLE_COUNT = 8000;  // 20^3
const unsigned KBIT_BYTES = TRIPLE_COUNT / 8;
const char AMINO_LETTERS[] = "ACDEFGHIKLMNPQRSTVWY";

// The second counting table of CommonKmerCount, process-wide and reused; all zeros between calls.
std::vector<unsigned char> g_CommonCounts(KMER20_4_TABLE_SIZE);

// Letter codes of a sequence: 0 to 19 for letters, 20 or more for anything else.
std::vector<unsigned> LetterCodes(const Seq& s) {
    std::vector<unsigned> codes(s.Length());
    for (unsigned i = 0; i < s.Length(); ++i) {
        const int code = g_CharToLetterEx[CharIndex(s.GetChar(i))];
        codes[i] = code >= 0 ? static_cast<unsigned>(code) : 24;
    }
    return codes;
}

unsigned Kmer4Code(const unsigned char Letters[], unsigned pos) {
    return Letters[pos] * 8000u + Letters[pos + 1] * 400u + Letters[pos + 2] * 20u + Letters[pos + 3];
}

void ZeroAll(DistFunc& DF, unsigned N) {
    for (unsigned i = 0; i < N; ++i)
        for (unsigned j = 0; j < N; ++j) DF.SetDist(i, j, 0);
}

}  // namespace

void CountKmers(const unsigned char Letters[], unsigned uLength, unsigned char KmerCounts[]) {
    std::fill(KmerCounts, KmerCounts + KMER20_4_TABLE_SIZE, 0);
    for (unsigned pos = 0; pos + 4 <= uLength; ++pos) ++KmerCounts[Kmer4Code(Letters, pos)];
}

unsigned CommonKmerCount(const unsigned char Letters[], unsigned uLength, const unsigned char KmerCounts[]) {
    // The second table holds only zeros between calls: the walk below clears every entry it counted.
    for (unsigned pos = 0; pos + 4 <= uLength; ++pos) ++g_CommonCounts[Kmer4Code(Letters, pos)];
    unsigned common = 0;
    for (unsigned pos = 0; pos + 4 <= uLength; ++pos) {
        const unsigned code = Kmer4Code(Letters, pos);
        common += std::min(g_CommonCounts[code], KmerCounts[code]);
        g_CommonCounts[code] = 0;
    }
    return common;
}

std::string KmerToStr(unsigned uKmer) {
    std::string text;
    text += AMINO_LETTERS[(uKmer / 8000) % 20];
    text += AMINO_LETTERS[(uKmer / 400) % 20];
    text += AMINO_LETTERS[(uKmer / 20) % 20];
    text += AMINO_LETTERS[uKmer % 20];
    return text;
}

void DistKmer20_3(const SeqVect& v, DistFunc& DF) {
    const unsigned N = v.Length();
    DF.SetCount(N);
    if (N == 0) return;
    ZeroAll(DF, N);

    // Per triple, one 32-bit count per sequence, and the number of sequences holding it.
    std::vector<unsigned> tripleCounts;
    try {
        tripleCounts.assign(static_cast<size_t>(TRIPLE_COUNT) * N, 0);
    } catch (const std::bad_alloc&) {
        Quit("Not enough memory (TripleCounts)");
    }
    std::vector<unsigned> holders(TRIPLE_COUNT, 0);
    for (unsigned i = 0; i < N; ++i) {
        const std::vector<unsigned> letters = LetterCodes(v.GetSeq(i));
        for (size_t pos = 0; pos + 3 <= letters.size(); ++pos) {
            const unsigned a = letters[pos];
            const unsigned b = letters[pos + 1];
            const unsigned c = letters[pos + 2];
            if (a >= 20 || b >= 20 || c >= 20) continue;
            const unsigned triple = a + 20 * b + 400 * c;
            if (tripleCounts[static_cast<size_t>(triple) * N + i]++ == 0) ++holders[triple];
        }
    }
    // The shared count of a pair accumulates in the matrix itself.
    for (unsigned triple = 0; triple < TRIPLE_COUNT; ++triple) {
        if (holders[triple] < 2) continue;
        const unsigned* counts = &tripleCounts[static_cast<size_t>(triple) * N];
        for (unsigned i = 0; i < N; ++i) {
            if (counts[i] == 0) continue;
            for (unsigned j = i + 1; j < N; ++j) {
                if (counts[j] == 0) continue;
                DF.SetDist(i, j, DF.GetDist(i, j) + static_cast<float>(std::min(counts[i], counts[j])));
            }
        }
    }
    for (unsigned i = 0; i < N; ++i) {
        for (unsigned j = i + 1; j < N; ++j) {
            const unsigned shorter = std::min(v.GetSeqLength(i), v.GetSeqLength(j));
            const float shared = DF.GetDist(i, j);
            // A distance: sharing every triple of the shorter sequence gives 0, sharing none 1.
            float d = 1.0f;
            if (shorter > 2 && shared != 0) d = static_cast<float>(1.0 - shared / (shorter - 2.0));
            DF.SetDist(i, j, d);
        }
    }
}

void FastDistKmer(const SeqVect& v, DistFunc& DF) {
    const unsigned N = v.Length();
    DF.SetCount(N);
    if (N == 0) return;
    ZeroAll(DF, N);

    std::vector<std::vector<unsigned char>> letters(N);
    for (unsigned i = 0; i < N; ++i) {
        for (unsigned code : LetterCodes(v.GetSeq(i))) letters[i].push_back(code < 20 ? code : 0);
    }
    std::vector<unsigned char> counts(KMER20_4_TABLE_SIZE);
    for (unsigned i = 0; i < N; ++i) {
        const unsigned lengthI = static_cast<unsigned>(letters[i].size());
        CountKmers(letters[i].data(), lengthI, counts.data());
        for (unsigned j = i + 1; j < N; ++j) {
            const unsigned lengthJ = static_cast<unsigned>(letters[j].size());
            const unsigned common = CommonKmerCount(letters[j].data(), lengthJ, counts.data());
            const unsigned shorter = std::min(lengthI, lengthJ);
            // A sequence shorter than 4 has no 4-mer: nothing shared, rather than a division by 0 or less.
            const double F = shorter > 3 ? static_cast<double>(common) / (shorter - 3) : 0.0;
            DF.SetDist(i, j, F != 0 ? static_cast<float>(1 - F) : 0.99f);
        }
    }
}

void DistKbit20_3(const SeqVect& v, DistFunc& DF) {
    const unsigned N = v.Length();
    DF.SetCount(N);
    if (N == 0) return;

    std::vector<unsigned char> bits(static_cast<size_t>(N) * KBIT_BYTES, 0);
    for (unsigned i = 0; i < N; ++i) {
        const std::vector<unsigned> letters = LetterCodes(v.GetSeq(i));
        unsigned char* set = &bits[static_cast<size_t>(i) * KBIT_BYTES];
        const unsigned length = static_cast<unsigned>(letters.size());
        unsigned code = 0;
        unsigned noBitBefore = 0;
        // The first two letters start the code; from position 2 on, every second position extends it and sets
        // its bit. A letter outside the 20 restarts the code and no bit is set for the next four positions.
        for (unsigned pos = 0; pos < length; pos = pos < 2 ? pos + 1 : pos + 2) {
            const unsigned letter = letters[pos];
            if (letter >= 20) {
                code = 0;
                noBitBefore = pos + 4;
                continue;
            }
            code = (letter + 20 * code) % TRIPLE_COUNT;
            if (pos >= 2 && pos >= noBitBefore) set[code / 8] |= static_cast<unsigned char>(1u << (code % 8));
        }
    }

    SetProgressDesc("K-bit distance matrix");
    const unsigned pairTotal = N * (N - 1) / 2;
    unsigned pair = 0;
    for (unsigned j = 0; j < N; ++j) {
        DF.SetDist(j, j, 0);
        const unsigned char* setJ = &bits[static_cast<size_t>(j) * KBIT_BYTES];
        for (unsigned k = 0; k < j; ++k) {
            if (pair % 10000 == 0) Progress(pair, pairTotal);
            ++pair;
            const unsigned char* setK = &bits[static_cast<size_t>(k) * KBIT_BYTES];
            // Bits set in exactly one of the two sets: 0 for the same triples.
            unsigned differing = 0;
            for (unsigned byte = 0; byte < KBIT_BYTES; ++byte)
                differing += static_cast<unsigned>(__builtin_popcount(setJ[byte] ^ setK[byte]));
            const unsigned shorter = std::min(v.GetSeqLength(j), v.GetSeqLength(k));
            DF.SetDist(j, k, static_cast<float>(differing) / static_cast<float>(std::max(shorter, 1u)));
        }
    }
    ProgressStepsDone();
}
