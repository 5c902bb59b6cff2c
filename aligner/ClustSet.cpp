// Leaf sets that the clustering engine joins: the set over a distance matrix.
#include "ClustSet.h"

#include "DistFunc.h"
#include "alignerMessages.h"

unsigned ClustSetDF::GetLeafCount() {
    return m_ptrDF->GetCount();
}

double ClustSetDF::ComputeDist(const Clust&, unsigned uNodeIndex1, unsigned uNodeIndex2) {
    return m_ptrDF->GetDist(uNodeIndex1, uNodeIndex2);
}

void ClustSetDF::JoinNodes(const Clust&, unsigned, unsigned, unsigned, double*, double*) {
    Quit("ClustSetDF::JoinNodes, should never be called");
}

const char* ClustSetDF::GetLeafName(unsigned uNodeIndex) {
    return m_ptrDF->GetName(uNodeIndex);
}

unsigned ClustSetDF::GetLeafId(unsigned uNodeIndex) {
    return m_ptrDF->GetId(uNodeIndex);
}
