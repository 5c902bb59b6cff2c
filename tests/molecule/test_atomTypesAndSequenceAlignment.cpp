// Atom typing from residue and atom names, and the sequence-alignment entry points of molecules and chains.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "MSA.h"
#include "atomBuilder.h"
#include "cMolecule.h"
#include "cPDBAtom.h"
#include "cPDBSegment.h"
#include "freshProcessTest.h"

namespace {

// atomType is preset to 12345 so that an expected -1 can come only from setType writing it, not
// from a field left untouched.
int TypeOf(char const* resName, char const* atomName, bool terminal, bool nameFallback) {
    cPDBAtom atom;
    atom.atomType = 12345;
    atom.setType(resName, atomName, terminal, nameFallback);
    return atom.atomType;
}

// The tables are static members and keep their entries from one test to the next. Without
// clearing, the entry counts would depend on which tests ran before.
void ClearTypeTables() {
    cPDBAtom::mResName.clear();
    cPDBAtom::mName.clear();
    cPDBAtom::mNameTerm.clear();
}

}  // namespace

TEST(AtomTypes, TwentyTypeTable) {
    ClearTypeTables();
    cPDBAtom::initAtomTypesITScore();
    EXPECT_EQ(cPDBAtom::mResName.size(), 100u);
    EXPECT_EQ(cPDBAtom::mNameTerm.size(), 6u);
    EXPECT_EQ(cPDBAtom::mName.size(), 4u);
    struct Case {
        char const* res;
        char const* atom;
        bool terminal, fallback;
        int type;
    };
    // The flags decide the lookup: LEU O has no type by residue and name, but gets 15 through the
    // fallback, and LEU OXT needs the terminal flag as well to get 18.
    for (Case const& c : std::vector<Case>{{"ALA", "CB", false, false, 6},
                                           {"HOH", "O", false, false, 0},
                                           {"TIP", "OH2", false, false, 0},
                                           {"GLY", "CA", false, false, -1},  // only through the fallback
                                           {"GLY", "CA", false, true, 7},
                                           {"LEU", "O", false, false, -1},
                                           {"ACE", "O", false, false, 15},  // ACEO is a residue-and-name key
                                           {"LEU", "O", false, true, 15},
                                           {"LEU", "OXT", true, true, 18},
                                           {"LEU", "OXT", false, true, -1},
                                           {"LEU", "N", true, true, 10},
                                           {"MET", "SD", false, false, 20},
                                           {"CYS", "SG", true, true, 19}}) {
        EXPECT_EQ(TypeOf(c.res, c.atom, c.terminal, c.fallback), c.type) << c.res << c.atom;
    }
}

TEST(AtomTypes, FortyOneTypeTableAndTheUnionOfBoth) {
    ClearTypeTables();
    cPDBAtom::initAtomTypesVersion2();
    EXPECT_EQ(cPDBAtom::mResName.size(), 101u);
    EXPECT_EQ(TypeOf("ALA", "CB", false, false), 12);
    EXPECT_EQ(TypeOf("GLY", "CA", false, false), 18);
    EXPECT_EQ(TypeOf("LEU", "OXT", true, true), 39);
    EXPECT_EQ(TypeOf("LEU", "C", false, true), 5);
    EXPECT_EQ(TypeOf("TYR", "OH", false, false), 36);
    // The later table overwrites the shared keys and keeps its own extra one.
    cPDBAtom::initAtomTypesITScore();
    EXPECT_EQ(cPDBAtom::mResName.size(), 101u);
    // ALA CB goes from 12 to 6 because both tables hold that key, while GLY CA keeps 18 because
    // only the earlier table holds it by residue and name.
    EXPECT_EQ(TypeOf("ALA", "CB", false, false), 6);
    EXPECT_EQ(TypeOf("GLY", "CA", false, false), 18);
    ClearTypeTables();
}

