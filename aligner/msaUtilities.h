// Alignment utilities: row and column subsets, the sequences of the rows, removal of all-gap columns, joining
// alignments side by side, conservative columns and equality checks.
#pragma once

#include <vector>

class MSA;
class SeqVect;

// Rows start to start + count - 1, all columns, with their names.
void MSAFromSeqRange(const MSA& msaIn, unsigned uFromSeqIndex, unsigned uSeqCount, MSA& msaOut);
// All rows with names and ids, columns start to start + count - 1; a range past the last column ends the aligner.
void MSAFromColRange(const MSA& msaIn, unsigned uFromColIndex, unsigned uColCount, MSA& msaOut);
// The listed rows in list order, with names and ids.
void MSAFromSeqSubset(const MSA& msaIn, const unsigned uSeqIndexes[], unsigned uSeqCount, MSA& msaOut);
// Empties the list and appends every row without its gaps, with its name.
void SeqVectFromMSA(const MSA& msa, SeqVect& v);
// Removes every column that is a gap in all rows.
void DeleteGappedCols(MSA& msa);
// Appends b's columns to a, each row of a taking b's row of the same sequence id.
void MSAAppend(MSA& msa1, const MSA& msa2);
// a's rows with a's columns followed by b's; each row takes b's row of the same name, or gaps when b has none.
void MSACat(const MSA& msa1, const MSA& msa2, MSA& msaCat);
// No gap in the column and every letter in one residue group.
bool MSAColIsConservative(const MSA& msa, unsigned uColIndex);
// Rows of the same id must be equal (exactly / without regard to case and gaps); a difference ends the aligner.
void AssertMSAEq(const MSA& msa1, const MSA& msa2);
void AssertMSAEqIgnoreCaseAndGaps(const MSA& msa1, const MSA& msa2);
