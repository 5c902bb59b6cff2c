// A multiple sequence alignment: rows of equal length with gaps, each with a name, a weight and a sequence id.
#pragma once

#include <memory>
#include <vector>

#include "alignerEnums.h"
#include "alignerTypes.h"

class ClusterNode;
class ClusterTree;
class Seq;
class TextFile;
class Tree;

// Characters are letters or wildcards of the alphabet in their sequence's case; '-' and '.' are gaps
// and every test treats them alike.
class MSA {
public:
    MSA() = default;
    MSA(const MSA&) = delete;
    MSA& operator=(const MSA&) = delete;
    virtual ~MSA() = default;

    // Frees everything and returns to the empty state.
    void Free();
    // Frees, then allocates the rows with the column capacity; no column is in use yet.
    void SetSize(unsigned rows, unsigned capacity);
    void SetSeqCount(unsigned rows) { SetSize(rows, 500); }

    unsigned GetSeqCount() const { return m_uSeqCount; }
    unsigned GetColCount() const { return m_uColCount; }

    char GetChar(unsigned row, unsigned col) const;
    unsigned GetLetter(unsigned row, unsigned col) const;
    unsigned GetLetterEx(unsigned row, unsigned col) const;
    bool IsGap(unsigned row, unsigned col) const;
    bool IsWildcard(unsigned row, unsigned col) const;
    // Writes a character; writing at the capacity grows every row by 500 columns.
    void SetChar(unsigned row, unsigned col, char c);

    void SetSeqName(unsigned row, const char* name);
    const char* GetSeqName(unsigned row) const;
    // Characters of the row that are not gaps.
    unsigned GetSeqLength(unsigned row) const;

    bool IsGapColumn(unsigned col) const;
    bool ColumnHasGap(unsigned col) const;
    bool IsEmptyCol(unsigned col) const;
    void DeleteCol(unsigned col);
    void DeleteColumns(unsigned col, unsigned n);
    void CopyCol(unsigned from, unsigned to);

    WEIGHT GetSeqWeight(unsigned row) const;
    void SetSeqWeight(unsigned row, WEIGHT w);
    void NormalizeWeights(WEIGHT total);
    WEIGHT GetTotalSeqWeight() const;
    // Every weight back to not set.
    void UnWeight();
    // Whether the first weight is set.
    bool WeightsSet() const;
    void CalcWeights() const;

    // Sets the process-wide id count once; a later larger count ends the aligner.
    static void SetIdCount(unsigned n);
    static unsigned GetIdCount() { return m_uIdCount; }
    void SetSeqId(unsigned row, unsigned id);
    unsigned GetSeqIndex(unsigned id) const;
    bool GetSeqIndex(unsigned id, unsigned* row) const;
    unsigned GetSeqId(unsigned row) const;
    // Whether the rows carry ids (every row of an alignment built with an id count does).
    bool HasSeqIds() const { return HasIds(); }
    // The row of a name, compared without regard to case.
    bool GetSeqIndex(const char* name, unsigned* row) const;

    // Rows, names, ids and characters of the other alignment; weights are not copied.
    void Copy(const MSA& other);
    // A one-row alignment of the sequence's characters, with its name and (with an id count) its id.
    void FromSeq(const Seq& s);
    // The row without gaps, upper-cased, into a sequence.
    void GetSeq(unsigned row, Seq& s) const;
    void CopySeq(unsigned row, const MSA& other, unsigned otherRow);
    void AppendSeq(const char* chars, unsigned length, const char* name);
    void DeleteSeq(unsigned row);
    void ExpandCache(unsigned rows, unsigned cols);
    char* GetSeqBuffer(unsigned row);
    const char* GetSeqBuffer(unsigned row) const;

    bool HasGap() const;
    static bool IsLegalLetter(unsigned letter) { return letter < 20; }
    // Characters other than gaps in columns 0 to col of the row.
    unsigned GetCharCount(unsigned row, unsigned col) const;
    unsigned AlignedColIndexToColIndex(unsigned col) const;
    // Whether the two rows are equal without gaps and without regard to case.
    static bool SeqsEq(const MSA& a, unsigned rowA, const MSA& b, unsigned rowB);
    // Percent identity over the columns where neither row has a gap, and their number.
    void GetPWID(unsigned row1, unsigned row2, double* pct, unsigned* pairs) const;
    // Distinct letters of the column, wildcards and gaps ignored.
    unsigned UniqueResidueTypes(unsigned col) const;
    // Fraction of rows without a gap in the column.
    double GetOcc(unsigned col) const;

    // Identity and conservation. Fractional identity over the columns where neither row is a gap,
    // characters compared exactly (case counts); 0 when no column counts.
    double GetPctIdentityPair(unsigned row1, unsigned row2) const;
    // The same over residue groups, columns with a gap or a wildcard left out.
    double GetPctGroupIdentityPair(unsigned row1, unsigned row2) const;
    // Largest letter count of the column (X, Z, B and gaps not counted) over the row count; 1 when nothing
    // is counted.
    double GetCons(unsigned col) const;
    // Mean conservation over the columns that are not gaps in every row.
    double GetAvgCons() const;

