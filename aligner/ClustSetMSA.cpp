// The rows of an alignment as a leaf set of the clustering engine, with distances by a DISTANCE value.
#include "ClustSetMSA.h"

#include <algorithm>
#include <cmath>

#include "MSA.h"
#include "alignerMessages.h"
#include "msaDistance.h"

// Presents alignment rows as leaves: a leaf index is a row number, and each distance is worked out
// from the two rows when asked for, with nothing kept between calls. The alignment is borrowed, so
// it must outlive the set.
unsigned ClustSetMSA::GetLeafCount() {
    return m_ptrMSA->GetSeqCount();
}

double ClustSetMSA::ComputeDist(const Clust&, unsigned uNodeIndex1, unsigned uNodeIndex2) {
    switch (m_Distance) {
        case DISTANCE_ScoreDist:
            return GetScoreDist(*m_ptrMSA, uNodeIndex1, uNodeIndex2);
        case DISTANCE_PctIdKimura:
            return KimuraDist(m_ptrMSA->GetPctIdentityPair(uNodeIndex1, uNodeIndex2));
        case DISTANCE_PctIdLog:
            // The floor of 0.05 keeps the logarithm finite: rows with no identity get -log(0.05),
            // about 3.0, while an identity of 0.5 gives about 0.69.
            return -log(std::max(0.05, m_ptrMSA->GetPctIdentityPair(uNodeIndex1, uNodeIndex2)));
        default:
            Quit("MSADist::ComputeDist, invalid DISTANCE_%u", static_cast<unsigned>(m_Distance));
    }
}

void ClustSetMSA::JoinNodes(const Clust&, unsigned, unsigned, unsigned, double*, double*) {
    Quit("ClustSetMSA::JoinNodes, should never be called");
}

const char* ClustSetMSA::GetLeafName(unsigned uNodeIndex) {
    return m_ptrMSA->GetSeqName(uNodeIndex);
}

unsigned ClustSetMSA::GetLeafId(unsigned uNodeIndex) {
    return m_ptrMSA->GetSeqId(uNodeIndex);
}
