// Agglomerative clustering of a leaf set into a rooted binary tree, by neighbour joining or the nearest-neighbour
// rules of the UPGMA family, with brute-force search of the pair to join.
#include "Clust.h"

#include <algorithm>
#include <string>

#include "ClustSet.h"
#include "alignerMessages.h"
#include "alignerProgress.h"
#include "alignerSettings.h"

namespace {

// The metric every candidate pair must beat.
const double MIN_METRIC_START = 1e37;

}  // namespace

// Sizes all storage for the whole run up front, so references to nodes stay valid while joins are
// made. Leaves take indexes 0 to n-1 and joined nodes the n-1 after them. Any earlier tree is
// discarded, and the cluster list starts empty.
void Clust::SetLeafCount(unsigned uLeafCount) {
    // A tree needs at least one join, hence two leaves. The upper bound keeps 2n-1 within 32 bits:
    // 0x7FFFFFFF leaves give 0xFFFFFFFD nodes.
    if (uLeafCount < 2 || uLeafCount > 0x7FFFFFFFu) Quit("Clust::SetLeafCount(%u)", uLeafCount);
    m_uLeafCount = uLeafCount;
    m_uNodeCount = 2 * uLeafCount - 1;
    m_Nodes.assign(m_uNodeCount, ClustNode());
    for (unsigned i = 0; i < m_uNodeCount; ++i) m_Nodes[i].m_uIndex = i;
    // The product below is formed in size_t because it outgrows 32 bits early: 40000 leaves make
    // 79999 nodes, and 79999 * 79998 is about 6.4e9. Half of it is one entry per unordered pair; 4
    // leaves make 7 nodes and 21 entries.
    const size_t n = m_uNodeCount;
    m_dDist.assign(n * (n - 1) / 2, 0.0f);
    m_uFirstCluster = uInsane;
    m_uClusterCount = 0;
}

// Builds the tree in one call: leaves become single-member clusters, all leaf distances are
// computed, then the chosen pair is merged until one cluster is left. Set is kept by address and
// read later for leaf names and ids, so it must outlive this object's use of them.
void Clust::Create(ClustSet& Set, CLUSTER Method) {
    const unsigned leafCount = Set.GetLeafCount();
    SetLeafCount(leafCount);
    // The join style decides which pair is merged and how its edge lengths are derived; the
    // centroid style decides how distances to the merged node are computed. The three cases after
    // the first differ from it in the second choice alone, while neighbour joining needs its own
    // formula for both.
    switch (Method) {
        case CLUSTER_UPGMA:
            m_JoinStyle = JOIN_NearestNeighbor;
            m_CentroidStyle = LINKAGE_Avg;
            break;
        case CLUSTER_UPGMAMax:
            m_JoinStyle = JOIN_NearestNeighbor;
            m_CentroidStyle = LINKAGE_Max;
            break;
        case CLUSTER_UPGMAMin:
            m_JoinStyle = JOIN_NearestNeighbor;
            m_CentroidStyle = LINKAGE_Min;
            break;
        case CLUSTER_UPGMB:
            m_JoinStyle = JOIN_NearestNeighbor;
            m_CentroidStyle = LINKAGE_Biased;
            break;
        case CLUSTER_NeighborJoining:
            m_JoinStyle = JOIN_NeighborJoining;
            m_CentroidStyle = LINKAGE_NeighborJoining;
            break;
        default:
            Quit("Clust::Create, invalid method %d", static_cast<int>(Method));
    }
    m_ptrSet = &Set;
    // Leaves must be in the cluster list before the first search. Each is pushed at the front, so
    // the list runs from the highest index down: for three leaves 2, 1, 0.
    for (unsigned i = 0; i < leafCount; ++i) {
        ClustNode& node = Node(i);
        node.m_uSize = 1;
        node.m_uLeafIndexes.assign(1, i);
        AddToClusterList(i);
    }

    SetProgressDesc("Build dist matrix");
    const unsigned pairCount = leafCount * (leafCount - 1) / 2;
    unsigned pair = 0;
    for (unsigned i = 1; i < leafCount; ++i) {
        for (unsigned k = 0; k < i; ++k) {
            SetDist(i, k, static_cast<float>(Set.ComputeDist(*this, i, k)));
            if (pair % 10000 == 0) Progress(pair, pairCount);
            ++pair;
        }
    }
    ProgressStepsDone();

    SetProgressDesc("Build guide tree");
    // n leaves take n-1 joins, and join number j creates node n+j. With 4 leaves the joins create
    // nodes 4, 5 and 6, and 6 is the root.
    for (unsigned join = 0; join + 1 < leafCount; ++join) {
        const unsigned newNode = leafCount + join;
        unsigned left = uInsane;
        unsigned right = uInsane;
        double leftLength = 0;
        double rightLength = 0;
        // The pair and its lengths must be settled before JoinNodes, because the neighbour-joining
        // lengths are sums over a cluster list that still holds both children.
        ChooseJoin(&left, &right, &leftLength, &rightLength);
        JoinNodes(left, right, leftLength, rightLength, newNode);
        // The list now holds the new node and the clusters not yet merged. The children have left
        // the list, but their matrix entries remain, and ComputeDist derives the new distances
        // from them. After the last join the list holds the root alone and nothing is computed.
        for (unsigned k = GetFirstCluster(); k != uInsane; k = GetNextCluster(k))
            if (k != newNode) SetDist(newNode, k, static_cast<float>(ComputeDist(newNode, k)));
        Progress(join, leafCount - 1);
    }
    ProgressStepsDone();
}

