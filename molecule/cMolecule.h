// One structure: its atoms, chains, covalent bonds and bond angles, and the aligned-atom selection.
#pragma once

// The structure reader fills a molecule; until it exists a molecule is empty.
class cMolecule {
public:
    cMolecule() = default;
};