    // Row weights by the weighting schemes; each writes every row's weight.
    void SetUniformWeights();
    void SetHenikoffWeights();
    void SetHenikoffWeightsPB();
    void SetGSCWeights();
    // Weight of each leaf of the tree to the row of the leaf's id, normalised to sum 1.
    void SetClustalWWeights(const Tree& tree);
    // Builds the single-linkage cluster tree of the rows (distance 1 - identity) and gives every leaf of a
    // cluster joined below 0.38 the weight 1 / (cluster size); returns the number of such clusters.
    unsigned CalcBLOSUMWeights(ClusterTree& BlosumCluster);
    // Parts of the weighting schemes.
    void CalcHenikoffWeightsCol(unsigned col);
    void CalcHenikoffWeightsColPB(unsigned col);
    void SetBLOSUMSubtreeWeight(const ClusterNode* ptrNode, double dWeight);
    unsigned SetBLOSUMNodeWeight(const ClusterNode* ptrNode, double dMinDist);
    void SetSubtreeWeight2(const ClusterNode* ptrNode);
    void SetSubtreeGSCWeight(ClusterNode* ptrNode);
    // Whether every column of the row is a gap.
    bool IsGapSeq(unsigned row) const;
    // Weights and names, and their total, to the aligner log.
    void ListWeights() const;

    // Weighted letter counts of a column (wildcards spread over the letters they stand for) and the weights of
    // the rows that start, end or extend a gap there, the occupancy and the four letter/gap transitions from the
    // previous column (before the first column every row counts as a letter).
    void GetFractionalWeightedCounts(unsigned col, bool bNormalize, FCOUNT fcCounts[], FCOUNT* fcGapStart,
                                     FCOUNT* fcGapEnd, FCOUNT* fcGapExtend, FCOUNT* fOcc, FCOUNT* fcLL, FCOUNT* fcLG,
                                     FCOUNT* fcGL, FCOUNT* fcGG) const;

    // One page in HTML, residues coloured by their column's BLOSUM62 conservation.
    void ToHTMLFile(TextFile& file) const;
    // The GCG MSF layout: weights by the current weighting method, gaps as '.', rows' GCG checksums. The alignment
    // itself is left as it is.
    void ToMSFFile(TextFile& file, const char* comment = nullptr) const;
    // The row's GCG checksum: the sum of ((column mod 57) + 1) x character code, mod 10000.
    unsigned GetGCGCheckSum(unsigned row) const;
    // The Phylip layouts: names in 10 characters, letters upper-cased, in groups of 10.
    void ToPhySequentialFile(TextFile& file) const;
    void ToPhyInterleavedFile(TextFile& file) const;
    // The layout chosen by the output switches (MSF, ClustalW, HTML, Phylip sequential, Phylip interleaved, else
    // FASTA), and the score file when one is named.
    void ToFile(TextFile& file) const;
    // The aligned-block layout: header, blocks of 60 columns with padded names and a conservation line.
    void ToAlnFile(TextFile& file) const;

    ALPHA GuessAlpha() const;
    void FixAlpha();

    // One ">name" line per row and its characters in lines of 60.
    void ToFASTAFile(TextFile& file) const;
    // Replaces the alignment by the records of the FASTA file from its current position, gaps kept,
    // one row per record named by its label; records of different lengths end the aligner.
    void FromFASTAFile(TextFile& file);
    // Reads an alignment file: FASTA is the only layout read.
    void FromFile(TextFile& file) { FromFASTAFile(file); }
    void LogMe() const;

private:
    void CheckCell(unsigned row, unsigned col) const;
    void CheckRow(unsigned row, const char* what) const;
    void GrowCapacity(unsigned capacity);
    // Whether the id maps exist; the id count is never zero once they do.
    bool HasIds() const { return !m_IdToSeqIndex.empty(); }
    const char* NameOrEmpty(unsigned row) const { return m_szNames[row] ? m_szNames[row].get() : ""; }

    unsigned m_uSeqCount = 0;
    unsigned m_uColCount = 0;
    unsigned m_uCacheSeqLength = 0;
    // Per allocated row: m_uCacheSeqLength cells and a terminator. A row's buffer stays put until the
    // capacity grows, so pointers from GetSeqBuffer survive rows being added or deleted.
    std::vector<std::vector<char>> m_szSeqs;
    // Per allocated row; null until a name is set. The text stays put while the row lives.
    std::vector<std::unique_ptr<char[]>> m_szNames;
    // Both empty, or m_uIdCount entries and one per allocated row; NULL_NEIGHBOR where nothing is set.
    std::vector<unsigned> m_IdToSeqIndex;
    std::vector<unsigned> m_SeqIndexToId;
    // Per allocated row; fInsane while not set.
    std::vector<WEIGHT> m_Weights;
    // Rows allocated (at least m_uSeqCount); rows are added by ExpandCache.
    unsigned m_uCacheSeqCount = 0;

    static unsigned m_uIdCount;
};

// The rows of the given ids, in that order, with their names and characters; row i gets the i-th id.
void MSASubsetByIds(const MSA& source, const unsigned ids[], unsigned count, MSA& result);
