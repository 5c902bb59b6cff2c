// Newick files of the guide tree (reading, writing, quoting, refusals, Biopython reading our files) and the cuts of a
// tree into sub-families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextFile.h"
#include "Tree.h"
#include "alignerTestSupport.h"
#include "bioReadBack.h"
#include "subFamilies.h"
#include "treeTestSupport.h"
#include "runErrorTest.h"

namespace {

// Trees pass through real files in both directions, because Tree reads from and writes to a
// TextFile. The temporary file is declared before the reader and so outlives it. The tree may
// already hold nodes: tests reuse one object and expect only the newly read ones.
void ReadTree(Tree& tree, const std::string& text) {
    TempFile file(text);
    TextFile in(file.name());
    tree.FromFile(in);
}

std::string WriteTree(const Tree& tree) {
    TempFile file;
    {
        // The writer lives in its own block so that it is gone before the file is read back;
        // otherwise text still in a buffer could be absent from the result.
        TextFile out(file.name(), true);
        tree.ToFile(out);
    }
    return file.text();
}

}  // namespace

// Node numbers follow the reading order: the top level is node 0 and the leaves of a flat tree are
// 1, 2 and, when unrooted, 3. An edge may be asked for from either end, as (0, 1) and (2, 0) show.
TEST(TreeFiles, RootedAndUnrootedTrees) {
    Tree tree;
    ReadTree(tree, "(A:1,B:2);");
    ASSERT_EQ(tree.GetNodeCount(), 3u);
    EXPECT_TRUE(tree.IsRooted());
    EXPECT_EQ(tree.GetRootNodeIndex(), 0u);
    EXPECT_STREQ(tree.GetLeafName(1), "A");
    EXPECT_STREQ(tree.GetLeafName(2), "B");
    EXPECT_EQ(tree.GetEdgeLength(0, 1), 1.0);
    EXPECT_EQ(tree.GetEdgeLength(2, 0), 2.0);
    // The writer gives each token or leaf its own line. A rooted tree has a line break between the
    // closing parenthesis and the semicolon, an unrooted one has none.
    EXPECT_EQ(WriteTree(tree), "(\nA:1\n,\nB:2\n)\n;\n");

    // Three groups at the top level: unrooted, the new node joined to node 0.
    ReadTree(tree, " ( A , [a comment] B:0.5,\n C:3 ) ;");
    ASSERT_EQ(tree.GetNodeCount(), 4u);
    EXPECT_FALSE(tree.IsRooted());
    EXPECT_STREQ(tree.GetLeafName(3), "C");
    EXPECT_EQ(tree.GetEdgeLength(0, 3), 3.0);
    // A was read without a length, which is kept apart from a length of zero: it is written back
    // as a bare name with no colon.
    EXPECT_FALSE(tree.HasEdgeLength(0, 1));
    EXPECT_EQ(WriteTree(tree), "(\nA\n,\nB:0.5\n,\nC:3\n);\n");
    // The tree is complete after its third group: the closing ")" and ";" may be missing.
    for (const char* text : {"(A,B:0.5,C:3", "(A,B:0.5,C:3)\n", "(A,B:0.5,C:3 ) ;"}) {
        ReadTree(tree, text);
        ASSERT_EQ(tree.GetNodeCount(), 4u) << text;
        EXPECT_FALSE(tree.IsRooted()) << text;
        EXPECT_EQ(tree.GetEdgeLength(0, 3), 3.0) << text;
        EXPECT_EQ(WriteTree(tree), "(\nA\n,\nB:0.5\n,\nC:3\n);\n") << text;
    }

    // One leaf alone is a one-node tree, written back as itself.
    ReadTree(tree, "lonely;");
    EXPECT_EQ(tree.GetNodeCount(), 1u);
    EXPECT_STREQ(tree.GetLeafName(0), "lonely");
    EXPECT_EQ(WriteTree(tree), "lonely\n;\n");
}

