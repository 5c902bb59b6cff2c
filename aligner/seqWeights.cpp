// Sequence weights common to every scheme: uniform weights, the all-gap row test, the weight listing, and which
// methods need a guide tree.
#include "seqWeights.h"

#include "MSA.h"
#include "alignerMessages.h"

bool TreeNeededForWeighting(SEQWEIGHT s) {
    return s == SEQWEIGHT_ClustalW || s == SEQWEIGHT_ThreeWay;
}

bool MSA::IsGapSeq(unsigned row) const {
    CheckRow(row, "IsGapSeq");
    for (unsigned col = 0; col < m_uColCount; ++col)
        if (!IsGap(row, col)) return false;
    return true;
}

void MSA::SetUniformWeights() {
    if (m_uSeqCount == 0) return;
    const WEIGHT w = static_cast<WEIGHT>(1.0 / m_uSeqCount);
    for (unsigned row = 0; row < m_uSeqCount; ++row) m_Weights[row] = w;
}

void MSA::ListWeights() const {
    Log("Weights:\n");
    WEIGHT total = 0;
    for (unsigned row = 0; row < m_uSeqCount; ++row) {
        Log("%6.3f %s\n", GetSeqWeight(row), NameOrEmpty(row));
        total += GetSeqWeight(row);
    }
    Log("Total weights = %6.3f, should be 1.0\n", total);
}
