// Choosing where to root an unrooted tree: the middle of the longest leaf-to-leaf span, or the point that
// balances the mean root-to-leaf distances of the two sides with the smallest largest distance. Both read, for
// every directed edge g->h, a summary of the leaves on h's side, computed in passes from the leaves inwards.
#include "findRoot.h"

#include <vector>

#include "EdgeList.h"
#include "Tree.h"
#include "alignerMessages.h"

namespace {

// The side of h seen along the directed edge g->h.
struct EdgeInfo {
    // Set last by CalcInfo, once the other fields are filled. CalcInfos uses it to skip finished
    // edges and to decide which edges are ready.
    bool bKnown = false;
    unsigned uNode1 = NULL_NEIGHBOR;
    unsigned uNode2 = NULL_NEIGHBOR;
    // Distances are measured from h and leave out the edge g->h itself, so a caller standing at g
    // adds that length. Both are 0 when h is a leaf.
    double dMaxDistToLeaf = 0;
    double dTotalDistToLeaves = 0;
    // The neighbour of h that lies next on the way to uMostDistantLeaf; it stays NULL_NEIGHBOR
    // when h is a leaf, since the way ends there.
    unsigned uMaxStep = NULL_NEIGHBOR;
    unsigned uMostDistantLeaf = NULL_NEIGHBOR;
    unsigned uLeafCount = 0;
};

// A table with three slots per node, one per neighbour position, so g->h and h->g are separate
// records. It holds the tree by reference: the tree must outlive it and keep its neighbour slots
// unchanged while the table is in use.
class EdgeInfos {
public:
    explicit EdgeInfos(const Tree& tree) : m_Tree(tree), m_Infos(static_cast<size_t>(tree.GetNodeCount()) * 3) {}