namespace {

// Builds one chain with a single CA atom per letter. Only the eight letters of the map are
// accepted; at() throws std::out_of_range for another one.
cMolecule MakeMolecule(std::string const& codes, std::string const& name) {
    static std::map<char, char const*> const names = {{'A', "ALA"}, {'C', "CYS"}, {'H', "HIS"}, {'K', "LYS"},
                                                      {'L', "LEU"}, {'M', "MET"}, {'W', "TRP"}, {'R', "ARG"}};
    cMolecule m;
    m.name = name;
    m.chains.resize(1);
    for (unsigned i = 0; i < codes.size(); ++i) {
        // The atom carries a residue number counted from 1, while the chain's residue map is keyed
        // from 0: the first letter is residue 1 of the atoms and key 0 of the chain.
        m.atoms.push_back(makeAtom({"CA", names.at(codes[i]), static_cast<int>(i + 1), 'A', ' ', ' ', "C", 1.7f}));
        m.chains[0].residues[static_cast<int>(i)] = codes[i];
    }
    return m;
}

// Binary mode keeps line ends as they are, which the exact comparisons need. A file that cannot be
// opened gives an empty string, so the caller's comparison fails without a separate check.
std::string ReadFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the whole row with its gap characters, so its length is the column count and not the
// length of the sequence.
std::string RowOf(MSA const& msa, unsigned row) {
    std::string text;
    for (unsigned col = 0; col < msa.GetColCount(); ++col) text += msa.GetChar(row, col);
    return text;
}

class MoleculeSequenceAlignment : public FreshProcessTest {};

// Each case runs in a fresh process (the aligner's id count is set once per process) and reports by its status.
bool PairwiseFormWithAnHTMLPage() {
    cMolecule a = MakeMolecule("MKWCHKL", "first");
    cMolecule b = MakeMolecule("KWCHRL", "second");
    // The process id keeps test processes that run at the same time from writing to the same page.
    std::string const html = "/tmp/velk_molecule_align_" + std::to_string(getpid()) + ".html";
    std::unique_ptr<MSA> msa = a.align(&b, html.c_str());
    bool ok = msa->GetSeqCount() == 2;
    unsigned rowA = 0;
    // The row is looked up by sequence id, 0 for the first molecule, so the test does not depend
    // on the order in which the aligner places its rows.
    ok = ok && msa->GetSeqIndex(0u, &rowA);
    std::string seqA;
    // Without its gaps, the row must give back the input sequence letter for letter.
    for (char c : RowOf(*msa, rowA))
        if (c != '-') seqA += c;
    // The pairwise form labels the row "A" and not "first", the molecule's name.
    ok = ok && seqA == "MKWCHKL" && std::string(msa->GetSeqName(rowA)) == "A";
    std::string const page = ReadFile(html);
    unlink(html.c_str());
    // rfind with position 0 can match only at the start, so this asks whether the page begins with
    // the tag. The second search looks for the row label padded with spaces.
    ok = ok && page.rfind("<HTML>\n", 0) == 0 && page.find("A         ") != std::string::npos;
    // An empty file name: no page, the alignment all the same.
    std::unique_ptr<MSA> again = a.align(&b, "");
    return ok && again->GetSeqCount() == 2;
}

bool MultipleFormNamesRowsByMolecule() {
    std::vector<cMolecule> molecules = {MakeMolecule("MKWCHKL", "first"), MakeMolecule("KWCHRL", "second"),
                                        MakeMolecule("AKWCHKLW", "third")};
    std::unique_ptr<MSA> msa = cMolecule::align(molecules, nullptr);
    unsigned row = 0;
    // Id 2 is the third molecule of the vector, and here its row carries the molecule's own name,
    // unlike in the pairwise form.
    return msa->GetSeqCount() == 3 && msa->GetSeqIndex(2u, &row) && std::string(msa->GetSeqName(row)) == "third";
}

bool ChainAlignmentWritesTheAlignedBlockFile() {
    char directory[] = "/tmp/velk_segment_align_XXXXXX";
    // The alignment writes "toto" relative to the current directory, so the case moves into a new
    // empty one. The move affects the whole process and therefore stays within the child that runs
    // this case.
    if (mkdtemp(directory) == nullptr || chdir(directory) != 0) return false;
    cMolecule a = MakeMolecule("WCHKL", "a");
    cMolecule b = MakeMolecule("WCHKL", "b");
    a.chains[0].align(&b.chains[0]);
    std::string const text = ReadFile("toto");
    // The file has to go first, since rmdir removes only an empty directory.
    unlink("toto");
    rmdir(directory);
    // The two sequences are equal, so there are no gaps and each of the five columns gets an
    // asterisk. The labels are A and B although the molecules are named "a" and "b".
    return text ==
           "MUSCLE (3.8) multiple sequence alignment\n\n\n"
           "A               WCHKL\n"
           "B               WCHKL\n"
           "                *****\n";
}

}  // namespace

// The child turns the returned bool into its exit status, 0 for success, and the parent checks
// only that. The empty pattern accepts whatever the child prints to stderr.
TEST_F(MoleculeSequenceAlignment, PairwiseFormWithAnHTMLPage) {
    EXPECT_EXIT(std::exit(PairwiseFormWithAnHTMLPage() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(MoleculeSequenceAlignment, MultipleFormNamesRowsByMolecule) {
    EXPECT_EXIT(std::exit(MultipleFormNamesRowsByMolecule() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(MoleculeSequenceAlignment, ChainAlignmentWritesTheAlignedBlockFile) {
    EXPECT_EXIT(std::exit(ChainAlignmentWritesTheAlignedBlockFile() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
