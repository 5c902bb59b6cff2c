// Diagonals between two profiles: word hashing over residue groups, pair tests and the clean-up into a chain.
#include <algorithm>

#include "PWPath.h"
#include "alignerMessages.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "diagonals.h"
#include "profile.h"

namespace {

// Marks a column without a residue group. Such a column can neither be part of a word nor extend a
// run.
const unsigned NO_GROUP = static_cast<unsigned>(-1);

// Words of uWordLength columns of residue groups, each group a digit in base uBase (first column least significant
// for amino acids, most significant for nucleotides).
struct WordScheme {
    unsigned uWordLength;
    unsigned uBase;
    bool bFirstMostSignificant;
    // Profiles with fewer columns than this are not searched at all.
    unsigned uMinLength;
};

// Encodes the word starting at pos, which must have uWordLength columns left in the profile. In
// base 6 with the first column least significant, groups 1, 2, 0, 0, 3 give 1 + 2*6 + 3*1296 =
// 3901. Returns false and leaves *word untouched when a column has no group or one outside the
// base.
bool WordAt(const ProfPos* P, unsigned pos, const WordScheme& W, unsigned* word) {
    unsigned value = 0;
    unsigned scale = 1;
    for (unsigned k = 0; k < W.uWordLength; ++k) {
        const unsigned group = P[pos + k].uResidueGroup;
        if (group == NO_GROUP || group >= W.uBase) return false;
        if (W.bFirstMostSignificant)
            value = value * W.uBase + group;
        else
            value += group * scale;
        scale *= W.uBase;
    }
    *word = value;
    return true;
}

// Indexes the words of the longer profile, then scans the shorter one from left to right and
// stretches each hit as far as the groups agree. The result is a greedy list that may still
// contain crossing diagonals.
void FindDiagsWords(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, DiagList& DL,
                    const WordScheme& W) {
    DL.Clear();
    if (uLengthA < W.uMinLength || uLengthB < W.uMinLength) return;
    const bool aIsLong = uLengthA >= uLengthB;
    const ProfPos* L = aIsLong ? PA : PB;
    const ProfPos* S = aIsLong ? PB : PA;
    const unsigned lengthL = aIsLong ? uLengthA : uLengthB;
    const unsigned lengthS = aIsLong ? uLengthB : uLengthA;

    unsigned tableSize = 1;
    for (unsigned k = 0; k < W.uWordLength; ++k) tableSize *= W.uBase;
    // One slot for each possible word, 6^5 = 7776 or 4^7 = 16384 with the two schemes used here;
    // -1 means the word does not occur.
    std::vector<int> table(tableSize, -1);
    for (unsigned p = 0; p + W.uWordLength + 1 <= lengthL; ++p) {
        unsigned word;
        // A repeated word overwrites its earlier position, so the scan below compares against its
        // last indexed occurrence only.
        if (WordAt(L, p, W, &word)) table[word] = static_cast<int>(p);
    }

    unsigned f = 0;
    while (f + W.uWordLength < lengthS) {
        unsigned word;
        if (!WordAt(S, f, W, &word) || table[word] < 0) {
            ++f;
            continue;
        }
        const unsigned q = static_cast<unsigned>(table[word]);
        unsigned len = W.uWordLength;
        // The run grows only to the right, and the word itself needs no second comparison because
        // equal codes mean equal groups.
        while (f + len < lengthS && q + len < lengthL) {
            const unsigned gs = S[f + len].uResidueGroup;
            const unsigned gl = L[q + len].uResidueGroup;
            if (gs == NO_GROUP || gl == NO_GROUP || gs != gl) break;
            ++len;
        }
        if (len >= g_uMinDiagLength) {
            // Add expects the start in A first, so the positions are swapped back when B was the
            // longer profile.
            if (aIsLong)
                DL.Add(q, f, len);
            else
                DL.Add(f, q, len);
        }
        // The scan resumes after the whole run even if it was too short to be kept. Recorded runs
        // therefore never overlap in the shorter profile, though they may in the longer one.
        f += len;
    }
}

}  // namespace

void DiagList::Add(unsigned uStartA, unsigned uStartB, unsigned uLen) {
    Diag d;
    d.uStartA = uStartA;
    d.uStartB = uStartB;
    d.uLen = uLen;
    Add(d);
}

const Diag& DiagList::Get(unsigned i) const {
    if (i >= GetCount()) Quit("DiagList::Get(%u), count=%u", i, GetCount());
    return m_Diags[i];
}

void DiagList::Sort() {
    std::stable_sort(m_Diags.begin(), m_Diags.end(),
                     [](const Diag& a, const Diag& b) { return a.uStartA < b.uStartA; });
}

bool DiagList::IsSorted() const {
    return true;
}

