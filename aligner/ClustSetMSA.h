// The rows of an alignment as a leaf set of the clustering engine, with distances by a DISTANCE value.
#pragma once

#include "ClustSet.h"
#include "alignerEnums.h"

class MSA;

// Leaves are the rows (borrowed alignment); ScoreDist, PctIdKimura and PctIdLog distances.
class ClustSetMSA : public ClustSet {
public:
    ClustSetMSA(const MSA& msa, DISTANCE Distance) : m_ptrMSA(&msa), m_Distance(Distance) {}
    unsigned GetLeafCount() override;
    double ComputeDist(const Clust& C, unsigned uNodeIndex1, unsigned uNodeIndex2) override;
    void JoinNodes(const Clust& C, unsigned uLeftNodeIndex, unsigned uRightNodeIndex, unsigned uJoinedNodeIndex,
                   double* ptrdLeftLength, double* ptrdRightLength) override;
    const char* GetLeafName(unsigned uNodeIndex) override;
    unsigned GetLeafId(unsigned uNodeIndex) override;

private:
    const MSA* m_ptrMSA;
    DISTANCE m_Distance;
};
