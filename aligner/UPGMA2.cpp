// UPGMA-style clustering of a distance source into a rooted guide tree, with min, average, max or biased linkage
// and nearest neighbours that are not refreshed after a join. Distances are single precision in one triangle.
#include "UPGMA2.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "DistCalc.h"
#include "Tree.h"
#include "alignerMessages.h"
#include "alignerSettings.h"

namespace {

// Position of d(i, j), i > j, in the triangle.
size_t TriangleIndex(unsigned i, unsigned j) {
    if (i < j) std::swap(i, j);
    return static_cast<size_t>(i) * (i - 1) / 2 + j;
}

}  // namespace

void UPGMA2(const DistCalc& DC, Tree& tree, LINKAGE Linkage) {
    const unsigned N = DC.GetCount();
    if (N == 0) Quit("UPGMA2, no objects to cluster");
    const unsigned joinCount = N - 1;

    std::vector<float> dist(static_cast<size_t>(N) * (N - 1) / 2);
    // Per cluster slot: the tree node it stands for (uInsane once absorbed), its nearest slot and the distance.
    std::vector<unsigned> nodeIndex(N);
    std::vector<unsigned> nearestNeighbor(N, uInsane);
    std::vector<float> minDist(N, VERY_LARGE_DIST);
    // Per join.
    std::vector<unsigned> left(joinCount, uInsane);
    std::vector<unsigned> right(joinCount, uInsane);
    std::vector<float> leftLength(joinCount, VERY_LARGE_DIST);
    std::vector<float> rightLength(joinCount, VERY_LARGE_DIST);
    std::vector<float> height(joinCount, VERY_LARGE_DIST);
    // Per leaf.
    std::vector<unsigned> ids(N);
    std::vector<const char*> names(N);
    for (unsigned s = 0; s < N; ++s) {
        nodeIndex[s] = s;
        ids[s] = DC.GetId(s);
        names[s] = DC.GetName(s);
    }

    std::vector<float> row(N);
    for (unsigned i = 1; i < N; ++i) {
        DC.CalcDistRange(i, row.data());
        std::copy_n(row.begin(), i, dist.begin() + TriangleIndex(i, 0));
        for (unsigned j = 0; j < i; ++j) {
            const float d = dist[TriangleIndex(i, j)];
            if (d < minDist[i]) {
                minDist[i] = d;
                nearestNeighbor[i] = j;
            }
            if (d < minDist[j]) {
                minDist[j] = d;
                nearestNeighbor[j] = i;
            }
        }
    }

    for (unsigned k = 0; k < joinCount; ++k) {
        // The live slot with the smallest recorded distance, the lowest on ties. The first live slot is taken
        // whatever its distance, so that a slot is chosen even when no distance is below the start value.
        unsigned L = uInsane;
        for (unsigned s = 0; s < N; ++s) {
            if (nodeIndex[s] == uInsane) continue;
            if (L == uInsane || minDist[s] < minDist[L]) L = s;
        }
        unsigned R = nearestNeighbor[L];
        // Without a recorded live neighbour (only when no distance was below the start value), L joins the
        // lowest other live slot rather than an index outside the slots.
        if (R == uInsane || R == L || nodeIndex[R] == uInsane) {
            R = uInsane;
            for (unsigned s = 0; s < N && R == uInsane; ++s)
                if (s != L && nodeIndex[s] != uInsane) R = s;
        }

        float newMinDist = VERY_LARGE_DIST;
        unsigned newNearest = uInsane;
        for (unsigned j = 0; j < N; ++j) {
            if (j == L || j == R || nodeIndex[j] == uInsane) continue;
            const float a = dist[TriangleIndex(L, j)];
            const float b = dist[TriangleIndex(R, j)];
            float d = 0;
            switch (Linkage) {
                case LINKAGE_Min:
                    d = std::min(a, b);
                    break;
                case LINKAGE_Avg:
                    d = (a + b) / 2;
                    break;
                case LINKAGE_Max:
                    d = std::max(a, b);
                    break;
                case LINKAGE_Biased: {
                    const float minLinkage = std::min(a, b);
                    const float avgLinkage = (a + b) / 2;
                    d = static_cast<float>((1 - g_dSUEFF) * minLinkage + g_dSUEFF * avgLinkage);
                    break;
                }
                default:
                    Quit("UPGMA2: Invalid LINKAGE_%u", static_cast<unsigned>(Linkage));
            }
            dist[TriangleIndex(L, j)] = d;
            if (nearestNeighbor[j] == R) nearestNeighbor[j] = L;
            if (d < newMinDist) {
                newMinDist = d;
                newNearest = j;
            }
        }
        minDist[L] = newMinDist;
        nearestNeighbor[L] = newNearest;

        const float h = dist[TriangleIndex(L, R)] / 2;
        height[k] = h;
        const unsigned leftNode = nodeIndex[L];
        const unsigned rightNode = nodeIndex[R];
        left[k] = leftNode;
        right[k] = rightNode;
        leftLength[k] = leftNode < N ? h : h - height[leftNode - N];
        rightLength[k] = rightNode < N ? h : h - height[rightNode - N];
        nodeIndex[L] = N + k;
        nodeIndex[R] = uInsane;
    }

    tree.Create(N, N - 2, left.data(), right.data(), leftLength.data(), rightLength.data(), ids.data(), names.data());
}