TEST(TreeFiles, QuotedNamesAndRoundTrips) {
    Tree tree;
    // Inside quotes, blanks, parentheses, separators and square brackets are plain letters of the
    // name. Double quotes let a name hold an apostrophe, and an empty quoted name is still a leaf.
    ReadTree(tree, "(('a b(1):2,3;[x]':0.25,\"it's\":1e-3):2.5,(plain:1,'':0):0.75);");
    EXPECT_STREQ(tree.GetLeafName(tree.LeafIndexToNodeIndex(0)), "a b(1):2,3;[x]");
    EXPECT_STREQ(tree.GetLeafName(tree.LeafIndexToNodeIndex(1)), "it's");
    EXPECT_STREQ(tree.GetLeafName(tree.LeafIndexToNodeIndex(3)), "");

    // Write, read, write gives the same text, rooted and unrooted; names that need quotes get them.
    const std::string written = WriteTree(tree);
    EXPECT_NE(written.find("'a b(1):2,3;[x]':0.25\n"), std::string::npos) << written;
    EXPECT_NE(written.find("'it''s':0.001\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nplain:1\n"), std::string::npos) << written;
    Tree again;
    ReadTree(again, written);
    // The second text is compared with the first and not with the input, since the writer changes
    // the layout, the quote style and the number form (1e-3 becomes 0.001).
    EXPECT_EQ(WriteTree(again), written);

    ReadTree(tree, "('x y':1.5,(B:2,'C,D':3):0.5,E:4);");
    const std::string unrooted = WriteTree(tree);
    ReadTree(again, unrooted);
    EXPECT_FALSE(again.IsRooted());
    EXPECT_EQ(WriteTree(again), unrooted);

    // Built trees too, with leaf names as the aligner gives them.
    BuildTree(tree, {"seq 1", "seq:2", "seq3", "(4)"}, FourLeafJoins());
    const std::string built = WriteTree(tree);
    ReadTree(again, built);
    EXPECT_EQ(WriteTree(again), built);
}

TEST(TreeFiles, BiopythonReadsTheTreesWritten) {
    if (!BiopythonAvailable()) GTEST_SKIP() << "Biopython is not installed";
    Tree tree;
    BuildTree(tree, {"seq 1", "seq:2", "seq3", "(4)"}, FourLeafJoins());
    TempFile rooted(WriteTree(tree));
    // Each expected line holds depth, name and branch length, with a dash where there is none.
    // Names come back without the quotes they needed in the file.
    EXPECT_EQ(BioTree(rooted.name()),
              "0|-|-\n"
              "1|-|3\n"
              "2|seq 1|1\n"
              "2|seq:2|2\n"
              "1|-|4\n"
              "2|seq3|0.5\n"
              "2|(4)|0.25\n");
    ReadTree(tree, "('x y':1.5,(B:2,'C,D':3):0.5,E:4);");
    TempFile unrooted(WriteTree(tree));
    EXPECT_EQ(BioTree(unrooted.name()),
              "0|-|-\n"
              "1|x y|1.5\n"
              "1|-|0.5\n"
              "2|B|2\n"
              "2|C,D|3\n"
              "1|E|4\n");
}

// Three members are accepted only at the top level, where they mean an unrooted tree, so (A,B,C)
// reads while ((A,B,C),D) is refused. A missing end is forgiven only after a third group: (A,B
// stops at the end of the file.
TEST(TreeFiles, MalformedTreesAreRefusedWithAMessage) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"((A,B,C),D);", "Tree::GetGroupFromFile, a group has more than two members; only binary trees are read"},
        {"(A,B,C,D);", "Tree::FromFile, more than three groups at the top level; only binary trees are read"},
        {"(A);", "Tree::GetGroupFromFile, expected ',', got ')'"},
        {"(A:x,B);", "Tree::GetGroupFromFile, invalid edge length 'x'"},
        {"(A:,B);", "Tree::GetGroupFromFile, expected edge length, got ','"},
        {"(A,B)C;", "Tree::FromFile, expected ';' or ',', got 'C'"},
        {",A;", "Tree::GetGroupFromFile, expected '(' or leaf name, got ','"},
        {"(A,B", "End-of-file skipping white space"},
        {"(A,B,C)D;", "Tree::FromFile, expected ';', got 'D'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_RUN_ERROR(
            {
                Tree tree;
                ReadTree(tree, c.text);
            },
            2, quits(c.message));
    }
    // An unrooted tree is written as three groups around a centre node, and two joined nodes have
    // no such centre.
    EXPECT_RUN_ERROR(
        {
            Tree tree;
            tree.CreateUnrooted(1);
            WriteTree(tree);
        },
        2, quits("Tree::ToFile, an unrooted tree of 2 nodes has no Newick form"));
}

