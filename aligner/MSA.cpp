// A multiple sequence alignment: rows of equal length with gaps, each with a name, a weight and a sequence id.
#include "MSA.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Seq.h"
#include "TextFile.h"
#include "alignerMessages.h"
#include "alignerText.h"
#include "alpha.h"
#include "fastaReader.h"

// Holds aligned rows in character buffers that share one capacity, while a separate column count
// says how many cells are in use. Rows arrive by sizing the alignment and setting cells, by
// copying, or by appending sequences, and the buffers grow when needed. Names, weights and the
// optional id maps run parallel to the rows, so adding or deleting a row must keep them in step.
// The id count is shared by all alignments and must be set before ids are assigned, because it
// sizes each id-to-row map.
unsigned MSA::m_uIdCount = 0;

namespace {

bool IsGapChar(char c) {
    return c == '-' || c == '.';
}

char Upper(char c) {
    // The cast is needed because toupper is undefined for negative char values other than EOF.
    return static_cast<char>(toupper(static_cast<unsigned char>(c)));
}

// A row of capacity cells and a terminator; unwritten cells hold '?'.
std::vector<char> NewRow(unsigned capacity) {
    std::vector<char> row(capacity + 1, '?');
    row[capacity] = 0;
    return row;
}

std::vector<unsigned> NewMap(unsigned n) {
    // NULL_NEIGHBOR marks an id without a row, or a row without an id.
    return std::vector<unsigned>(n, NULL_NEIGHBOR);
}

// Empties the vector and gives its memory back.
template <typename T>
void Release(std::vector<T>& v) {
    // Plain clear() may keep the allocation, whereas the swap hands it to a temporary that frees
    // it.
    std::vector<T>().swap(v);
}

}  // namespace

// The shared id count survives, as it belongs to the class and not to this alignment.
void MSA::Free() {
    Release(m_szSeqs);
    Release(m_szNames);
    Release(m_Weights);
    Release(m_IdToSeqIndex);
    Release(m_SeqIndexToId);
    m_uSeqCount = 0;
    m_uColCount = 0;
    m_uCacheSeqLength = 0;
    m_uCacheSeqCount = 0;
}

// Old content is dropped. The capacity reserves cells but adds no columns; the column count rises
// as cells are written.
void MSA::SetSize(unsigned rows, unsigned capacity) {
    Free();
    m_uSeqCount = rows;
    m_uCacheSeqCount = rows;
    m_uCacheSeqLength = capacity;
    m_uColCount = 0;
    if (rows == 0) return;
    m_szSeqs.assign(rows, NewRow(capacity));
    m_szNames.resize(rows);
    m_Weights.assign(rows, fInsane);
    // Without an id count the maps cannot be sized yet; SetSeqId makes them later if needed.
    if (m_uIdCount != 0) {
        m_IdToSeqIndex = NewMap(m_uIdCount);
        m_SeqIndexToId = NewMap(rows);
    }
}

void MSA::CheckCell(unsigned row, unsigned col) const {
    // The limit is the column count and not the capacity, so reserved cells beyond the last column
    // cannot be read this way.
    if (row >= m_uSeqCount || col >= m_uColCount) Quit("MSA::GetChar(%u/%u,%u/%u)", row, m_uSeqCount, col, m_uColCount);
}

void MSA::CheckRow(unsigned row, const char* what) const {
    if (row >= m_uSeqCount) Quit("MSA::%s(%u), count=%u", what, row, m_uSeqCount);
}

char MSA::GetChar(unsigned row, unsigned col) const {
    CheckCell(row, col);
    return m_szSeqs[row][col];
}

unsigned MSA::GetLetter(unsigned row, unsigned col) const {
    char c = GetChar(row, col);
    int letter = g_CharToLetter[CharIndex(c)];
    // Codes 0 to 19 are accepted; a character with another code ends the aligner, so callers must
    // sort out gaps and wildcards first.
    if (letter < 0 || letter >= 20)
        Quit("MSA::GetLetter(%u/%u, %u/%u)='%c'/%u", row, m_uSeqCount, col, m_uColCount, c, CharIndex(c));
    return static_cast<unsigned>(letter);
}

unsigned MSA::GetLetterEx(unsigned row, unsigned col) const {
    // No range check is made here, so the caller must be ready for codes above 19.
    return static_cast<unsigned>(g_CharToLetterEx[CharIndex(GetChar(row, col))]);
}