ClustNode& Clust::Node(unsigned uNodeIndex) {
    if (uNodeIndex >= m_uNodeCount) Quit("ClustNode::GetNode(%u) %u", uNodeIndex, m_uNodeCount);
    return m_Nodes[uNodeIndex];
}

const ClustNode& Clust::GetNode(unsigned uNodeIndex) const {
    if (uNodeIndex >= m_uNodeCount) Quit("ClustNode::GetNode(%u) %u", uNodeIndex, m_uNodeCount);
    return m_Nodes[uNodeIndex];
}

const char* Clust::GetNodeName(unsigned uNodeIndex) const {
    if (!IsLeaf(uNodeIndex)) Quit("Clust::GetNodeName, is not leaf");
    return m_ptrSet->GetLeafName(uNodeIndex);
}

// Unlike GetNodeName, this accepts an internal node and answers 0 for it.
unsigned Clust::GetNodeId(unsigned uNodeIndex) const {
    if (!IsLeaf(uNodeIndex)) return 0;
    return m_ptrSet->GetLeafId(uNodeIndex);
}

unsigned Clust::GetLeftIndex(unsigned uNodeIndex) const {
    const ClustNode& node = GetNode(uNodeIndex);
    if (IsLeaf(uNodeIndex)) Quit("Clust::GetLeftIndex: leaf");
    return node.m_uLeftIndex;
}

unsigned Clust::GetRightIndex(unsigned uNodeIndex) const {
    const ClustNode& node = GetNode(uNodeIndex);
    if (IsLeaf(uNodeIndex)) Quit("Clust::GetRightIndex: leaf");
    return node.m_uRightIndex;
}

// Length of the edge from the node up to its parent, filled in by JoinNodes when the node is
// merged. The root is not merged, so it keeps its initial value.
double Clust::GetLength(unsigned uNodeIndex) const {
    return GetNode(uNodeIndex).m_dLength;
}

unsigned Clust::GetClusterSize(unsigned uNodeIndex) const {
    return GetNode(uNodeIndex).m_uSize;
}