TEST(TreeFiles, TokensAndNodes) {
    // Brackets attached to a word stay part of it, as in plain[c]. The last one begins a token and
    // is never closed, so it comes back as a comment token instead of being skipped.
    TempFile file("  ( ) , : ; 'q w' \"a\"\"b\" plain[c] [open");
    TextFile in(file.name());
    std::string token;
    const NEWICK_TOKEN_TYPE expected[] = {NTT_Lparen, NTT_Rparen, NTT_Comma,  NTT_Colon,  NTT_Semicolon,
                                          NTT_String, NTT_String, NTT_String, NTT_Comment};
    const char* texts[] = {"(", ")", ",", ":", ";", "q w", "a\"b", "plain[c]", "["};
    for (unsigned i = 0; i < 9; ++i) {
        EXPECT_EQ(Tree::GetToken(in, token), expected[i]) << i;
        EXPECT_EQ(token, texts[i]) << i;
    }
    // GetToken gave the plain string type for both quote styles above, but the separate quoted
    // type still has a name. A value outside the enumeration gives question marks.
    EXPECT_STREQ(Tree::NTTStr(NTT_DoubleQuotedString), "DoubleQuotedString");
    EXPECT_STREQ(Tree::NTTStr(static_cast<NEWICK_TOKEN_TYPE>(42)), "??");

    Tree tree;
    tree.CreateRooted();
    // The single node of a new rooted tree counts as a leaf, so there is no internal node to
    // return.
    EXPECT_EQ(tree.GetAnyNonLeafNode(), NULL_NEIGHBOR);
    BuildTree(tree, {"A", "B", "C", "D"}, FourLeafJoins());
    EXPECT_EQ(tree.GetAnyNonLeafNode(), 4u);
}

namespace {

// Leaves A to E; node 5 = (A,B) at height 0.5, 6 = (C,D) at 1, 7 = (5,6) at 2, root 8 = (7,E) at 3.
void FiveLeafTree(Tree& tree) {
    // All leaves lie at distance 3 from the root (A: 0.5 + 1.5 + 1, C: 1 + 1 + 1, E: 3), so a
    // node's height is the same whichever child it is measured through.
    BuildTree(tree, {"A", "B", "C", "D", "E"},
              {{0, 1, 0.5f, 0.5f}, {2, 3, 1.0f, 1.0f}, {5, 6, 1.5f, 1.0f}, {7, 4, 1.0f, 3.0f}});
}

}  // namespace

TEST(TreeFiles, SubFamilyCuts) {
    Tree tree;
    FiveLeafTree(tree);
    std::vector<unsigned> nodes;
    // A node is taken when its height is at most the limit and its parent lies above it. Nodes 5
    // (0.5) and 6 (1) qualify because their parent 7 is at 2.
    ClusterByHeight(tree, 1.0, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{4, 5, 6}));  // E (height 0, parent 3), (A,B) and (C,D)
    ClusterByHeight(tree, 0.0, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{0, 1, 2, 3, 4}));
    // At the root's own height no node has a parent above the limit, and the root has no parent,
    // so the list is empty and not the whole tree.
    ClusterByHeight(tree, 3.0, nodes);
    EXPECT_TRUE(nodes.empty());

    // With as many sub-families as leaves the result is the leaves in node order.
    ClusterBySubfamCount(tree, 5, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{0, 1, 2, 3, 4}));
    ClusterBySubfamCount(tree, 2, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{7, 4}));
    ClusterBySubfamCount(tree, 3, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{5, 4, 6}));  // node 7's children 5 (0.5) and 6 (1) replace it

    // The number is the largest allowed count of leaves in a sub-family, not the count of
    // sub-families. With 2, node 7 (four leaves) is too big and is split into 5 and 6; with 4 it
    // stays whole; with 5 the root itself fits.
    SubFam(tree, 2, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{5, 6, 4}));
    SubFam(tree, 4, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{7, 4}));
    SubFam(tree, 5, nodes);
    EXPECT_EQ(nodes, (std::vector<unsigned>{8}));

    // Pruned to the sub-families: the listed nodes become leaves, the nodes above them keep their lengths.
    Tree pruned;
    const unsigned subfams[] = {5, 6, 4};
    // New leaves are named by their place in the list, so node 5 becomes Subfam_1 and node 4
    // Subfam_3.
    pruned.PruneTree(tree, subfams, 3);
    EXPECT_EQ(WriteTree(pruned), "(\n(\nSubfam_1:1.5\n,\nSubfam_2:1\n):1\n,\nSubfam_3:3\n)\n;\n");
    // The list must cover each leaf. Without node 6, C and D belong to no sub-family and the
    // pruning ends the run.
    const unsigned incomplete[] = {5, 4};
    EXPECT_RUN_ERROR(pruned.PruneTree(tree, incomplete, 2), 2, quits("Tree::PruneTree, Internal error"));
}
