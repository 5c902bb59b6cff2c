// The chain alignment: the BLOSUM62 column filter, the matched residues and aligned atoms of the molecules, the
// alignment picture, the lone-sequence output and the cases where nothing can be matched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atomBuilder.h"
#include "MSA.h"
#include "SeqVect.h"
#include "alignerTestSupport.h"
#include "cAlignement.h"
#include "cInfo.h"
#include "cParameters.h"
#include "chainBlosum.h"
#include "msaTestSupport.h"
#include "outputCapture.h"
#include "sharedData.h"
#include "runErrorTest.h"

TEST(ChainBlosum, TableOfTheChainAlignment) {
    // Published BLOSUM62 entries, typed here.
    struct Case {
        char a, b;
        int score;
    };
    const std::vector<Case> cases = {{'A', 'A', 4},
                                     {'R', 'R', 5},
                                     {'W', 'W', 11},
                                     {'C', 'C', 9},
                                     {'W', 'Y', 2},
                                     {'D', 'E', 2},
                                     {'N', 'D', 1},
                                     {'I', 'V', 3},
                                     {'F', 'Y', 3},
                                     {'P', 'P', 7},
                                     {'A', 'W', -3},
                                     {'C', 'E', -4},
                                     {'G', 'I', -4},
                                     {'K', 'R', 2},
                                     // B takes D's row and column, Z takes E's.
                                     {'B', 'B', 6},
                                     {'B', 'D', 6},
                                     {'B', 'E', 2},
                                     {'B', 'N', 1},
                                     {'Z', 'Z', 5},
                                     {'Z', 'E', 5},
                                     {'Z', 'Q', 2},
                                     {'B', 'Z', 2},
                                     {'Z', 'D', 2},
                                     // X scores -1 against everything, itself included.
                                     {'X', 'X', -1},
                                     {'X', 'A', -1},
                                     {'W', 'X', -1},
                                     {'X', 'B', -1},
                                     {'Z', 'X', -1},
                                     // U is looked up as T; lower case as upper case.
                                     {'U', 'T', 5},
                                     {'U', 'U', 5},
                                     {'U', 'S', 1},
                                     {'w', 'W', 11},
                                     {'x', 'A', -1},
                                     // Characters without a row in the table score as X instead of indexing past it.
                                     {'J', 'A', -1},
                                     {'O', 'O', -1},
                                     {'?', 'W', -1},
                                     {'1', 'C', -1},
                                     {'\xe9', 'C', -1}};
    for (const Case& c : cases) EXPECT_EQ(blo::BlosumScore(c.a, c.b), c.score) << c.a << c.b;
    for (char c : std::string("ABCDEFGHIKLMNPQRSTVWXYZ"))
        for (char d : std::string("ABCDEFGHIKLMNPQRSTVWXYZ")) EXPECT_EQ(blo::BlosumScore(c, d), blo::BlosumScore(d, c));

    MSA msa;
    Build(msa, {"W-.W", "WW-w"});
    EXPECT_EQ(blo::BlosumScoreCol(msa, 0, 0, 1), 11.0);
    EXPECT_EQ(blo::BlosumScoreCol(msa, 1, 0, 1), -9.0);
    EXPECT_EQ(blo::BlosumScoreCol(msa, 2, 0, 1), -9.0);
    EXPECT_EQ(blo::BlosumScoreCol(msa, 3, 0, 1), 11.0);
}

