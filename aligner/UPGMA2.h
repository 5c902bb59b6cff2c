// UPGMA-style clustering of a distance source into a rooted guide tree, with min, average, max or biased linkage
// and nearest neighbours that are not refreshed after a join.
#pragma once

#include "alignerEnums.h"

class DistCalc;
class Tree;

// N - 1 joins of the source's N objects; leaf i is object i, node N + k is join k, the root the last join.
void UPGMA2(const DistCalc& DC, Tree& tree, LINKAGE Linkage);
