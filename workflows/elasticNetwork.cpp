// Elastic network set-up: atoms without neighbours set aside, kept-atom arrays with rigid-block numbers, the
// springs of the network and the Hessian system.
#include <memory>
#include <utility>

#include "cAtomGrid.h"
#include "cVLK.h"
#include "networkBudget.h"
#include "springNetwork.h"

// Relies on disconnectedAtoms being filled already. Two numberings come out: positions, masses and
// blockIds hold one entry per kept atom, while atomBlockIds and atomMasses hold one per input
// atom, with block -1 marking an atom set aside. The return value counts the input atoms,
// including those set aside, but totalMass sums the kept ones only.
int cVLK::computeIndices(std::vector<cPDBAtom>& atoms, double& totalMass) {
    positions.clear();
    masses.clear();
    blockIds.clear();
    positions.reserve(atoms.size());
    masses.reserve(atoms.size());
    blockIds.reserve(atoms.size());
    atomBlockIds.assign(atoms.size(), -1);
    atomMasses.resize(atoms.size());
    totalMass = 0.0;
    // Numbers left from an earlier call would otherwise pass for assigned ones, and the new
    // numbering would no longer run from 0 without gaps.
    if (rigidBlocks)
        for (cRigidBlock& block : rigidBlocks->blocks) block.id = -1;

    int counter = -1;
    int currentBlock = -1;
    cPDBAtom const* previous = nullptr;
    for (size_t i = 0; i < atoms.size(); ++i) {
        cPDBAtom& atom = atoms[i];
        atomMasses[i] = atom.mass;
        if (disconnectedAtoms.count(static_cast<int>(i))) continue;
        // The block can change only where the residue changes. An atom set aside never becomes
        // previous, so a residue with a gap in it stays in one block.
        if (previous == nullptr || !sameResidue(atom, *previous)) {
            int const listed = rigidBlocks ? (*rigidBlocks)(atom) : -1;
            if (listed >= 0) {
                cRigidBlock& block = rigidBlocks->blocks[static_cast<size_t>(listed)];
                // The first residue met of a listed block draws the next number and later ones
                // reuse it, even after other residues: listed, unlisted, same listed block gives
                // 0, 1, 0.
                if (block.id < 0) block.id = ++counter;
                currentBlock = block.id;
            } else {
                currentBlock = ++counter;
            }
        }
        previous = &atom;
        blockIds.push_back(currentBlock);
        atomBlockIds[i] = currentBlock;
        // Taken before the push, so the size is this atom's own slot in the kept arrays.
        atom.index = static_cast<int>(positions.size());
        masses.push_back(atom.mass);
        totalMass += atom.mass;
        positions.push_back({atom.position.x, atom.position.y, atom.position.z});
    }
    return static_cast<int>(atoms.size());
}

void cVLK::constructHessian() {
    std::vector<cPDBAtom>& atoms = molecule.atoms;
    for (size_t i = 0; i < atoms.size(); ++i) atoms[i].index = static_cast<int>(i);
    info->printInfo("Constructing Hessian");

    int const n = static_cast<int>(atoms.size());
    cAtomGrid<cPDBAtom, cPDBAtom::cNeighbourList<cPDBAtom>> grid;
    grid.initPointer(atoms.data(), n, nullptr, params->cutoff);
    double const expectedPairs = endRunUnlessNetworkFits(grid, info.get());
    cPDBAtom::cNeighbourList<cPDBAtom> lonely;
    grid.detectDisconnectedAtoms(atoms.data(), n, &lonely);
    info->printInfo("Number of disconnected atoms", static_cast<int>(lonely.size()));
    disconnectedAtoms.clear();
    // The entries point into the atoms array, so the difference of pointers is the atom's number
    // in the molecule.
    for (auto const& entry : lonely) disconnectedAtoms.insert(static_cast<int>(entry.first - atoms.data()));

    // Has to stand between the search for lonely atoms, whose result it filters by, and the
    // springs, which need its block numbers and indices.
    computeIndices(atoms, molecule.totalMass);

    // The springs straight from the grid; the atoms' indices are now the kept-atom numbers.
    std::vector<bool> kept(atoms.size());
    // The index alone cannot tell kept atoms from the others: with atom 1 of three set aside, atom
    // 1 keeps index 1 from the loop at the top and atom 2 receives index 1 as well.
    for (size_t i = 0; i < atoms.size(); ++i) kept[i] = atomBlockIds[i] >= 0;
    bool const exclude = exclusionList && exclusionList->size() > 0;
    sSpringNetwork springs = springsFromGrid(grid, atoms.data(), n, kept, exclude ? exclusionList.get() : nullptr,
                                             static_cast<std::size_t>(expectedPairs));
    info->printInfo("Number of interactions", static_cast<int>(springs.interactions));
    info->printInfo("Interaction cutoff distance", params->cutoff, "A");
    if (params->fuzzy) info->printInfo("Regularizing loose interactions by", params->covScaling);
    if (exclude) info->printInfo("Number of excluded interactions", springs.excluded);

    // The springs are moved away here, so their counts are logged beforehand. The masses are those
    // of the kept atoms, matching the springs' numbering.
    system = std::make_shared<System>(std::move(springs), masses, params->springConstant, info.get(), params);
}
