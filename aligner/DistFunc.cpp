// A full square matrix of single-precision distances between N objects, with a name and an id per object.
#include "DistFunc.h"

#include "alignerMessages.h"
#include "alignerText.h"
#include "alignerTypes.h"

// Stores distances row by row in one flat array, beside parallel arrays of names and ids that use
// the same object index. SetCount must come first, because the accessors check their indexes
// against the current count and end the aligner when one is too large.
void DistFunc::SetCount(unsigned uCount) {
    // Above 65535 objects the square no longer fits the 32-bit positions.
    if (uCount > 0xFFFFu) Quit("DistFunc::SetCount(%u), too many objects", uCount);
    m_uCount = uCount;
    if (uCount <= m_uCacheCount) return;
    m_Dists.assign(static_cast<size_t>(uCount) * uCount, 0.0f);
    m_Names.clear();
    m_Names.resize(uCount);
    m_Ids.assign(uCount, NULL_NEIGHBOR);
    m_uCacheCount = uCount;
}

void DistFunc::CheckIndex(unsigned uIndex, const char* what) const {
    if (uIndex >= m_uCount) Quit("DistFunc::%s(%u), count=%u", what, uIndex, m_uCount);
}

unsigned DistFunc::VectorIndex(unsigned uIndex1, unsigned uIndex2) const {
    CheckIndex(uIndex1, "VectorIndex");
    CheckIndex(uIndex2, "VectorIndex");
    // With a count of 4, the pair (2, 3) is at 2 * 4 + 3 = 11.
    return uIndex1 * m_uCount + uIndex2;
}

void DistFunc::SetDist(unsigned uIndex1, unsigned uIndex2, float dDist) {
    // Both cells are written so that GetDist can read either order without sorting the indexes.
    m_Dists[VectorIndex(uIndex1, uIndex2)] = dDist;
    m_Dists[VectorIndex(uIndex2, uIndex1)] = dDist;
}

float DistFunc::GetDist(unsigned uIndex1, unsigned uIndex2) const {
    return m_Dists[VectorIndex(uIndex1, uIndex2)];
}

void DistFunc::SetName(unsigned uIndex, const char* szName) {
    CheckIndex(uIndex, "SetName");
    // The copy is made before the old name is freed, so passing the object's own name works.
    m_Names[uIndex].reset(szName ? strsave(szName) : nullptr);
}

void DistFunc::SetId(unsigned uIndex, unsigned uId) {
    CheckIndex(uIndex, "SetId");
    m_Ids[uIndex] = uId;
}

const char* DistFunc::GetName(unsigned uIndex) const {
    CheckIndex(uIndex, "GetName");
    // The matrix still owns the text; the pointer dies when the name is replaced or the storage is
    // enlarged.
    return m_Names[uIndex].get();
}

unsigned DistFunc::GetId(unsigned uIndex) const {
    CheckIndex(uIndex, "GetId");
    return m_Ids[uIndex];
}

void DistFunc::LogMe() const {
    Log("DistFunc::LogMe count=%u\n", m_uCount);
    Log("                       ");
    for (unsigned i = 0; i < m_uCount; ++i) Log(" %7u", i);
    Log("\n");
    Log("                       ");
    // A name may be null, which must not reach a %s format.
    for (unsigned i = 0; i < m_uCount; ++i) Log(" %7.7s", GetName(i) ? GetName(i) : "");
    Log("\n");
    for (unsigned i = 0; i < m_uCount; ++i) {
        Log("%4u  %10.10s  :  ", i, GetName(i) ? GetName(i) : "");
        for (unsigned j = 0; j <= i; ++j) Log(" %7.4g", GetDist(i, j));
        Log("\n");
    }
}
