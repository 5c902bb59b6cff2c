// The aligner's binary guide tree, rooted (parent and two children per internal node) or unrooted (three
// neighbours), with every node attribute held in its own array indexed by node number.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "alignerEnums.h"
#include "alignerTypes.h"

class Clust;
class TextFile;

// Token kinds of the Newick reader.
enum NEWICK_TOKEN_TYPE {
    NTT_Unknown,
    NTT_Lparen,
    NTT_Rparen,
    NTT_Colon,
    NTT_Comma,
    NTT_Semicolon,
    NTT_String,
    NTT_SingleQuotedString,
    NTT_DoubleQuotedString,
    NTT_Comment
};

// Rooted trees keep the parent in neighbour slot 1, the left child in slot 2 and the right child in slot 3.
// A leaf has exactly one neighbour, always in slot 1; the single node of a one-node tree is a leaf too.
class Tree {
public:
    Tree() = default;
    // Owns its node tables and leaf names: copies are made with Copy, never implicitly.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    virtual ~Tree() { Clear(); }

    // Frees every leaf name and the node tables and returns to the empty state.
    void Clear();

    // Creating operations; each discards the previous content first.

    // 2L - 1 nodes from a builder's joins: leaves 0 to L - 1 in the given order, node L + j made by join j
    // with Left[j] and Right[j] as children; the root is L + rootOffset (unsigned arithmetic, so a
    // one-leaf tree given the offset L - 2 gets root 0). A child must be a node made before the join.
    void Create(unsigned leafCount, unsigned rootOffset, const unsigned Left[], const unsigned Right[],
                const float LeftLength[], const float RightLength[], const unsigned LeafIds[],
                const char* const LeafNames[]);
    // The result of a finished clustering, rooted at its last node.
    void FromClust(const Clust& C);
    // One node, 0, which is the root; 100 node slots.
    void CreateRooted();
    // Two nodes joined by an edge of the given length.
    void CreateUnrooted(double edgeLength);
    // Same nodes, neighbours, lengths, heights, flags, ids and rooting; leaves get their own name copies.
    void Copy(const Tree& other);

    // Gives the node two new children n and n + 1 (n = old node count), with zero lengths not marked set.
    void AppendBranch(unsigned nodeIndex);
    // Allocates every per-node array with that many fresh slots.
    void InitCache(unsigned cacheCount);
    // Grows every per-node array by 100 slots, keeping the content.
    void ExpandCache();
    // For the Newick reader: appends a node joined to node 0 as each other's neighbour 1 and makes the tree
    // unrooted; returns the new node.
    unsigned UnrootFromFile();

    // Single attributes.
    void SetLeafName(unsigned nodeIndex, const char* name);
    const char* GetLeafName(unsigned nodeIndex) const;
    void SetLeafId(unsigned nodeIndex, unsigned id);
    unsigned GetLeafId(unsigned nodeIndex) const;
    // Neighbour 1, 2 or 3 for sub 0, 1 or 2.
    unsigned GetNeighbor(unsigned nodeIndex, unsigned sub) const;
    // The first slot (0, 1 or 2) holding the other node; NULL_NEIGHBOR when none does.
    unsigned GetNeighborSubscript(unsigned nodeIndex, unsigned neighborIndex) const;
    bool IsEdge(unsigned node1, unsigned node2) const;
    // The first / second set neighbour in slot order that is not the excluded node; NULL_NEIGHBOR if none.
    unsigned GetFirstNeighbor(unsigned nodeIndex, unsigned excluded) const;
    unsigned GetSecondNeighbor(unsigned nodeIndex, unsigned excluded) const;
    // The length in the slot of node2 at node1; a slot without length ends the aligner.
    double GetEdgeLength(unsigned node1, unsigned node2) const;
    bool HasEdgeLength(unsigned node1, unsigned node2) const;
    // Writes the length at both ends of an existing edge and marks it set.
    void SetEdgeLength(unsigned node1, unsigned node2, double length);
    // Neighbour 1 in a rooted tree, the first set neighbour in an unrooted one.
    unsigned GetLeafParent(unsigned nodeIndex) const;
    // The node of the i-th leaf, leaves counted from 0 in node order.
    unsigned LeafIndexToNodeIndex(unsigned leafIndex) const;
    // The first leaf in node order whose name equals the text exactly.
    unsigned GetLeafNodeIndex(const char* name) const;
    // Leaf 0; internal node: mean of (child height + edge length) over both children, a negative length
    // counting as 0. Computed on first request and cached.
    double GetNodeHeight(unsigned nodeIndex) const;
    // Leaves on node2's side of the edge node1-node2, with the total length of their leaf edges.
    unsigned GetLeafCountUnrooted(unsigned node1, unsigned node2, double* ptrdTotalDistance) const;

