// A full square matrix of single-precision distances between N objects, with a name and an id per object.
#pragma once

#include <memory>
#include <vector>

class DistFunc {
public:
    DistFunc() = default;
    DistFunc(const DistFunc&) = delete;
    DistFunc& operator=(const DistFunc&) = delete;
    virtual ~DistFunc() = default;

    // Sets the count; a count above the allocated one gets new storage (distances 0, no names, ids
    // NULL_NEIGHBOR), a smaller or equal count keeps storage and contents.
    virtual void SetCount(unsigned uCount);
    // Writes d at (i, j) and (j, i).
    virtual void SetDist(unsigned uIndex1, unsigned uIndex2, float dDist);
    virtual float GetDist(unsigned uIndex1, unsigned uIndex2) const;
    virtual unsigned GetCount() const { return m_uCount; }

    // Stores a copy of the name (null stays null).
    void SetName(unsigned uIndex, const char* szName);
    void SetId(unsigned uIndex, unsigned uId);
    const char* GetName(unsigned uIndex) const;
    unsigned GetId(unsigned uIndex) const;

    // Row-major position of (i, j) and the number of stored distances.
    unsigned VectorIndex(unsigned uIndex1, unsigned uIndex2) const;
    unsigned VectorLength() const { return m_uCount * m_uCount; }

    // The lower triangle with names to the aligner log.
    void LogMe() const;

private:
    void CheckIndex(unsigned uIndex, const char* what) const;

    unsigned m_uCount = 0;
    unsigned m_uCacheCount = 0;
    std::vector<float> m_Dists;
    std::vector<std::unique_ptr<char[]>> m_Names;
    std::vector<unsigned> m_Ids;
};
