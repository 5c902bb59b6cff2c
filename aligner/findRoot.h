// Choosing where to root an unrooted tree: the middle of the longest leaf-to-leaf span, or the point that
// balances the mean root-to-leaf distances of the two sides with the smallest largest distance.
#pragma once

#include "alignerEnums.h"

class Tree;

// The edge node1-node2 to put the root on and the lengths of the new edges root-node1 and root-node2, which add
// up to the edge's length.
void FindRoot(const Tree& tree, unsigned* ptruNode1, unsigned* ptruNode2, double* ptrdLength1, double* ptrdLength2,
              ROOT RootMethod);
