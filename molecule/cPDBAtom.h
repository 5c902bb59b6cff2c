// One atom record as read from a PDB or PQR file, with the residue-type and one-letter tables.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "cVector3.h"

namespace PDBResType {
// Residue types; 1 to 22 are the amino acids (standard ones, MSE and ACE).
enum eResType {
    UNKNOWN = 0,
    ALA = 1,
    ARG = 2,
    ASN = 3,
    ASP = 4,
    CYS = 5,
    GLU = 6,
    GLN = 7,
    GLY = 8,
    HIS = 9,
    ILE = 10,
    LEU = 11,
    LYS = 12,
    MET = 13,
    PHE = 14,
    PRO = 15,
    SER = 16,
    THR = 17,
    TRP = 18,
    TYR = 19,
    VAL = 20,
    MSE = 21,
    ACE = 22,
    WATER = 24,
    NUCLEIC = 25,
    ION = 26
};
}  // namespace PDBResType

// Final: atoms are held by value and destroyed as themselves, so no class may derive from it (its one virtual
// member does not make the destructor virtual).
class cPDBAtom final {
public:
    // Squared-distance limit and cell edge of the covalent-bond search.
    static const double MAX_BOND_LENGTH;
    static const double MIN_DISTANCE_BETWEEN_ATOMS;

    cVector3 position;
    float mass = 0.0f;
    int atomType = 0;
    int hetero = 0;  // 0 for an ATOM record, 1 for HETATM
    int index = 0;   // position in the owning molecule's atom vector (renumbered by the driver)
    int serial = 0;
    char name[5] = {};     // trimmed, at most 4 characters
    char resName[4] = {};  // exactly as read, blanks kept
    PDBResType::eResType resType = PDBResType::UNKNOWN;
    char chainID[2] = {};
    char segID[5] = {};
    int resSeq = 0;
    char iCode[2] = {};
    char altLoc[2] = {};
    char element[3] = {};
    float occupancy = 0.0f;
    float tempFactor = 0.0f;
    float radius = 0.0f;
    int segment = 0;  // index of the atom's chain in its molecule
    float charge = 0.0f;
    float pqrRadius = 0.0f;

    // A pair of items found within the cutoff by the cell grid: first is the binned item, second the query
    // (null, with d2 = 0, in a disconnected-atom record).
    template <class T>
    struct cList {
        T* first;
        T* second;
        double d2;
    };
    // The growable pair list the cell grid fills; owned by the caller.
    template <class T>
    using cNeighbourList = std::vector<cList<T>>;

    // Every member starts defined (zero, empty names); readers and writers set what they use.
    cPDBAtom() {}
    explicit cPDBAtom(cPDBAtom const* other) : cPDBAtom(*other) {}
    cPDBAtom(cPDBAtom const&) = default;
    cPDBAtom& operator=(cPDBAtom const&) = default;

    virtual cPDBAtom* derived() { return this; }

    bool isCA() const;
    bool isBackbone() const;
    bool isSidechain() const { return !isBackbone(); }
    bool isHydrogen() const { return element[0] == 'H'; }
    bool isWater() const;
    bool isWaterOxygen() const { return isWater() && element[0] == 'O'; }
    bool isAMINO() const { return resType >= PDBResType::ALA && resType <= PDBResType::ACE; }
    bool isNucleic() const { return resType == PDBResType::NUCLEIC; }

    // One-letter code of resName as stored, 'x' when it has none.
    char getResCode() const;
    // Residue type of a name with surrounding white space removed; UNKNOWN when absent.
    static PDBResType::eResType findResType(char const* name);

    // The residue-type and one-letter tables are filled before the program starts; these put back any entry a
    // caller removed or changed.
    static void initMaps();
    static void initResCodes();

    // Fixed-column PDB atom line with its newline; returns the number of characters written, negative on
    // an output error.
    int toFile(FILE* file) const;
    // The parts of that line around the coordinates: columns 1-30 and the occupancy and temperature factor
    // with the line end. A trajectory writer formats them once per atom and only the coordinates per frame.
    std::string linePrefix() const;
    std::string lineSuffix() const;
    // The TER record that closes this atom's chain, with its line end.
    std::string terLine() const;
    // The same line as text, without a line end, in the listing form (always "ATOM  ").
    std::string listingLine() const;

    // Covalent-bond rule: the squared bond-length limit when a and b are bonded, 0 otherwise.
    static double checkForCovalentBond(cPDBAtom const& a, cPDBAtom const& b, double d2);

    static std::map<std::string, PDBResType::eResType> mResType;
    static std::map<std::string, char> resCode;
    // The atom typing below is offered for callers outside the run: no step of a run sets or reads atom types.
    // Atom type from the residue and atom names: the residue-and-name table first, then (with nameFallback) the
    // main-chain table by atom name, terminal or not; -1 when none applies.
    void setType(char const* resName, char const* atomName, bool terminal, bool nameFallback);
    // Fill the typing tables with the 20-type and the 41-type numbering (entries present are overwritten).
    static void initAtomTypesITScore();
    static void initAtomTypesVersion2();

    // Tables of the atom typing.
    static std::map<std::string, int> mResName;
    static std::map<std::string, int> mName;
    static std::map<std::string, int> mNameTerm;
};

// Whether two atom records belong to one residue: the same residue number, chain identifier and insertion code.
inline bool sameResidue(cPDBAtom const& a, cPDBAtom const& b) {
    return a.resSeq == b.resSeq && a.chainID[0] == b.chainID[0] && a.iCode[0] == b.iCode[0];
}

// End (one past the last atom) of the residue that starts at atom first: the run of atoms of its residue.
inline std::size_t residueEnd(std::vector<cPDBAtom> const& atoms, std::size_t first) {
    std::size_t end = first + 1;
    while (end < atoms.size() && sameResidue(atoms[end], atoms[first])) ++end;
    return end;
}

// Listing form of the atom line, no line end.
std::ostream& operator<<(std::ostream& out, cPDBAtom const* atom);
int writeLinePDB(FILE* file, cPDBAtom* atom);
// Appends the three coordinates of an atom line ("%8.3f" each).
void appendCoordinates(std::string& line, cVector3 const& p);
