// Read-only sources of distances for the UPGMA2 tree builder: over a distance matrix, over the rows of an
// alignment, and a fixed 5 x 5 table for checks.
#include "DistCalc.h"

#include "DistFunc.h"
#include "MSA.h"
#include "Tree.h"
#include "UPGMA2.h"
#include "alignerMessages.h"
#include "msaDistance.h"

// Supplies one row of the lower distance triangle at a time: row i gets i values and row 0 gets
// none, so walking i upwards yields each pair once. The matrix and alignment sources forward their
// requests to a borrowed object, so Init must come before any other call. The alignment source
// works out its distances on each request, while the test source reads constants.
void DistCalcDF::CalcDistRange(unsigned i, float Dist[]) const {
    for (unsigned j = 0; j < i; ++j) Dist[j] = m_ptrDF->GetDist(i, j);
}

unsigned DistCalcDF::GetCount() const {
    return m_ptrDF->GetCount();
}

unsigned DistCalcDF::GetId(unsigned i) const {
    return m_ptrDF->GetId(i);
}

const char* DistCalcDF::GetName(unsigned i) const {
    return m_ptrDF->GetName(i);
}

void DistCalcMSA::CalcDistRange(unsigned i, float Dist[]) const {
    for (unsigned j = 0; j < i; ++j) {
        // The measure is checked per pair, so an unsupported value goes unnoticed for row 0 and
        // ends the aligner from row 1 on.
        switch (m_Distance) {
            case DISTANCE_PctIdKimura: {
                const float pctId = static_cast<float>(m_ptrMSA->GetPctIdentityPair(i, j));
                Dist[j] = static_cast<float>(KimuraDist(pctId));
                break;
            }
            case DISTANCE_PctIdLog: {
                const double pctId = m_ptrMSA->GetPctIdentityPair(i, j);
                Dist[j] = static_cast<float>(PctIdToMAFFTDist(pctId));
                break;
            }
            case DISTANCE_ScoreDist:
                Dist[j] = static_cast<float>(GetScoreDist(*m_ptrMSA, i, j));
                break;
            case DISTANCE_Edit: {
                const double pctId = m_ptrMSA->GetPctIdentityPair(i, j);
                // The distance is one minus the identity, so a fraction above 1 would turn it
                // negative; an identity of 0.75 gives 0.25.
                if (pctId > 1.0) Quit("Internal error, DISTANCE_Edit, pct id=%.3g", pctId);
                Dist[j] = static_cast<float>(1.0 - pctId);
                break;
            }
            default:
                Quit("DistCalcMSA: Invalid DISTANCE_%u", static_cast<unsigned>(m_Distance));
        }
    }
}

unsigned DistCalcMSA::GetCount() const {
    return m_ptrMSA->GetSeqCount();
}

unsigned DistCalcMSA::GetId(unsigned i) const {
    return m_ptrMSA->GetSeqId(i);
}

const char* DistCalcMSA::GetName(unsigned i) const {
    return m_ptrMSA->GetSeqName(i);
}

void DistCalcTest::CalcDistRange(unsigned i, float Dist[]) const {
    static const float table[5][5] = {
        {0, 2, 14, 14, 20}, {2, 0, 14, 14, 20}, {14, 14, 0, 4, 20}, {14, 14, 4, 0, 20}, {20, 20, 20, 20, 0},
    };
    if (i >= 5) Quit("DistCalcTest::CalcDistRange(%u)", i);
    // Row 3, for instance, writes 14, 14 and 4.
    for (unsigned j = 0; j < i; ++j) Dist[j] = table[i][j];
}

void Test() {
    SetListFileName("/tmp/aligner_debug.log", false);
    DistCalcTest DC;
    Tree tree;
    UPGMA2(DC, tree, LINKAGE_Avg);
}
