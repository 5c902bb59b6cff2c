// The aligner's binary guide tree: creation, node attributes, post-order walks, heights, structure checks.
#include "Tree.h"

#include <cstring>
#include <utility>

#include "Clust.h"
#include "alignerMessages.h"
#include "alignerText.h"

namespace {

// Node slots added at a time when a tree grows.
const unsigned TREE_CACHE_STEP = 100;

// A null name stays null, so a node can be nameless. The result is handed to m_ptrName, whose
// smart pointers to char arrays free it with delete[], so strsave has to return memory obtained
// with new[].
char* CopyName(const char* name) {
    return name ? strsave(name) : nullptr;
}

}  // namespace

// Emptying m_ptrName releases the names it owns. The two counts are reset along with the arrays
// because ResizeCache reads m_uCacheCount as the number of slots already set up, and CheckNode
// reads m_uNodeCount as the index limit.
void Tree::Clear() {
    m_uNeighbor1.clear();
    m_uNeighbor2.clear();
    m_uNeighbor3.clear();
    m_dEdgeLength1.clear();
    m_dEdgeLength2.clear();
    m_dEdgeLength3.clear();
    m_bHasEdgeLength1.clear();
    m_bHasEdgeLength2.clear();
    m_bHasEdgeLength3.clear();
    m_dHeight.clear();
    m_bHasHeight.clear();
    m_Ids.clear();
    m_ptrName.clear();
    m_uNodeCount = 0;
    m_uCacheCount = 0;
    m_bRooted = false;
    m_uRootNodeIndex = 0;
}

// The slot must lie below m_uCacheCount. The flag arrays, not the value dInsane, decide whether a
// length or height counts as set: AppendBranch, for instance, stores a length of 0 and leaves the
// flag false.
void Tree::InitNode(unsigned i) {
    m_uNeighbor1[i] = NULL_NEIGHBOR;
    m_uNeighbor2[i] = NULL_NEIGHBOR;
    m_uNeighbor3[i] = NULL_NEIGHBOR;
    m_dEdgeLength1[i] = dInsane;
    m_dEdgeLength2[i] = dInsane;
    m_dEdgeLength3[i] = dInsane;
    m_bHasEdgeLength1[i] = false;
    m_bHasEdgeLength2[i] = false;
    m_bHasEdgeLength3[i] = false;
    m_dHeight[i] = dInsane;
    m_bHasHeight[i] = false;
    m_Ids[i] = uInsane;
    m_ptrName[i].reset();
}

// Changes the capacity of all the parallel arrays together and leaves m_uNodeCount alone, so the
// new slots are not nodes until a caller raises that count.
void Tree::ResizeCache(unsigned cacheCount) {
    const unsigned old = m_uCacheCount;
    m_uNeighbor1.resize(cacheCount);
    m_uNeighbor2.resize(cacheCount);
    m_uNeighbor3.resize(cacheCount);
    m_dEdgeLength1.resize(cacheCount);
    m_dEdgeLength2.resize(cacheCount);
    m_dEdgeLength3.resize(cacheCount);
    m_bHasEdgeLength1.resize(cacheCount);
    m_bHasEdgeLength2.resize(cacheCount);
    m_bHasEdgeLength3.resize(cacheCount);
    m_dHeight.resize(cacheCount);
    m_bHasHeight.resize(cacheCount);
    m_Ids.resize(cacheCount);
    m_ptrName.resize(cacheCount);
    m_uCacheCount = cacheCount;
    // resize fills new elements with zeros, and 0 is a real node number, so new slots need
    // InitNode to get NULL_NEIGHBOR instead. Slots below the old count keep their content, and
    // when shrinking the loop does not run.
    for (unsigned i = old; i < cacheCount; ++i) InitNode(i);
}

void Tree::InitCache(unsigned cacheCount) {
    m_uCacheCount = 0;
    // Going down to zero slots first drops all old content. Without it, the second call would keep
    // the existing elements and their names.
    ResizeCache(0);
    ResizeCache(cacheCount);
    // Keeps the node count within the allocated slots, which CheckNode relies on when it lets an
    // index through to the arrays.
    if (m_uNodeCount > cacheCount) m_uNodeCount = cacheCount;
}

// Resizing can move the arrays, so a reference from LengthRef or its two sister methods must not
// be held across this call. Pointers from GetLeafName stay valid, because the vector moves the
// owning pointers and not the text.
void Tree::ExpandCache() {
    ResizeCache(m_uCacheCount + TREE_CACHE_STEP);
}

