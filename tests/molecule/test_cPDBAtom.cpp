// Tests of the atom record: predicates, residue-type and one-letter tables, element table, copies.
#include "cPDBAtom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "atomBuilder.h"
#include "freshProcessTest.h"
#include "cPDBSegment.h"
#include "cPeriodicTable.h"

namespace {

// Carries no state or set-up; it only groups the tests below under one suite name.
class AtomRecord : public ::testing::Test {};

// Fills in residue number 1, chain A, blank codes and the value 1.7, so a case states only the
// atom name, residue name and element it is about.
cPDBAtom makeAtom(char const* name, char const* resName, char const* element) {
    // The leading :: picks the builder declared at global scope. Without it the name would resolve
    // to this three-argument function, which cannot take the single braced list, and the call
    // would not compile.
    return ::makeAtom({name, resName, 1, 'A', ' ', ' ', element, 1.7f});
}

// The element table as the reader's documentation lists it: symbol, radius, mass.
const char elementList[] =
    "H 1.2 1.00794; He 1.4 4.0026; Li 1.82 6.941; Be 2 9.012182; B 2 10.811; C 1.7 12.0107; N 1.55 14.0067; O 1.52 "
    "15.9994;"
    "F 1.47 18.998404; Ne 1.54 20.1797; Na 2.27 22.98977; Mg 1.73 24.305; Al 2 26.981539; Si 2.1 28.0855; P 1.9 "
    "30.97376; S 1.8 32.065;"
    "Cl 1.75 35.453; Ar 1.88 39.948; K 2.75 39.0983; Ca 1.2 40.078; Sc 2 44.95591; Ti 2 47.867; V 2 50.9415; Cr 2 "
    "51.9961;"
    "Mn 2 54.93805; Fe 2 55.845; Co 2 58.9332; Ni 1.63 58.6934; Cu 1.4 63.546; Zn 1.39 65.409; Ga 1.07 69.723; Ge 2 "
    "72.64;"
    "As 1.85 74.9216; Se 1.9 78.96; Br 1.85 79.904; Kr 2.02 83.798; Rb 2 85.4678; Sr 2 87.62; Y 2 88.90585; Zr 2 "
    "91.224;"
    "Nb 2 92.90638; Mo 2 95.94; Tc 2 98; Ru 2 101.07; Rh 2 102.9055; Pd 1.63 106.42; Ag 1.72 107.8682; Cd 1.58 112.411;"
    "In 1.93 114.818; Sn 2.17 118.71; Sb 2 121.76; Te 2.06 127.6; I 1.98 126.90447; Xe 2.16 131.293; Cs 2 132.90546; "
    "Ba 2 137.327;"
    "La 2 138.9055; Ce 2 140.116; Pr 2 140.90765; Nd 2 144.24; Pm 2 145; Sm 2 150.36; Eu 2 151.964; Gd 2 157.25;"
    "Tb 2 158.92534; Dy 2 162.5; Ho 2 164.93031; Er 2 167.259; Tm 2 168.9342; Yb 2 173.04; Lu 2 174.967; Hf 2 178.49;"
    "Ta 2 180.9479; W 2 183.84; Re 2 186.207; Os 2 190.23; Ir 2 192.217; Pt 1.72 195.078; Au 1.66 196.96655; Hg 1.55 "
    "200.59;"
    "Tl 1.96 204.3833; Pb 2.02 207.2; Bi 2 208.98038; Po 2 209; At 2 210; Rn 2 222; Fr 2 223; Ra 2 226;"
    "Ac 2 227; Th 2 232.0381; Pa 2 231.03587; U 1.86 238.02892; Np 2 237; Pu 2 244; Am 2 243; Cm 2 243;"
    "Bk 2 243; Cf 2 251; Es 2 252; Fm 2 257; Md 2 258; No 2 259; Lr 2 259; Rf 2 261;"
    "Db 2 261; Sg 2 266; Bh 2 264; Hs 2 269; Mt 2 268; Ds 2 271; Rg 2 272;";

}  // namespace