bool MSA::IsGap(unsigned row, unsigned col) const {
    return IsGapChar(GetChar(row, col));
}

bool MSA::IsWildcard(unsigned row, unsigned col) const {
    return g_IsWildcardChar[CharIndex(GetChar(row, col))];
}

// All rows grow together because they share one capacity. Resizing may move the buffers, so
// pointers from GetSeqBuffer become stale.
void MSA::GrowCapacity(unsigned capacity) {
    // The old terminator becomes an unwritten cell; the new cells hold '?' too.
    for (std::vector<char>& row : m_szSeqs) {
        row[m_uCacheSeqLength] = '?';
        row.resize(capacity + 1, '?');
        row[capacity] = 0;
    }
    m_uCacheSeqLength = capacity;
}

void MSA::SetChar(unsigned row, unsigned col, char c) {
    if (row >= m_uSeqCount || col > m_uCacheSeqLength) Quit("MSA::SetChar(%u,%u)", row, col);
    // Writing just past the capacity is the one way to grow here: with capacity 100, column 100
    // enlarges the rows to 600 cells, while column 101 has already been refused.
    if (col == m_uCacheSeqLength) GrowCapacity(col + 500);
    m_szSeqs[row][col] = c;
    // The new width holds for the whole alignment, so other rows show '?' in the added columns
    // until they are written.
    if (col >= m_uColCount) m_uColCount = col + 1;
}

void MSA::SetSeqName(unsigned row, const char* name) {
    if (row >= m_uSeqCount) Quit("MSA::SetSeqName(%u, %s), count=%u", row, name ? name : "", m_uSeqCount);
    // Copied before the old name goes: the text may be the row's own name.
    m_szNames[row].reset(strsave(name ? name : ""));
}

const char* MSA::GetSeqName(unsigned row) const {
    if (row >= m_uSeqCount) Quit("MSA::GetSeqName(%u), count=%u", row, m_uSeqCount);
    return m_szNames[row].get();
}

// Counts the cells that are not gaps, so the result can be smaller than the column count.
unsigned MSA::GetSeqLength(unsigned row) const {
    unsigned n = 0;
    for (unsigned col = 0; col < m_uColCount; ++col)
        if (!IsGap(row, col)) ++n;
    return n;
}

bool MSA::IsGapColumn(unsigned col) const {
    // An alignment without rows passes this test, since no row contradicts it.
    for (unsigned row = 0; row < m_uSeqCount; ++row)
        if (!IsGap(row, col)) return false;
    return true;
}

bool MSA::ColumnHasGap(unsigned col) const {
    for (unsigned row = 0; row < m_uSeqCount; ++row)
        if (IsGap(row, col)) return true;
    return false;
}

bool MSA::IsEmptyCol(unsigned col) const {
    return IsGapColumn(col);
}

// The cells to the right shift left by one: deleting column 1 of 5 moves three characters per row.
// The capacity stays the same.
void MSA::DeleteCol(unsigned col) {
    if (col >= m_uColCount) Quit("MSA::DeleteCol(%u), count=%u", col, m_uColCount);
    for (unsigned row = 0; row < m_uSeqCount; ++row)
        memmove(&m_szSeqs[row][col], &m_szSeqs[row][col + 1], m_uColCount - col - 1);
    --m_uColCount;
}

void MSA::DeleteColumns(unsigned col, unsigned n) {
    // Comparing n with the columns left, after col is known to be in range, avoids an overflow in
    // col + n.
    if (col > m_uColCount || n > m_uColCount - col) Quit("MSA::DeleteColumns(%u, %u), count=%u", col, n, m_uColCount);
    for (unsigned row = 0; row < m_uSeqCount; ++row)
        memmove(&m_szSeqs[row][col], &m_szSeqs[row][col + n], m_uColCount - col - n);
    m_uColCount -= n;
}

void MSA::CopyCol(unsigned from, unsigned to) {
    for (unsigned row = 0; row < m_uSeqCount; ++row) {
        // The target column must already exist, because copying does not widen the alignment.
        CheckCell(row, to);
        m_szSeqs[row][to] = GetChar(row, from);
    }
}

WEIGHT MSA::GetSeqWeight(unsigned row) const {
    CheckRow(row, "GetSeqWeight");
    WEIGHT w = m_Weights[row];
    // fInsane stands for a weight that was not set, and reading it as a number would spoil any
    // sum.
    if (w == fInsane) Quit("Seq weight not set");
    return w;
}