// The limit is the node count, not the capacity: after CreateRooted there are 100 slots but index
// 1 is still rejected. The text in what is the calling method's name, used in the message.
void Tree::CheckNode(unsigned nodeIndex, const char* what) const {
    if (nodeIndex >= m_uNodeCount) Quit("Tree::%s(%u), %u nodes", what, nodeIndex, m_uNodeCount);
}

// This and the next two methods check neither argument: the index must have passed CheckNode, and
// a sub other than 0 or 1 selects the third slot.
unsigned& Tree::NeighborRef(unsigned i, unsigned sub) {
    return sub == 0 ? m_uNeighbor1[i] : sub == 1 ? m_uNeighbor2[i] : m_uNeighbor3[i];
}

double& Tree::LengthRef(unsigned i, unsigned sub) {
    return sub == 0 ? m_dEdgeLength1[i] : sub == 1 ? m_dEdgeLength2[i] : m_dEdgeLength3[i];
}

char& Tree::HasLengthRef(unsigned i, unsigned sub) {
    return sub == 0 ? m_bHasEdgeLength1[i] : sub == 1 ? m_bHasEdgeLength2[i] : m_bHasEdgeLength3[i];
}

// With 4 leaves there are 7 nodes: leaves 0 to 3, and nodes 4, 5 and 6 from joins 0, 1 and 2; a
// rootOffset of 2 makes node 6 the root. Left, Right and the two length arrays need leafCount - 1
// entries, LeafIds and LeafNames need leafCount.
void Tree::Create(unsigned leafCount, unsigned rootOffset, const unsigned Left[], const unsigned Right[],
                  const float LeftLength[], const float RightLength[], const unsigned LeafIds[],
                  const char* const LeafNames[]) {
    Clear();
    // The upper bound keeps 2 * leafCount - 1 within 32 bits: 0x7FFFFFFF leaves give 4294967293
    // nodes, while one leaf more would make the product wrap to 0.
    if (leafCount == 0 || leafCount > 0x7FFFFFFFu) Quit("Tree::Create, %u leaves", leafCount);
    const unsigned nodeCount = 2 * leafCount - 1;
    InitCache(nodeCount);
    m_uNodeCount = nodeCount;
    for (unsigned i = 0; i < leafCount; ++i) {
        m_Ids[i] = LeafIds[i];
        m_ptrName[i].reset(CopyName(LeafNames[i]));
    }
    // Writing j + 1 < leafCount gives no joins for a single leaf, which then stays the only node.
    for (unsigned j = 0; j + 1 < leafCount; ++j) {
        const unsigned node = leafCount + j;
        const unsigned left = Left[j];
        const unsigned right = Right[j];
        // Children are nodes made before the join; this keeps the node tables in range and the tree free of
        // cycles whatever the arrays hold.
        if (left >= node || right >= node)
            Quit("Tree::Create, invalid children %u and %u of node %u", left, right, node);
        m_uNeighbor2[node] = left;
        m_uNeighbor3[node] = right;
        m_dEdgeLength2[node] = LeftLength[j];
        m_dEdgeLength3[node] = RightLength[j];
        m_bHasEdgeLength2[node] = true;
        m_bHasEdgeLength3[node] = true;
        // Each edge is stored twice, once at the parent and once at the child, and both copies
        // must agree. A child named by two joins keeps the later parent here, so the earlier
        // parent no longer matches and Validate stops the run.
        m_uNeighbor1[left] = node;
        m_uNeighbor1[right] = node;
        m_dEdgeLength1[left] = LeftLength[j];
        m_dEdgeLength1[right] = RightLength[j];
        m_bHasEdgeLength1[left] = true;
        m_bHasEdgeLength1[right] = true;
    }
    m_bRooted = true;
    m_uRootNodeIndex = leafCount + rootOffset;
    // Catches what the loop does not test: a root index outside the tree, a node other than the
    // root left without a parent, a child used twice, or the same node as both left and right
    // child.
    Validate();
}