    // Plain accessors.
    unsigned GetNodeCount() const { return m_uNodeCount; }
    unsigned GetLeafCount() const;
    bool IsRooted() const { return m_bRooted; }
    unsigned GetRootNodeIndex() const { return m_uRootNodeIndex; }
    bool IsLeaf(unsigned nodeIndex) const;
    bool IsRoot(unsigned nodeIndex) const { return m_bRooted && nodeIndex == m_uRootNodeIndex; }
    unsigned GetParent(unsigned nodeIndex) const { return GetNeighbor(nodeIndex, 0); }
    unsigned GetLeft(unsigned nodeIndex) const { return GetNeighbor(nodeIndex, 1); }
    unsigned GetRight(unsigned nodeIndex) const { return GetNeighbor(nodeIndex, 2); }

    // Post-order walks of a rooted tree (left subtree, right subtree, node; the root last) and their
    // mirror (right before left). NULL_NEIGHBOR marks the end. An unrooted tree ends the aligner.
    unsigned FirstDepthFirstNode() const;
    unsigned NextDepthFirstNode(unsigned nodeIndex) const;
    unsigned FirstDepthFirstNodeR() const;
    unsigned NextDepthFirstNodeR(unsigned nodeIndex) const;

    // Newick files. The reader takes a rooted tree (two groups at every level) or an unrooted one (three groups at
    // the top level), leaf names plain or quoted ('...' or "...", a doubled quote standing for one), edge lengths
    // after ':' and comments in square brackets; anything else ends the aligner with a message naming the token.
    void FromFile(TextFile& file);
    // Reads one group into the node; true when an edge length followed it (returned in *ptrdEdgeLength).
    bool GetGroupFromFile(TextFile& file, unsigned nodeIndex, double* ptrdEdgeLength);
    // The next token: its kind and its text (quotes removed).
    static NEWICK_TOKEN_TYPE GetToken(TextFile& file, std::string& token);
    static const char* NTTStr(NEWICK_TOKEN_TYPE type);
    // Writes the tree one token per line; names that the reader would split are quoted.
    void ToFile(TextFile& file) const;
    void ToFileNodeRooted(TextFile& file, unsigned nodeIndex) const;
    void ToFileNodeUnrooted(TextFile& file, unsigned nodeIndex, unsigned fromNodeIndex) const;
    // The first internal node in node order; NULL_NEIGHBOR when there is none.
    unsigned GetAnyNonLeafNode() const;

    // This tree becomes the source tree cut at the listed nodes (a set of subtrees that together hold every leaf
    // once): they become leaves 0 to count - 1, named "Subfam_1", ..., above them the source's nodes with their
    // edge lengths.
    void PruneTree(const Tree& source, const unsigned Subfams[], unsigned uSubfamCount);

    // Structure checks; a broken rule ends the aligner (most after logging the node table).
    void Validate() const;
    void ValidateNode(unsigned nodeIndex) const;
    void AssertAreNeighbors(unsigned node1, unsigned node2) const;
    // The node table to the aligner log.
    void LogMe() const;

    // Changing the rooting.
    // Joins the root's two children by one edge (their lengths summed) and removes the root node.
    void UnrootByDeletingRoot();
    // Adds a root on the edge that FindRoot chooses for the method.
    void RootUnrootedTree(ROOT method);
    // Makes parentIndex the node's neighbour 1, and so on down the node's other neighbours.
    void OrientParent(unsigned nodeIndex, unsigned parentIndex);

private:
    void CheckNode(unsigned nodeIndex, const char* what) const;
    // The slot (0, 1, 2) that holds node2 at node1: neighbour 1, then neighbour 2, otherwise slot 3.
    unsigned EdgeSlot(unsigned node1, unsigned node2) const;
    unsigned& NeighborRef(unsigned nodeIndex, unsigned sub);
    double& LengthRef(unsigned nodeIndex, unsigned sub);
    char& HasLengthRef(unsigned nodeIndex, unsigned sub);
    unsigned CountNeighbors(unsigned nodeIndex) const;
    // Gives slot i the fresh values: no neighbours, unset lengths and height, no name, no id.
    void InitNode(unsigned nodeIndex);
    void ResizeCache(unsigned cacheCount);

    unsigned m_uNodeCount = 0;
    unsigned m_uCacheCount = 0;
    std::vector<unsigned> m_uNeighbor1;
    std::vector<unsigned> m_uNeighbor2;
    std::vector<unsigned> m_uNeighbor3;
    std::vector<double> m_dEdgeLength1;
    std::vector<double> m_dEdgeLength2;
    std::vector<double> m_dEdgeLength3;
    std::vector<char> m_bHasEdgeLength1;
    std::vector<char> m_bHasEdgeLength2;
    std::vector<char> m_bHasEdgeLength3;
    // Heights are a cache filled by the const height query.
    mutable std::vector<double> m_dHeight;
    mutable std::vector<char> m_bHasHeight;
    std::vector<unsigned> m_Ids;
    std::vector<std::unique_ptr<char[]>> m_ptrName;
    bool m_bRooted = false;
    unsigned m_uRootNodeIndex = 0;
};