void MSA::SetSeqWeight(unsigned row, WEIGHT w) {
    CheckRow(row, "SetSeqWeight");
    m_Weights[row] = w;
}

void MSA::NormalizeWeights(WEIGHT total) {
    WEIGHT sum = 0;
    for (unsigned row = 0; row < m_uSeqCount; ++row) sum += m_Weights[row];
    // A zero sum cannot be scaled, so the weights stay as they are. Otherwise weights 1 and 3 with
    // a total of 1 get the factor 0.25 and become 0.25 and 0.75.
    if (sum == 0) return;
    const WEIGHT factor = total / sum;
    for (unsigned row = 0; row < m_uSeqCount; ++row) m_Weights[row] *= factor;
}

WEIGHT MSA::GetTotalSeqWeight() const {
    WEIGHT sum = 0;
    for (unsigned row = 0; row < m_uSeqCount; ++row) sum += GetSeqWeight(row);
    return sum;
}

void MSA::UnWeight() {
    for (unsigned row = 0; row < m_uSeqCount; ++row) m_Weights[row] = fInsane;
}

bool MSA::WeightsSet() const {
    // Row 0 speaks for all rows, so weights should be set for the whole alignment and not for some
    // rows.
    return m_uSeqCount > 0 && m_Weights[0] != fInsane;
}

void MSA::CalcWeights() const {
    Quit("Calc weights not implemented");
}

// The first nonzero count stays. A later call with a smaller or equal count changes nothing, and a
// larger one ends the aligner because existing maps were sized by the first.
void MSA::SetIdCount(unsigned n) {
    if (m_uIdCount == 0) {
        m_uIdCount = n;
        return;
    }
    if (n > m_uIdCount) Quit("MSA::SetIdCount: cannot increase count");
}

void MSA::SetSeqId(unsigned row, unsigned id) {
    if (m_uIdCount == 0) Quit("MSA::SetSeqId, SetIdCount has not been called");
    CheckRow(row, "SetSeqId");
    if (id >= m_uIdCount) Quit("MSA::SetSeqId(%u, %u), id count=%u", row, id, m_uIdCount);
    // The maps are made on first use, with room for the allocated rows as well as the used ones.
    if (!HasIds()) {
        m_IdToSeqIndex = NewMap(m_uIdCount);
        m_SeqIndexToId = NewMap(m_uCacheSeqCount);
    }
    m_IdToSeqIndex[id] = row;
    m_SeqIndexToId[row] = id;
}

unsigned MSA::GetSeqIndex(unsigned id) const {
    if (!HasIds() || id >= m_uIdCount)
        Quit("MSA::GetSeqIndex(%u), id count=%u, ids %s", id, m_uIdCount, HasIds() ? "set" : "not set");
    // An id that no row carries yields NULL_NEIGHBOR, so the caller must check for it before using
    // the result as a row.
    return m_IdToSeqIndex[id];
}

bool MSA::GetSeqIndex(unsigned id, unsigned* row) const {
    if (!HasIds()) return false;
    // This overload searches the rows and reports a missing id as false, leaving the output
    // untouched.
    for (unsigned i = 0; i < m_uSeqCount; ++i) {
        if (m_SeqIndexToId[i] == id) {
            *row = i;
            return true;
        }
    }
    return false;
}

unsigned MSA::GetSeqId(unsigned row) const {
    CheckRow(row, "GetSeqId");
    if (!HasIds()) Quit("MSA::GetSeqId(%u), ids not set", row);
    return m_SeqIndexToId[row];
}

bool MSA::GetSeqIndex(const char* name, unsigned* row) const {
    for (unsigned i = 0; i < m_uSeqCount; ++i) {
        // Case is ignored and the first match wins when names repeat.
        if (m_szNames[i] && strcasecmp(m_szNames[i].get(), name) == 0) {
            *row = i;
            return true;
        }
    }
    return false;
}

