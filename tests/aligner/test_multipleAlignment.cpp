// The multiple driver end to end with refinement: real protein chains (from the shared structures when present) and
// relatives made from them by deletions; letters stay in order, identical sequences face each other without gaps,
// and a deletion variant's letters face the same letters of the sequence it was cut from.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "MSA.h"
#include "SeqVect.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "alignerTestSupport.h"
#include "msaTestSupport.h"
#include "muscleDrivers.h"
#include "refineTestSupport.h"
#include "sharedData.h"
#include "sampleSequences.h"

namespace {

// The one-letter sequence of the first chain of the first model, read from its C-alpha atoms.
std::string ChainSequence(const std::string& path) {
    static const std::map<std::string, char> codes = {
        {"ALA", 'A'}, {"ARG", 'R'}, {"ASN", 'N'}, {"ASP", 'D'}, {"CYS", 'C'}, {"GLN", 'Q'}, {"GLU", 'E'},
        {"GLY", 'G'}, {"HIS", 'H'}, {"ILE", 'I'}, {"LEU", 'L'}, {"LYS", 'K'}, {"MET", 'M'}, {"PHE", 'F'},
        {"PRO", 'P'}, {"SER", 'S'}, {"THR", 'T'}, {"TRP", 'W'}, {"TYR", 'Y'}, {"VAL", 'V'}};
    std::ifstream in(path);
    std::string line, seq;
    char chain = 0;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "ENDMDL") == 0) break;
        if (line.size() < 27 || line.compare(0, 6, "ATOM  ") != 0) continue;
        // Some writers start the atom name in column 13, others in column 14.
        const std::string name = line.substr(12, 4);
        if (name != " CA " && name != "CA  ") continue;
        if (line[16] != ' ' && line[16] != 'A') continue;
        if (chain == 0) chain = line[21];
        if (line[21] != chain) break;
        const auto code = codes.find(line.substr(17, 3));
        seq += code == codes.end() ? 'X' : code->second;
    }
    return seq;
}

std::string WithDeletions(std::string s, const std::vector<std::pair<size_t, size_t>>& cuts) {
    // Cut from the back so that earlier positions stay valid.
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) s.erase(it->first, it->second);
    return s;
}

// Aligns with the multiple driver and gives the rows back in input order.
std::vector<std::string> AlignMultiple(const std::vector<std::string>& input, unsigned& iterations) {
    SeqVect v;
    MakeSeqVect(v, input);
    MSA aligned;
    DoMultipleMuscle(v, aligned);
    iterations = GetIter();
    MSA stable;
    Stabilize(aligned, stable);
    return Rows(stable);
}

// Every letter of the variant faces the same letter of the original.
void ExpectFacesOriginal(const std::string& variant, const std::string& original) {
    ASSERT_EQ(variant.size(), original.size());
    unsigned facing = 0;
    for (size_t c = 0; c < variant.size(); ++c) {
        if (IsGapChar(variant[c])) continue;
        EXPECT_EQ(variant[c], original[c]) << "column " << c;
        ++facing;
    }
    EXPECT_GT(facing, 0u);
}

void CheckFamily(const std::vector<std::string>& input, const std::vector<std::string>& rows, unsigned iterations) {
    ASSERT_EQ(rows.size(), input.size());
    for (size_t i = 0; i < input.size(); ++i) EXPECT_EQ(Ungapped(rows[i]), input[i]) << i;
    // More than the two driver stages: the horizontal refinement ran its passes.
    EXPECT_GT(iterations, 2u);
}

class MultipleAlignment : public FreshProcessTest {};

}  // namespace

TEST_F(MultipleAlignment, RelatedChainsWithRefinement) {
    IN_FRESH_PROCESS({
        const std::string ubi = UBIQUITIN;
        const std::vector<std::string> input = {ubi, WithDeletions(ubi, {{20, 6}}), ubi,
                                                WithDeletions(ubi, {{8, 2}, {45, 4}}), CRAMBIN};
        // The whole-alignment and the low-memory tree refinement.
        for (bool low : {false, true}) {
            g_bLow = low;
            unsigned iterations = 0;
            const std::vector<std::string> rows = AlignMultiple(input, iterations);
            CheckFamily(input, rows, iterations);
            EXPECT_EQ(rows[0], rows[2]) << low;
            ExpectFacesOriginal(rows[1], rows[0]);
            ExpectFacesOriginal(rows[3], rows[0]);
        }
    });
}

TEST_F(MultipleAlignment, SharedStructureChains) {
    const std::string open = fixturePath("adk_open.pdb");
    const std::string closed = fixturePath("adk_closed.pdb");
    const std::string ubiquitin = fixturePath("1ubi.pdb");
    IN_FRESH_PROCESS({
        const std::string adkOpen = ChainSequence(open);
        const std::string adkClosed = ChainSequence(closed);
        const std::string ubi = ChainSequence(ubiquitin);
        ASSERT_EQ(adkOpen.size(), 214u);
        ASSERT_EQ(ubi.size(), 76u);
        // Related chains only: with unrelated chains in the same alignment the refinement may trade an identity
        // for more letter pairs, which the objective score counts positively.
        const std::vector<std::string> adk = {adkOpen, adkClosed, WithDeletions(adkOpen, {{30, 8}, {120, 15}}),
                                              WithDeletions(adkOpen, {{60, 5}, {180, 3}})};
        unsigned iterations = 0;
        std::vector<std::string> rows = AlignMultiple(adk, iterations);
        CheckFamily(adk, rows, iterations);
        // The open and closed forms carry the same chain: their rows are equal, letter against letter.
        ASSERT_EQ(adkOpen, adkClosed);
        EXPECT_EQ(rows[0], rows[1]);
        EXPECT_EQ(rows[0].find('-'), std::string::npos);
        ExpectFacesOriginal(rows[2], rows[0]);
        ExpectFacesOriginal(rows[3], rows[0]);

        const std::vector<std::string> ubiquitins = {ubi, WithDeletions(ubi, {{30, 4}}), ubi};
        rows = AlignMultiple(ubiquitins, iterations);
        CheckFamily(ubiquitins, rows, iterations);
        EXPECT_EQ(rows[0], rows[2]);
        ExpectFacesOriginal(rows[1], rows[0]);
    });
}
