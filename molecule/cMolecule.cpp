// Molecule: aligned-atom selection by matched residues, covalent connectivity on a cell grid, geometry, listings.
#include "cMolecule.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cAtomGrid.h"
#include "coordinateUtils.h"

namespace {
// Works on one molecule's atom array: picks the atoms of matched residues, derives bonds and
// angles from distances, and computes or applies simple geometry. Selection and copying both walk
// the atoms residue by residue alongside an ascending list of residue numbers, so one pass is
// enough. The inertia tensor and the rotating transform read the stored centre, so computeCM has
// to run before them if they are to refer to the atoms' mean position. The two print methods share
// this listing helper, which builds the whole text before writing it.
void printListing(std::vector<cPDBAtom> const& atoms) {
    std::string text;
    for (cPDBAtom const& atom : atoms) {
        text += atom.listingLine();
        text += '\n';
    }
    text += "TER\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}
}  // namespace

void cMolecule::createAlignedAtoms(alignmentType type) {
    alignedAtomIndices.clear();
    // Cleared as well so that the two selections always run in parallel.
    alignedAtoms.clear();

    std::size_t nextMatch = 0;
    unsigned int sequencePosition = 0;
    // Stops as soon as the matches are used up. The position counter is not reset between chains,
    // in line with sequence(), which joins the chains without a separator.
    for (std::size_t first = 0; first < atoms.size() && nextMatch < matchedResidues.size();) {
        std::size_t const end = residueEnd(atoms, first);
        std::size_t firstCA = end;
        for (std::size_t i = first; i < end && firstCA == end; ++i)
            if (atoms[i].isCA()) firstCA = i;

        // Only residues with a C-alpha atom have a letter in the sequence.
        if (firstCA != end) {
            while (nextMatch < matchedResidues.size() && matchedResidues[nextMatch] < sequencePosition) ++nextMatch;
            // With three residues of which the middle one lacks a C-alpha, the positions are 0,
            // none and 1, so a match at 1 selects the third residue.
            if (nextMatch < matchedResidues.size() && matchedResidues[nextMatch] == sequencePosition) {
                for (std::size_t i = first; i < end; ++i) {
                    // In C-alpha mode a residue gives exactly one atom, the first, even if it
                    // lists several C-alpha atoms.
                    bool const take = type == alignCAlpha     ? i == firstCA
                                      : type == alignBackbone ? atoms[i].isBackbone()
                                                              : true;
                    if (!take) continue;
                    alignedAtoms.push_back(atoms[i]);
                    alignedAtomIndices.push_back(static_cast<unsigned int>(i));
                }
                ++nextMatch;
            }
            // Advances for unmatched residues too, since they also have a letter in the sequence.
            ++sequencePosition;
        }
        first = end;
    }
}

double cMolecule::checkForCovalentBond(cPDBAtom const* a, cPDBAtom const* b, double d2) {
    return cPDBAtom::checkForCovalentBond(*a, *b, d2);
}

// New bonds and angles go after any already present, so a second call on the same molecule would
// list them twice.
void cMolecule::computeConnectivityTable() {
    int const n = static_cast<int>(atoms.size());
    if (n == 0) return;

    cPDBAtom* const base = atoms.data();
    cPDBAtom::cNeighbourList<cPDBAtom> pairs;
    {
        // The block frees the grid once the pairs are collected. The pairs point into atoms, which
        // must not be resized while they are in use.
        cAtomGrid<cPDBAtom> grid;
        grid.initPointer(base, n, nullptr, cPDBAtom::MAX_BOND_LENGTH);
        grid.constructNeighbourList(base, n, &pairs);
    }

    // Atoms are numbered by their place in atoms, which equals their index right after reading; the place
    // is used so that a stale index can never address outside the adjacency lists.
    std::vector<std::vector<int>> adjacent(atoms.size());
    for (auto const& pair : pairs) {
        if (pair.first == pair.second) continue;
        double const limit = cPDBAtom::checkForCovalentBond(*pair.first, *pair.second, pair.d2);
        // Written as a negation so that a NaN limit is rejected as well.
        if (!(limit > 0.0)) continue;
        int const p = static_cast<int>(pair.first - base);
        int const q = static_cast<int>(pair.second - base);
        // A bond is recorded only from its lower-numbered atom, while adjacency is filled in the
        // direction given; the code therefore counts on the grid listing each pair both ways
        // round.
        if (p < q) bonds.push_back({p, q, limit, std::sqrt(pair.d2)});
        adjacent[p].push_back(q);
    }

    // The middle atom v is the vertex, and l > k keeps one of the two directions and rules out
    // returning to k. For atom 0 bonded to 1 and 2, only the angle 1-0-2 results.
    for (int k = 0; k < n; ++k)
        for (int v : adjacent[k])
            for (int l : adjacent[v])
                if (l != v && l > k)
                    angles.push_back({k, v, l, angleAt(atoms[k].position, atoms[v].position, atoms[l].position)});
}

void cMolecule::computeCM() {
    cVector3 sum(0.0);
    for (cPDBAtom const& atom : atoms) sum += atom.position;
    centre = sum / static_cast<double>(atoms.size());
}

void cMolecule::computeInertia() {
    cMatrix33 tensor;
    for (cPDBAtom const& atom : atoms) {
        cVector3 const r = atom.position - centre;
        double const r2 = r.norm2();
        double const v[3] = {r.x, r.y, r.z};
        // Each atom counts with mass 1. An offset of (1, 2, 0) has r2 = 5 and adds 4 to the xx
        // entry and -2 to xy.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) tensor.m[a][b] += (a == b ? r2 : 0.0) - v[a] * v[b];
    }
    inertia = tensor;
    totalMass = static_cast<double>(atoms.size());
}

void cMolecule::applyTransform(cVector3 const& shift) {
    for (cPDBAtom& atom : atoms) atom.position += shift;
}

void cMolecule::applyTransform(cSpatialTransform const& t) {
    // The centre itself is left unchanged, which lets moveBack undo a move: the inverse is applied
    // about the same point.
    for (cPDBAtom& atom : atoms) atom.position = t.rotation * (atom.position - centre) + t.translation + centre;
}

void cMolecule::print() const {
    printListing(atoms);
}

void cMolecule::printAligned() const {
    printListing(alignedAtoms);
}

void cMolecule::copyAligned(std::vector<cPDBAtom>& out, std::vector<int> const& residues) const {
    out.reserve(out.size() + atoms.size());
    std::size_t next = 0;
    int residue = 0;
    for (std::size_t first = 0; first < atoms.size() && next < residues.size(); ++residue) {
        std::size_t const end = residueEnd(atoms, first);
        while (next < residues.size() && residues[next] < residue) ++next;
        // The match is not consumed here; the loop above passes it at the next residue, so a
        // repeated number still copies its residue once.
        if (next < residues.size() && residues[next] == residue)
            out.insert(out.end(), atoms.begin() + first, atoms.begin() + end);
        first = end;
    }
}

std::string cMolecule::sequence() const {
    std::string letters;
    for (cPDBSegment const& chain : chains) letters += chain.sequence();
    return letters;
}
