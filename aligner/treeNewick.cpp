// Newick files of the guide tree: the tokenizer, the recursive group reader and the writer.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TextFile.h"
#include "Tree.h"
#include "alignerMessages.h"

namespace {

bool EndsPlainString(char c) {
    return strchr("():;,", c) != nullptr;
}

// Names the reader would take apart (or not see at all) are written between single quotes.
bool NeedsQuotes(const char* name) {
    if (name == nullptr || *name == 0) return true;
    for (const char* p = name; *p != 0; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (isspace(c) || !isprint(c) || strchr("():;,[]'\"", c) != nullptr) return true;
    }
    return false;
}

void PutName(TextFile& file, const char* name) {
    if (!NeedsQuotes(name)) {
        file.PutString(name);
        return;
    }
    std::string quoted = "'";
    for (const char* p = name ? name : ""; *p != 0; ++p) {
        quoted += *p;
        if (*p == '\'') quoted += '\'';
    }
    quoted += '\'';
    file.PutString(quoted.c_str());
}

void PutEdgeLength(TextFile& file, double length) {
    file.PutFormat(":%g", length);
}

}  // namespace

const char* Tree::NTTStr(NEWICK_TOKEN_TYPE type) {
    switch (type) {
        case NTT_Unknown:
            return "Unknown";
        case NTT_Lparen:
            return "Lparen";
        case NTT_Rparen:
            return "Rparen";
        case NTT_Colon:
            return "Colon";
        case NTT_Comma:
            return "Comma";
        case NTT_Semicolon:
            return "Semicolon";
        case NTT_String:
            return "String";
        case NTT_SingleQuotedString:
            return "SingleQuotedString";
        case NTT_DoubleQuotedString:
            return "DoubleQuotedString";
        case NTT_Comment:
            return "Comment";
    }
    return "??";
}

NEWICK_TOKEN_TYPE Tree::GetToken(TextFile& file, std::string& token) {
    token.clear();
    file.SkipWhite();
    char c;
    file.GetCharX(c);
    token = c;
    switch (c) {
        case '(':
            return NTT_Lparen;
        case ')':
            return NTT_Rparen;
        case ',':
            return NTT_Comma;
        case ':':
            return NTT_Colon;
        case ';':
            return NTT_Semicolon;
        case '[':
            // A comment: skipped up to its closing bracket; the token after it is returned.
            for (;;) {
                if (file.GetChar(c)) return NTT_Comment;
                if (c == ']') return GetToken(file, token);
            }
        case '\'':
        case '"': {
            // A quoted string, quotes removed; the quote doubled stands for itself.
            const char quote = c;
            token.clear();
            for (;;) {
                if (file.GetChar(c)) return quote == '\'' ? NTT_SingleQuotedString : NTT_DoubleQuotedString;
                if (c == quote) {
                    char next;
                    if (file.GetChar(next)) return NTT_String;
                    if (next != quote) {
                        file.PushBack(static_cast<unsigned char>(next));
                        return NTT_String;
                    }
                }
                token += c;
            }
        }
        default:
            // A plain string, up to white space (consumed), a structure character (read again next) or the end.
            for (;;) {
                if (file.GetChar(c)) return NTT_String;
                if (isspace(static_cast<unsigned char>(c))) return NTT_String;
                if (EndsPlainString(c)) {
                    file.PushBack(static_cast<unsigned char>(c));
                    return NTT_String;
                }
                token += c;
            }
    }
}

