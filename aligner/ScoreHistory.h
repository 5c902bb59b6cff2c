// The scores recorded per pass, internal node and side by one horizontal refinement, used to stop the refinement
// when a split scores exactly what it scored two or more passes before.
#pragma once

#include <vector>

#include "alignerTypes.h"

class ScoreHistory {
public:
    // Every entry unset.
    ScoreHistory(unsigned uIters, unsigned uNodeCount);

    // Records the score of the node's right (true) or left (false) side in the pass; true, without recording, when
    // the same entry of a pass before the preceding one holds exactly this score.
    bool SetScore(unsigned uIter, unsigned uNodeIndex, bool bRight, SCORE Score);
    SCORE GetScore(unsigned uIter, unsigned uNodeIndex, bool bIgnored, bool bRight) const;
    // The recorded entries to the aligner log, pass by pass up to the first pass with none.
    void LogMe() const;

private:
    unsigned Index(unsigned uIter, unsigned uNodeIndex, bool bRight) const;

    // Per pass: one score and one set flag per node and side (node x 2 + side).
    std::vector<std::vector<SCORE>> m_Score;
    std::vector<std::vector<bool>> m_bScoreSet;
    unsigned m_uIters;
    unsigned m_uNodeCount;
};