namespace {

// A molecule of one chain: per code a residue (code 'x': MSE, which has no one-letter code), with the given atoms.
cMolecule MakeMolecule(const std::string& codes, const std::vector<const char*>& atomNames = {"N", "CA", "C", "O"}) {
    static const std::map<char, const char*> names = {
        {'A', "ALA"}, {'C', "CYS"}, {'D', "ASP"}, {'E', "GLU"}, {'F', "PHE"}, {'G', "GLY"}, {'H', "HIS"},
        {'I', "ILE"}, {'K', "LYS"}, {'L', "LEU"}, {'M', "MET"}, {'N', "ASN"}, {'P', "PRO"}, {'Q', "GLN"},
        {'R', "ARG"}, {'S', "SER"}, {'T', "THR"}, {'V', "VAL"}, {'W', "TRP"}, {'Y', "TYR"}, {'x', "MSE"}};
    cMolecule m;
    m.chains.resize(1);
    for (unsigned i = 0; i < codes.size(); ++i) {
        for (const char* atom : atomNames) {
            m.atoms.push_back(makeAtom({atom, names.at(codes[i]), static_cast<int>(i + 1), 'A', ' ', ' ', "C", 1.7f},
                                       cVector3(0.0), static_cast<int>(m.atoms.size())));
        }
        m.chains[0].residues[static_cast<int>(i)] = codes[i];
    }
    m.chains[0].nAtoms = static_cast<int>(m.atoms.size());
    return m;
}

// A run log that keeps its lines without printing them.
struct QuietLog {
    cInfo info{65};
    cParameters params;
    cAlignement alignment;
    QuietLog() {
        info.quiet = false;
        alignment.info = &info;
        alignment.params = &params;
    }
    std::string log() const { return info.logText; }
};

// Puts a ready alignment in the cache under the sequences of the molecules, so that align uses it as it is.
void Seed(cAlignement& alignment, const std::vector<std::string>& sequences, const std::vector<std::string>& rows) {
    SeqVect key;
    for (const std::string& s : sequences) {
        Seq* seq = new Seq;
        seq->FromString(s.c_str(), "");
        key.push_back(seq);
    }
    std::unique_ptr<MSA> msa(new MSA);
    Build(*msa, rows);
    alignment.cache.emplace(std::move(key), msa.get());
    alignment.owned.push_back(std::move(msa));
}

std::vector<unsigned> Range(unsigned n) {
    std::vector<unsigned> v(n);
    for (unsigned i = 0; i < n; ++i) v[i] = i;
    return v;
}

class ChainAlignmentFresh : public FreshProcessTest {};

}  // namespace

TEST(ChainAlignment, ColumnFilterByThreshold) {
    // Columns: W/W 11, x/A -1, C/C 9, H against a gap, a gap against D, K/K 5.
    struct Case {
        double threshold;
        std::vector<unsigned> first, second;
    };
    const std::vector<Case> cases = {
        {1, {0, 2, 4}, {0, 2, 4}},         // the default: x against A is left out, both counters advance
        {-4, {0, 1, 2, 4}, {0, 1, 2, 4}},  // every gap-free column
        {-9, {0, 1, 2, 4}, {0, 1, 2, 4}},  // a gapped column never matches, whatever the threshold
        {10, {0}, {0}}};
    for (const Case& c : cases) {
        QuietLog run;
        run.params.blossumThreashold = c.threshold;
        Seed(run.alignment, {"WxCHK", "WACDK"}, {"WxCH-K", "WAC-DK"});
        cMolecule a = MakeMolecule("WxCHK");
        cMolecule b = MakeMolecule("WACDK");
        std::vector<cMolecule*> molecules = {&a, &b};
        run.alignment.align(molecules, cMolecule::alignCAlpha);
        EXPECT_EQ(a.matchedResidues, c.first) << c.threshold;
        EXPECT_EQ(b.matchedResidues, c.second) << c.threshold;
        // One C-alpha atom per matched residue, the residue's own.
        ASSERT_EQ(a.alignedAtoms.size(), c.first.size());
        for (unsigned k = 0; k < c.first.size(); ++k) {
            EXPECT_STREQ(a.alignedAtoms[k].name, "CA");
            EXPECT_EQ(a.alignedAtoms[k].resSeq, static_cast<int>(c.first[k] + 1));
            EXPECT_EQ(b.alignedAtomIndices[k], 4 * c.second[k] + 1);
        }
        EXPECT_NE(run.log().find("Total number of gaps "), std::string::npos);
        EXPECT_NE(run.log().find(" : 2\n"), std::string::npos);  // 2 x 6 columns - 5 - 5 letters
        EXPECT_EQ(run.alignment.owned.size(), 1u);               // the seeded alignment, no new one
    }
}