void MSA::Copy(const MSA& other) {
    if (this == &other) return;
    const unsigned rows = other.m_uSeqCount;
    const unsigned cols = other.m_uColCount;
    // The copy gets exactly as much capacity as there are columns, and its weights start unset.
    SetSize(rows, cols);
    for (unsigned row = 0; row < rows; ++row) {
        std::copy_n(other.m_szSeqs[row].begin(), cols, m_szSeqs[row].begin());
        if (other.m_szNames[row]) SetSeqName(row, other.m_szNames[row].get());
    }
    m_uColCount = cols;
    if (other.HasIds() && rows > 0) {
        if (!HasIds()) {
            m_IdToSeqIndex = NewMap(m_uIdCount);
            m_SeqIndexToId = NewMap(rows);
        }
        std::copy_n(other.m_IdToSeqIndex.begin(), m_uIdCount, m_IdToSeqIndex.begin());
        std::copy_n(other.m_SeqIndexToId.begin(), rows, m_SeqIndexToId.begin());
    }
}

void MSA::FromSeq(const Seq& s) {
    const unsigned n = s.Length();
    SetSize(1, n);
    std::copy_n(s.begin(), n, m_szSeqs[0].begin());
    m_uColCount = n;
    SetSeqName(0, s.GetName() ? s.GetName() : "");
    // SetSeqId ends the aligner without an id count, so the id is passed on just when one exists.
    if (m_uIdCount != 0) SetSeqId(0, s.GetId());
}

void MSA::GetSeq(unsigned row, Seq& s) const {
    CheckRow(row, "GetSeq");
    s.Clear();
    for (unsigned col = 0; col < m_uColCount; ++col) {
        char c = m_szSeqs[row][col];
        if (IsGapChar(c)) continue;
        // Unwritten '?' cells are caught here too, so the row must be completely filled in.
        if (!isalpha(static_cast<unsigned char>(c))) Quit("Invalid character '%c' in sequence", c);
        s.push_back(Upper(c));
    }
    s.SetName(NameOrEmpty(row));
    if (HasIds()) s.SetId(m_SeqIndexToId[row]);
}

void MSA::CopySeq(unsigned row, const MSA& other, unsigned otherRow) {
    CheckRow(row, "CopySeq");
    other.CheckRow(otherRow, "CopySeq");
    const unsigned cols = other.m_uColCount;
    // The target must be wide enough before the copy, or it would run past the row's buffer.
    if (cols > m_uCacheSeqLength) GrowCapacity(cols);
    std::copy_n(other.m_szSeqs[otherRow].begin(), cols, m_szSeqs[row].begin());
    SetSeqName(row, other.NameOrEmpty(otherRow));
    // The first row copied into an alignment without columns sets the width; later copies leave it
    // alone.
    if (m_uColCount == 0) m_uColCount = cols;
}

// Makes room without changing the row count. Once there are rows, the requested width must equal
// theirs.
void MSA::ExpandCache(unsigned rows, unsigned cols) {
    if (m_uSeqCount > 0 && cols != m_uColCount) Quit("Internal error MSA::ExpandCache, ColCount changed");
    // Width comes before the row test, as it may have to grow even when enough rows exist, and
    // rows added below are made with the new capacity.
    if (cols > m_uCacheSeqLength) GrowCapacity(cols);
    if (rows <= m_uCacheSeqCount) return;

    // Existing rows and names move over with their buffers in place.
    m_szSeqs.resize(rows, NewRow(m_uCacheSeqLength));
    m_szNames.resize(rows);
    m_Weights.resize(rows, fInsane);
    if (HasIds()) m_SeqIndexToId.resize(rows, NULL_NEIGHBOR);
    m_uCacheSeqCount = rows;
}

void MSA::AppendSeq(const char* chars, unsigned length, const char* name) {
    // For the first row any length is accepted; after that, a sequence of another length ends the
    // aligner.
    ExpandCache(m_uSeqCount + 1, length);
    // The count goes up before the name is set, because SetSeqName refuses a row at or past the
    // count.
    const unsigned row = m_uSeqCount++;
    std::copy_n(chars, length, m_szSeqs[row].begin());
    m_uColCount = length;
    m_Weights[row] = fInsane;
    SetSeqName(row, name);
}

