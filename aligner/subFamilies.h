// Sub-families of a guide tree: cuts of the tree by height, by count or by size, and the stand-alone mode that aligns
// each sub-family with an outside aligner (probcons) and joins them along the tree.
#pragma once

#include <vector>

class MSA;
class SeqVect;
class Tree;

// The nodes other than the root whose height is at most h while their parent's is above it, in node order.
void ClusterByHeight(const Tree& tree, double dHeight, std::vector<unsigned>& Nodes);
// Exactly n subtrees (or every leaf when n reaches the leaf count): from the root, the listed internal node with the
// highest child is replaced by its two children until n are listed.
void ClusterBySubfamCount(const Tree& tree, unsigned uSubfamCount, std::vector<unsigned>& Nodes);
// The largest subtrees of at most uMaxSubFamSize leaves whose parent holds more (the root alone when the whole tree
// is small enough), deeper ones first, left before right.
void SubFam(const Tree& tree, unsigned uMaxSubFamSize, std::vector<unsigned>& Nodes);
// Flags every node of the subtree under the node (the node included).
void MarkSubtreeNodes(const Tree& tree, unsigned uNodeIndex, std::vector<bool>& Marked);

// The sequences of the leaves under the node (by leaf id) aligned by probcons, each row with its sequence's name and
// id. The program runs without a shell on files in a private temporary directory that is always removed; a program
// that is missing, fails or writes no usable alignment ends the aligner through Quit.
void AlignSubFam(const SeqVect& v, const Tree& tree, unsigned uNodeIndex, MSA& msaOut);

// Stand-alone mode: the FASTA input aligned progressively, the second tree cut into sub-families of at most
// g_uMaxSubFamCount sequences, each sub-family re-aligned by AlignSubFam and the sub-families joined along the tree;
// the result goes to the output file in the layout of the output switches.
void ProgAlignSubFams();