// Positions follow the joins: the leaves of the left child come first, then those of the right,
// each in its own subtree's order.
unsigned Clust::GetLeaf(unsigned uNodeIndex, unsigned uLeafPos) const {
    const ClustNode& node = GetNode(uNodeIndex);
    if (uLeafPos >= node.m_uSize || uLeafPos >= node.m_uLeafIndexes.size()) Quit("Clust::GetLeaf, invalid index");
    const unsigned leaf = node.m_uLeafIndexes[uLeafPos];
    if (leaf >= m_uLeafCount) Quit("Clust::GetLeaf, index out of range");
    return leaf;
}

// Averages the leaf-to-node path over the two children, since neighbour joining can give sides of
// unequal depth: two leaves on edges of 1 and 3 give height 2. Nothing is cached, so each call
// walks the entire subtree, recursing as deep as the tree.
double Clust::GetHeight(unsigned uNodeIndex) const {
    if (IsLeaf(uNodeIndex)) return 0;
    const ClustNode& node = GetNode(uNodeIndex);
    const double leftHeight = GetLength(node.m_uLeftIndex) + GetHeight(node.m_uLeftIndex);
    const double rightHeight = GetLength(node.m_uRightIndex) + GetHeight(node.m_uRightIndex);
    return (leftHeight + rightHeight) / 2;
}

// Maps an unordered pair to its place in a lower triangle without diagonal. Row b starts at
// b(b-1)/2, so (1,0) is 0, (2,0) is 1, (2,1) is 2 and (3,1) is 3 + 1 = 4. Swapped arguments give
// the same slot; equal ones have no slot and quit.
size_t Clust::VectorIndex(unsigned uIndex1, unsigned uIndex2) const {
    if (uIndex1 >= m_uNodeCount || uIndex2 >= m_uNodeCount || uIndex1 == uIndex2)
        Quit("DistVectorIndex(%u,%u) %u", uIndex1, uIndex2, m_uNodeCount);
    const size_t a = std::min(uIndex1, uIndex2);
    const size_t b = std::max(uIndex1, uIndex2);
    return a + b * (b - 1) / 2;
}

float Clust::GetDist(unsigned uIndex1, unsigned uIndex2) const {
    // The diagonal is not stored. An equal pair that is out of range falls through to VectorIndex,
    // which quits.
    if (uIndex1 == uIndex2 && uIndex1 < m_uNodeCount) return 0;
    return m_dDist[VectorIndex(uIndex1, uIndex2)];
}

void Clust::SetDist(unsigned uIndex1, unsigned uIndex2, float dDist) {
    m_dDist[VectorIndex(uIndex1, uIndex2)] = dDist;
}

unsigned Clust::GetNextCluster(unsigned uNodeIndex) const {
    return GetNode(uNodeIndex).m_uNextCluster;
}

// Pushes the node at the front of the doubly linked list of clusters still to be merged. Nothing
// checks whether it is already there, so a node must be added once.
void Clust::AddToClusterList(unsigned uNodeIndex) {
    ClustNode& node = Node(uNodeIndex);
    node.m_uPrevCluster = uInsane;
    node.m_uNextCluster = m_uFirstCluster;
    if (m_uFirstCluster != uInsane) Node(m_uFirstCluster).m_uPrevCluster = uNodeIndex;
    m_uFirstCluster = uNodeIndex;
    ++m_uClusterCount;
}

void Clust::DeleteFromClusterList(unsigned uNodeIndex) {
    ClustNode& node = Node(uNodeIndex);
    // A missing predecessor means either the head of the list or a node that is not in it;
    // comparing with the head tells them apart. The links are cleared at the end so that a node
    // already removed is recognised here.
    if (node.m_uPrevCluster == uInsane) {
        if (m_uFirstCluster != uNodeIndex) Quit("Clust::DeleteFromClusterList(%u), not a cluster", uNodeIndex);
        m_uFirstCluster = node.m_uNextCluster;
    } else {
        Node(node.m_uPrevCluster).m_uNextCluster = node.m_uNextCluster;
    }
    if (node.m_uNextCluster != uInsane) Node(node.m_uNextCluster).m_uPrevCluster = node.m_uPrevCluster;
    node.m_uNextCluster = uInsane;
    node.m_uPrevCluster = uInsane;
    --m_uClusterCount;
}