void MSA::DeleteSeq(unsigned row) {
    CheckRow(row, "DeleteSeq");
    if (HasIds()) {
        const unsigned id = m_SeqIndexToId[row];
        // The row may have no id, in which case there is no entry to clear.
        if (id < m_uIdCount) m_IdToSeqIndex[id] = NULL_NEIGHBOR;
        // Ids of later rows follow the shift: after deleting row 1, an id that pointed to row 2
        // points to row 1.
        for (unsigned i = 0; i < m_uIdCount; ++i)
            if (m_IdToSeqIndex[i] != NULL_NEIGHBOR && m_IdToSeqIndex[i] > row) --m_IdToSeqIndex[i];
        m_SeqIndexToId.erase(m_SeqIndexToId.begin() + row);
    }
    // The rows after it move up, their buffers and names staying where they are.
    m_szSeqs.erase(m_szSeqs.begin() + row);
    m_szNames.erase(m_szNames.begin() + row);
    m_Weights.erase(m_Weights.begin() + row);
    --m_uSeqCount;
    --m_uCacheSeqCount;
    // The remaining weights become unset too, so they must be assigned again before GetSeqWeight
    // is called.
    UnWeight();
}

char* MSA::GetSeqBuffer(unsigned row) {
    CheckRow(row, "GetSeqBuffer");
    // The terminator sits at the capacity and not after the last column, so callers must limit
    // reads by the column count.
    return m_szSeqs[row].data();
}

const char* MSA::GetSeqBuffer(unsigned row) const {
    CheckRow(row, "GetSeqBuffer");
    return m_szSeqs[row].data();
}

bool MSA::HasGap() const {
    for (unsigned col = 0; col < m_uColCount; ++col)
        if (ColumnHasGap(col)) return true;
    return false;
}

unsigned MSA::GetCharCount(unsigned row, unsigned col) const {
    CheckCell(row, col);
    unsigned n = 0;
    // The given column is included: for the row A-CG, column 2 gives 2.
    for (unsigned i = 0; i <= col; ++i)
        if (!IsGapChar(m_szSeqs[row][i])) ++n;
    return n;
}

unsigned MSA::AlignedColIndexToColIndex(unsigned) const {
    Quit("MSA::AlignedColIndexToColIndex not implemented");
}

bool MSA::SeqsEq(const MSA& a, unsigned rowA, const MSA& b, unsigned rowB) {
    // Gaps are dropped and case is folded before comparing, so AC-g equals A.CG although their
    // columns differ.
    auto ungapped = [](const MSA& m, unsigned row) {
        std::string text;
        for (unsigned col = 0; col < m.GetColCount(); ++col) {
            char c = m.GetChar(row, col);
            if (!IsGapChar(c)) text += Upper(c);
        }
        return text;
    };
    return ungapped(a, rowA) == ungapped(b, rowB);
}

void MSA::GetPWID(unsigned row1, unsigned row2, double* pct, unsigned* pairs) const {
    unsigned same = 0;
    unsigned n = 0;
    for (unsigned col = 0; col < m_uColCount; ++col) {
        char a = GetChar(row1, col);
        char b = GetChar(row2, col);
        // Columns with a gap in either row count neither as pairs nor as matches. AC-GT against
        // ACTGA leaves 4 pairs with 3 equal, giving 75; without pairs the result is 0.
        if (IsGapChar(a) || IsGapChar(b)) continue;
        ++n;
        if (Upper(a) == Upper(b)) ++same;
    }
    *pairs = n;
    *pct = n == 0 ? 0.0 : 100.0 * same / n;
}

unsigned MSA::UniqueResidueTypes(unsigned col) const {
    bool seen[20] = {};
    unsigned n = 0;
    for (unsigned row = 0; row < m_uSeqCount; ++row) {
        char c = GetChar(row, col);
        if (IsGapChar(c) || g_IsWildcardChar[CharIndex(c)]) continue;
        int letter = g_CharToLetter[CharIndex(c)];
        // The range test also protects the index into the 20-entry table.
        if (letter < 0 || letter >= 20 || seen[letter]) continue;
        seen[letter] = true;
        ++n;
    }
    return n;
}

double MSA::GetOcc(unsigned col) const {
    if (m_uSeqCount == 0) return 0;
    unsigned filled = 0;
    for (unsigned row = 0; row < m_uSeqCount; ++row)
        if (!IsGap(row, col)) ++filled;
    return static_cast<double>(filled) / m_uSeqCount;
}

