// Tests of rigid blocks and residue-interval lists: merging, block lookup, text forms, and the exclusion test.
#include <gtest/gtest.h>

#include "atomBuilder.h"
#include "cRigidBlock.h"

namespace {

using tInterval = cExclusionList::cSequenceInterval;

// Only chain and residue number vary, because the lookups below are decided by these two.
cPDBAtom atomAt(char chain, int resSeq) {
    return makeAtom({"CA", "ALA", resSeq, chain, ' ', ' ', "C", 1.7f});
}

// Files each interval under its own chain with the block index as its value. The input may come in
// any order, and an interval equal to one already present is not added again.
cRigidBlock blockOf(std::vector<tInterval> const& intervals, unsigned int index) {
    cRigidBlock block;
    for (tInterval const& i : intervals) block.intervals[i.chain].emplace(i, index);
    return block;
}

}  // namespace

// Two intervals touch when the second starts one past the end of the first: 3:5 and 6:9 give 3:9,
// but 3:5 and 7:9 stay apart.
TEST(cBlockList, MergingJoinsOverlappingAndTouchingIntervalsOnly) {
    struct Case {
        std::vector<tInterval> in;
        char const* merged;
    };
    // In the first row 1:5 and 6:8 become 1:8, which 7:12 overlaps and extends to 1:12, while 20
    // stays alone and prints as a single number. An interval inside another must not shorten it,
    // so 1:10 with 2:3 stays 1:10. The last row ends at the largest int, where one past the end
    // does not fit.
    for (Case const& c : std::vector<Case>{
             {{{'A', 1, 5}, {'A', 6, 8}, {'A', 7, 12}, {'A', 20, 20}}, "A1:12 A20"},
             {{{'A', 3, 5}, {'A', 6, 9}}, "A3:9"},
             {{{'A', 3, 5}, {'A', 7, 9}}, "A3:5 A7:9"},
             {{{'A', 1, 10}, {'A', 2, 3}}, "A1:10"},
             {{{'B', 4, 4}, {'A', 7, 7}, {'B', 5, 5}}, "A7 B4:5"},
             {{{'A', -3, -1}, {'A', 0, 2}}, "A-3:2"},
             {{{'A', 2147483600, 2147483647}, {'A', 1, 2}}, "A1:2 A2147483600:2147483647"},
         }) {
        tIntervalTable table = blockOf(c.in, 0).intervals;
        cBlockList::compressSequence(table);
        cRigidBlock block;
        block.intervals = table;
        EXPECT_EQ(block.str(), c.merged);
    }
    EXPECT_EQ(cRigidBlock().str(), "");
    EXPECT_EQ((tInterval{'A', 7, 7}).str(), "A7");
    EXPECT_EQ((tInterval{'C', 299, 304}).str(), "C299:304");
}

TEST(cBlockList, MergedRunKeepsTheValueOfItsFirstInterval) {
    tIntervalTable table;
    table['A'].emplace(tInterval{'A', 1, 5}, 3u);
    table['A'].emplace(tInterval{'A', 6, 9}, 7u);
    // Merges in place. The run becomes 1:9 with value 3, and the 7 of the second interval is
    // dropped.
    cBlockList::compressSequence(table);
    ASSERT_EQ(table['A'].size(), 1u);
    EXPECT_EQ(table['A'].begin()->second, 3u);
}

TEST(cBlockList, LookupFindsTheBlockHoldingTheResidue) {
    cBlockList list(nullptr);
    list.blocks.push_back(blockOf({{'A', 10, 20}, {'A', 30, 30}, {'B', 1, 4}}, 0));
    list.blocks.push_back(blockOf({{'A', 40, 50}, {'C', 5, 9}}, 1));
    // Called once the blocks are complete and before the first lookup.
    list.init();
    struct Case {
        char chain;
        int resSeq;
        int block;
    };
    // Both ends of an interval belong to it, and -1 means that no block holds the residue.
    for (Case const& c : std::vector<Case>{{'A', 10, 0},
                                           {'A', 15, 0},
                                           {'A', 20, 0},
                                           {'A', 21, -1},  // between two intervals
                                           {'A', 30, 0},
                                           {'A', 9, -1},
                                           {'A', 45, 1},
                                           {'A', 51, -1},
                                           {'B', 4, 0},
                                           {'C', 5, 1},
                                           {'D', 5, -1}}) {  // a chain no block names
        EXPECT_EQ(list(atomAt(c.chain, c.resSeq)), c.block) << c.chain << c.resSeq;
    }
}