TEST(ChainAlignment, NothingMatchedLeavesNoSelectionAndSaysSo) {
    QuietLog run;
    run.params.blossumThreashold = 100;
    Seed(run.alignment, {"WCHK", "WCHK"}, {"WCHK", "WCHK"});
    cMolecule a = MakeMolecule("WCHK");
    cMolecule b = MakeMolecule("WCHK");
    a.alignedAtoms.push_back(a.atoms[0]);  // a stale selection from an earlier alignment
    std::vector<cMolecule*> molecules = {&a, &b};
    run.alignment.align(molecules, cMolecule::alignBackbone);
    EXPECT_TRUE(a.matchedResidues.empty());
    EXPECT_TRUE(a.alignedAtoms.empty());
    EXPECT_TRUE(b.alignedAtoms.empty());
    EXPECT_TRUE(a.alignedAtomIndices.empty());
    EXPECT_NE(run.log().find("No residues matched, no aligned atoms"), std::string::npos);

    // Fewer than two structures: nothing to align, nothing selected, and the log says so.
    QuietLog single;
    std::vector<cMolecule*> one = {&a};
    single.alignment.align(one, cMolecule::alignCAlpha);
    EXPECT_TRUE(a.alignedAtoms.empty());
    EXPECT_NE(single.log().find("No residues matched"), std::string::npos);
}

TEST(ChainAlignment, SelectionsPairAtomForAtom) {
    QuietLog run;
    Seed(run.alignment, {"WCHK", "WCHK"}, {"WCHK", "WCHK"});
    // The first structure has hydrogens on its backbone, the second has none and lists O before C.
    cMolecule a = MakeMolecule("WCHK", {"N", "H", "CA", "HA", "C", "O"});
    cMolecule b = MakeMolecule("WCHK", {"N", "CA", "O", "C"});
    std::vector<cMolecule*> molecules = {&a, &b};
    run.alignment.align(molecules, cMolecule::alignBackbone);
    ASSERT_EQ(a.alignedAtoms.size(), 16u);
    ASSERT_EQ(b.alignedAtoms.size(), 16u);
    for (unsigned i = 0; i < 16; ++i) {
        EXPECT_STREQ(a.alignedAtoms[i].name, b.alignedAtoms[i].name) << i;
        EXPECT_EQ(a.alignedAtoms[i].resSeq, b.alignedAtoms[i].resSeq) << i;
        EXPECT_EQ(a.atoms[a.alignedAtomIndices[i]].name, std::string(a.alignedAtoms[i].name));
        EXPECT_EQ(b.atoms[b.alignedAtomIndices[i]].name, std::string(b.alignedAtoms[i].name));
    }
    // Two hydrogens per residue had no counterpart.
    EXPECT_NE(run.log().find("Aligned atoms without a counterpart, left out"), std::string::npos);
    EXPECT_NE(run.log().find(" : 8\n"), std::string::npos);

    // The same atoms in the same order: the selection is the plain one.
    QuietLog plain;
    Seed(plain.alignment, {"WCHK", "WCHK"}, {"WCHK", "WCHK"});
    cMolecule c = MakeMolecule("WCHK", {"N", "CA", "C", "O", "CB"});
    cMolecule d = MakeMolecule("WCHK", {"N", "CA", "C", "O", "CB"});
    std::vector<cMolecule*> pair = {&c, &d};
    plain.alignment.align(pair, cMolecule::alignAllAtoms);
    EXPECT_EQ(c.alignedAtoms.size(), 20u);
    EXPECT_EQ(plain.log().find("counterpart"), std::string::npos);
}

