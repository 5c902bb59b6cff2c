// Henikoff sequence weights (per-column shares over the 20 letters) and their position-based form (per-column
// shares with gaps and wildcards as one more class).
#include "MSA.h"
#include "alignerMessages.h"
#include "alpha.h"
#include "scoreArithmetic.h"

namespace {

// Class of gaps and wildcards in the position-based scheme.
const unsigned GAP_CLASS = 20;

// Up to two rows share the weight equally whatever their letters; true when that settled the weights.
bool SetWeightsOfFewRows(std::vector<WEIGHT>& weights, unsigned rows) {
    if (rows > 2) return false;
    for (unsigned row = 0; row < rows; ++row) weights[row] = static_cast<WEIGHT>(1.0 / rows);
    return true;
}

}  // namespace

void MSA::CalcHenikoffWeightsCol(unsigned col) {
    unsigned counts[20] = {};
    unsigned distinct = 0;
    for (unsigned row = 0; row < m_uSeqCount; ++row) {
        const unsigned letter = GetLetterEx(row, col);
        if (letter >= 20) continue;
        if (counts[letter]++ == 0) ++distinct;
    }
    for (unsigned row = 0; row < m_uSeqCount; ++row) {
        const unsigned letter = GetLetterEx(row, col);
        if (letter >= 20) continue;
        m_Weights[row] += static_cast<WEIGHT>(1.0 / (distinct * counts[letter]));
    }
}

void MSA::SetHenikoffWeights() {
    if (SetWeightsOfFewRows(m_Weights, m_uSeqCount)) return;
    for (unsigned row = 0; row < m_uSeqCount; ++row) m_Weights[row] = 0;
    for (unsigned col = 0; col < m_uColCount; ++col) CalcHenikoffWeightsCol(col);
    for (unsigned row = 0; row < m_uSeqCount; ++row)
        if (IsGapSeq(row)) m_Weights[row] = 0;
    Normalize(m_Weights.data(), m_uSeqCount);
}

void MSA::CalcHenikoffWeightsColPB(unsigned col) {
    unsigned classSizes[21] = {};
    auto classOf = [&](unsigned row) {
        return IsGap(row, col) || IsWildcard(row, col) ? GAP_CLASS : GetLetter(row, col);
    };
    for (unsigned row = 0; row < m_uSeqCount; ++row) ++classSizes[classOf(row)];
    for (unsigned size : classSizes) {
        if (size == 0) continue;
        // The first class that is not empty holds every row: all rows alike, the column adds nothing.
        if (size == m_uSeqCount) return;
        break;
    }
    for (unsigned row = 0; row < m_uSeqCount; ++row)
        m_Weights[row] += static_cast<WEIGHT>(1.0 / classSizes[classOf(row)]);
}

void MSA::SetHenikoffWeightsPB() {
    if (SetWeightsOfFewRows(m_Weights, m_uSeqCount)) return;
    for (unsigned row = 0; row < m_uSeqCount; ++row) m_Weights[row] = 0;
    for (unsigned col = 0; col < m_uColCount; ++col) CalcHenikoffWeightsColPB(col);
    bool allZero = true;
    for (unsigned row = 0; row < m_uSeqCount; ++row) {
        if (IsGapSeq(row)) m_Weights[row] = 0;
        if (m_Weights[row] != 0) allZero = false;
    }
    if (allZero)
        for (unsigned row = 0; row < m_uSeqCount; ++row) m_Weights[row] = 1;
    Normalize(m_Weights.data(), m_uSeqCount);
}