// This and the other linkage formulas derive the distance from a merged node to another cluster
// out of the distances of its two children, so both of those must already be in the matrix.
double Clust::ComputeDistMinLinkage(unsigned uNewNodeIndex, unsigned uNodeIndex) {
    const ClustNode& node = GetNode(uNewNodeIndex);
    const double a = GetDist(node.m_uLeftIndex, uNodeIndex);
    const double b = GetDist(node.m_uRightIndex, uNodeIndex);
    return std::min(a, b);
}

double Clust::ComputeDistMaxLinkage(unsigned uNewNodeIndex, unsigned uNodeIndex) {
    const ClustNode& node = GetNode(uNewNodeIndex);
    const double a = GetDist(node.m_uLeftIndex, uNodeIndex);
    const double b = GetDist(node.m_uRightIndex, uNodeIndex);
    return std::max(a, b);
}

// The children count equally whatever their sizes: distances 2 and 6 give 4 even if one child
// holds three leaves and the other one.
double Clust::ComputeDistAverageLinkage(unsigned uNewNodeIndex, unsigned uNodeIndex) {
    const ClustNode& node = GetNode(uNewNodeIndex);
    const double a = GetDist(node.m_uLeftIndex, uNodeIndex);
    const double b = GetDist(node.m_uRightIndex, uNodeIndex);
    return (a + b) / 2;
}

// Removes the path between the children from the sum of their distances and halves the rest,
// leaving the distance from the joining point. With a = 5, b = 7 and ab = 4 the result is 4.
double Clust::ComputeDistNeighborJoining(unsigned uNewNodeIndex, unsigned uNodeIndex) {
    const ClustNode& node = GetNode(uNewNodeIndex);
    const double a = GetDist(node.m_uLeftIndex, uNodeIndex);
    const double b = GetDist(node.m_uRightIndex, uNodeIndex);
    const double ab = GetDist(node.m_uLeftIndex, node.m_uRightIndex);
    return (a + b - ab) / 2;
}

// Blends the average and the minimum by g_dSUEFF: 1 gives the pure average, 0 the pure minimum.
// With 0.1 and distances 2 and 6 it gives 0.1 * 4 + 0.9 * 2 = 2.2.
double Clust::ComputeDistMAFFT(unsigned uNewNodeIndex, unsigned uNodeIndex) {
    const ClustNode& node = GetNode(uNewNodeIndex);
    const double a = GetDist(node.m_uLeftIndex, uNodeIndex);
    const double b = GetDist(node.m_uRightIndex, uNodeIndex);
    return g_dSUEFF * (a + b) / 2 + (1 - g_dSUEFF) * std::min(a, b);
}

double Clust::ComputeDist(unsigned uNewNodeIndex, unsigned uNodeIndex) {
    switch (m_CentroidStyle) {
        case LINKAGE_Min:
            return ComputeDistMinLinkage(uNewNodeIndex, uNodeIndex);
        case LINKAGE_Avg:
            return ComputeDistAverageLinkage(uNewNodeIndex, uNodeIndex);
        case LINKAGE_Max:
            return ComputeDistMaxLinkage(uNewNodeIndex, uNodeIndex);
        case LINKAGE_NeighborJoining:
            return ComputeDistNeighborJoining(uNewNodeIndex, uNodeIndex);
        case LINKAGE_Biased:
            return ComputeDistMAFFT(uNewNodeIndex, uNodeIndex);
        default:
            Quit("Clust::ComputeDist, invalid centroid style %u", static_cast<unsigned>(m_CentroidStyle));
    }
}