// Both predicates compare names exactly and with case, and for an atom named CA the residue
// decides as well.
TEST_F(AtomRecord, CAlphaAndBackboneNeedTheRightNameAndResidue) {
    // CA counts in ALA, MSE and the cap ACE, but not in the calcium residue, UNK or a nucleotide,
    // and there it is not backbone either. N, C and O are backbone whatever the residue, even the
    // O of HOH. Any of OT1, OT2 and OTX passes while OXT does not, and HA passes while HA2 does
    // not.
    const struct {
        char const* name;
        char const* resName;
        bool ca;
        bool backbone;
    } cases[] = {
        {"CA", "ALA", true, true},    {"CA", "MSE", true, true},    {"CA", "ACE", true, true},
        {"CA", "CA ", false, false},  {"CA", " CA", false, false},  {"CA", "UNK", false, false},
        {"CA", " DA", false, false},  {"N", "GLY", false, true},    {"C", "UNK", false, true},
        {"O", "HOH", false, true},    {"HN", "ALA", false, true},   {"HA", "ALA", false, true},
        {"H", "ALA", false, true},    {"OT1", "ALA", false, true},  {"OT2", "ALA", false, true},
        {"OTX", "ALA", false, true},  {"OXT", "ALA", false, false}, {"CB", "ALA", false, false},
        {"HA2", "GLY", false, false}, {"ca", "ALA", false, false},
    };
    for (auto const& c : cases) {
        const cPDBAtom a = makeAtom(c.name, c.resName, "C");
        EXPECT_EQ(a.isCA(), c.ca) << c.name << " " << c.resName;
        EXPECT_EQ(a.isBackbone(), c.backbone) << c.name << " " << c.resName;
        // Side chain is the plain complement of backbone, so a calcium ion or an OXT atom also
        // counts as side chain.
        EXPECT_EQ(a.isSidechain(), !c.backbone) << c.name << " " << c.resName;
    }
}

// Only the first letter of the element is looked at, so Hg and He count as hydrogen too, while a
// lower-case h, D and an empty element do not.
TEST_F(AtomRecord, HydrogenIsAnyElementStartingWithH) {
    for (char const* element : {"H", "Hg", "He", "Hf", "Ho"}) EXPECT_TRUE(makeAtom("X", "ALA", element).isHydrogen());
    for (char const* element : {"C", "D", "", "h"}) EXPECT_FALSE(makeAtom("X", "ALA", element).isHydrogen()) << element;
}

// The stored name is compared as it stands: a leading blank or lower case makes the test fail,
// unlike findResType, which trims white space.
TEST_F(AtomRecord, WaterUsesTheStoredResidueName) {
    for (char const* resName : {"HOH", "WAT", "TIP", "SOL"}) EXPECT_TRUE(makeAtom("O", resName, "O").isWater());
    for (char const* resName : {" HOH", "hoh", "ALA", " NA"}) EXPECT_FALSE(makeAtom("O", resName, "O").isWater());
    // Both conditions must hold: a hydrogen of a water fails, and so does an oxygen of an amino
    // acid.
    EXPECT_TRUE(makeAtom("OW", "SOL", "O").isWaterOxygen());
    EXPECT_FALSE(makeAtom("HW1", "SOL", "H").isWaterOxygen());
    EXPECT_FALSE(makeAtom("O", "ALA", "O").isWaterOxygen());
}

