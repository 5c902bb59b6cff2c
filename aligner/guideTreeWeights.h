// The row weights every profile is built with: the weighting tree, its ClustalW weights kept by sequence id, and
// the weights of an alignment by the current weighting method.
#pragma once

#include "alignerTypes.h"

class MSA;
class Tree;

// The split edge of the weighting tree for three-way weights; NULL_NEIGHBOR while none is known.
extern unsigned g_uTreeSplitNode1;
extern unsigned g_uTreeSplitNode2;

// Keeps the tree (borrowed) as the weighting tree; under ClustalW computes every leaf's weight once and keeps it
// under the leaf's sequence id.
void SetMuscleTree(const Tree& tree);
// Sets the row weights of the alignment by the current weighting method.
void SetMSAWeightsMuscle(MSA& msa);
// Each row gets the kept ClustalW weight of its sequence id, then the weights are normalised to sum 1.
void SetClustalWWeightsMuscle(MSA& msa);
// Position-based Henikoff weights while no split edge is known, else the three-way weights of the split.
void SetThreeWayWeightsMuscle(MSA& msa);
// The kept ClustalW weight of a sequence id.
WEIGHT GetMuscleSeqWeightById(unsigned uId);
