// Guide trees from distances: the first from the unaligned sequences, the second from an alignment, each with
// its rooting applied.
#pragma once

#include "alignerEnums.h"

class MSA;
class SeqVect;
class Tree;

// The first guide tree: distances between the unaligned sequences, UPGMA2 (or neighbour joining), rooting.
// With a distance-matrix file name the lower triangle is also written there.
void TreeFromSeqVect(const SeqVect& v, Tree& tree, CLUSTER Cluster, DISTANCE Distance, ROOT Root,
                     const char* SaveFileName = nullptr);
// The second guide tree: distances between the rows of the alignment; leaf i is row i.
void TreeFromMSA(const MSA& msa, Tree& tree, CLUSTER Cluster, DISTANCE Distance, ROOT Root,
                 const char* SaveFileName = nullptr);
// Pseudo keeps the builder's root; another method removes it and roots the tree again by FindRoot.
void FixRoot(Tree& tree, ROOT Root);

// Stand-alone mode: the Newick tree of the alignment file named by the input setting (second-stage distance,
// clustering and rooting), written to the output file.
void DoMakeTree();
