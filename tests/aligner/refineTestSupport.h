// Test support for objective scores and refinement: the protein set-up, sum-of-pairs scores recomputed by brute force
// in a form of their own, and tree shapes read as text.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MSA.h"
#include "Seq.h"
#include "SeqVect.h"
#include "Tree.h"
#include "alignerSettings.h"
#include "alpha.h"
#include "ppScore.h"

// Amino acids with the profile score in force (LE, gap open -2.9, Half terminal gaps), and the weighting method.
inline void ProteinScoring(SEQWEIGHT weighting) {
    SetAlpha(ALPHA_Amino);
    SetPPScore(true);
    SetSeqWeightMethod(weighting);
}

inline bool IsGapChar(char c) {
    return c == '-' || c == '.';
}

// The matrix index of an amino-acid letter (either case), or -1 for gaps and wildcards.
inline int LetterIndex(char c) {
    static const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    const size_t at = letters.find(static_cast<char>(toupper(static_cast<unsigned char>(c))));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

inline double Matrix(int a, int b) {
    return (*g_ptrScoreMatrix)[a][b];
}

inline std::string Ungapped(const std::string& row) {
    std::string s;
    for (char c : row)
        if (!IsGapChar(c)) s += c;
    return s;
}

// Substitution scores over the columns where both rows hold a letter.
inline double BrutePairLetters(const std::string& a, const std::string& b) {
    double score = 0;
    for (size_t col = 0; col < a.size(); ++col) {
        const int x = LetterIndex(a[col]);
        const int y = LetterIndex(b[col]);
        if (x >= 0 && y >= 0) score += Matrix(x, y);
    }
    return score;
}

// Gap score of a pair read as segments: columns gapped in both rows are dropped, the rest is cut at the columns where
// both rows hold a character; within a segment each row's gap columns cost one open (the terminal score instead when
// the row's first gap is the pair's first column) and one extension per further column; a segment left open at the
// end turns one open into the terminal score.
inline double BrutePairGaps(const std::string& a, const std::string& b, double open, double extend, double term) {
    std::string ca, cb;
    for (size_t col = 0; col < a.size(); ++col) {
        if (IsGapChar(a[col]) && IsGapChar(b[col])) continue;
        ca += a[col];
        cb += b[col];
    }
    double score = 0;
    size_t start = 0;
    bool lastSegmentHasGap = false;
    while (start <= ca.size()) {
        size_t end = start;
        while (end < ca.size() && (IsGapChar(ca[end]) || IsGapChar(cb[end]))) ++end;
        for (const std::string* row : {&ca, &cb}) {
            size_t gaps = 0;
            size_t firstGap = 0;
            for (size_t k = start; k < end; ++k) {
                if (!IsGapChar((*row)[k])) continue;
                if (gaps == 0) firstGap = k;
                ++gaps;
            }
            if (gaps == 0) continue;
            score += (firstGap == 0 ? term : open) + (gaps - 1) * extend;
        }
        lastSegmentHasGap = end > start && end == ca.size();
        if (end == ca.size()) break;
        start = end + 1;
    }
    if (lastSegmentHasGap) score += term - open;
    return score;
}

inline double TermScoreInForce() {
    switch (g_TermGaps) {
        case TERMGAPS_Full:
            return 0;
        case TERMGAPS_Half:
            return g_scoreGapOpen / 2.0;
        default:
            return g_scoreGapExtend;
    }
}

inline double BrutePair(const std::string& a, const std::string& b) {
    return BrutePairLetters(a, b) + BrutePairGaps(a, b, g_scoreGapOpen, g_scoreGapExtend, TermScoreInForce());
}

// Weighted sum over all pairs of rows.
inline double BruteSP(const std::vector<std::string>& rows, const std::vector<double>& w) {
    double total = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) total += w[i] * w[j] * BrutePair(rows[i], rows[j]);
    return total;
}

// Weighted sum over the pairs across two groups.
inline double BruteXP(const std::vector<std::string>& a, const std::vector<double>& wa,
                      const std::vector<std::string>& b, const std::vector<double>& wb) {
    double total = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) total += wa[i] * wb[j] * BrutePair(a[i], b[j]);
    return total;
}

// Column-wise sum of pairs over every pair of rows: substitution score of two letters plus the score of the two
// rows' letter/gap transitions (classes LL, LG, GL, GG by previous and current column; before column 0 a letter).
inline double BruteSPDimer(const std::vector<std::string>& rows, const std::vector<double>& w) {
    const double g = g_scoreGapOpen;
    const double G[4][4] = {{0, g, 0, 0}, {g, 0, g, 0.2 * g}, {0, g, 0, 0}, {0, 0.2 * g, 0, 0}};
    double total = 0;
    const size_t cols = rows.empty() ? 0 : rows[0].size();
    for (size_t col = 0; col < cols; ++col) {
        for (size_t j = 0; j < rows.size(); ++j) {
            for (size_t k = j + 1; k < rows.size(); ++k) {
                auto cls = [&](const std::string& r) {
                    const bool before = col > 0 && IsGapChar(r[col - 1]);
                    const bool here = IsGapChar(r[col]);
                    return (before ? 2 : 0) + (here ? 1 : 0);
                };
                double pair = G[cls(rows[j])][cls(rows[k])];
                const int x = LetterIndex(rows[j][col]);
                const int y = LetterIndex(rows[k][col]);
                if (x >= 0 && y >= 0) pair += Matrix(x, y);
                total += w[j] * w[k] * pair;
            }
        }
    }
    return total;
}

inline std::vector<std::string> Rows(const MSA& msa) {
    std::vector<std::string> rows;
    for (unsigned r = 0; r < msa.GetSeqCount(); ++r) {
        std::string text;
        for (unsigned c = 0; c < msa.GetColCount(); ++c) text += msa.GetChar(r, c);
        rows.push_back(text);
    }
    return rows;
}

// Relative tolerance for single-precision sums checked against double-precision recomputations.
inline double Tol(double expected) {
    return 1e-4 * std::max(1.0, std::fabs(expected));
}

// The tree's shape over leaf ids with children in sorted order, e.g. "((0,1),(2,3))".
inline std::string Shape(const Tree& tree, unsigned node) {
    if (tree.IsLeaf(node)) return std::to_string(tree.GetLeafId(node));
    std::string a = Shape(tree, tree.GetLeft(node));
    std::string b = Shape(tree, tree.GetRight(node));
    if (b < a) std::swap(a, b);
    return "(" + a + "," + b + ")";
}

inline std::string Shape(const Tree& tree) {
    return Shape(tree, tree.GetRootNodeIndex());
}

inline void MakeSeqVect(SeqVect& v, const std::vector<std::string>& letters) {
    v.Clear();
    for (unsigned i = 0; i < letters.size(); ++i) {
        Seq* s = new Seq;
        s->FromString(letters[i].c_str(), ("s" + std::to_string(i)).c_str());
        v.push_back(s);
    }
}
