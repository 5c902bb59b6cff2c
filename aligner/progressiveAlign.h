// Progressive alignment along a rooted guide tree: leaves are one-row alignments, every inner node aligns its
// children's alignments (or, in the low-memory form, their profiles, the root alignment then coming from edit
// strings).
#pragma once

#include <vector>

#include "ProgNode.h"

class MSA;
class SeqVect;
class Tree;

// The alignment of all sequences of v; rows in the tree's leaf order (left before right), each with its sequence's
// name and index as id. The tree's leaf ids must be 0 to N - 1 and an id count must be set.
void ProgressiveAlign(const SeqVect& v, const Tree& GuideTree, MSA& a);
// The low-memory form; returns the nodes with their profiles and edit strings.
std::vector<ProgNode> ProgressiveAlignE(const SeqVect& v, const Tree& GuideTree, MSA& a);
// The root alignment of the low-memory form: edit strings multiplied from each leaf up to the root.
void MakeRootMSA(const SeqVect& v, const Tree& GuideTree, std::vector<ProgNode>& Nodes, MSA& a);
// The same by aligning each sequence to the root profile with its residues forbidden to face gaps.
void MakeRootMSABrenner(const SeqVect& v, const Tree& GuideTree, std::vector<ProgNode>& Nodes, MSA& a);

// A sequence list aligned end to end: alphabet, guide tree, progressive alignment and refinement.
void MUSCLE(SeqVect& v, MSA& a);
// Aligns two alignments as profiles into out (weights 1 and 1).
void ProfileProfile(MSA& msa1, MSA& msa2, MSA& msaOut);
// The profile of an alignment standing alone: its rows numbered 0 to N - 1 and, when the second-stage weighting needs
// a tree, weighted along a tree of its own (built into tree, which must outlive the profile's use).
Profile ProfileWithOwnTree(MSA& msa, Tree& tree);