// Samples at most the first 100 characters that are not gaps, row by row, and falls back to amino
// acids when there are none or neither nucleotide test passes.
ALPHA MSA::GuessAlpha() const {
    const unsigned maxCounted = 100;
    unsigned counted = 0;
    unsigned dna = 0;
    unsigned rna = 0;
    for (unsigned row = 0; row < m_uSeqCount && counted < maxCounted; ++row) {
        for (unsigned col = 0; col < m_uColCount && counted < maxCounted; ++col) {
            char c = m_szSeqs[row][col];
            if (IsGapChar(c)) continue;
            ++counted;
            if (IsDNA(c)) ++dna;
            if (IsRNA(c)) ++rna;
        }
    }
    if (counted == 0) return ALPHA_Amino;
    // Integer division makes this a threshold of 95: 19 of 20 gives 95 and passes, while 18 of 19
    // gives 94 and fails. RNA is tested first, so it wins when both counts qualify.
    if (100 * rna / counted > 94) return ALPHA_RNA;
    if (100 * dna / counted > 94) return ALPHA_DNA;
    return ALPHA_Amino;
}

void MSA::FixAlpha() {
    ClearInvalidLetterWarning();
    const char wildcard = GetWildcardChar();
    for (unsigned row = 0; row < m_uSeqCount; ++row) {
        for (unsigned col = 0; col < m_uColCount; ++col) {
            char& c = m_szSeqs[row][col];
            if (IsGapChar(c) || g_IsResidueChar[CharIndex(c)]) continue;
            // The warning must come before the overwrite, since c refers to the stored cell.
            InvalidLetterWarning(c, wildcard);
            c = wildcard;
        }
    }
    ReportInvalidLetters();
}

void MSA::ToFASTAFile(TextFile& file) const {
    for (unsigned row = 0; row < m_uSeqCount; ++row) {
        file.PutFormat(">%s\n", NameOrEmpty(row));
        for (unsigned col = 0; col < m_uColCount; ++col) {
            file.PutChar(m_szSeqs[row][col]);
            // One condition covers both breaks, so a row of exactly 60 or 120 columns does not end
            // with an extra empty line.
            if ((col + 1) % 60 == 0 || col + 1 == m_uColCount) file.PutChar('\n');
        }
    }
}

void MSA::FromFASTAFile(TextFile& file) {
    Free();
    // The reader below works on the raw stream, so characters held back by the wrapper have to be
    // returned first.
    file.UngetPushedBack();
    FILE* stream = file.GetStdioFile();
    unsigned length = 0;
    std::string label;
    // A null result ends the loop. AppendSeq copies the characters, so the buffer may be freed
    // after each round.
    while (std::unique_ptr<char[]> chars = GetFastaSeq(stream, &length, &label, false))
        AppendSeq(chars.get(), length, label.c_str());
}

void MSA::LogMe() const {
    if (m_uColCount == 0) {
        Log("MSA empty\n");
        return;
    }
    const unsigned blockWidth = 50;
    for (unsigned start = 0; start < m_uColCount; start += blockWidth) {
        const unsigned end = std::min(start + blockWidth, m_uColCount);
        Log("                       ");
        // The ruler shows the last digit of each column number, with the full number every ten
        // columns on the line below.
        for (unsigned col = start; col < end; ++col) Log("%u", col % 10);
        Log("\n                       ");
        for (unsigned col = start; col < end; col += 10) Log("%-10u", col);
        if (end == m_uColCount) Log(" %-10u", m_uColCount);
        for (unsigned row = 0; row < m_uSeqCount; ++row) {
            Log("\n");
            Log("%12.12s", NameOrEmpty(row));
            // The weight is read directly because GetSeqWeight would end the aligner when it is
            // unset; blanks keep the columns lined up.
            if (m_Weights[row] != fInsane)
                Log(" (%5.3f)", m_Weights[row]);
            else
                Log("        ");
            Log("   ");
            // The precision stops the output at the block's end, where the row has no terminator.
            Log("%.*s", static_cast<int>(end - start), &m_szSeqs[row][start]);
            if (HasIds()) Log(" [%5u]", m_SeqIndexToId[row]);
        }
        Log("\n\n");
    }
}

// Rows come out in the order of the id list and keep their source ids, so both alignments can be
// matched by id. The source must have ids, and each listed id must belong to one of its rows.
void MSASubsetByIds(const MSA& source, const unsigned ids[], unsigned count, MSA& result) {
    const unsigned cols = source.GetColCount();
    result.SetSize(count, cols);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned id = ids[i];
        const unsigned row = source.GetSeqIndex(id);
        result.SetSeqName(i, source.GetSeqName(row));
        for (unsigned col = 0; col < cols; ++col) result.SetChar(i, col, source.GetChar(row, col));
        result.SetSeqId(i, id);
    }
}