// Three separate sources are checked: findResType works on the full text, getResCode on the stored
// three letters, and isAMINO and isNucleic on the stored type.
TEST_F(AtomRecord, ResidueTypesAndCodes) {
    using namespace PDBResType;
    // Type and code are independent. MSE is an amino acid without a letter, so it gets the
    // fallback x, whereas SEC has the letter U but an unknown type and so is not amino. Variant
    // names share the type of their parent, as CYX does with CYS.
    const struct {
        char const* resName;
        eResType type;
        char code;
        bool amino;
        bool nucleic;
    } cases[] = {
        {"ALA", ALA, 'A', true, false},      {"HSE", HIS, 'H', true, false},      {"HIS", HIS, 'H', true, false},
        {"HSD", HIS, 'H', true, false},      {"CYX", CYS, 'C', true, false},      {"LYN", LYS, 'K', true, false},
        {"MSE", MSE, 'x', true, false},      {"ACE", ACE, 'x', true, false},      {"SEC", UNKNOWN, 'U', false, false},
        {" DA ", NUCLEIC, 'x', false, true}, {"U", NUCLEIC, 'x', false, true},    {"hoh", UNKNOWN, 'x', false, false},
        {"HOH", WATER, 'x', false, false},   {"TIP3P", WATER, 'x', false, false}, {" ZN", ION, 'x', false, false},
        {"\tVAL\n", VAL, 'x', true, false},  {"", UNKNOWN, 'x', false, false},    {"   ", UNKNOWN, 'x', false, false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(cPDBAtom::findResType(c.resName), c.type) << "[" << c.resName << "]";
        cPDBAtom a;
        // strncpy writes no terminator when the source has three or more characters, so the next
        // line must add it. TIP3P is stored as TIP, although findResType was given all five
        // characters.
        std::strncpy(a.resName, c.resName, 3);
        a.resName[3] = '\0';
        // Writing resName does not classify the atom, so the type is set by hand. The row with
        // tabs around VAL shows the split: its stored name has no code, yet the atom is amino
        // because of this type.
        a.resType = c.type;
        EXPECT_EQ(a.getResCode(), c.code) << "[" << c.resName << "]";  // no trimming: " DA" and "\tVA" have none
        EXPECT_EQ(a.isAMINO(), c.amino) << c.resName;
        EXPECT_EQ(a.isNucleic(), c.nucleic) << c.resName;
    }
}

TEST_F(AtomRecord, TablesHoldExactlyTheirEntriesAndRefillingChangesNothing) {
    // Pairs of name and type number. CA here is the calcium residue, grouped with the other ions
    // under 26, not the C-alpha atom name.
    const std::string residues =
        "ALA 1 ARG 2 ASN 3 ASP 4 CYS 5 GLU 6 GLN 7 GLY 8 HIS 9 HSE 9 ILE 10 LEU 11 LYS 12 MET 13 PHE 14 PRO 15 "
        "SER 16 THR 17 TRP 18 TYR 19 VAL 20 MSE 21 ACE 22 CA 26 NA 26 CL 26 K 26 MG 26 ZN 26 HOH 24 WAT 24 TIP 24 "
        "TIP3 24 TIP4 24 TIP3P 24 TIP4P 24 SOL 24 DA 25 DC 25 DG 25 DT 25 G 25 C 25 A 25 U 25 "
        // Protonation-state names of simulation packages.
        "HSD 9 HSP 9 HID 9 HIE 9 HIP 9 CYX 5 CYM 5 ASH 4 GLH 6 LYN 12 LSN 12 ARN 2 TYM 19";
    // Not a subset of the list above: SEC has a code but no type entry, while MSE and ACE have
    // types but no code.
    const std::string codes =
        "ARG R HIS H HSE H LYS K ASP D GLU E GLY G TRP W SER S THR T ASN N GLN Q CYS C SEC U PHE F PRO P ALA A "
        "VAL V ILE I LEU L MET M TYR Y "
        "HSD H HSP H HID H HIE H HIP H CYX C CYM C ASH D GLH E LYN K LSN K ARN R TYM Y";
    // The first round checks the tables as they are found, the second after the refill at the end
    // of the first.
    for (int round = 0; round < 2; ++round) {
        std::istringstream in(residues);
        std::string name;
        int type = 0;
        std::size_t n = 0;
        while (in >> name >> type) {
            ++n;
            // Stops the test with the missing name, where at() on the next line would throw.
            ASSERT_EQ(cPDBAtom::mResType.count(name), 1u) << name;
            EXPECT_EQ(cPDBAtom::mResType.at(name), type) << name;
        }
        // A malformed pair would end the loop early, so the count proves the whole list was read;
        // the size check then rules out extra entries in the table.
        EXPECT_EQ(n, 58u);
        EXPECT_EQ(cPDBAtom::mResType.size(), 58u);
        std::istringstream inCodes(codes);
        char code = 0;
        n = 0;
        while (inCodes >> name >> code) {
            ++n;
            ASSERT_EQ(cPDBAtom::resCode.count(name), 1u) << name;
            EXPECT_EQ(cPDBAtom::resCode.at(name), code) << name;
        }
        EXPECT_EQ(n, 35u);
        EXPECT_EQ(cPDBAtom::resCode.size(), 35u);
        cPDBAtom::initMaps();
        cPDBAtom::initResCodes();
    }
}

// A fresh process, in which nothing has read a structure yet: the tables are ready all the same.
class AtomTablesFresh : public FreshProcessTest {};

TEST_F(AtomTablesFresh, TablesNeedNoSetUp) {
    // The check runs in a child process, whose only answer is its exit status, so the result is
    // folded into 0 or 1. Only resName is set on the two atoms; resType keeps its initial value.
    EXPECT_EXIT(
        {
            cPDBAtom water;
            std::strcpy(water.resName, "HOH");
            cPDBAtom alanine;
            std::strcpy(alanine.resName, "ALA");
            bool const ready =
                water.isWater() && alanine.getResCode() == 'A' && cPDBAtom::findResType("ALA") == PDBResType::ALA;
            std::exit(ready ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AtomRecord, ElementTableMatchesTheListedValues) {
    const cPeriodicTable table;
    // The first letter fills the high byte and the second the low byte: C is 0x43 and l is 0x6C,
    // giving 0x436C. A one-letter symbol has a zero low byte, so C and Cl cannot collide.
    EXPECT_EQ(cPeriodicTable::key('C', '\0'), 0x4300);
    EXPECT_EQ(cPeriodicTable::key('C', 'l'), 0x436C);
    std::istringstream in(elementList);
    std::string symbol, radius, mass;
    std::size_t n = 0;
    // Skipping white space first copes with both separators in the list: some entries follow the
    // semicolon after a blank, others directly where two string literals join.
    while (std::getline(in >> std::ws, symbol, ' ') && std::getline(in, radius, ' ') && std::getline(in, mass, ';')) {
        ++n;
        auto entry = table.elements.find(cPeriodicTable::key(symbol[0], symbol.size() > 1 ? symbol[1] : '\0'));
        // Must stop the test on a missing symbol, since the lines below dereference the iterator.
        ASSERT_NE(entry, table.elements.end()) << symbol;
        // Each value is the single-precision number nearest to the listed decimal.
        EXPECT_EQ(entry->second.radius, std::strtof(radius.c_str(), nullptr)) << symbol;
        EXPECT_EQ(entry->second.mass, std::strtof(mass.c_str(), nullptr)) << symbol;
    }
    EXPECT_EQ(n, 111u);
    EXPECT_EQ(table.elements.size(), 111u);
    // Deuterium has no entry of its own, and neither has the key of a blank symbol.
    EXPECT_EQ(table.elements.count(cPeriodicTable::key('D', '\0')), 0u);
    EXPECT_EQ(table.elements.count(0), 0u);
}

TEST_F(AtomRecord, CopiesTakeEveryMemberIncludingTheRecordKind) {
    cPDBAtom het = makeAtom("FE", "HEM", "Fe");
    het.hetero = 1;
    het.serial = 77;
    het.charge = -0.5f;
    cPDBAtom atom = makeAtom("CA", "ALA", "C");
    // Set to the opposite of the source, so the check after the assignment can only pass if the
    // member was really copied.
    atom.hetero = 0;
    atom = het;
    EXPECT_EQ(atom.hetero, 1);
    EXPECT_EQ(atom.serial, 77);
    EXPECT_STREQ(atom.name, "FE");
    EXPECT_FLOAT_EQ(atom.charge, -0.5f);
    const cPDBAtom fromPointer(&het);
    EXPECT_EQ(fromPointer.hetero, 1);
    EXPECT_STREQ(fromPointer.resName, "HEM");
    // derived() hands back the address of the object itself, not of a copy.
    EXPECT_EQ(het.derived(), &het);
}

TEST_F(AtomRecord, ChainRecordsStartEmptyAndListTheirCodes) {
    std::vector<cPDBSegment> chains(2);
    EXPECT_EQ(chains[0].firstAtom, 0);
    EXPECT_EQ(chains[0].nAtoms, 0);
    EXPECT_TRUE(chains[1].residues.empty());
    // Inserted in the order 3, 1 but printed as 1, 3: the listing follows the residue keys, not
    // the order of insertion.
    chains[0].residues[3] = 'A';
    chains[0].residues[1] = 'G';
    ::testing::internal::CaptureStdout();
    chains[0].print();
    chains[1].print();  // a chain without C-alpha atoms prints nothing
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "1 G\n3 A\n");
}
