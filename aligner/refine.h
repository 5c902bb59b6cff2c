// Refinement of a progressive alignment: the guide tree re-estimated from the alignment, and the alignment
// re-partitioned along the tree. The bodies in refineHook.cpp leave both unchanged until refinement is built.
#pragma once

#include <vector>

class MSA;
class SeqVect;
class Tree;
struct ProgNode;

// Re-estimates the tree from the alignment and re-aligns the changed subtrees; both are replaced.
void RefineTree(MSA& msa, Tree& tree);
// The low-memory form, reusing the profiles kept in the progressive-alignment nodes.
void RefineTreeE(MSA& msa, const SeqVect& v, Tree& tree, std::vector<ProgNode>& ProgNodes);
// Anchor-cut refinement; true when the alignment was replaced.
bool RefineVert(MSA& msaIn, const Tree& tree, unsigned uIters);
// Re-partitioning passes over the tree's edges; true when some re-alignment was accepted.
bool RefineHoriz(MSA& msaIn, const Tree& tree, unsigned uIters, bool bLockLeft, bool bLockRight);