// Fills the tables the way Create does, but reads them from the clustering, which must number its
// leaves first and its joins after them in the order they were made.
void Tree::FromClust(const Clust& C) {
    Clear();
    const unsigned leafCount = C.GetLeafCount();
    const unsigned nodeCount = C.GetNodeCount();
    // A binary tree with L leaves has 2L - 1 nodes, so 5 leaves need 9. Another count means the
    // clustering cannot be laid out as leaves followed by joins.
    if (leafCount == 0 || nodeCount != 2 * leafCount - 1)
        Quit("Tree::FromClust, %u leaves, %u nodes", leafCount, nodeCount);
    InitCache(nodeCount);
    m_uNodeCount = nodeCount;
    for (unsigned i = 0; i < leafCount; ++i) {
        m_Ids[i] = C.GetNodeId(i);
        m_ptrName[i].reset(CopyName(C.GetNodeName(i)));
    }
    for (unsigned node = leafCount; node < nodeCount; ++node) {
        const unsigned left = C.GetLeftIndex(node);
        const unsigned right = C.GetRightIndex(node);
        if (left >= node || right >= node)
            Quit("Tree::FromClust, invalid children %u and %u of node %u", left, right, node);
        // The clustering keeps a length per child node, namely that of the edge to its parent, so
        // the lengths are asked for by child and then written at both ends.
        const double leftLength = C.GetLength(left);
        const double rightLength = C.GetLength(right);
        m_uNeighbor2[node] = left;
        m_uNeighbor3[node] = right;
        m_dEdgeLength2[node] = leftLength;
        m_dEdgeLength3[node] = rightLength;
        m_bHasEdgeLength2[node] = true;
        m_bHasEdgeLength3[node] = true;
        m_uNeighbor1[left] = node;
        m_uNeighbor1[right] = node;
        m_dEdgeLength1[left] = leftLength;
        m_dEdgeLength1[right] = rightLength;
        m_bHasEdgeLength1[left] = true;
        m_bHasEdgeLength1[right] = true;
    }
    m_bRooted = true;
    m_uRootNodeIndex = nodeCount - 1;
    Validate();
}

// Starting point for growing a tree with AppendBranch. Node 0 has no neighbours yet, and IsLeaf
// treats it as a leaf because it is alone.
void Tree::CreateRooted() {
    Clear();
    InitCache(TREE_CACHE_STEP);
    m_uNodeCount = 1;
    m_bRooted = true;
    m_uRootNodeIndex = 0;
}

void Tree::CreateUnrooted(double edgeLength) {
    Clear();
    InitCache(TREE_CACHE_STEP);
    m_uNodeCount = 2;
    // With just two nodes, each is the other's neighbour 1, so both count as leaves and neither is
    // a parent.
    m_uNeighbor1[0] = 1;
    m_uNeighbor1[1] = 0;
    m_dEdgeLength1[0] = edgeLength;
    m_dEdgeLength1[1] = edgeLength;
    m_bHasEdgeLength1[0] = true;
    m_bHasEdgeLength1[1] = true;
    m_bRooted = false;
}

void Tree::Copy(const Tree& other) {
    // Without this test, Clear would empty the source before it is read.
    if (this == &other) return;
    Clear();
    const unsigned n = other.m_uNodeCount;
    // Capacity is cut to the source's node count, so the spare slots of the source are not carried
    // over. The next AppendBranch on the copy grows the tables first.
    InitCache(n);
    m_uNodeCount = n;
    for (unsigned i = 0; i < n; ++i) {
        m_uNeighbor1[i] = other.m_uNeighbor1[i];
        m_uNeighbor2[i] = other.m_uNeighbor2[i];
        m_uNeighbor3[i] = other.m_uNeighbor3[i];
        m_dEdgeLength1[i] = other.m_dEdgeLength1[i];
        m_dEdgeLength2[i] = other.m_dEdgeLength2[i];
        m_dEdgeLength3[i] = other.m_dEdgeLength3[i];
        m_bHasEdgeLength1[i] = other.m_bHasEdgeLength1[i];
        m_bHasEdgeLength2[i] = other.m_bHasEdgeLength2[i];
        m_bHasEdgeLength3[i] = other.m_bHasEdgeLength3[i];
        m_dHeight[i] = other.m_dHeight[i];
        m_bHasHeight[i] = other.m_bHasHeight[i];
        m_Ids[i] = other.m_Ids[i];
        // Names are duplicated because each tree frees its own. A name set on an internal node is
        // not carried over.
        if (other.IsLeaf(i)) m_ptrName[i].reset(CopyName(other.m_ptrName[i].get()));
    }
    m_bRooted = other.m_bRooted;
    m_uRootNodeIndex = other.m_uRootNodeIndex;
}