TEST(ChainAlignment, PictureMarksAndBlocks) {
    QuietLog run;
    MSA msa;
    // Three rows: W - W in the first column gives (-9 + 11) / 2 = 1, a '.'; then identical rows '*', a negative
    // column (W against A, -3) and a column whose first row is gapped (no pair: blank).
    Build(msa, {"WWW-", "-WAW", "WWAW"});
    run.alignment.current = &msa;
    EXPECT_EQ(run.alignment.picture(), "WWW-\n-WAW\nWWAW\n.*  \n\n");
    run.params.blossumThreashold = -9;
    // With the threshold -9 the negative column is marked '-': (W-A -3, W-A -3, A-A 4) / 3 = -2 / 3.
    EXPECT_EQ(run.alignment.picture(), "WWW-\n-WAW\nWWAW\n.*- \n\n");

    // 120 columns: exactly two blocks of 60, each followed by its mark line and an empty line.
    MSA wide;
    const std::string row = std::string(60, 'A') + std::string(60, 'C');
    Build(wide, {row, row});
    run.alignment.current = &wide;
    const std::string expected = std::string(60, 'A') + "\n" + std::string(60, 'A') + "\n" + std::string(60, '*') +
                                 "\n\n" + std::string(60, 'C') + "\n" + std::string(60, 'C') + "\n" +
                                 std::string(60, '*') + "\n\n";
    EXPECT_EQ(run.alignment.picture(), expected);
    EXPECT_EQ(captureStream(stdout, [&] { run.alignment.print(); }), expected);

    MSA empty;
    run.alignment.current = &empty;
    EXPECT_EQ(run.alignment.picture(), "");
    run.alignment.current = nullptr;
    EXPECT_EQ(run.alignment.picture(), "");
}

TEST_F(ChainAlignmentFresh, SameSequenceStructuresMatchEveryResidue) {
    const std::string open = fixturePath("adk_open.pdb");
    const std::string closed = fixturePath("adk_closed.pdb");
    IN_FRESH_PROCESS({
        cMolecule a = readMolecule(open);
        cMolecule b = readMolecule(closed);
        QuietLog run;
        std::vector<cMolecule*> molecules = {&a, &b};
        run.alignment.align(molecules, cMolecule::alignCAlpha);
        ASSERT_EQ(molecules.size(), 2u);
        // Every residue the reader gives a code (a C-alpha atom of a known amino acid; the file's three HSD
        // histidines are histidines) is matched to the same residue of the other structure.
        unsigned n = 0;
        for (const cPDBAtom& atom : a.atoms)
            if (atom.isCA()) ++n;
        EXPECT_EQ(n, 214u);  // the file's 214 residues (tests/data/reader_counts.py)
        EXPECT_EQ(a.matchedResidues, Range(n));
        EXPECT_EQ(b.matchedResidues, Range(n));
        ASSERT_EQ(a.alignedAtoms.size(), n);
        ASSERT_EQ(b.alignedAtoms.size(), n);
        for (unsigned i = 0; i < n; ++i) {
            EXPECT_STREQ(a.alignedAtoms[i].name, "CA");
            EXPECT_EQ(a.alignedAtoms[i].resSeq, b.alignedAtoms[i].resSeq);
            EXPECT_STREQ(a.alignedAtoms[i].resName, b.alignedAtoms[i].resName);
            EXPECT_EQ(a.alignedAtomIndices[i], b.alignedAtomIndices[i]);  // same atoms in the same order
        }
        EXPECT_NE(run.log().find("Total number of gaps "), std::string::npos);
        EXPECT_NE(run.log().find(" : 0\n"), std::string::npos);

        // The picture: both rows equal the sequence, every column marked '*', in four blocks.
        std::string sequence = a.sequence();
        std::string expected;
        for (size_t start = 0; start < sequence.size(); start += 60) {
            const std::string block = sequence.substr(start, 60);
            expected += block + "\n" + block + "\n" + std::string(block.size(), '*') + "\n\n";
        }
        EXPECT_EQ(run.alignment.picture(), expected);

        // The same sequences again: the stored alignment is used; in the other order it is not.
        run.alignment.align(molecules, cMolecule::alignBackbone);
        EXPECT_EQ(run.alignment.owned.size(), 1u);
        EXPECT_EQ(a.alignedAtoms.size(), b.alignedAtoms.size());
        EXPECT_GT(a.alignedAtoms.size(), 4 * n - 1);
        std::vector<cMolecule*> reversed = {&b, &a};
        cMolecule c = MakeMolecule("WCHK");
        cMolecule d = MakeMolecule("WCHKL");
        std::vector<cMolecule*> other = {&c, &d};
        run.alignment.align(other, cMolecule::alignCAlpha);
        EXPECT_EQ(run.alignment.owned.size(), 2u);
        run.alignment.align(reversed, cMolecule::alignCAlpha);
        EXPECT_EQ(run.alignment.owned.size(), 2u);  // identical sequences: either order is the same key
        std::vector<cMolecule*> otherReversed = {&d, &c};
        run.alignment.align(otherReversed, cMolecule::alignCAlpha);
        EXPECT_EQ(run.alignment.owned.size(), 3u);  // different sequences in another order: a new alignment
    });
}

