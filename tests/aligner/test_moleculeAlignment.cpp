// The sequence-alignment entry points of molecules and chains.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "MSA.h"
#include "atomBuilder.h"
#include "cMolecule.h"
#include "cPDBSegment.h"
#include "freshProcessTest.h"
#include "moleculeAlignment.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

// Builds a single-chain molecule with one CA atom per one-letter code. A letter missing from the
// table makes `at` throw, so new test sequences may need new entries.
cMolecule MakeMolecule(std::string const& codes, std::string const& name) {
    static std::map<char, char const*> const names = {{'A', "ALA"}, {'C', "CYS"}, {'H', "HIS"}, {'K', "LYS"},
                                                      {'L', "LEU"}, {'M', "MET"}, {'W', "TRP"}, {'R', "ARG"}};
    cMolecule m;
    m.name = name;
    m.chains.resize(1);
    for (unsigned i = 0; i < codes.size(); ++i) {
        // Atoms are numbered from 1 but the chain's residues are keyed from 0: for "MKW" the atoms
        // carry 1, 2, 3 and the keys are 0, 1, 2.
        m.atoms.push_back(makeAtom({"CA", names.at(codes[i]), static_cast<int>(i + 1), 'A', ' ', ' ', "C", 1.7f}));
        m.chains[0].residues[static_cast<int>(i)] = codes[i];
    }
    return m;
}

std::string RowOf(MSA const& msa, unsigned row) {
    std::string text;
    for (unsigned col = 0; col < msa.GetColCount(); ++col) text += msa.GetChar(row, col);
    return text;
}

// Adds nothing to its base; it gives these tests their own suite name on top of the fresh-process
// fixture.
class MoleculeSequenceAlignment : public FreshProcessTest {};

// Each case runs in a fresh process (the aligner's id count is set once per process) and reports by its status.
bool PairwiseFormWithAnHTMLPage() {
    cMolecule a = MakeMolecule("MKWCHKL", "first");
    cMolecule b = MakeMolecule("KWCHRL", "second");
    std::string const html = testProgramDirectory() + "/molecule_align.html";
    std::unique_ptr<MSA> msa = alignSequences(a, b, html.c_str());
    // The result is gathered with && so that a failed step skips the later ones, which would
    // otherwise use a row that was never found.
    bool ok = msa->GetSeqCount() == 2;
    unsigned rowA = 0;
    // The row is looked up by sequence id, so the check does not depend on the order of rows in
    // the alignment.
    ok = ok && msa->GetSeqIndex(0u, &rowA);
    std::string seqA;
    // Removing the gaps must give back the input sequence, whatever gaps the aligner placed.
    for (char c : RowOf(*msa, rowA))
        if (c != '-') seqA += c;
    // This form labels the first row "A", not with the molecule's name "first".
    ok = ok && seqA == "MKWCHKL" && std::string(msa->GetSeqName(rowA)) == "A";
    std::string const page = readFile(html);
    // The page is deleted before its text is judged, so a failed check leaves no file behind.
    unlink(html.c_str());
    ok = ok && page.rfind("<HTML>\n", 0) == 0 && page.find("A         ") != std::string::npos;
    // An empty file name: no page, the alignment all the same.
    std::unique_ptr<MSA> again = alignSequences(a, b, "");
    return ok && again->GetSeqCount() == 2;
}

bool MultipleFormNamesRowsByMolecule() {
    std::vector<cMolecule> molecules = {MakeMolecule("MKWCHKL", "first"), MakeMolecule("KWCHRL", "second"),
                                        MakeMolecule("AKWCHKLW", "third")};
    std::unique_ptr<MSA> msa = alignSequences(molecules, nullptr);
    unsigned row = 0;
    // Id 2 is the third molecule of the vector, and here the row carries the molecule's own name.
    return msa->GetSeqCount() == 3 && msa->GetSeqIndex(2u, &row) && std::string(msa->GetSeqName(row)) == "third";
}

bool ChainAlignmentWritesTheAlignedBlockFile() {
    // The file goes to the working directory: one of the test program's, which it removes at its end.
    std::string const directory = testProgramDirectory() + "/segment_align";
    // A directory left by an earlier run is accepted. The change of directory must come before the
    // alignment, because the output is read back below under a relative name.
    if ((mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) || chdir(directory.c_str()) != 0) return false;
    cMolecule a = MakeMolecule("WCHKL", "a");
    cMolecule b = MakeMolecule("WCHKL", "b");
    alignChainSequences(a.chains[0], b.chains[0]);
    std::string const text = readFile("toto");
    // Names are padded to 16 characters, and the last line marks each of the five identical
    // columns with '*'.
    return text ==
           "MUSCLE (3.8) multiple sequence alignment\n\n\n"
           "A               WCHKL\n"
           "B               WCHKL\n"
           "                *****\n";
}

}  // namespace

// EXPECT_EXIT runs the statement in a child process, so the boolean has to travel back as an exit
// status. The empty pattern accepts whatever the child prints to stderr.
TEST_F(MoleculeSequenceAlignment, PairwiseFormWithAnHTMLPage) {
    EXPECT_EXIT(std::exit(PairwiseFormWithAnHTMLPage() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(MoleculeSequenceAlignment, MultipleFormNamesRowsByMolecule) {
    EXPECT_EXIT(std::exit(MultipleFormNamesRowsByMolecule() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The change of working directory stays in the child process and does not reach the test program
// itself.
TEST_F(MoleculeSequenceAlignment, ChainAlignmentWritesTheAlignedBlockFile) {
    EXPECT_EXIT(std::exit(ChainAlignmentWritesTheAlignedBlockFile() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