// Slots 2 and 3 of the node are overwritten without a look at their content, so it should be a
// leaf, and in a tree grown from CreateRooted. Two nodes are added per call, which keeps the node
// count odd there: 1, 3, 5 and so on.
void Tree::AppendBranch(unsigned nodeIndex) {
    if (m_uNodeCount == 0) Quit("Tree::AppendBranch: tree has not been created");
    CheckNode(nodeIndex, "AppendBranch");
    // The test leaves at least one slot spare after the append: with 100 slots, 97 nodes grow to
    // 99 in place, while 99 nodes trigger an expansion to 200 first.
    if (m_uNodeCount + 2 >= m_uCacheCount) ExpandCache();
    const unsigned n = m_uNodeCount;
    m_uNeighbor2[nodeIndex] = n;
    m_uNeighbor3[nodeIndex] = n + 1;
    m_dEdgeLength2[nodeIndex] = 0;
    m_dEdgeLength3[nodeIndex] = 0;
    m_bHasEdgeLength2[nodeIndex] = false;
    m_bHasEdgeLength3[nodeIndex] = false;
    for (unsigned child = n; child < n + 2; ++child) {
        InitNode(child);
        // Only the child's slot 1 is filled, so both new nodes are leaves with the appended-to
        // node as parent.
        m_uNeighbor1[child] = nodeIndex;
        m_dEdgeLength1[child] = 0;
    }
    m_uNodeCount += 2;
}

// A rooted node 0 uses slots 2 and 3 for its children and has slot 1 free. The new node goes into
// that free slot, which gives node 0 the three neighbours an internal node of an unrooted tree
// needs.
unsigned Tree::UnrootFromFile() {
    if (!m_bRooted) Quit("Tree::Unroot, not rooted");
    // A filled slot 1 would mean that node 0 already has a parent, and the link to it would be
    // lost below.
    if (m_uNodeCount == 0 || m_uNeighbor1[0] != NULL_NEIGHBOR)
        Quit("Tree::UnrootFromFile, node 0 is not a root (%u nodes)", m_uNodeCount);
    if (m_uNodeCount >= m_uCacheCount) ExpandCache();
    const unsigned n = m_uNodeCount++;
    InitNode(n);
    m_uNeighbor1[n] = 0;
    m_uNeighbor1[0] = n;
    // The edge starts without a length at both ends, so that the tree stays valid when the file gives
    // none; the reader sets one at both ends with SetEdgeLength.
    m_dEdgeLength1[n] = 0;
    m_dEdgeLength1[0] = 0;
    m_bHasEdgeLength1[n] = false;
    m_bHasEdgeLength1[0] = false;
    // The old root index stays in m_uRootNodeIndex, but IsRoot and the checks look at m_bRooted
    // first.
    m_bRooted = false;
    return n;
}

void Tree::SetLeafName(unsigned nodeIndex, const char* name) {
    CheckNode(nodeIndex, "SetLeafName");
    // The copy is made before the old name is released, so passing the node's own current name
    // works.
    m_ptrName[nodeIndex].reset(CopyName(name));
}

// The pointer stays owned by the tree and ends with the next SetLeafName on this node or with
// Clear. It is null for a node without a name.
const char* Tree::GetLeafName(unsigned nodeIndex) const {
    CheckNode(nodeIndex, "GetLeafName");
    return m_ptrName[nodeIndex].get();
}

void Tree::SetLeafId(unsigned nodeIndex, unsigned id) {
    CheckNode(nodeIndex, "SetLeafId");
    m_Ids[nodeIndex] = id;
}

unsigned Tree::GetLeafId(unsigned nodeIndex) const {
    CheckNode(nodeIndex, "GetLeafId");
    return m_Ids[nodeIndex];
}

unsigned Tree::GetNeighbor(unsigned nodeIndex, unsigned sub) const {
    if (sub > 2) Quit("Tree::GetNeighbor, sub=%u", sub);
    CheckNode(nodeIndex, "GetNeighbor");
    return sub == 0 ? m_uNeighbor1[nodeIndex] : sub == 1 ? m_uNeighbor2[nodeIndex] : m_uNeighbor3[nodeIndex];
}

// Unlike EdgeSlot, this reports a missing neighbour instead of falling back to the third slot, so
// it suits pairs that may not be joined.
unsigned Tree::GetNeighborSubscript(unsigned nodeIndex, unsigned neighborIndex) const {
    CheckNode(nodeIndex, "GetNeighborSubscript");
    if (m_uNeighbor1[nodeIndex] == neighborIndex) return 0;
    if (m_uNeighbor2[nodeIndex] == neighborIndex) return 1;
    if (m_uNeighbor3[nodeIndex] == neighborIndex) return 2;
    return NULL_NEIGHBOR;
}

// Looks at node1's side alone; a caller that needs the link in both directions asks twice, as
// SetEdgeLength does. node2 should be a real node, since NULL_NEIGHBOR would match an empty slot.
bool Tree::IsEdge(unsigned node1, unsigned node2) const {
    CheckNode(node1, "IsEdge");
    return m_uNeighbor1[node1] == node2 || m_uNeighbor2[node1] == node2 || m_uNeighbor3[node1] == node2;
}

