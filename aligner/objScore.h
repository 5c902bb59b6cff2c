// Objective scores of an alignment, or of a split of its rows into two groups, that decide whether a refinement is
// kept: sums of pairs (exact, column-wise and between two groups), profile-profile and profile scores.
#pragma once

#include <vector>

#include "alignerTypes.h"

class MSA;
class PWPath;
struct ProfPos;

// Trace switch of the profile-profile objective: every column to the aligner log.
extern bool g_bTracePPScore;
// The two alignments whose characters the trace shows (borrowed; null: no characters shown).
void SetPPScoreTraceMSAs(const MSA* msa1, const MSA* msa2);

// The score chosen by g_ObjScore for the split of the alignment into two row groups (row indices). Sets row weights
// by the current weighting method where the score needs them.
SCORE ObjScore(MSA& msa, const unsigned SeqIndexes1[], unsigned uSeqCount1, const unsigned SeqIndexes2[],
               unsigned uSeqCount2);
// The same with the groups given as sequence ids.
SCORE ObjScoreIds(MSA& msa, const unsigned Ids1[], unsigned uCount1, const unsigned Ids2[], unsigned uCount2);

// Terminal-gap score by g_TermGaps.
SCORE TermGapScore();

// Exact weighted sum of pairs (letters and gaps) over every pair of rows; row weights must be set. A per-column
// vector, when given, is sized to the column count and zeroed (not filled).
SCORE ObjScoreSP(const MSA& msa, std::vector<SCORE>* MatchScore = nullptr);
// Weighted sum over every row of A paired with every row of B; both must have weights and the same width.
SCORE ObjScoreXP(const MSA& msaA, const MSA& msaB);
// Column-wise weighted sum of pairs from letter and gap-transition counts, linear in the rows; weights must be set.
SCORE ObjScoreSPDimer(const MSA& msa);
// Profile-profile score of two alignments of the same width (their weights are set by the current method).
SCORE ObjScoreDP(MSA& msaA, MSA& msaB, std::vector<SCORE>* MatchScore = nullptr);
SCORE ObjScoreDP_Profs(const ProfPos* PA, const ProfPos* PB, unsigned uColCount,
                       std::vector<SCORE>* MatchScore = nullptr);
// Each row scored against the alignment's own profile (log-expectation profile score only).
SCORE ObjScorePS(MSA& msa, std::vector<SCORE>* MatchScore = nullptr);

// Substitution scores of one row of A against one row of B over the columns where both hold a letter.
SCORE ScoreSeqPairLetters(const MSA& msaA, unsigned uSeqIndexA, const MSA& msaB, unsigned uSeqIndexB);
// Affine gap score of the pair, terminal gaps by g_TermGaps; columns gapped in both rows are skipped.
SCORE ScoreSeqPairGaps(const MSA& msaA, unsigned uSeqIndexA, const MSA& msaB, unsigned uSeqIndexB);
// Weighted gap scores of every pair of rows over the whole alignment; the column list does not change the result.
SCORE ScoreGaps(const MSA& msa, const unsigned DiffCols[], unsigned ColCount);

// Diagnostic: letter scores of the listed columns and gap scores of alignment 2 minus those of alignment 1. The paths
// are not read.
SCORE DiffObjScore(const MSA& msa1, const PWPath& Path1, const unsigned Cols1[], unsigned ColCount1, const MSA& msa2,
                   const PWPath& Path2, const unsigned Cols2[], unsigned ColCount2);
