// Tests of the distances between unaligned sequences: k-mer measures of real proteins against direct counts
// written here, the edge cases of short, repetitive and nucleotide sequences, and the distance matrix itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DistFunc.h"
#include "SeqVect.h"
#include "alignerTestSupport.h"
#include "alpha.h"
#include "distUnaligned.h"
#include "kmer20Distance.h"
#include "kmerDistance.h"
#include "runErrorTest.h"

namespace {

// Chain sequences of structures in the shared data: ubiquitin (1ubi), E. coli adenylate kinase (adk_open) and
// cobrotoxin.
const char UBIQUITIN[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
const char ADK[] =
    "MRIILLGAPGAGKGTQAQFIMEKYGIPQISTGDMLRAAVKSGSELGKQAKDIMDAGKLVTDELVIALVKERIAQEDCRNGFLLDGFPRTIPQADAMKEAGINVDYVLEFD"
    "VPDELIVDRIVGRRVHAPSGRVYHVKFNPPKVEGKDDVTGEELTTRKDDQEETVRKRLVEYHQMTAPLIGYYSKEAEAGNTKYAKVDGTKPVAEVRADLEKILG";
const char COBROTOXIN[] = "LECHNQQSSQTPTTTGCSGGETNCYKKRWRDHRGYRTERGCGCPSVKNGIEINCCTTDRCNN";

// Ubiquitin with substitutions inside groups (I3V, L8I), across groups (K6E, T12W) and a wildcard (E18X).
std::string UbiquitinVariant() {
    std::string s = UBIQUITIN;
    s[2] = 'V';
    s[7] = 'I';
    s[5] = 'E';
    s[11] = 'W';
    s[17] = 'X';
    return s;
}

std::vector<std::string> RealProteins() {
    return {UBIQUITIN, UbiquitinVariant(), ADK, std::string(ADK).substr(40, 100), COBROTOXIN};
}

void MakeSeqVect(SeqVect& v, const std::vector<std::string>& letters) {
    v.Clear();
    for (unsigned i = 0; i < letters.size(); ++i) {
        Seq* s = new Seq;
        v.push_back(s);
        s->FromString(letters[i].c_str(), ("s" + std::to_string(i)).c_str());
        s->SetId(40 + i);
    }
}

// The residue group of a letter, written out here independently of the aligner's table.
char GroupDigit(char c) {
    const std::string groups[] = {"AGPSTZ", "ILMV", "DENQXB", "HKR", "FWY", "C"};
    for (unsigned g = 0; g < 6; ++g)
        if (groups[g].find(c) != std::string::npos) return static_cast<char>('0' + g);
    return '?';
}

std::map<std::string, unsigned> CountWords(const std::string& s, unsigned k) {
    std::map<std::string, unsigned> counts;
    for (size_t p = 0; p + k <= s.size(); ++p) ++counts[s.substr(p, k)];
    return counts;
}

unsigned Total(const std::map<std::string, unsigned>& counts) {
    unsigned n = 0;
    for (const auto& c : counts) n += c.second;
    return n;
}

unsigned Shared(const std::map<std::string, unsigned>& a, const std::map<std::string, unsigned>& b) {
    unsigned n = 0;
    for (const auto& c : a) {
        auto it = b.find(c.first);
        if (it != b.end()) n += std::min(c.second, it->second);
    }
    return n;
}

// Kmer6_6 by a direct count of group 6-mers (no sequence here repeats a 6-mer 256 times).
double DirectKmer6_6(const std::string& a, const std::string& b) {
    auto groups = [](const std::string& s) {
        std::string g;
        for (char c : s) g += GroupDigit(c);
        return g;
    };
    auto words = [&](const std::string& s) {
        return s.size() <= 4 ? std::map<std::string, unsigned>() : CountWords(groups(s), 6);
    };
    const auto wa = words(a);
    const auto wb = words(b);
    const double S = Shared(wa, wb);
    const double Sa = std::max(Total(wa), 1u);
    const double Sb = std::max(Total(wb), 1u);
    return std::min(3 * (Sa - S) / Sa, 3 * (Sb - S) / Sb);
}

TEST(KmerDistance, RealProteinsMatchADirectCountOfGroupSixMers) {
    SetAlpha(ALPHA_Amino);
    const std::vector<std::string> proteins = RealProteins();
    SeqVect v;
    MakeSeqVect(v, proteins);
    DistFunc DF;
    DistUnaligned(v, DISTANCE_Kmer6_6, DF);
    ASSERT_EQ(DF.GetCount(), proteins.size());
    for (unsigned i = 0; i < proteins.size(); ++i) {
        EXPECT_STREQ(DF.GetName(i), ("s" + std::to_string(i)).c_str());
        EXPECT_EQ(DF.GetId(i), 40 + i);
        EXPECT_EQ(DF.GetDist(i, i), 0.0f);
        for (unsigned j = 0; j < proteins.size(); ++j) {
            EXPECT_FLOAT_EQ(DF.GetDist(i, j), static_cast<float>(DirectKmer6_6(proteins[i], proteins[j])))
                << i << "," << j;
        }
    }
    // The fragment's 6-mers all occur in the whole chain: distance 0 relative to the smaller set.
    EXPECT_EQ(DF.GetDist(2, 3), 0.0f);
    // Sequences this different share little: near the maximum.
    EXPECT_GT(DF.GetDist(0, 4), 2.5f);
    EXPECT_GT(DF.GetDist(0, 1), 0.0f);
    EXPECT_LT(DF.GetDist(0, 1), 1.0f);
}

TEST(KmerDistance, GroupsShortSequencesAndTheEightBitCounters) {
    SetAlpha(ALPHA_Amino);
    const std::string repeat256(261, 'A');  // 256 copies of one 6-mer: the counter wraps to 0
    const std::string repeat255(260, 'A');
    SeqVect v;
    MakeSeqVect(v, {"IIIIIIK", "VVVVVVR", "ACDEF", "ACD", "CCCCCCCC", "AAAAAAWWW", repeat256, repeat255});
    DistFunc DF;
    DistKmer6_6(v, DF);
    EXPECT_EQ(DF.GetDist(0, 1), 0.0f);  // same groups
    for (unsigned short_ : {2u, 3u}) {
        EXPECT_EQ(DF.GetDist(short_, short_), 0.0f);
        for (unsigned j = 0; j < 8; ++j) {
            if (j == short_) continue;
            EXPECT_EQ(DF.GetDist(short_, j), 3.0f) << short_ << "," << j;
        }
    }
    EXPECT_EQ(DF.GetDist(4, 5), 3.0f);  // no shared 6-mer
    // AAAAAAWWW shares AAAAAA once: 2.25 = 3 (4 - 1)/4 against 255 copies, 3 when the counter has wrapped.
    EXPECT_EQ(DF.GetDist(5, 7), 2.25f);
    EXPECT_EQ(DF.GetDist(5, 6), 3.0f);
    EXPECT_EQ(DF.GetDist(6, 6), 0.0f);

    SeqVect one;
    MakeSeqVect(one, {"MKV"});
    DistFunc single;
    DistUnaligned(one, DISTANCE_Kmer6_6, single);
    EXPECT_EQ(single.GetCount(), 1u);
    EXPECT_EQ(single.GetDist(0, 0), 0.0f);
    EXPECT_STREQ(single.GetName(0), "s0");
    EXPECT_EQ(single.GetId(0), 40u);

    SeqVect none;
    DistFunc empty;
    DistUnaligned(none, DISTANCE_Kmer6_6, empty);
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(KmerDistance, NucleotidesTreatEveryAmbiguityCodeAsOneFifthLetter) {
    SetAlpha(ALPHA_DNA);
    SeqVect v;
    MakeSeqVect(v, {"ACGTNACGTA", "ACGTRACGTA", "ACGTAACGTA", "acgtyacgta"});
    DistFunc DF;
    DistUnaligned(v, DISTANCE_Kmer4_6, DF);
    EXPECT_EQ(DF.GetDist(0, 1), 0.0f);
    EXPECT_EQ(DF.GetDist(0, 3), 0.0f);  // lower case maps to the same letters
    // With A in place of the fifth letter no 6-mer of the two is shared.
    EXPECT_EQ(DF.GetDist(0, 2), 3.0f);

    SetAlpha(ALPHA_RNA);
    MakeSeqVect(v, {"ACGUNACGUA", "ACGTNACGTA"});
    DistKmer4_6(v, DF);
    EXPECT_EQ(DF.GetDist(0, 1), 0.0f);

    SetAlpha(ALPHA_Amino);
    EXPECT_RUN_ERROR(DistKmer4_6(v, DF), 2, quits("DistKmer4_6 requires nucleo alphabet"));
    for (DISTANCE d : {DISTANCE_Undefined, DISTANCE_PctIdKimura}) {
        EXPECT_RUN_ERROR(DistUnaligned(v, d, DF), 2,
                         quits("DistUnaligned, unsupported distance method " + std::to_string(d)));
    }
}

TEST(KmerDistance, TwentyLetterMeasuresMatchDirectCounts) {
    SetAlpha(ALPHA_Amino);
    std::vector<std::string> proteins = RealProteins();
    proteins.push_back("MKV");  // too short for a 4-mer
    SeqVect v;
    MakeSeqVect(v, proteins);
    DistFunc triples, fours;
    DistUnaligned(v, DISTANCE_Kmer20_3, triples);
    DistUnaligned(v, DISTANCE_Kmer20_4, fours);
    for (unsigned i = 0; i < proteins.size(); ++i) {
        EXPECT_EQ(triples.GetDist(i, i), 0.0f);
        EXPECT_EQ(fours.GetDist(i, i), 0.0f);
        // Triples of standard letters only; 4-mers with the wildcard read as A.
        std::string letters4 = proteins[i];
        std::replace(letters4.begin(), letters4.end(), 'X', 'A');
        for (unsigned j = i + 1; j < proteins.size(); ++j) {
            std::string other4 = proteins[j];
            std::replace(other4.begin(), other4.end(), 'X', 'A');
            auto standardTriples = [](const std::string& s) {
                std::map<std::string, unsigned> counts = CountWords(s, 3);
                for (auto it = counts.begin(); it != counts.end();)
                    it = it->first.find('X') != std::string::npos ? counts.erase(it) : std::next(it);
                return counts;
            };
            const unsigned shorter = static_cast<unsigned>(std::min(proteins[i].size(), proteins[j].size()));
            const unsigned shared3 = Shared(standardTriples(proteins[i]), standardTriples(proteins[j]));
            const double expected3 = shorter > 2 && shared3 > 0 ? 1 - shared3 / (shorter - 2.0) : 1.0;
            EXPECT_FLOAT_EQ(triples.GetDist(i, j), static_cast<float>(expected3)) << i << "," << j;

            const unsigned shared4 = Shared(CountWords(letters4, 4), CountWords(other4, 4));
            const double F = shorter > 3 ? static_cast<double>(shared4) / (shorter - 3) : 0.0;
            EXPECT_FLOAT_EQ(fours.GetDist(i, j), F != 0 ? static_cast<float>(1 - F) : 0.99f) << i << "," << j;
            EXPECT_EQ(fours.GetDist(j, i), fours.GetDist(i, j));
        }
    }
    // A chain and its fragment: every triple of the fragment is shared.
    EXPECT_EQ(triples.GetDist(2, 3), 0.0f);
    EXPECT_EQ(fours.GetDist(2, 3), 0.0f);
    EXPECT_EQ(fours.GetDist(0, 5), 0.99f);
}

TEST(KmerDistance, TripleBitSetsReadAlternatePositions) {
    SetAlpha(ALPHA_Amino);
    // Bits of ACDEFG: code 20 A + C = 1, then D at 2 gives 22, F at 4 gives 444; E and G are skipped.
    // ACEEFG gives 23 and 464: four bits differ, over the shorter length 6.
    SeqVect v;
    MakeSeqVect(v, {"ACDEFG", "ACDKFH", "ACEEFG", UBIQUITIN, UBIQUITIN});
    DistFunc DF;
    DistUnaligned(v, DISTANCE_Kbit20_3, DF);
    EXPECT_EQ(DF.GetDist(0, 1), 0.0f);
    EXPECT_EQ(DF.GetDist(0, 2), 4.0f / 6.0f);
    EXPECT_EQ(DF.GetDist(3, 4), 0.0f);
    EXPECT_EQ(DF.GetDist(2, 2), 0.0f);
    EXPECT_GT(DF.GetDist(0, 3), 0.0f);
}

TEST(KmerDistance, FourMerCodesCountsAndText) {
    const unsigned char letters[] = {0, 1, 2, 3, 0, 1, 2, 3, 0};  // ACDEACDEA
    std::vector<unsigned char> table(KMER20_4_TABLE_SIZE);
    CountKmers(letters, 9, table.data());
    EXPECT_EQ(table[0 * 8000 + 1 * 400 + 2 * 20 + 3], 2u);   // ACDE twice
    EXPECT_EQ(table[3 * 8000 + 0 * 400 + 1 * 20 + 2], 1u);   // EACD once
    const unsigned char other[] = {1, 2, 3, 0, 1, 2, 3, 0};  // CDEACDEA: CDEA twice, DEAC, EACD, ACDE once
    // Shared: CDEA min(2, 2) + DEAC min(1, 1) + EACD min(1, 1) + ACDE min(1, 2).
    EXPECT_EQ(CommonKmerCount(other, 8, table.data()), 5u);
    const unsigned char unrelated[] = {5, 5, 5, 5, 5};  // GGGGG
    EXPECT_EQ(CommonKmerCount(unrelated, 5, table.data()), 0u);
    EXPECT_EQ(KmerToStr(0), "AAAA");
    EXPECT_EQ(KmerToStr(443), "ACDE");
    EXPECT_EQ(KmerToStr(19 * 8000 + 18 * 400 + 17 * 20 + 16), "YWVT");
}

TEST(DistFunc, SymmetricStorageNamesAndBounds) {
    DistFunc DF;
    DF.SetCount(3);
    EXPECT_EQ(DF.GetDist(2, 1), 0.0f);
    EXPECT_EQ(DF.GetName(1), nullptr);
    EXPECT_EQ(DF.GetId(1), NULL_NEIGHBOR);
    DF.SetDist(2, 0, 1.5f);
    EXPECT_EQ(DF.GetDist(0, 2), 1.5f);
    EXPECT_EQ(DF.VectorIndex(2, 1), 7u);
    EXPECT_EQ(DF.VectorLength(), 9u);
    std::string name = "first";
    DF.SetName(0, name.c_str());
    name[0] = 'F';
    EXPECT_STREQ(DF.GetName(0), "first");
    // A smaller count keeps the storage.
    DF.SetCount(2);
    EXPECT_STREQ(DF.GetName(0), "first");
    EXPECT_RUN_ERROR(DF.GetDist(2, 0), 2, quits("DistFunc::VectorIndex(2), count=2"));
    EXPECT_RUN_ERROR(DF.SetName(5, "x"), 2, quits("DistFunc::SetName(5), count=2"));
}

}  // namespace
