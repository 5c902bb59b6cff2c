// A node of the rigid-body motion tree.
#include "cRBNode.h"

int cRBNode::treeConstructionRule = 0;
