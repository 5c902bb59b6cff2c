// Alignment paths: building, comparing, validating and the text form of the edges of a pairwise alignment.
#include "PWPath.h"

#include <cstdlib>
#include <cstring>

#include "MSA.h"
#include "TextFile.h"
#include "alignerMessages.h"
#include "alignerText.h"

// Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
// The next append therefore reserves from scratch.
void PWPath::Clear() {
    std::vector<PWEdge>().swap(m_Edges);
}

// Reserves one slot early: with room for 200 edges, the append that finds 199 stored raises the
// capacity to at least 400. Growth may move the edges, so references obtained from GetEdge don't
// outlive it.
void PWPath::AppendEdge(const PWEdge& edge) {
    // Grows in steps of 200 edges.
    if (m_Edges.size() + 1 >= m_Edges.capacity()) m_Edges.reserve(m_Edges.capacity() + 200);
    m_Edges.push_back(edge);
}

// The prefix lengths are those reached after this edge, its own column included. They are stored
// as given, with no check against the previous edge.
void PWPath::AppendEdge(char cType, unsigned uPrefixLengthA, unsigned uPrefixLengthB) {
    PWEdge edge;
    edge.cType = cType;
    edge.uPrefixLengthA = uPrefixLengthA;
    edge.uPrefixLengthB = uPrefixLengthB;
    AppendEdge(edge);
}

// Inserting at the front shifts every stored edge, so building a path of n edges this way costs on
// the order of n squared moves. The prefix lengths of the shifted edges stay unchanged, so the
// caller must pass ones that fit in front of them.
void PWPath::PrependEdge(const PWEdge& edge) {
    // Grows in steps of 1000 edges.
    if (m_Edges.size() + 1 >= m_Edges.capacity()) m_Edges.reserve(m_Edges.capacity() + 1000);
    m_Edges.insert(m_Edges.begin(), edge);
}

// The room is added to the current capacity, not to the number of edges, so repeated calls keep
// enlarging the buffer even if nothing is appended between them.
void PWPath::ExpandPath(unsigned n) {
    m_Edges.reserve(m_Edges.capacity() + n);
}

const PWEdge& PWPath::GetEdge(unsigned i) const {
    if (i >= m_Edges.size()) Quit("PWPath::GetEdge(%u), %u edges", i, GetEdgeCount());
    return m_Edges[i];
}

void PWPath::Copy(const PWPath& other) {
    m_Edges = other.m_Edges;
}

bool PWPath::Equal(const PWPath& other) const {
    if (m_Edges.size() != other.m_Edges.size()) return false;
    for (size_t i = 0; i < m_Edges.size(); ++i)
        if (!m_Edges[i].Equal(other.m_Edges[i])) return false;
    return true;
}

namespace {
// Scans the whole path on each call; no counts are kept, so edits to the edges need no
// bookkeeping.
unsigned CountType(const std::vector<PWEdge>& edges, char cType) {
    unsigned n = 0;
    for (const PWEdge& e : edges)
        if (e.cType == cType) ++n;
    return n;
}
}  // namespace

unsigned PWPath::GetMatchCount() const {
    return CountType(m_Edges, 'M');
}

unsigned PWPath::GetInsertCount() const {
    return CountType(m_Edges, 'I');
}

unsigned PWPath::GetDeleteCount() const {
    return CountType(m_Edges, 'D');
}

// Derives the path from two alignments that already share the same columns. A column's type
// depends on which side is gaps throughout: 'D' advances only A, 'I' only B, 'M' both. With single
// rows AC-G and A-TG the edges are M1.1, D2.1, I2.2, M3.3.
void PWPath::FromMSAPair(const MSA& msaA, const MSA& msaB) {
    const unsigned cols = msaA.GetColCount();
    if (cols != msaB.GetColCount()) Quit("PWPath::FromMSAPair, lengths differ");
    Clear();
    unsigned prefixA = 0;
    unsigned prefixB = 0;
    for (unsigned col = 0; col < cols; ++col) {
        const bool gapA = msaA.IsGapColumn(col);
        const bool gapB = msaB.IsGapColumn(col);
        // A column that is gaps on both sides yields no edge and advances neither prefix, so
        // prefix lengths can fall behind column numbers.
        if (gapA && gapB) continue;
        char cType = 'M';
        if (gapA) {
            cType = 'I';
            ++prefixB;
        } else if (gapB) {
            cType = 'D';
            ++prefixA;
        } else {
            ++prefixA;
            ++prefixB;
        }
        AppendEdge(cType, prefixA, prefixB);
    }
}

// Rebuilds the prefix lengths from the edge types alone: "MDI" gives M1.1, D2.1, I2.2. An empty
// string leaves an empty path.
void PWPath::FromStr(const char* str) {
    Clear();
    unsigned prefixA = 0;
    unsigned prefixB = 0;
    for (const char* p = str; *p != 0; ++p) {
        const char c = *p;
        switch (c) {
            case 'M':
                ++prefixA;
                ++prefixB;
                break;
            case 'D':
                ++prefixA;
                break;
            case 'I':
                ++prefixB;
                break;
            default:
                Quit("PWPath::FromStr, invalid state %c", c);
        }
        AppendEdge(c, prefixA, prefixB);
    }
}

