// Sequence weights from a guide tree: ClustalW weights per leaf, three-way weights for a split edge, and which
// weighting methods need a tree. The alignment-based schemes are members of MSA.
#pragma once

#include <array>
#include <vector>

#include "alignerEnums.h"
#include "alignerTypes.h"

class Tree;

// One weight per leaf, in leaf order (the i-th leaf in node order): the sum of the shares (edge length over
// leaves below) on the path to the root, 1 when below 0.0001, normalised to sum 1.
void CalcClustalWWeights(const Tree& tree, std::vector<WEIGHT>& Weights);

// Three-way edge weights: one per node and neighbour slot, the tree read as unrooted.
void CalcThreeWayEdgeWeights(const Tree& tree, std::vector<std::array<WEIGHT, 3>>& EdgeWeights);
// One weight per sequence id (the vector has one entry per leaf) for the split at the edge node1-node2.
void CalcThreeWayWeights(const Tree& tree, unsigned uNode1, unsigned uNode2, std::vector<WEIGHT>& Weights);

// True for ClustalW and ThreeWay.
bool TreeNeededForWeighting(SEQWEIGHT s);