// Excluding the node one came from gives the way onward in an unrooted tree. Passing NULL_NEIGHBOR
// as excluded rules out nothing, since empty slots are skipped anyway.
unsigned Tree::GetFirstNeighbor(unsigned nodeIndex, unsigned excluded) const {
    CheckNode(nodeIndex, "GetFirstNeighbor");
    for (unsigned sub = 0; sub < 3; ++sub) {
        const unsigned n = GetNeighbor(nodeIndex, sub);
        if (n != NULL_NEIGHBOR && n != excluded) return n;
    }
    return NULL_NEIGHBOR;
}

// With neighbours 4, 7 and 9 and 7 excluded, the first neighbour is 4 and the second is 9.
unsigned Tree::GetSecondNeighbor(unsigned nodeIndex, unsigned excluded) const {
    CheckNode(nodeIndex, "GetSecondNeighbor");
    bool foundFirst = false;
    for (unsigned sub = 0; sub < 3; ++sub) {
        const unsigned n = GetNeighbor(nodeIndex, sub);
        if (n == NULL_NEIGHBOR || n == excluded) continue;
        if (foundFirst) return n;
        foundFirst = true;
    }
    return NULL_NEIGHBOR;
}

// Slot 2 is returned without a comparison, so callers must have confirmed the edge with IsEdge.
unsigned Tree::EdgeSlot(unsigned node1, unsigned node2) const {
    if (m_uNeighbor1[node1] == node2) return 0;
    if (m_uNeighbor2[node1] == node2) return 1;
    return 2;
}

double Tree::GetEdgeLength(unsigned node1, unsigned node2) const {
    CheckNode(node1, "GetEdgeLength");
    // The fall-back slot of two nodes that are not joined holds a third edge's length.
    if (!IsEdge(node1, node2)) Quit("Tree::GetEdgeLength(%u, %u), not neighbors", node1, node2);
    const unsigned sub = EdgeSlot(node1, node2);
    const bool has = sub == 0   ? m_bHasEdgeLength1[node1]
                     : sub == 1 ? m_bHasEdgeLength2[node1]
                                : m_bHasEdgeLength3[node1];
    if (!has) {
        // The table is logged before the run ends, to show which edges lack a length. LogMe reads
        // the length arrays directly and so cannot come back here.
        LogMe();
        Quit("Missing edge length in tree %u-%u", node1, node2);
    }
    return sub == 0 ? m_dEdgeLength1[node1] : sub == 1 ? m_dEdgeLength2[node1] : m_dEdgeLength3[node1];
}

bool Tree::HasEdgeLength(unsigned node1, unsigned node2) const {
    CheckNode(node1, "HasEdgeLength");
    if (!IsEdge(node1, node2)) Quit("Tree::HasEdgeLength(%u, %u), not neighbors", node1, node2);
    const unsigned sub = EdgeSlot(node1, node2);
    return sub == 0 ? m_bHasEdgeLength1[node1] : sub == 1 ? m_bHasEdgeLength2[node1] : m_bHasEdgeLength3[node1];
}

// Both ends get the identical value, which AssertAreNeighbors later compares exactly. A height
// already cached by GetNodeHeight is left as it is, so set the lengths before asking for heights.
void Tree::SetEdgeLength(unsigned node1, unsigned node2, double length) {
    CheckNode(node1, "SetEdgeLength");
    CheckNode(node2, "SetEdgeLength");
    // Writing into the fall-back slot of two nodes that are not joined would damage a third edge.
    if (!IsEdge(node1, node2) || !IsEdge(node2, node1))
        Quit("Tree::SetEdgeLength(%u, %u), not neighbors", node1, node2);
    const unsigned sub1 = EdgeSlot(node1, node2);
    const unsigned sub2 = EdgeSlot(node2, node1);
    LengthRef(node1, sub1) = length;
    HasLengthRef(node1, sub1) = true;
    LengthRef(node2, sub2) = length;
    HasLengthRef(node2, sub2) = true;
}

// In a rooted tree the root yields NULL_NEIGHBOR, also when it is the single node.
unsigned Tree::GetLeafParent(unsigned nodeIndex) const {
    CheckNode(nodeIndex, "GetLeafParent");
    if (m_bRooted) return m_uNeighbor1[nodeIndex];
    return GetFirstNeighbor(nodeIndex, NULL_NEIGHBOR);
}

unsigned Tree::CountNeighbors(unsigned i) const {
    return (m_uNeighbor1[i] != NULL_NEIGHBOR) + (m_uNeighbor2[i] != NULL_NEIGHBOR) + (m_uNeighbor3[i] != NULL_NEIGHBOR);
}

