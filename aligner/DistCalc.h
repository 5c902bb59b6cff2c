// Read-only sources of distances for the UPGMA2 tree builder: over a distance matrix, over the rows of an
// alignment, and a fixed 5 x 5 table for checks.
#pragma once

#include "alignerEnums.h"

class DistFunc;
class MSA;

class DistCalc {
public:
    virtual ~DistCalc() = default;
    // Writes d(i, j) into Dist[j] for every j < i.
    virtual void CalcDistRange(unsigned i, float Dist[]) const = 0;
    virtual unsigned GetCount() const = 0;
    virtual unsigned GetId(unsigned i) const = 0;
    virtual const char* GetName(unsigned i) const = 0;
};

// Distances, names and ids of a distance matrix (borrowed; it must outlive this object).
class DistCalcDF : public DistCalc {
public:
    void Init(const DistFunc& DF) { m_ptrDF = &DF; }
    void CalcDistRange(unsigned i, float Dist[]) const override;
    unsigned GetCount() const override;
    unsigned GetId(unsigned i) const override;
    const char* GetName(unsigned i) const override;

private:
    const DistFunc* m_ptrDF = nullptr;
};

// Distances between the rows of an alignment (borrowed) by the measure of a DISTANCE value: PctIdKimura,
// PctIdLog, ScoreDist or Edit.
class DistCalcMSA : public DistCalc {
public:
    void Init(const MSA& msa, DISTANCE Distance) {
        m_ptrMSA = &msa;
        m_Distance = Distance;
    }
    void CalcDistRange(unsigned i, float Dist[]) const override;
    unsigned GetCount() const override;
    unsigned GetId(unsigned i) const override;
    const char* GetName(unsigned i) const override;

private:
    const MSA* m_ptrMSA = nullptr;
    DISTANCE m_Distance = DISTANCE_Undefined;
};

// A fixed symmetric 5 x 5 table: d(0,1) = 2, d(0|1, 2|3) = 14, d(2,3) = 4, d(x,4) = 20.
class DistCalcTest : public DistCalc {
public:
    void CalcDistRange(unsigned i, float Dist[]) const override;
    unsigned GetCount() const override { return 5; }
    unsigned GetId(unsigned i) const override { return i; }
    const char* GetName(unsigned) const override { return "name"; }
};

// Builds and discards an average-linkage tree of the fixed table, with the aligner log set to a debug file.
void Test();