// Expects the list ordered by uStartA, since the second pass takes the lower index as the earlier
// one in A. Deletions are only flagged while the passes run, so indices stay valid until the
// survivors are copied out.
void DiagList::DeleteIncompatible() {
    const unsigned n = GetCount();
    if (n < 2) return;
    std::vector<bool> deleted(n, false);
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned j = i + 1; j < n && !deleted[i]; ++j) {
            if (deleted[j]) continue;
            const Diag& di = m_Diags[i];
            const Diag& dj = m_Diags[j];
            if (DiagCompatible(di, dj)) continue;
            // One diagonal survives a conflict only if it is more than four times as long as the
            // other. Lengths 50 and 12 drop the 12, because 48 < 50; lengths 50 and 13 drop both,
            // because 52 is not below 50.
            if (4 * dj.uLen < di.uLen) {
                deleted[j] = true;
            } else {
                deleted[i] = true;
                if (!(4 * di.uLen < dj.uLen)) deleted[j] = true;
            }
        }
    }
    for (unsigned i = 0; i < n; ++i) {
        for (unsigned j = i + 1; j < n && !deleted[i]; ++j) {
            if (deleted[j]) continue;
            const Diag& di = m_Diags[i];
            const Diag& dj = m_Diags[j];
            // The later diagonal in A must also start later in B. Starts (10, 40) and (30, 5)
            // cross, and both go, whatever their lengths.
            if (di.uStartB >= dj.uStartB || !DiagCompatible(di, dj)) {
                deleted[i] = true;
                deleted[j] = true;
            }
        }
    }
    std::vector<Diag> kept;
    for (unsigned i = 0; i < n; ++i)
        if (!deleted[i]) kept.push_back(m_Diags[i]);
    m_Diags.swap(kept);
}

void DiagList::FromPath(const PWPath& Path) {
    Clear();
    const unsigned edges = Path.GetEdgeCount();
    unsigned runStart = 0;
    unsigned runLength = 0;
    // The extra round at i == edges counts as a non-match, so a run that reaches the end of the
    // path is closed by the same code as the others.
    for (unsigned i = 0; i <= edges; ++i) {
        const bool match = i < edges && Path.GetEdge(i).cType == 'M';
        if (match) {
            if (runLength++ == 0) runStart = i;
            continue;
        }
        if (runLength >= g_uMinDiagLength) {
            const PWEdge& first = Path.GetEdge(runStart);
            // Prefix lengths already include the edge's own column, so a first M edge with
            // prefixes 1 and 1 starts at position 0 in both profiles.
            Add(first.uPrefixLengthA - 1, first.uPrefixLengthB - 1, runLength);
        }
        runLength = 0;
    }
}

bool DiagList::NonZeroIntersection(const Diag& d) const {
    for (const Diag& other : m_Diags)
        if (DiagOverlap(d, other) > 0) return true;
    return false;
}

void DiagList::LogMe() const {
    Log("DiagList::LogMe, count=%u\n", GetCount());
    Log("  n  StartA  StartB  Length\n");
    Log("---  ------  ------  ------\n");
    for (unsigned i = 0; i < GetCount(); ++i)
        Log("%3u  %6u  %6u  %6u\n", i, m_Diags[i].uStartA, m_Diags[i].uStartB, m_Diags[i].uLen);
}

void MergeDiags(DiagList&) {}

namespace {

// Overlap of the half-open ranges [s1, s1 + n1) and [s2, s2 + n2).
unsigned RangeOverlap(unsigned s1, unsigned n1, unsigned s2, unsigned n2) {
    const unsigned start = std::max(s1, s2);
    const unsigned end = std::min(s1 + n1, s2 + n2);
    // Comparing before subtracting keeps disjoint ranges from wrapping around in unsigned
    // arithmetic. [3, 8) and [6, 10) overlap by 2, while ranges that merely touch give 0.
    return end > start ? end - start : 0;
}

bool SameDiagonal(const Diag& d1, const Diag& d2) {
    // Widened to a signed type because uStartB can be smaller than uStartA.
    return static_cast<long long>(d1.uStartB) - d1.uStartA == static_cast<long long>(d2.uStartB) - d2.uStartA;
}

}  // namespace

unsigned DiagOverlap(const Diag& d1, const Diag& d2) {
    if (!SameDiagonal(d1, d2)) return 0;
    // On a common diagonal the A and B ranges are shifted by the same amount, so the overlap in A
    // is also the overlap in B.
    return RangeOverlap(d1.uStartA, d1.uLen, d2.uStartA, d2.uLen);
}

unsigned DiagOverlapA(const Diag& d1, const Diag& d2) {
    return RangeOverlap(d1.uStartA, d1.uLen, d2.uStartA, d2.uLen);
}

unsigned DiagOverlapB(const Diag& d1, const Diag& d2) {
    return RangeOverlap(d1.uStartB, d1.uLen, d2.uStartB, d2.uLen);
}

bool DiagCompatible(const Diag& d1, const Diag& d2) {
    if (SameDiagonal(d1, d2)) return true;
    return DiagOverlapA(d1, d2) == 0 && DiagOverlapB(d1, d2) == 0;
}

unsigned DiagBreak(const Diag& d1, const Diag& d2) {
    if (!SameDiagonal(d1, d2)) return 0;
    const unsigned lo = std::min(d1.uStartA, d2.uStartA);
    const unsigned hi = std::max(d1.uStartA, d2.uStartA);
    return hi - lo > d1.uLen ? hi - lo - d1.uLen : 0;
}

void FindDiags(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, DiagList& DL) {
    if (g_Alpha != ALPHA_Amino) Quit("FindDiags: requires amino acid alphabet");
    // Five-column words over six groups, first column least significant; profiles under 12 columns
    // yield an empty list.
    FindDiagsWords(PA, uLengthA, PB, uLengthB, DL, {5, 6, false, 12});
}

void FindDiagsNuc(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB, DiagList& DL) {
    if (g_Alpha != ALPHA_DNA && g_Alpha != ALPHA_RNA) Quit("FindDiagsNuc: requires nucleo alphabet");
    // Seven-column words over four groups, first column most significant; profiles under 23
    // columns yield an empty list.
    FindDiagsWords(PA, uLengthA, PB, uLengthB, DL, {7, 4, true, 23});
}
