// Diagnostic comparison of two alignments by the letter scores of listed columns and by their gap scores.
#include "PWPath.h"
#include "anchorCols.h"
#include "objScore.h"

SCORE DiffObjScore(const MSA& msa1, const PWPath& /*Path1*/, const unsigned Cols1[], unsigned ColCount1,
                   const MSA& msa2, const PWPath& /*Path2*/, const unsigned Cols2[], unsigned ColCount2) {
    SCORE letters1 = 0;
    for (unsigned i = 0; i < ColCount1; ++i) letters1 += ColumnSPScore(msa1, Cols1[i]);
    SCORE letters2 = 0;
    for (unsigned i = 0; i < ColCount2; ++i) letters2 += ColumnSPScore(msa2, Cols2[i]);
    const SCORE gaps1 = ScoreGaps(msa1, Cols1, ColCount1);
    const SCORE gaps2 = ScoreGaps(msa2, Cols2, ColCount2);
    return (letters2 - letters1) + (gaps2 - gaps1);
}
