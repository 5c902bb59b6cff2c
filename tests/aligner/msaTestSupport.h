// Test support: small alignments built row by row, and rows read back as text.
#pragma once

#include <string>
#include <vector>

#include "MSA.h"

// An alignment of the given rows (equal lengths) named r0, r1, ... (or by names), numbered by ids when given.
inline void Build(MSA& msa, const std::vector<std::string>& rows, const std::vector<unsigned>& ids = {},
                  const std::vector<std::string>& names = {}) {
    msa.SetSize(static_cast<unsigned>(rows.size()), 8);
    for (unsigned r = 0; r < rows.size(); ++r) {
        for (unsigned c = 0; c < rows[r].size(); ++c) msa.SetChar(r, c, rows[r][c]);
        msa.SetSeqName(r, names.empty() ? ("r" + std::to_string(r)).c_str() : names[r].c_str());
        if (!ids.empty()) msa.SetSeqId(r, ids[r]);
    }
}

// The characters of one row.
inline std::string Row(const MSA& msa, unsigned row) {
    std::string text;
    for (unsigned c = 0; c < msa.GetColCount(); ++c) text += msa.GetChar(row, c);
    return text;
}
