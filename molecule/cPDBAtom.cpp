// Atom record predicates, the residue-type and one-letter tables, and the atom-type tables.
#include "cPDBAtom.h"

#include <cctype>
#include <cstring>

// Classifies an atom by looking up its names in static maps that all atoms share. Residue types
// and one-letter codes are copied from two constant arrays during static initialisation, so those
// lookups need no set-up call. The three atom-typing maps start empty, so setType can give only -1
// until one of the two initAtomTypes functions, or the caller itself, has filled them. Nothing
// here locks the maps, so a refill must not run alongside a lookup in another thread.
const double cPDBAtom::MAX_BOND_LENGTH = 2.5;
const double cPDBAtom::MIN_DISTANCE_BETWEEN_ATOMS = 0.01;

std::map<std::string, int> cPDBAtom::mResName;
std::map<std::string, int> cPDBAtom::mName;
std::map<std::string, int> cPDBAtom::mNameTerm;

// The exact comparison needs a name already trimmed of blanks. The isAMINO test reads resType,
// which has to be set beforehand; it keeps out a calcium ion, whose atom is also named CA but
// whose type is ION.
bool cPDBAtom::isCA() const {
    return std::strcmp(name, "CA") == 0 && isAMINO();
}

// Only the CA test depends on the residue type. The other names count as backbone in any residue,
// so the atom O of a water passes as well.
bool cPDBAtom::isBackbone() const {
    if (isCA()) return true;
    static char const* const backbone[] = {"C", "N", "O", "HN", "HA", "H"};
    for (char const* b : backbone)
        if (std::strcmp(name, b) == 0) return true;
    // Accepts terminal oxygens such as OT1 and OT2 by their first two characters. Reading name[1]
    // is in bounds even for a one-letter name, where it is the terminating zero.
    return name[0] == 'O' && name[1] == 'T';
}

// Goes by resName and not by the stored resType, so it works before the type is set. It uses find
// because operator[] would add an entry to the shared table for each unknown name.
bool cPDBAtom::isWater() const {
    auto it = mResType.find(resName);
    return it != mResType.end() && it->second == PDBResType::WATER;
}

char cPDBAtom::getResCode() const {
    auto it = resCode.find(resName);
    return it == resCode.end() ? 'x' : it->second;
}