bool Tree::GetGroupFromFile(TextFile& file, unsigned nodeIndex, double* ptrdEdgeLength) {
    std::string token;
    NEWICK_TOKEN_TYPE type = GetToken(file, token);
    if (type == NTT_String) {
        SetLeafName(nodeIndex, token.c_str());
    } else if (type == NTT_Lparen) {
        AppendBranch(nodeIndex);
        const unsigned left = GetLeft(nodeIndex);
        const unsigned right = GetRight(nodeIndex);
        double length = 0;
        if (GetGroupFromFile(file, left, &length)) SetEdgeLength(nodeIndex, left, length);
        type = GetToken(file, token);
        if (type != NTT_Comma) Quit("Tree::GetGroupFromFile, expected ',', got '%s'", token.c_str());
        if (GetGroupFromFile(file, right, &length)) SetEdgeLength(nodeIndex, right, length);
        type = GetToken(file, token);
        if (type == NTT_Comma) {
            // Only the top-level group of an unrooted tree has a third group; the caller reads it. A third group
            // anywhere else would be attached to the wrong node.
            if (nodeIndex != 0)
                Quit("Tree::GetGroupFromFile, a group has more than two members; only binary trees are read");
            file.PushBack(',');
            return false;
        }
        if (type != NTT_Rparen) Quit("Tree::GetGroupFromFile, expected ')' or ',', got '%s'", token.c_str());
    } else {
        Quit("Tree::GetGroupFromFile, expected '(' or leaf name, got '%s'", token.c_str());
    }

    if (file.SkipWhiteX()) return false;
    char c;
    file.GetCharX(c);
    if (c != ':') {
        file.PushBack(static_cast<unsigned char>(c));
        return false;
    }
    type = GetToken(file, token);
    if (type != NTT_String) Quit("Tree::GetGroupFromFile, expected edge length, got '%s'", token.c_str());
    char* end = nullptr;
    errno = 0;
    const double length = strtod(token.c_str(), &end);
    if (token.empty() || *end != 0 || errno == ERANGE || !std::isfinite(length))
        Quit("Tree::GetGroupFromFile, invalid edge length '%s'", token.c_str());
    *ptrdEdgeLength = length;
    return true;
}

void Tree::FromFile(TextFile& file) {
    CreateRooted();
    double rootLength = 0;
    const bool rootHasLength = GetGroupFromFile(file, 0, &rootLength);
    std::string token;
    NEWICK_TOKEN_TYPE type = GetToken(file, token);
    if (type == NTT_Semicolon) {
        if (rootHasLength) Log(" *** Warning *** edge length on root group in Newick file %s\n", file.GetFileName());
    } else if (type == NTT_Comma) {
        const unsigned third = UnrootFromFile();
        double length = 0;
        if (GetGroupFromFile(file, third, &length)) SetEdgeLength(0, third, length);
        // The tree is complete after its third group: the closing ")" and ";" may follow or be missing. A fourth
        // group has no place in a binary tree and is refused rather than dropped.
        if (!file.SkipWhiteX()) {
            type = GetToken(file, token);
            if (type == NTT_Comma)
                Quit("Tree::FromFile, more than three groups at the top level; only binary trees are read");
            if (type != NTT_Rparen) Quit("Tree::FromFile, expected ')', got '%s'", token.c_str());
            if (!file.SkipWhiteX()) {
                type = GetToken(file, token);
                if (type != NTT_Semicolon) Quit("Tree::FromFile, expected ';', got '%s'", token.c_str());
            }
        }
    } else {
        Quit("Tree::FromFile, expected ';' or ',', got '%s'", token.c_str());
    }
    Validate();
}

unsigned Tree::GetAnyNonLeafNode() const {
    if (m_uNodeCount < 2) return NULL_NEIGHBOR;
    for (unsigned node = 0; node < m_uNodeCount; ++node)
        if (!IsLeaf(node)) return node;
    return NULL_NEIGHBOR;
}

void Tree::ToFile(TextFile& file) const {
    if (m_uNodeCount == 0) Quit("Tree::ToFile, empty tree");
    if (m_bRooted) {
        // A one-node tree is its leaf's name alone, which the reader takes back as the same tree.
        ToFileNodeRooted(file, m_uRootNodeIndex);
        file.PutString(";\n");
        return;
    }
    const unsigned node = GetAnyNonLeafNode();
    if (node == NULL_NEIGHBOR) Quit("Tree::ToFile, an unrooted tree of %u nodes has no Newick form", m_uNodeCount);
    // Neighbours 2 and 3 first, then neighbour 1: the reader puts the three top-level groups back into exactly these
    // slots, so that writing what was read gives the same text.
    file.PutString("(\n");
    ToFileNodeUnrooted(file, m_uNeighbor2[node], node);
    file.PutString(",\n");
    ToFileNodeUnrooted(file, m_uNeighbor3[node], node);
    file.PutString(",\n");
    ToFileNodeUnrooted(file, m_uNeighbor1[node], node);
    file.PutString(");\n");
}