// Sum of the distances to the other clusters, divided by the cluster count less two: distances 3,
// 4 and 5 among four clusters give 12 / 2 = 6. The result depends on the current list, so it
// changes after every join.
double Clust::Calc_r(unsigned uNodeIndex) const {
    const unsigned clusterCount = GetClusterCount();
    // With two clusters the divisor would be zero. Returning 0 for both makes the last neighbour
    // join split its distance evenly.
    if (clusterCount == 2) return 0;
    double sum = 0;
    for (unsigned k = GetFirstCluster(); k != uInsane; k = GetNextCluster(k))
        if (k != uNodeIndex) sum += GetDist(uNodeIndex, k);
    return sum / (clusterCount - 2);
}

double Clust::ComputeMetricNearestNeighbor(unsigned i, unsigned j) const {
    return GetDist(i, j);
}

// Lowers the distance of a pair by how far both lie from the rest, so a distant pair may win over
// a closer one; 5 with terms 6 and 7 gives -8. Both terms are summed anew for every pair, which
// makes one search cubic in the cluster count.
double Clust::ComputeMetricNeighborJoining(unsigned i, unsigned j) const {
    const double ri = Calc_r(i);
    const double rj = Calc_r(j);
    return GetDist(i, j) - (ri + rj);
}

double Clust::ComputeMetric(unsigned uIndex1, unsigned uIndex2) const {
    switch (m_JoinStyle) {
        case JOIN_NearestNeighbor:
            return ComputeMetricNearestNeighbor(uIndex1, uIndex2);
        case JOIN_NeighborJoining:
            return ComputeMetricNeighborJoining(uIndex1, uIndex2);
        default:
            Quit("Clust::ComputeMetric");
    }
}

// Visits each unordered pair once by starting j after i in the list. The comparison is strict, so
// the earliest pair in list order wins a tie; as new nodes go to the front, pairs with recent
// joins are met first.
double Clust::GetMinMetricBruteForce(unsigned* ptruIndex1, unsigned* ptruIndex2) const {
    unsigned best1 = uInsane;
    unsigned best2 = uInsane;
    double minMetric = MIN_METRIC_START;
    for (unsigned i = GetFirstCluster(); i != uInsane; i = GetNextCluster(i)) {
        for (unsigned j = GetNextCluster(i); j != uInsane; j = GetNextCluster(j)) {
            const double metric = ComputeMetric(i, j);
            // The first pair is taken whatever its metric, so that a pair is chosen even when no metric
            // is below the start value (or a distance is not a number).
            if (best1 == uInsane || metric < minMetric) {
                minMetric = metric;
                best1 = i;
                best2 = j;
            }
        }
    }
    if (best1 == uInsane) Quit("Clust::GetMinMetric, fewer than two clusters");
    *ptruIndex1 = best1;
    *ptruIndex2 = best2;
    return minMetric;
}

double Clust::GetMinMetric(unsigned* ptruIndex1, unsigned* ptruIndex2) const {
    return GetMinMetricBruteForce(ptruIndex1, ptruIndex2);
}

// Places the new node at height d / 2, each edge covering what its child has not yet climbed. With
// d = 6, a left child of height 2 and a leaf on the right, the edges are 1 and 3, and GetHeight of
// the new node is then 3.
void Clust::ChooseJoinNearestNeighbor(unsigned* ptruLeftIndex, unsigned* ptruRightIndex, double* ptrdLeftLength,
                                      double* ptrdRightLength) {
    GetMinMetric(ptruLeftIndex, ptruRightIndex);
    const double d = GetDist(*ptruLeftIndex, *ptruRightIndex);
    *ptrdLeftLength = d / 2 - GetHeight(*ptruLeftIndex);
    *ptrdRightLength = d / 2 - GetHeight(*ptruRightIndex);
}

// Splits d so that the child lying farther from the other clusters gets the longer edge. With d =
// 5, ri = 7 and rj = 6 the edges are 3 and 2, adding up to d. When the terms differ by more than
// d, one edge comes out negative and is kept so.
void Clust::ChooseJoinNeighborJoining(unsigned* ptruLeftIndex, unsigned* ptruRightIndex, double* ptrdLeftLength,
                                      double* ptrdRightLength) {
    GetMinMetric(ptruLeftIndex, ptruRightIndex);
    const double d = GetDist(*ptruLeftIndex, *ptruRightIndex);
    const double ri = Calc_r(*ptruLeftIndex);
    const double rj = Calc_r(*ptruRightIndex);
    *ptrdLeftLength = (d + ri - rj) / 2;
    *ptrdRightLength = (d - ri + rj) / 2;
}