    // The record of g->h, stored at g in the slot of h.
    EdgeInfo& Get(unsigned g, unsigned h) {
        const unsigned sub = m_Tree.GetNeighborSubscript(g, h);
        if (sub == NULL_NEIGHBOR) Quit("CalcInfo: internal error, %u->%u is not an edge", g, h);
        // The vector keeps its size after construction, so CalcInfo can hold references to several
        // records at once.
        return m_Infos[static_cast<size_t>(g) * 3 + sub];
    }

private:
    const Tree& m_Tree;
    std::vector<EdgeInfo> m_Infos;
};

// Fills g->h from the records h->m of h's other neighbours, which must already be known; CalcInfos
// arranges the order that guarantees this. A leaf h needs no input and counts as one leaf at
// distance 0.
void CalcInfo(const Tree& tree, EdgeInfos& infos, unsigned g, unsigned h) {
    EdgeInfo& info = infos.Get(g, h);
    info.uNode1 = g;
    info.uNode2 = h;
    if (tree.IsLeaf(h)) {
        info.uLeafCount = 1;
        info.dMaxDistToLeaf = 0;
        info.dTotalDistToLeaves = 0;
        info.uMaxStep = NULL_NEIGHBOR;
        info.uMostDistantLeaf = h;
        info.bKnown = true;
        return;
    }
    unsigned leafCount = 0;
    double total = 0;
    double maxDist = 0;
    unsigned maxStep = NULL_NEIGHBOR;
    unsigned farthest = NULL_NEIGHBOR;
    for (unsigned sub = 0; sub < 3; ++sub) {
        const unsigned m = tree.GetNeighbor(h, sub);
        if (m == NULL_NEIGHBOR || m == g) continue;
        const EdgeInfo& beyond = infos.Get(h, m);
        if (!beyond.bKnown) Quit("CalcInfo: internal error, dist %u->%u not known", h, m);
        const double length = tree.GetEdgeLength(h, m);
        leafCount += beyond.uLeafCount;
        // Each leaf beyond m is farther from h by the edge h-m. With 2 leaves totalling 3 from m
        // and an edge of 0.5, this adds 2 * 0.5 + 3 = 4.
        total += beyond.uLeafCount * length + beyond.dTotalDistToLeaves;
        const double dist = length + beyond.dMaxDistToLeaf;
        // The first neighbour is taken whatever its distance, so maxStep is set even when no
        // distance exceeds 0. On a tie the earlier slot stays.
        if (maxStep == NULL_NEIGHBOR || dist > maxDist) {
            maxDist = dist;
            maxStep = m;
            farthest = beyond.uMostDistantLeaf;
        }
    }
    if (maxStep == NULL_NEIGHBOR || farthest == NULL_NEIGHBOR || leafCount == 0) Quit("CalcInfo: internal error 2");
    info.uLeafCount = leafCount;
    info.dTotalDistToLeaves = total;
    info.dMaxDistToLeaf = maxDist;
    info.uMaxStep = maxStep;
    info.uMostDistantLeaf = farthest;
    info.bKnown = true;
}

// Whether every record h->k that t->h needs (k a neighbour of h other than t) is known.
bool InputsKnown(const Tree& tree, EdgeInfos& infos, unsigned t, unsigned h) {
    for (unsigned sub = 0; sub < 3; ++sub) {
        const unsigned k = tree.GetNeighbor(h, sub);
        if (k == NULL_NEIGHBOR || k == t) continue;
        if (!infos.Get(h, k).bKnown) return false;
    }
    // Also reached when h has no neighbour but t, as nothing is then needed.
    return true;
}

// Works inwards from the edges that point at leaves. Finishing g->h may supply the last input of
// an edge t->g, which then joins the next pass. In a star of three leaves around c, the first pass
// fills the three edges c->leaf, the second the three edges leaf->c, and the third is empty.
void CalcInfos(const Tree& tree, EdgeInfos& infos) {
    EdgeList pass;
    for (unsigned node = 0; node < tree.GetNodeCount(); ++node)
        if (tree.IsLeaf(node)) pass.Add(tree.GetNeighbor(node, 0), node);
    while (pass.GetCount() > 0) {
        EdgeList next;
        for (unsigned i = 0; i < pass.GetCount(); ++i) {
            unsigned g = NULL_NEIGHBOR;
            unsigned h = NULL_NEIGHBOR;
            pass.GetEdge(i, &g, &h);
            // An edge can be queued more than once in a pass, because it stays unknown until its
            // own turn. In the star, the edge from the last leaf to c is added after the second
            // leaf is done and again after the third.
            if (infos.Get(g, h).bKnown) continue;
            CalcInfo(tree, infos, g, h);
            for (unsigned sub = 0; sub < 3; ++sub) {
                const unsigned t = tree.GetNeighbor(g, sub);
                if (t == NULL_NEIGHBOR || infos.Get(t, g).bKnown) continue;
                if (InputsKnown(tree, infos, t, g)) next.Add(t, g);
            }
        }
        pass.Copy(next);
    }
}

// Takes the leaf whose farthest other leaf is most distant, then follows uMaxStep from it until
// half that span is covered.
void RootByMidLongestSpan(const Tree& tree, EdgeInfos& infos, unsigned* ptruNode1, unsigned* ptruNode2,
                          double* ptrdLength1, double* ptrdLength2) {
    unsigned startLeaf = NULL_NEIGHBOR;
    double longestSpan = 0;
    for (unsigned node = 0; node < tree.GetNodeCount(); ++node) {
        if (!tree.IsLeaf(node)) continue;
        const unsigned neighbor = tree.GetNeighbor(node, 0);
        const EdgeInfo& other = infos.Get(node, neighbor);
        const double span = tree.GetEdgeLength(node, neighbor) + other.dMaxDistToLeaf;
        if (startLeaf == NULL_NEIGHBOR || span > longestSpan) {
            startLeaf = node;
            longestSpan = span;
        }
    }
    if (startLeaf == NULL_NEIGHBOR) Quit("RootByMidLongestSpan: internal error 0");

    const double half = longestSpan / 2;
    unsigned from = startLeaf;
    unsigned to = tree.GetNeighbor(startLeaf, 0);
    double walked = 0;
    // Each step crosses one edge towards the farthest leaf; a tree has fewer edges than nodes.
    for (unsigned step = 0; step < tree.GetNodeCount(); ++step) {
        const double length = tree.GetEdgeLength(from, to);
        // With edges 1, 4, 1 along the path, half is 3. The first edge reaches only 1; the second
        // reaches 5, so the root lies 2 from its near end and 2 from its far end.
        if (walked + length >= half) {
            const double length1 = half - walked;
            const double length2 = length - length1;
            if (length1 < 0) Quit("RootByMidLongestSpan: internal error 2");
            if (length2 < 0) Quit("RootByMidLongestSpan: internal error 3");
            *ptruNode1 = from;
            *ptruNode2 = to;
            *ptrdLength1 = length1;
            *ptrdLength2 = length2;
            return;
        }
        walked += length;
        const EdgeInfo& ahead = infos.Get(from, to);
        if (!ahead.bKnown) Quit("RootByMidLongestSpan: internal error 4");
        const unsigned next = ahead.uMaxStep;
        if (next == NULL_NEIGHBOR) Quit("RootByMidLongestSpan: internal error 1");
        from = to;
        to = next;
    }
    Quit("RootByMidLongestSpan: internal error 5");
}

// Finds on each edge the point where the mean distances to the leaves of both sides are equal, and
// keeps the one whose farthest leaf is nearest.
void RootByMinAvgLeafDist(const Tree& tree, EdgeInfos& infos, unsigned* ptruNode1, unsigned* ptruNode2,
                          double* ptrdLength1, double* ptrdLength2) {
    const unsigned leafCount = tree.GetLeafCount();
    bool found = false;
    double minCost = 0;
    unsigned bestA = NULL_NEIGHBOR;
    unsigned bestB = NULL_NEIGHBOR;
    double bestX = 0;
    double bestLength = 0;
    for (unsigned a = 0; a < tree.GetNodeCount(); ++a) {
        for (unsigned sub = 0; sub < 3; ++sub) {
            const unsigned b = tree.GetNeighbor(a, sub);
            // Every edge is seen from both of its ends; this handles it once, from the
            // lower-numbered node.
            if (b == NULL_NEIGHBOR || b < a) continue;
            // toB describes b's side, toA a's side.
            const EdgeInfo& toB = infos.Get(a, b);
            const EdgeInfo& toA = infos.Get(b, a);
            if (!toA.bKnown || !toB.bKnown) Quit("RootByMinAvgLeafDist, internal error 4");
            if (toB.uNode1 != a || toB.uNode2 != b || toA.uNode1 != b || toA.uNode2 != a)
                Quit("RootByMinAvgLeafDist, internal error 1");
            // Cutting an edge splits the leaves in two, so the counts of both sides must add up to
            // the whole tree.
            if (toA.uLeafCount + toB.uLeafCount != leafCount) Quit("RootByMinAvgLeafDist, internal error 2");
            const double B = tree.GetEdgeLength(a, b);
            // The comparison is exact, so both ends must give the identical length, not merely a
            // close one.
            if (B != tree.GetEdgeLength(b, a)) Quit("RootByMinAvgLeafDist, internal error 3");
            if (toA.uLeafCount == 0 || toB.uLeafCount == 0) Quit("RootByMinAvgLeafDist, internal error 5");
            const double avgA = toA.dTotalDistToLeaves / toA.uLeafCount;
            const double avgB = toB.dTotalDistToLeaves / toB.uLeafCount;
            // Solves avgA + x = avgB + B - x, where x is the distance from a. With avgA 1, avgB 3
            // and B 4, x is 3 and both means become 4.
            const double x = (avgB - avgA + B) / 2;
            // The balance point falls outside this edge: avgA 5, avgB 1 and B 2 give x = -1.
            if (x < 0 || x > B) continue;
            const double costA = toA.dMaxDistToLeaf + x;
            const double costB = toB.dMaxDistToLeaf + B - x;
            const double cost = costA > costB ? costA : costB;
            // Strictly smaller, so among equal costs the first edge found wins.
            if (!found || cost < minCost) {
                found = true;
                minCost = cost;
                bestA = a;
                bestB = b;
                bestX = x;
                bestLength = B;
            }
        }
    }
    if (!found) Quit("RootByMinAvgLeafDist, internal error 6");
    *ptruNode1 = bestA;
    *ptruNode2 = bestB;
    *ptrdLength1 = bestX;
    *ptrdLength2 = bestLength - bestX;
}

}  // namespace

void FindRoot(const Tree& tree, unsigned* ptruNode1, unsigned* ptruNode2, double* ptrdLength1, double* ptrdLength2,
              ROOT RootMethod) {
    if (tree.IsRooted()) Quit("FindRoot: tree already rooted");
    if (tree.GetNodeCount() < 2) Quit("Root: don't support trees with < 2 edges");
    EdgeInfos infos(tree);
    // Both methods read records in either direction of an edge, so the whole table must be filled
    // first.
    CalcInfos(tree, infos);
    switch (RootMethod) {
        case ROOT_MidLongestSpan:
            RootByMidLongestSpan(tree, infos, ptruNode1, ptruNode2, ptrdLength1, ptrdLength2);
            return;
        case ROOT_MinAvgLeafDist:
            RootByMinAvgLeafDist(tree, infos, ptruNode1, ptruNode2, ptrdLength1, ptrdLength2);
            return;
        default:
            Quit("Invalid RootMethod=%d", static_cast<int>(RootMethod));
    }
}
