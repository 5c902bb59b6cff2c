// Atom record predicates and the residue-type and one-letter tables.
#include "cPDBAtom.h"

#include <cctype>
#include <cstring>

const double cPDBAtom::MAX_BOND_LENGTH = 2.5;
const double cPDBAtom::MIN_DISTANCE_BETWEEN_ATOMS = 0.01;

std::map<std::string, PDBResType::eResType> cPDBAtom::mResType;
std::map<std::string, char> cPDBAtom::resCode;
std::map<std::string, int> cPDBAtom::mResName;
std::map<std::string, int> cPDBAtom::mName;
std::map<std::string, int> cPDBAtom::mNameTerm;

bool cPDBAtom::isCA() const {
    return std::strcmp(name, "CA") == 0 && isAMINO();
}

bool cPDBAtom::isBackbone() const {
    if (isCA()) return true;
    static char const* const backbone[] = {"C", "N", "O", "HN", "HA", "H"};
    for (char const* b : backbone)
        if (std::strcmp(name, b) == 0) return true;
    return name[0] == 'O' && name[1] == 'T';
}

bool cPDBAtom::isWater() const {
    auto it = mResType.find(resName);
    return it != mResType.end() && it->second == PDBResType::WATER;
}

char cPDBAtom::getResCode() const {
    auto it = resCode.find(resName);
    return it == resCode.end() ? 'x' : it->second;
}

PDBResType::eResType cPDBAtom::findResType(char const* name) {
    char const* begin = name;
    while (*begin && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    char const* end = begin + std::strlen(begin);
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    auto it = mResType.find(std::string(begin, end));
    return it == mResType.end() ? PDBResType::UNKNOWN : it->second;
}

void cPDBAtom::initMaps() {
    using namespace PDBResType;
    static const std::pair<char const*, eResType> table[] = {
        {"ALA", ALA},   {"ARG", ARG},    {"ASN", ASN},    {"ASP", ASP},    {"CYS", CYS},     {"GLU", GLU},
        {"GLN", GLN},   {"GLY", GLY},    {"HIS", HIS},    {"HSE", HIS},    {"ILE", ILE},     {"LEU", LEU},
        {"LYS", LYS},   {"MET", MET},    {"PHE", PHE},    {"PRO", PRO},    {"SER", SER},     {"THR", THR},
        {"TRP", TRP},   {"TYR", TYR},    {"VAL", VAL},    {"MSE", MSE},    {"ACE", ACE},     {"CA", ION},
        {"NA", ION},    {"CL", ION},     {"K", ION},      {"MG", ION},     {"ZN", ION},      {"HOH", WATER},
        {"WAT", WATER}, {"TIP", WATER},  {"TIP3", WATER}, {"TIP4", WATER}, {"TIP3P", WATER}, {"TIP4P", WATER},
        {"SOL", WATER}, {"DA", NUCLEIC}, {"DC", NUCLEIC}, {"DG", NUCLEIC}, {"DT", NUCLEIC},  {"G", NUCLEIC},
        {"C", NUCLEIC}, {"A", NUCLEIC},  {"U", NUCLEIC}};
    for (auto const& entry : table) mResType[entry.first] = entry.second;
}

void cPDBAtom::initResCodes() {
    static const std::pair<char const*, char> table[] = {
        {"ARG", 'R'}, {"HIS", 'H'}, {"HSE", 'H'}, {"LYS", 'K'}, {"ASP", 'D'}, {"GLU", 'E'}, {"GLY", 'G'}, {"TRP", 'W'},
        {"SER", 'S'}, {"THR", 'T'}, {"ASN", 'N'}, {"GLN", 'Q'}, {"CYS", 'C'}, {"SEC", 'U'}, {"PHE", 'F'}, {"PRO", 'P'},
        {"ALA", 'A'}, {"VAL", 'V'}, {"ILE", 'I'}, {"LEU", 'L'}, {"MET", 'M'}, {"TYR", 'Y'}};
    for (auto const& entry : table) resCode[entry.first] = entry.second;
}