// Checks each edge against its predecessor: after M3.2 a 'D' must be 4.2, and 4.3 would stop with
// the DB message. The first edge has no predecessor and serves only as the base, so a path of one
// edge or none passes.
void PWPath::Validate() const {
    for (unsigned i = 1; i < GetEdgeCount(); ++i) {
        const PWEdge& prev = m_Edges[i - 1];
        const PWEdge& e = m_Edges[i];
        const unsigned a = e.uPrefixLengthA;
        const unsigned b = e.uPrefixLengthB;
        switch (e.cType) {
            case 'M':
                if (a != prev.uPrefixLengthA + 1) Quit("PWPath::Validate MA %u", i);
                if (b != prev.uPrefixLengthB + 1) Quit("PWPath::Validate MB %u", i);
                break;
            case 'D':
                if (a != prev.uPrefixLengthA + 1) Quit("PWPath::Validate DA %u", i);
                if (b != prev.uPrefixLengthB) Quit("PWPath::Validate DB %u", i);
                break;
            case 'I':
                if (a != prev.uPrefixLengthA) Quit("PWPath::Validate IA %u", i);
                if (b != prev.uPrefixLengthB + 1) Quit("PWPath::Validate IB %u", i);
                break;
        }
    }
}

void PWPath::LogMe() const {
    for (unsigned i = 0; i < GetEdgeCount(); ++i) {
        const PWEdge& e = m_Edges[i];
        // The separator goes before every edge but the first, so each line of ten after the first
        // begins with a space.
        if (i > 0) Log(" ");
        Log("%c%d.%d", e.cType, static_cast<int>(e.uPrefixLengthA), static_cast<int>(e.uPrefixLengthB));
        if ((i + 1) % 10 == 0) Log("\n");
    }
    Log("\n");
}

// Both paths go to the log before Quit, so a mismatch can be examined in full.
void PWPath::AssertEqual(const PWPath& other) const {
    if (GetEdgeCount() != other.GetEdgeCount()) {
        Log("PWPath::AssertEqual, this=\n");
        LogMe();
        Log("\nOther path=\n");
        other.LogMe();
        Quit("PWPath::AssertEqual, Edge count different %u %u\n", GetEdgeCount(), other.GetEdgeCount());
    }
    // The counts are equal from here on, so one index is valid in both paths.
    for (unsigned i = 0; i < GetEdgeCount(); ++i) {
        const PWEdge& e = m_Edges[i];
        const PWEdge& f = other.m_Edges[i];
        if (e.Equal(f)) continue;
        Log("PWPath::AssertEqual, this=\n");
        LogMe();
        Log("\nOther path=\n");
        other.LogMe();
        Log("This edge %c%u.%u, other edge %c%u.%u\n", e.cType, e.uPrefixLengthA, e.uPrefixLengthB, f.cType,
            f.uPrefixLengthA, f.uPrefixLengthB);
        Quit("PWPath::AssertEqual, edge %u different\n", i);
    }
}

// Writes the form FromFile reads. M1.1 followed by D2.1 becomes "Path", "edges 2", "0 M 1 1", "1 D
// 2 1" and "//", one per line.
void PWPath::ToFile(TextFile& file) const {
    file.PutString("Path\n");
    file.PutFormat("edges %u\n", GetEdgeCount());
    for (unsigned i = 0; i < GetEdgeCount(); ++i) {
        const PWEdge& e = m_Edges[i];
        file.PutFormat("%u %c %u %u\n", i, e.cType, e.uPrefixLengthA, e.uPrefixLengthB);
    }
    file.PutString("//\n");
}

// Must accept what ToFile writes, so a change to either needs the same change in the other. The
// old edges are dropped before the first token is read.
void PWPath::FromFile(TextFile& file) {
    Clear();
    char token[1024];
    file.GetToken(token, sizeof(token));
    if (strcmp(token, "Path") != 0) Quit("Invalid path file (Path)");
    file.GetToken(token, sizeof(token));
    if (strcmp(token, "edges") != 0) Quit("Invalid path file (edges)");
    file.GetToken(token, sizeof(token));
    if (!IsValidInteger(token)) Quit("Invalid path file (edges value)");
    const unsigned edgeCount = static_cast<unsigned>(strtoul(token, nullptr, 10));
    for (unsigned i = 0; i < edgeCount; ++i) {
        file.GetToken(token, sizeof(token));
        if (!IsValidInteger(token)) Quit("Invalid path file, invalid index '%s'", token);
        const unsigned index = static_cast<unsigned>(strtoul(token, nullptr, 10));
        // Indices must run from 0 without a break, which exposes a missing, repeated or reordered
        // edge line.
        if (index != i) Quit("Invalid path file, expecting edge %u got %u", i, index);

        file.GetToken(token, sizeof(token));
        // Only the first character is used below, so without the length test a token such as "MD"
        // would pass as 'M'.
        if (strlen(token) != 1) Quit("Invalid path file, expecting state, got '%s'", token);
        const char cType = token[0];
        // 'S' is accepted here as well, although FromMSAPair and FromStr produce only the other
        // three types.
        if (cType != 'M' && cType != 'D' && cType != 'I' && cType != 'S')
            Quit("Invalid path file, expecting state, got '%c'", cType);

        file.GetToken(token, sizeof(token));
        if (!IsValidInteger(token)) Quit("Invalid path file, bad prefix length A '%s'", token);
        const unsigned prefixA = static_cast<unsigned>(strtoul(token, nullptr, 10));
        file.GetToken(token, sizeof(token));
        if (!IsValidInteger(token)) Quit("Invalid path file, bad prefix length B '%s'", token);
        const unsigned prefixB = static_cast<unsigned>(strtoul(token, nullptr, 10));
        AppendEdge(cType, prefixA, prefixB);
    }
    // The terminator confirms the edge count: if it were too small, the next edge's index would
    // turn up here instead.
    file.GetToken(token, sizeof(token));
    if (strcmp(token, "//") != 0) Quit("Invalid path file (//)");
}