TEST(cBlockList, OverlappingBlocksAreDecidedByThePrecedingInterval) {
    cBlockList list(nullptr);
    list.blocks.push_back(blockOf({{'A', 1, 10}}, 0));
    list.blocks.push_back(blockOf({{'A', 5, 20}}, 1));
    list.init();
    // Residues 5 to 10 lie in both blocks. Residue 5, where the second interval starts, still goes
    // to the first block; from 6 on the second interval precedes the residue and wins.
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(list(atomAt('A', r)), 0) << r;
    for (int r = 6; r <= 20; ++r) EXPECT_EQ(list(atomAt('A', r)), 1) << r;
    // An equal interval in a later block keeps the earlier block's index.
    cBlockList same(nullptr);
    same.blocks.push_back(blockOf({{'A', 1, 10}}, 0));
    same.blocks.push_back(blockOf({{'A', 1, 10}}, 1));
    same.init();
    EXPECT_EQ(same(atomAt('A', 4)), 0);
}

TEST(cExclusionList, PairsAreStoredOnceInNormalisedOrder) {
    cExclusionList list(nullptr);
    // Given with chain B first but stored under A, the lower chain. On one chain, as in the next
    // call, the interval that starts lower goes first.
    list.add('B', 1, 5, 'A', 10, 20);
    list.add('A', 30, 40, 'A', 10, 20);
    ASSERT_EQ(list.size(), 2);
    auto const& a = list.pairs.at('A');
    std::vector<std::tuple<char, int, int, char, int, int>> stored;
    for (auto const& p : a) stored.emplace_back(p.chain1, p.from1, p.to1, p.chain2, p.from2, p.to2);
    EXPECT_EQ(stored, (std::vector<std::tuple<char, int, int, char, int, int>>{{'A', 10, 20, 'A', 30, 40},
                                                                               {'A', 10, 20, 'B', 1, 5}}));
    // These are the same two pairs already in normalised order, so they equal the stored ones and
    // the size stays 2.
    list.add('A', 10, 20, 'B', 1, 5);
    list.add('A', 10, 20, 'A', 30, 40);
    EXPECT_EQ(list.size(), 2);
}

TEST(cExclusionList, TestCoversBothOrdersOfTheTwoAtoms) {
    cExclusionList list(nullptr);
    list.add('A', 10, 20, 'B', 1, 5);
    list.add('A', 10, 40, 'A', 15, 20);
    struct Case {
        char ca;
        int ra;
        char cb;
        int rb;
        bool excluded;
    };
    // Residue 25 of chain A lies in 10:40, but that interval is paired with 15:20 on chain A, not
    // with chain B. For 16 and 30, the lower residue 16 is tested against 10:40 and 30 against
    // 15:20, which fails, although the opposite assignment would fit.
    for (Case const& c : std::vector<Case>{{'A', 15, 'B', 3, true},
                                           {'A', 15, 'B', 7, false},
                                           {'A', 25, 'B', 3, false},
                                           {'A', 12, 'A', 17, true},
                                           // On one chain the lower residue is matched against the first interval.
                                           {'A', 16, 'A', 30, false},
                                           {'C', 1, 'D', 2, false}}) {
        EXPECT_EQ(list(atomAt(c.ca, c.ra), atomAt(c.cb, c.rb)), c.excluded) << c.ca << c.ra << c.cb << c.rb;
        // Swapping the atoms must give the same answer, so callers need not order them.
        EXPECT_EQ(list(atomAt(c.cb, c.rb), atomAt(c.ca, c.ra)), c.excluded) << c.cb << c.rb << c.ca << c.ra;
    }
}