bool Tree::IsLeaf(unsigned nodeIndex) const {
    CheckNode(nodeIndex, "IsLeaf");
    // A lone node has no neighbours at all, so the count of one used below would miss it.
    if (m_uNodeCount == 1) return true;
    return CountNeighbors(nodeIndex) == 1;
}

unsigned Tree::GetLeafCount() const {
    if (m_uNodeCount == 0) return 0;
    // Worked out from the node count, relying on a full binary shape: a rooted tree with 4 leaves
    // has 7 nodes and (7 + 1) / 2 = 4, an unrooted one has 6 and (6 + 2) / 2 = 4.
    return m_bRooted ? (m_uNodeCount + 1) / 2 : (m_uNodeCount + 2) / 2;
}

// Scans from node 0 on each call, so looping over all leaves this way takes quadratic time. After
// Create or FromClust leaf i is simply node i, but AppendBranch can leave internal nodes among the
// leaves.
unsigned Tree::LeafIndexToNodeIndex(unsigned leafIndex) const {
    unsigned leaf = 0;
    for (unsigned node = 0; node < m_uNodeCount; ++node) {
        if (!IsLeaf(node)) continue;
        if (leaf == leafIndex) return node;
        ++leaf;
    }
    Quit("LeafIndexToNodeIndex: out of range");
}

unsigned Tree::GetLeafNodeIndex(const char* name) const {
    for (unsigned node = 0; node < m_uNodeCount; ++node) {
        if (!IsLeaf(node)) continue;
        const char* leafName = m_ptrName[node].get();
        // Nameless leaves are passed over, and a null name matches nothing, so it ends in the Quit
        // below.
        if (leafName != nullptr && name != nullptr && strcmp(leafName, name) == 0) return node;
    }
    Quit("Tree::GetLeafNodeIndex, name not found");
}

// Recurses into both children. If their edges have lengths 1 and 3 and both are leaves, the height
// is (1 + 3) / 2 = 2. Although const, it writes the cache, so concurrent calls on one tree need
// locking.
double Tree::GetNodeHeight(unsigned nodeIndex) const {
    if (!m_bRooted) Quit("Tree::GetNodeHeight: undefined unless rooted tree");
    CheckNode(nodeIndex, "GetNodeHeight");
    if (m_bHasHeight[nodeIndex]) return m_dHeight[nodeIndex];
    double height = 0;
    if (!IsLeaf(nodeIndex)) {
        const unsigned left = GetLeft(nodeIndex);
        const unsigned right = GetRight(nodeIndex);
        double leftLength = GetEdgeLength(nodeIndex, left);
        double rightLength = GetEdgeLength(nodeIndex, right);
        // The clamping affects just the local copies; the stored negative length stays in the
        // tree.
        if (leftLength < 0) leftLength = 0;
        if (rightLength < 0) rightLength = 0;
        const double leftHeight = GetNodeHeight(left) + leftLength;
        const double rightHeight = GetNodeHeight(right) + rightLength;
        height = (leftHeight + rightHeight) / 2;
    }
    m_dHeight[nodeIndex] = height;
    m_bHasHeight[nodeIndex] = true;
    return height;
}

// node1 marks the side the walk came from and keeps it from turning back. If node2 leads to a leaf
// at 0.2 and to an inner node with leaves at 0.1 and 0.4, the result is 3 leaves and a total of
// 0.7; the inner edge adds nothing.
unsigned Tree::GetLeafCountUnrooted(unsigned node1, unsigned node2, double* ptrdTotalDistance) const {
    CheckNode(node2, "GetLeafCountUnrooted");
    if (IsLeaf(node2)) {
        *ptrdTotalDistance = GetEdgeLength(node1, node2);
        return 1;
    }
    unsigned count = 0;
    double total = 0;
    const unsigned next[2] = {GetFirstNeighbor(node2, node1), GetSecondNeighbor(node2, node1)};
    for (unsigned n : next) {
        // A root has just two neighbours, so one of the two ways onward is missing when the walk
        // passes through it.
        if (n == NULL_NEIGHBOR) continue;
        double distance = 0;
        count += GetLeafCountUnrooted(node2, n, &distance);
        total += distance;
    }
    *ptrdTotalDistance = total;
    return count;
}

// Goes left from the root until it meets a leaf. In a tree where node 3 joins 0 and 1 and root 4
// joins 3 and 2, the full walk is 0, 1, 3, 2, 4.
unsigned Tree::FirstDepthFirstNode() const {
    if (m_uNodeCount == 0) return NULL_NEIGHBOR;
    if (!m_bRooted) Quit("Tree::FirstDepthFirstNode, tree not rooted");
    unsigned node = m_uRootNodeIndex;
    while (!IsLeaf(node)) node = GetLeft(node);
    return node;
}

