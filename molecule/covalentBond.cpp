// Covalent-bond rule from geometry and residue bookkeeping (CONECT records are never read).
#include <cstdlib>
#include <cstring>

#include "cPDBAtom.h"

namespace {
// Squared length below which a water atom may be bonded (1.1 angstroms).
constexpr double shortBond2 = 1.21;
// Squared length below which a hydrogen may be bonded (1.45 angstroms): covalent X-H bonds run to 1.11 A
// (C-H in CHARMM-built files) and 1.34 A (S-H), while hydrogen-bond partners lie beyond 1.5 A.
constexpr double hydrogenBond2 = 1.45 * 1.45;

unsigned char code(char const c) {
    return static_cast<unsigned char>(c);
}
}  // namespace

double cPDBAtom::checkForCovalentBond(cPDBAtom const& a, cPDBAtom const& b, double const d2) {
    bool const aWater = a.resType == PDBResType::WATER;
    bool const bWater = b.resType == PDBResType::WATER;
    if (d2 < shortBond2) {
        // Water bonds only within water, whatever the chains and residue numbers.
        if (aWater) return bWater ? shortBond2 : 0.0;
        if (bWater) return 0.0;
    } else if (aWater != bWater) {
        return 0.0;
    }

    if (a.chainID[0] != b.chainID[0]) return 0.0;

    bool const aHydrogen = a.element[0] == 'H';
    bool const bHydrogen = b.element[0] == 'H';
    if (aHydrogen && bHydrogen) return 0.0;
    if ((aHydrogen || bHydrogen) && !(d2 < hydrogenBond2)) return 0.0;

    // Two different lettered locations of one residue are never present together.
    unsigned char const aAlt = code(a.altLoc[0]);
    unsigned char const bAlt = code(b.altLoc[0]);
    if (aAlt != bAlt && aAlt >= 'A' && bAlt >= 'A' && a.resSeq == b.resSeq) return 0.0;
    if ((aAlt > 'A' || bAlt > 'A') && a.isBackbone() && b.isBackbone()) return 0.0;

    // Same residue (insertion codes at most one apart) or consecutive residues only.
    if (a.resSeq == b.resSeq) {
        if (std::abs(int(code(a.iCode[0])) - int(code(b.iCode[0]))) > 1) return 0.0;
    } else if (std::llabs(static_cast<long long>(a.resSeq) - b.resSeq) != 1) {
        return 0.0;
    }

    // The radii are summed in single precision, as they are stored.
    float const radii = a.radius + b.radius;
    double limit = 0.6 * static_cast<double>(radii);
    limit *= limit;
    if (d2 > limit) return 0.0;
    if (d2 <= MIN_DISTANCE_BETWEEN_ATOMS) return 0.0;

    // Disulfide bridges are not part of the covalent geometry.
    if (std::strncmp(a.name, "SG", 2) == 0 && std::strncmp(b.name, "SG", 2) == 0) return 0.0;
    return limit;
}