void Clust::ChooseJoin(unsigned* ptruLeftIndex, unsigned* ptruRightIndex, double* ptrdLeftLength,
                       double* ptrdRightLength) {
    switch (m_JoinStyle) {
        case JOIN_NearestNeighbor:
            ChooseJoinNearestNeighbor(ptruLeftIndex, ptruRightIndex, ptrdLeftLength, ptrdRightLength);
            return;
        case JOIN_NeighborJoining:
            ChooseJoinNeighborJoining(ptruLeftIndex, ptruRightIndex, ptrdLeftLength, ptrdRightLength);
            return;
        default:
            Quit("Clust::ChooseJoin, Invalid join style %u", static_cast<unsigned>(m_JoinStyle));
    }
}

// Links the pair under the new node and replaces both by it in the cluster list, so the list
// shrinks by one. The children keep their own leaf lists, and the new node holds a joined copy,
// left leaves first.
void Clust::JoinNodes(unsigned uLeftIndex, unsigned uRightIndex, double dLeftLength, double dRightLength,
                      unsigned uNewNodeIndex) {
    ClustNode& left = Node(uLeftIndex);
    ClustNode& right = Node(uRightIndex);
    ClustNode& joined = Node(uNewNodeIndex);
    joined.m_uLeftIndex = uLeftIndex;
    joined.m_uRightIndex = uRightIndex;
    joined.m_uSize = left.m_uSize + right.m_uSize;
    joined.m_uLeafIndexes = left.m_uLeafIndexes;
    joined.m_uLeafIndexes.insert(joined.m_uLeafIndexes.end(), right.m_uLeafIndexes.begin(), right.m_uLeafIndexes.end());
    left.m_dLength = dLeftLength;
    right.m_dLength = dRightLength;
    left.m_uParentIndex = uNewNodeIndex;
    right.m_uParentIndex = uNewNodeIndex;
    DeleteFromClusterList(uLeftIndex);
    DeleteFromClusterList(uRightIndex);
    AddToClusterList(uNewNodeIndex);
}

// Pairs whose distance was not computed, such as a node and its own child, show the 0 set by
// SetLeafCount.
void Clust::LogMe() const {
    Log("Clust %u leaves, %u nodes, %u clusters.\n", m_uLeafCount, m_uNodeCount, m_uClusterCount);
    Log("Distance matrix\n");
    for (unsigned i = 1; i < m_uNodeCount; ++i) {
        for (unsigned j = 0; j < i; ++j) Log(" %7.2g", GetDist(i, j));
        Log("\n");
    }
    Log("\n");
    Log("Node  Size  Prnt  Left  Rght   Length  Name\n");
    Log("----  ----  ----  ----  ----   ------  ----\n");
    for (unsigned i = 0; i < m_uNodeCount; ++i) {
        const ClustNode& node = m_Nodes[i];
        // Prints an unset link as -1.
        auto index = [](unsigned n) { return n == uInsane ? -1 : static_cast<int>(n); };
        Log("%4u  %4u  %4d  %4d  %4d  %7.3g", i, node.m_uSize, index(node.m_uParentIndex), index(node.m_uLeftIndex),
            index(node.m_uRightIndex), node.m_dLength);
        if (IsLeaf(i) && m_ptrSet != nullptr) {
            const char* name = m_ptrSet->GetLeafName(i);
            Log("  %s", name ? name : "");
        }
        // The label goes by position: the last index is the node made by the final join.
        if (i == m_uNodeCount - 1) Log("    [ROOT]");
        Log("\n");
    }
}