// Keeps no state besides the node passed in, so walks can be nested or resumed at a node, as long
// as the tree's shape does not change meanwhile.
unsigned Tree::NextDepthFirstNode(unsigned nodeIndex) const {
    if (!m_bRooted) Quit("Tree::NextDepthFirstNode, tree not rooted");
    CheckNode(nodeIndex, "NextDepthFirstNode");
    if (nodeIndex == m_uRootNodeIndex) return NULL_NEIGHBOR;
    const unsigned parent = GetParent(nodeIndex);
    if (parent == NULL_NEIGHBOR) Quit("Tree::NextDepthFirstNode(%u), no parent", nodeIndex);
    // Coming from the right child, both subtrees are done and the parent is due. Coming from the
    // left, the right subtree is next, starting at its leftmost leaf.
    if (GetRight(parent) == nodeIndex) return parent;
    unsigned node = GetRight(parent);
    while (!IsLeaf(node)) node = GetLeft(node);
    return node;
}

unsigned Tree::FirstDepthFirstNodeR() const {
    if (m_uNodeCount == 0) return NULL_NEIGHBOR;
    if (!m_bRooted) Quit("Tree::FirstDepthFirstNodeR, tree not rooted");
    unsigned node = m_uRootNodeIndex;
    while (!IsLeaf(node)) node = GetRight(node);
    return node;
}

// In the same five-node example the mirrored walk is 2, 1, 0, 3, 4: a parent again follows both of
// its children.
unsigned Tree::NextDepthFirstNodeR(unsigned nodeIndex) const {
    if (!m_bRooted) Quit("Tree::NextDepthFirstNodeR, tree not rooted");
    CheckNode(nodeIndex, "NextDepthFirstNodeR");
    if (nodeIndex == m_uRootNodeIndex) return NULL_NEIGHBOR;
    const unsigned parent = GetParent(nodeIndex);
    if (parent == NULL_NEIGHBOR) Quit("Tree::NextDepthFirstNodeR(%u), no parent", nodeIndex);
    if (GetLeft(parent) == nodeIndex) return parent;
    unsigned node = GetLeft(parent);
    while (!IsLeaf(node)) node = GetRight(node);
    return node;
}

// An empty tree passes. Each edge is examined from both of its ends, since every node checks its
// own neighbours.
void Tree::Validate() const {
    if (m_bRooted && m_uNodeCount > 0 && m_uRootNodeIndex >= m_uNodeCount)
        Quit("Tree::Validate, root %u, %u nodes", m_uRootNodeIndex, m_uNodeCount);
    for (unsigned node = 0; node < m_uNodeCount; ++node) ValidateNode(node);
}

void Tree::ValidateNode(unsigned nodeIndex) const {
    if (nodeIndex >= m_uNodeCount) Quit("ValidateNode(%u), %u nodes", nodeIndex, m_uNodeCount);
    const unsigned n1 = m_uNeighbor1[nodeIndex];
    const unsigned n2 = m_uNeighbor2[nodeIndex];
    const unsigned n3 = m_uNeighbor3[nodeIndex];
    // Two neighbours fit only the root of a rooted tree, which has children but no parent. Leaves
    // have one neighbour and other internal nodes three.
    if (CountNeighbors(nodeIndex) == 2) {
        if (!m_bRooted) {
            LogMe();
            Quit("Tree::ValidateNode: Node %u has two neighbors, tree is not rooted", nodeIndex);
        }
        if (nodeIndex != m_uRootNodeIndex) {
            LogMe();
            Quit("Tree::ValidateNode: Node %u has two neighbors, but not root node=%u", nodeIndex, m_uRootNodeIndex);
        }
    }
    // Children come in pairs, so slots 2 and 3 are either both set or both empty.
    if (n2 == NULL_NEIGHBOR && n3 != NULL_NEIGHBOR) {
        LogMe();
        Quit("Tree::ValidateNode, n2=null, n3!=null");
    }
    if (n3 == NULL_NEIGHBOR && n2 != NULL_NEIGHBOR) {
        LogMe();
        Quit("Tree::ValidateNode, n3=null, n2!=null");
    }
    // Empty slots are left out of the comparison, as a leaf rightly has two equal ones.
    if ((n1 != NULL_NEIGHBOR && (n1 == n2 || n1 == n3)) || (n2 != NULL_NEIGHBOR && n2 == n3)) {
        LogMe();
        Quit("Tree::ValidateNode, duplicate neighbors in node %u", nodeIndex);
    }
    // Must come before the parent test below: AssertAreNeighbors also proves that n1 is a valid
    // index, and that test uses it to read the arrays.
    for (unsigned n : {n1, n2, n3})
        if (n != NULL_NEIGHBOR) AssertAreNeighbors(nodeIndex, n);
    if (!m_bRooted || nodeIndex == m_uRootNodeIndex) return;
    if (n1 == NULL_NEIGHBOR) {
        LogMe();
        Quit("Tree::ValiateNode(%u), no parent", nodeIndex);
    }
    // The neighbour check accepts a link in any slot. This one rejects two nodes that each hold
    // the other in slot 1, where neither would be the other's child.
    if (m_uNeighbor2[n1] != nodeIndex && m_uNeighbor3[n1] != nodeIndex) {
        LogMe();
        Quit("Tree::ValidateNode(%u), parent / child mismatch", nodeIndex);
    }
}

