// Placeholder refinement: keeps the progressive alignment and its guide tree as they are. To be replaced by the
// tree-dependent and iterative refinement.
#include "refine.h"

#include "ProgNode.h"

void RefineTree(MSA& /*msa*/, Tree& /*tree*/) {}

void RefineTreeE(MSA& /*msa*/, const SeqVect& /*v*/, Tree& /*tree*/, std::vector<ProgNode>& /*ProgNodes*/) {}

bool RefineVert(MSA& /*msaIn*/, const Tree& /*tree*/, unsigned /*uIters*/) {
    return false;
}

bool RefineHoriz(MSA& /*msaIn*/, const Tree& /*tree*/, unsigned /*uIters*/, bool /*bLockLeft*/, bool /*bLockRight*/) {
    return false;
}
