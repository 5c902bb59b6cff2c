// Profiles: one record per alignment column with weighted letter frequencies, gap transitions and gap penalties.
#pragma once

#include <vector>

#include "alignerTypes.h"

class MSA;

// One profile column. Only the first g_AlphaSize entries of the letter arrays are in use.
struct ProfPos {
    bool bAllGaps = false;
    unsigned uSortOrder[21] = {};
    FCOUNT fcCounts[20] = {};
    FCOUNT LL = 0;
    FCOUNT LG = 0;
    FCOUNT GL = 0;
    FCOUNT GG = 0;
    SCORE AAScores[20] = {};
    unsigned uResidueGroup = 0;
    FCOUNT fOcc = 0;
    FCOUNT fcStartOcc = 0;
    FCOUNT fcEndOcc = 0;
    SCORE scoreGapOpen = 0;
    SCORE scoreGapClose = 0;
};

// A profile owns its columns; its length is the vector's size.
typedef std::vector<ProfPos> Profile;

// One column per alignment column. Sets the alignment's row weights by the current weighting method first.
Profile ProfileFromMSA(MSA& msa);

// The letter indices by falling count; equal counts keep the lower index first.
void SortCounts(const FCOUNT fcCounts[], unsigned SortOrder[]);
// The residue group every present letter shares, or -1 (all bits set) when they differ or none is present.
unsigned ResidueGroupFromFCounts(const FCOUNT fcCounts[]);
// Recomputes the derived fields of columns whose counts and gap transitions are set.
void ProfScoresFromFreqs(ProfPos* Prof, unsigned uLength);
// '-' without letters; else the most frequent letter, upper case when it is the only one, lower case otherwise.
char ConsensusChar(const ProfPos& PP);

// Diagnostics to the aligner log.
void ListProfile(const ProfPos* Prof, unsigned uLength, const MSA* ptrMSA);
void LogProfPos(const ProfPos& PP);
// Ends the aligner at the first field that differs.
void AssertProfsEq(const ProfPos* PA, unsigned uLengthA, const ProfPos* PB, unsigned uLengthB);