void Tree::AssertAreNeighbors(unsigned node1, unsigned node2) const {
    if (node1 >= m_uNodeCount || node2 >= m_uNodeCount)
        Quit("AssertAreNeighbors(%u,%u), are %u nodes", node1, node2, m_uNodeCount);
    if (!IsEdge(node1, node2) || !IsEdge(node2, node1)) {
        LogMe();
        Quit("AssertAreNeighbors(%u,%u) failed", node1, node2);
    }
    const bool has12 = HasEdgeLength(node1, node2);
    const bool has21 = HasEdgeLength(node2, node1);
    if (has12 != has21) {
        LogMe();
        Log("HasEdgeLength(%u, %u)=%c HasEdgeLength(%u, %u)=%c\n", node1, node2, has12 ? 'T' : 'F', node2, node1,
            has21 ? 'T' : 'F');
        Quit("Tree::AssertAreNeighbors, HasEdgeLength not symmetric");
    }
    // An edge without a length at either end is valid, and asking GetEdgeLength for it would end
    // the run.
    if (!has12) return;
    const double length12 = GetEdgeLength(node1, node2);
    const double length21 = GetEdgeLength(node2, node1);
    // Exact comparison works because both ends are written from one value. A NaN length fails
    // here, as it is unequal to itself.
    if (length12 != length21) {
        LogMe();
        Quit("Tree::AssertAreNeighbors, Edge length disagrees %u-%u=%.3g, %u-%u=%.3g", node1, node2, length12, node2,
             node1, length21);
    }
}

// Runs just before many of the Quit calls, when the tree may be inconsistent, so it prints the
// neighbours as stored without following them.
void Tree::LogMe() const {
    Log("Tree::LogMe %u nodes, ", m_uNodeCount);
    Log(m_bRooted ? "rooted.\n" : "unrooted.\n");
    Log("\n");
    if (m_bRooted)
        Log("Index  Parnt  LengthP  Left   LengthL  Right  LengthR     Id  Name\n");
    else
        Log("Index  Nbr_1  Length1  Nbr_2  Length2  Nbr_3  Length3     Id  Name\n");
    Log("-----  -----  -------  -----  -------  -----  -------  -----  ----\n");
    for (unsigned node = 0; node < m_uNodeCount; ++node) {
        Log("%5u  ", node);
        for (unsigned sub = 0; sub < 3; ++sub) {
            const unsigned n = GetNeighbor(node, sub);
            if (n == NULL_NEIGHBOR) {
                // Blanks stand in for both the neighbour and its length, keeping later columns
                // aligned.
                Log("                ");
                continue;
            }
            Log("%5u  ", n);
            const bool has = sub == 0   ? m_bHasEdgeLength1[node]
                             : sub == 1 ? m_bHasEdgeLength2[node]
                                        : m_bHasEdgeLength3[node];
            const double length = sub == 0   ? m_dEdgeLength1[node]
                                  : sub == 1 ? m_dEdgeLength2[node]
                                             : m_dEdgeLength3[node];
            if (has)
                Log("%7.4f  ", length);
            else
                Log("      *  ");
        }
        if (IsLeaf(node)) {
            // A star marks a leaf whose id was never set, just as it marks a missing length above.
            if (m_Ids[node] == uInsane)
                Log("    *");
            else
                Log("%5u", m_Ids[node]);
        } else {
            Log("     ");
        }
        if (m_bRooted && node == m_uRootNodeIndex) Log("  [ROOT] ");
        if (m_ptrName[node]) Log("  %s", m_ptrName[node].get());
        Log("\n");
    }
}
