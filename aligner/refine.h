// Refinement of a progressive alignment: the guide tree re-estimated from the alignment with the changed subtrees
// re-aligned (tree-dependent refinement), then repeated re-partitioning of the rows along the tree's edges, kept only
// when the objective score rises (iterative refinement).
#pragma once

#include <vector>

#include "alignerTypes.h"

class MSA;
class SeqVect;
class Tree;
struct ProgNode;

// Tree-dependent refinement.

// Re-estimates the tree from the alignment and re-aligns the changed subtrees; the tree always becomes the second
// tree, the alignment is replaced only when something was re-aligned.
void RefineTree(MSA& msa, Tree& tree);
// Aligns along the diff tree: each diff leaf is cut from the input alignment (its sequence ids in increasing order,
// all-gap columns removed), each internal node aligns its children.
void RealignDiffs(const MSA& msaIn, const Tree& Diffs, const std::vector<unsigned>& IdToDiffsTreeNodeIndex,
                  MSA& msaOut);

// The low-memory form, reusing the profiles kept in the progressive-alignment nodes (indexed by old-tree node).
void RefineTreeE(MSA& msa, const SeqVect& v, Tree& tree, std::vector<ProgNode>& ProgNodes);
// Re-aligns the new tree's unmapped nodes from the kept profiles and builds the root alignment from edit strings.
void RealignDiffsE(const MSA& msaIn, const SeqVect& v, const Tree& NewTree, const Tree& OldTree,
                   const std::vector<unsigned>& uNewNodeIndexToOldNodeIndex, MSA& msaOut,
                   std::vector<ProgNode>& OldProgNodes);
// Frees the node's profile and its two edit strings.
void DeleteProgNode(ProgNode& Node);

// Iterative refinement.

// Anchor-cut refinement: the blocks between anchor columns are refined one by one and joined again; true when the
// alignment was replaced.
bool RefineVert(MSA& msaIn, const Tree& tree, unsigned uIters);
// Re-partitioning passes over the tree's edges; true when some re-alignment was accepted (see the early stop on a
// repeated score).
bool RefineHoriz(MSA& msaIn, const Tree& tree, unsigned uIters, bool bLockLeft, bool bLockRight);
// Re-aligns the rows of the two leaf sets to each other; the new alignment replaces the input only when its
// objective score is strictly higher. Before and after are 0 when no new alignment was scored.
bool RefineBipartition(MSA& msaIn, const Tree& tree, const std::vector<unsigned>& Leaves1,
                       const std::vector<unsigned>& Leaves2, SCORE* ptrscoreBefore, SCORE* ptrscoreAfter,
                       bool bLockLeft, bool bLockRight);
