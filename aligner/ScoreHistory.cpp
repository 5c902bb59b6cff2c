// Score history of a horizontal refinement: a pass x (node, side) table of scores with set flags.
#include "ScoreHistory.h"

#include "alignerMessages.h"
#include "alignerProgress.h"

ScoreHistory::ScoreHistory(unsigned uIters, unsigned uNodeCount)
    : m_Score(uIters, std::vector<SCORE>(2 * static_cast<size_t>(uNodeCount), 0)),
      m_bScoreSet(uIters, std::vector<bool>(2 * static_cast<size_t>(uNodeCount), false)),
      m_uIters(uIters),
      m_uNodeCount(uNodeCount) {}

unsigned ScoreHistory::Index(unsigned uIter, unsigned uNodeIndex, bool bRight) const {
    if (uIter >= m_uIters) Quit("ScoreHistory::SetScore-1");
    if (uNodeIndex >= m_uNodeCount) Quit("ScoreHistory::SetScore-2");
    return uNodeIndex * 2 + (bRight ? 1 : 0);
}

bool ScoreHistory::SetScore(unsigned uIter, unsigned uNodeIndex, bool bRight, SCORE Score) {
    const unsigned index = Index(uIter, uNodeIndex, bRight);
    // The immediately preceding pass is not compared.
    for (unsigned pass = 0; pass + 2 <= uIter; ++pass) {
        if (!m_bScoreSet[pass][index]) {
            LogMe();
            Quit("ScoreHistory::SetScore-3");
        }
        if (m_Score[pass][index] == Score) {
            ProgressStepsDone();
            return true;
        }
    }
    m_Score[uIter][index] = Score;
    m_bScoreSet[uIter][index] = true;
    return false;
}

SCORE ScoreHistory::GetScore(unsigned uIter, unsigned uNodeIndex, bool /*bIgnored*/, bool bRight) const {
    if (uIter >= m_uIters || uNodeIndex >= m_uNodeCount) Quit("ScoreHistory::GetScore");
    const unsigned index = uNodeIndex * 2 + (bRight ? 1 : 0);
    if (!m_bScoreSet[uIter][index]) Quit("ScoreHistory::GetScore");
    return m_Score[uIter][index];
}

void ScoreHistory::LogMe() const {
    Log("ScoreHistory\n");
    Log("Iter  Node  Right      Score\n");
    Log("----  ----  -----  ---------\n");
    for (unsigned pass = 0; pass < m_uIters; ++pass) {
        bool anySet = false;
        for (unsigned node = 0; node < m_uNodeCount; ++node) {
            if (m_bScoreSet[pass][node * 2]) {
                Log("%4u  %4u         F  %9.3f\n", pass, node, m_Score[pass][node * 2]);
                anySet = true;
            }
            if (m_bScoreSet[pass][node * 2 + 1]) {
                Log("%4u  %4u         T  %9.3f\n", pass, node, m_Score[pass][node * 2 + 1]);
                anySet = true;
            }
        }
        if (!anySet) return;
    }
}