// Trims by moving two pointers inward, so the caller's text is not changed: " ZN " is looked up as
// "ZN" and gives ION. The name must not be null. A name of blanks only leaves begin and end equal,
// and that empty key has no entry, so the result is UNKNOWN.
PDBResType::eResType cPDBAtom::findResType(char const* name) {
    char const* begin = name;
    while (*begin && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    char const* end = begin + std::strlen(begin);
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    auto it = mResType.find(std::string(begin, end));
    return it == mResType.end() ? PDBResType::UNKNOWN : it->second;
}

namespace {

using namespace PDBResType;

// Residue names and their types; the tables are filled from these before any code runs, so that an atom record
// knows water, amino acids and one-letter codes without any set-up.
// Simulation packages name amino acids by their protonation state (CHARMM HSD, HSE, HSP; AMBER HID, HIE, HIP,
// CYX, CYM, ASH, GLH, LYN, ARN, TYM; CHARMM LSN): they are the amino acids they stand for.
const std::pair<char const*, eResType> residueTypes[] = {
    {"ALA", ALA},   {"ARG", ARG},    {"ASN", ASN},    {"ASP", ASP},    {"CYS", CYS},     {"GLU", GLU},
    {"GLN", GLN},   {"GLY", GLY},    {"HIS", HIS},    {"HSE", HIS},    {"ILE", ILE},     {"LEU", LEU},
    {"LYS", LYS},   {"MET", MET},    {"PHE", PHE},    {"PRO", PRO},    {"SER", SER},     {"THR", THR},
    {"TRP", TRP},   {"TYR", TYR},    {"VAL", VAL},    {"MSE", MSE},    {"ACE", ACE},     {"CA", ION},
    {"NA", ION},    {"CL", ION},     {"K", ION},      {"MG", ION},     {"ZN", ION},      {"HOH", WATER},
    {"WAT", WATER}, {"TIP", WATER},  {"TIP3", WATER}, {"TIP4", WATER}, {"TIP3P", WATER}, {"TIP4P", WATER},
    {"SOL", WATER}, {"DA", NUCLEIC}, {"DC", NUCLEIC}, {"DG", NUCLEIC}, {"DT", NUCLEIC},  {"G", NUCLEIC},
    {"C", NUCLEIC}, {"A", NUCLEIC},  {"U", NUCLEIC},  {"HSD", HIS},    {"HSP", HIS},     {"HID", HIS},
    {"HIE", HIS},   {"HIP", HIS},    {"CYX", CYS},    {"CYM", CYS},    {"ASH", ASP},     {"GLH", GLU},
    {"LYN", LYS},   {"LSN", LYS},    {"ARN", ARG},    {"TYM", TYR}};

// This list and residueTypes are separate, so a new residue name usually needs a row in both. They
// differ on purpose of content: SEC has a letter but no type, while MSE and ACE have a type but no
// letter, so getResCode gives 'x' for them.
const std::pair<char const*, char> residueCodes[] = {
    {"ARG", 'R'}, {"HIS", 'H'}, {"HSE", 'H'}, {"LYS", 'K'}, {"ASP", 'D'}, {"GLU", 'E'}, {"GLY", 'G'},
    {"TRP", 'W'}, {"SER", 'S'}, {"THR", 'T'}, {"ASN", 'N'}, {"GLN", 'Q'}, {"CYS", 'C'}, {"SEC", 'U'},
    {"PHE", 'F'}, {"PRO", 'P'}, {"ALA", 'A'}, {"VAL", 'V'}, {"ILE", 'I'}, {"LEU", 'L'}, {"MET", 'M'},
    {"TYR", 'Y'}, {"HSD", 'H'}, {"HSP", 'H'}, {"HID", 'H'}, {"HIE", 'H'}, {"HIP", 'H'}, {"CYX", 'C'},
    {"CYM", 'C'}, {"ASH", 'D'}, {"GLH", 'E'}, {"LYN", 'K'}, {"LSN", 'K'}, {"ARN", 'R'}, {"TYM", 'Y'}};

// Inserts or restores every entry of the list.
template <typename Value, size_t n>
std::map<std::string, Value>& fill(std::map<std::string, Value>& table,
                                   std::pair<char const*, Value> const (&entries)[n]) {
    // Assignment through operator[] also overwrites a changed value, which insert would leave
    // alone. Names that a caller added and the list lacks stay in the table.
    for (auto const& entry : entries) table[entry.first] = entry.second;
    return table;
}

template <typename Value, size_t n>
std::map<std::string, Value> tableOf(std::pair<char const*, Value> const (&entries)[n]) {
    std::map<std::string, Value> table;
    // fill returns a reference to the local table, but the return type here is a value, so the
    // caller receives a copy and no dangling reference.
    return fill(table, entries);
}

}  // namespace

std::map<std::string, PDBResType::eResType> cPDBAtom::mResType = tableOf(residueTypes);
std::map<std::string, char> cPDBAtom::resCode = tableOf(residueCodes);

void cPDBAtom::initMaps() {
    fill(mResType, residueTypes);
}

void cPDBAtom::initResCodes() {
    fill(resCode, residueCodes);
}

namespace {
// One atom type with the keys that get it. Keys are residue name plus atom name for mResName, and
// the atom name alone for mName and mNameTerm.
struct sTypeRow {
    int type;
    std::vector<char const*> keys;
};

// A key already in the table takes the new type, and keys that the rows do not mention keep
// theirs; nothing is cleared first.
void fillTypes(std::map<std::string, int>& table, std::vector<sTypeRow> const& rows) {
    for (sTypeRow const& row : rows)
        for (char const* key : row.keys) table[key] = row.type;
}
}  // namespace

// The two names are joined without a separator or trimming, so they must come without blanks. With
// the 20-type tables ALA and CB form "ALACB", type 6. ALA and CA form "ALACA", which has no row,
// so the fallback finds "CA" and gives 7; without nameFallback the result is -1.
void cPDBAtom::setType(char const* resNameIn, char const* atomName, bool terminal, bool nameFallback) {
    auto const byResidue = mResName.find(std::string(resNameIn) + atomName);
    if (byResidue != mResName.end()) {
        atomType = byResidue->second;
        return;
    }
    if (nameFallback) {
        // Only one of the two tables is searched. A terminal atom missing from mNameTerm is not
        // looked up in mName.
        std::map<std::string, int> const& byName = terminal ? mNameTerm : mName;
        auto const found = byName.find(atomName);
        if (found != byName.end()) {
            atomType = found->second;
            return;
        }
    }
    atomType = -1;
}

// 20 atom types; type 0 marks water oxygens.
void cPDBAtom::initAtomTypesITScore() {
    // clang-format off
    fillTypes(mResName, {
        {0, {"HOHO", "WATO", "TIPO", "SOLO", "H2OO", "TIPOH2"}},
        {1, {"ARGCZ"}},
        {2, {"ASPCG", "GLUCD"}},
        {3, {"ACEC"}},
        {4, {"ASNCG", "GLNCD"}},
        {5, {"HISCD2", "HISCE1", "HISCG", "PHECD1", "PHECD2", "PHECE1", "PHECE2", "PHECG", "PHECZ", "TRPCD1", "TRPCD2", "TRPCE2", "TRPCE3", "TRPCG", "TRPCH2", "TRPCZ2", "TRPCZ3", "TYRCD1", "TYRCD2", "TYRCE1", "TYRCE2", "TYRCG", "TYRCZ"}},
        {6, {"ALACB", "ARGCB", "ARGCG", "ASNCB", "ASPCB", "GLNCB", "GLNCG", "GLUCB", "GLUCG", "HISCB", "ILECB", "ILECD1", "ILECG1", "ILECG2", "LEUCB", "LEUCD1", "LEUCD2", "LEUCG", "LYSCB", "LYSCD", "LYSCG", "METCB", "MSECB", "PHECB", "PROCB", "PROCG", "SERCB", "THRCG2", "TRPCB", "TYRCB", "VALCB", "VALCG1", "VALCG2", "ACECH3"}},
        {8, {"ARGCD", "CYSCB", "LYSCE", "METCE", "MSECE", "METCG", "MSECG", "PROCD", "THRCB"}},
        {10, {"ASNND2", "GLNNE2"}},
        {11, {"HISND1", "HISNE2", "TRPNE1"}},
        {12, {"ARGNH1", "ARGNH2"}},
        {13, {"ARGNE"}},
        {14, {"LYSNZ"}},
        {15, {"ACEO"}},
        {16, {"ASNOD1", "GLNOE1"}},
        {17, {"SEROG", "THROG1", "TYROH"}},
        {18, {"ASPOD1", "ASPOD2", "GLUOE1", "GLUOE2"}},
        {19, {"CYSSG"}},
        {20, {"METSD", "MSESE"}},
    });
    // clang-format on
    fillTypes(mNameTerm, {{2, {"C"}}, {7, {"CA"}}, {10, {"N"}}, {18, {"O", "OXT", "OT2"}}});
    // With these rows a main-chain N is type 9 inside a chain and 10 at its terminus, and O
    // changes from 15 to 18, the type of the ASP and GLU side-chain oxygens.
    fillTypes(mName, {{3, {"C"}}, {7, {"CA"}}, {9, {"N"}}, {15, {"O"}}});
}

// 41 atom types; type 0 marks water oxygens.
void cPDBAtom::initAtomTypesVersion2() {
    // clang-format off
    fillTypes(mResName, {
        {0, {"HOHO", "WATO", "TIPO", "SOLO", "H2OO", "TIPOH2"}},
        {1, {"ARGCZ"}},
        {2, {"ASPCG"}},
        {3, {"GLUCD"}},
        {4, {"ACECH3"}},
        {5, {"ACEC"}},
        {6, {"ASNCG"}},
        {7, {"GLNCD"}},
        {8, {"HISCD2", "HISCE1", "HISCG"}},
        {9, {"PHECD1", "PHECD2", "PHECE1", "PHECE2", "PHECG", "PHECZ"}},
        {10, {"TRPCD1", "TRPCD2", "TRPCE2", "TRPCE3", "TRPCG", "TRPCH2", "TRPCZ2", "TRPCZ3"}},
        {11, {"TYRCD1", "TYRCD2", "TYRCE1", "TYRCE2", "TYRCG", "TYRCZ"}},
        {12, {"ALACB", "ARGCB", "ASNCB", "ASPCB", "GLNCB", "GLUCB", "HISCB", "ILECB", "LEUCB", "LYSCB", "METCB", "MSECB", "PHECB", "SERCB", "TRPCB", "TYRCB", "VALCB"}},
        {13, {"ARGCG", "GLNCG", "GLUCG", "ILECG1", "ILECG2", "LEUCG", "LYSCG", "THRCG2", "VALCG1", "VALCG2"}},
        {14, {"ILECD1", "LEUCD1", "LEUCD2", "LYSCD"}},
        {15, {"PROCB", "PROCG"}},
        {16, {"PROCD"}},
        {18, {"GLYCA"}},
        {19, {"CYSCB", "THRCB"}},
        {20, {"METCG", "MSECG"}},
        {21, {"ARGCD"}},
        {22, {"LYSCE", "METCE", "MSECE"}},
        {24, {"ASNND2"}},
        {25, {"GLNNE2"}},
        {27, {"HISND1", "HISNE2"}},
        {28, {"TRPNE1"}},
        {29, {"ARGNH1", "ARGNH2"}},
        {30, {"ARGNE"}},
        {31, {"LYSNZ"}},
        {32, {"ACEO"}},
        {33, {"ASNOD1"}},
        {34, {"GLNOE1"}},
        {35, {"SEROG", "THROG1"}},
        {36, {"TYROH"}},
        {37, {"ASPOD1", "ASPOD2"}},
        {38, {"GLUOE1", "GLUOE2"}},
        {40, {"CYSSG"}},
        {41, {"METSD", "MSESE"}},
    });
    // clang-format on
    fillTypes(mNameTerm, {{4, {"C"}}, {17, {"CA"}}, {26, {"N"}}, {39, {"O", "OXT", "OT2"}}});
    // CA is 17 here, yet glycine's gets 18, because setType finds "GLYCA" in the residue table
    // before it tries the atom name alone.
    fillTypes(mName, {{5, {"C"}}, {17, {"CA"}}, {23, {"N"}}, {32, {"O"}}});
}