void Tree::ToFileNodeRooted(TextFile& file, unsigned nodeIndex) const {
    CheckNode(nodeIndex, "ToFileNodeRooted");
    if (IsLeaf(nodeIndex)) {
        PutName(file, GetLeafName(nodeIndex));
    } else {
        file.PutString("(\n");
        ToFileNodeRooted(file, GetLeft(nodeIndex));
        file.PutString(",\n");
        ToFileNodeRooted(file, GetRight(nodeIndex));
        file.PutString(")");
    }
    if (!IsRoot(nodeIndex)) {
        const unsigned parent = GetParent(nodeIndex);
        if (HasEdgeLength(nodeIndex, parent)) PutEdgeLength(file, GetEdgeLength(nodeIndex, parent));
    }
    file.PutString("\n");
}

void Tree::ToFileNodeUnrooted(TextFile& file, unsigned nodeIndex, unsigned fromNodeIndex) const {
    CheckNode(nodeIndex, "ToFileNodeUnrooted");
    if (IsLeaf(nodeIndex)) {
        PutName(file, GetLeafName(nodeIndex));
    } else {
        file.PutString("(\n");
        ToFileNodeUnrooted(file, GetFirstNeighbor(nodeIndex, fromNodeIndex), nodeIndex);
        file.PutString(",\n");
        ToFileNodeUnrooted(file, GetSecondNeighbor(nodeIndex, fromNodeIndex), nodeIndex);
        file.PutString(")");
    }
    if (HasEdgeLength(nodeIndex, fromNodeIndex)) PutEdgeLength(file, GetEdgeLength(nodeIndex, fromNodeIndex));
    file.PutString("\n");
}

void Tree::PruneTree(const Tree& source, const unsigned Subfams[], unsigned uSubfamCount) {
    if (!source.IsRooted()) Quit("Tree::PruneTree: requires rooted tree");
    const unsigned sourceRoot = source.GetRootNodeIndex();
    const unsigned nodeCount = 2 * uSubfamCount - 1;
    if (uSubfamCount == 0) Quit("Tree::PruneTree, Internal error");

    // New number of every source node kept: the listed nodes first, then their ancestors as the upward walks meet
    // them, the source root last.
    std::vector<unsigned> newIndex(source.GetNodeCount(), NULL_NEIGHBOR);
    std::vector<unsigned> sourceIndex;
    for (unsigned i = 0; i < uSubfamCount; ++i) {
        const unsigned node = Subfams[i];
        if (node >= source.GetNodeCount() || newIndex[node] != NULL_NEIGHBOR) Quit("Tree::PruneTree, Internal error");
        newIndex[node] = static_cast<unsigned>(sourceIndex.size());
        sourceIndex.push_back(node);
    }
    for (unsigned i = 0; i < uSubfamCount; ++i) {
        for (unsigned node = Subfams[i]; node != sourceRoot;) {
            node = source.GetParent(node);
            if (node == sourceRoot || newIndex[node] != NULL_NEIGHBOR) break;
            newIndex[node] = static_cast<unsigned>(sourceIndex.size());
            sourceIndex.push_back(node);
        }
    }
    if (newIndex[sourceRoot] == NULL_NEIGHBOR) {
        newIndex[sourceRoot] = static_cast<unsigned>(sourceIndex.size());
        sourceIndex.push_back(sourceRoot);
    }
    if (sourceIndex.size() != nodeCount) Quit("Tree::PruneTree, Internal error");

    Clear();
    InitCache(nodeCount);
    m_uNodeCount = nodeCount;
    for (unsigned i = 0; i < uSubfamCount; ++i) SetLeafName(i, ("Subfam_" + std::to_string(i + 1)).c_str());
    for (unsigned n = uSubfamCount; n < nodeCount; ++n) {
        const unsigned node = sourceIndex[n];
        for (unsigned sub = 1; sub <= 2; ++sub) {
            const unsigned child = source.GetNeighbor(node, sub);
            // A cut that does not hold every leaf exactly once leaves an inner node with a missing child.
            if (child == NULL_NEIGHBOR || newIndex[child] == NULL_NEIGHBOR) Quit("Tree::PruneTree, Internal error");
            const unsigned newChild = newIndex[child];
            NeighborRef(n, sub) = newChild;
            m_uNeighbor1[newChild] = n;
            if (source.HasEdgeLength(node, child)) {
                const double length = source.GetEdgeLength(node, child);
                LengthRef(n, sub) = length;
                HasLengthRef(n, sub) = true;
                m_dEdgeLength1[newChild] = length;
                m_bHasEdgeLength1[newChild] = true;
            }
        }
    }
    m_bRooted = true;
    m_uRootNodeIndex = newIndex[sourceRoot];
    Validate();
}