TEST_F(ChainAlignmentFresh, LoneUsableStructureIsWrittenAsFasta) {
    IN_FRESH_PROCESS({
        cMolecule a = MakeMolecule("xxx");
        cMolecule b = MakeMolecule("WCHKxL");
        QuietLog run;
        std::vector<cMolecule*> molecules = {&a, &b};
        const std::string out = captureStream(stdout, [&] { run.alignment.align(molecules, cMolecule::alignCAlpha); });
        // The wildcard x is a letter of the amino-acid alphabet and stays as it is.
        EXPECT_EQ(out.substr(0, 9), ">\nWCHKxL\n");
        ASSERT_EQ(molecules.size(), 1u);
        EXPECT_EQ(molecules[0], &b);
        EXPECT_TRUE(b.alignedAtoms.empty());
        EXPECT_TRUE(a.alignedAtoms.empty());
        EXPECT_NE(run.log().find("Total number of gaps "), std::string::npos);
        EXPECT_NE(run.log().find("No residues matched, no aligned atoms"), std::string::npos);
    });
}

namespace {
void AlignNucleicAcidPair() {
    cMolecule a = readMolecule(fixturePath("aligner_dna_only.pdb"));
    cMolecule b = readMolecule(fixturePath("aligner_dna_only.pdb"));
    if (a.atoms.size() != 43u) _exit(99);
    QuietLog run;
    std::vector<cMolecule*> molecules = {&a, &b};
    run.alignment.align(molecules, cMolecule::alignCAlpha);
}
}  // namespace

TEST_F(ChainAlignmentFresh, NucleicAcidOnlyPairEndsWithTheAlignerError) {
    // Nucleotides have no C-alpha atom, so neither structure has a residue code: no sequence is left to align.
    EXPECT_RUN_ERROR(AlignNucleicAcidPair(), 2, quits("No sequences in input file"));
}

TEST_F(ChainAlignmentFresh, TwoMoleculeFormMatchesGapFreeColumnsOnly) {
    IN_FRESH_PROCESS({
        cMolecule a = MakeMolecule("WCHKLMDEW");
        cMolecule b = MakeMolecule("WCHRLDEW");
        QuietLog run;
        run.params.blossumThreashold = -9;
        run.alignment.align(a, b, cMolecule::alignCAlpha);
        const MSA& msa = *run.alignment.current;
        ASSERT_EQ(msa.GetSeqCount(), 2u);
        EXPECT_EQ(std::string(msa.GetSeqName(0)), "A");  // row 0 is the first molecule
        unsigned gapColumns = 0;
        for (unsigned col = 0; col < msa.GetColCount(); ++col)
            if (msa.GetChar(0, col) == '-' || msa.GetChar(1, col) == '-') ++gapColumns;
        EXPECT_EQ(a.matchedResidues.size(), msa.GetColCount() - gapColumns);
        EXPECT_EQ(a.matchedResidues.size(), b.matchedResidues.size());
        EXPECT_EQ(a.alignedAtoms.size(), b.alignedAtoms.size());
        for (unsigned k = 0; k < a.matchedResidues.size(); ++k) EXPECT_LT(b.matchedResidues[k], 8u);
    });
}
