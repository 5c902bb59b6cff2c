// Rigid blocks: sets of residue intervals whose atoms move as one body, and the list that maps atoms to them.
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "cExclusionList.h"

class cInfo;
class cPDBAtom;

// Intervals per chain, each with the index of its block in the list.
using tIntervalTable = std::unordered_map<char, std::map<cExclusionList::cSequenceInterval, unsigned int>>;

class cRigidBlock {
public:
    int id = -1;  // block number in the run, assigned when the block's first atom is numbered
    tIntervalTable intervals;

    // The block's interval tokens joined by single blanks, chains in ascending order.
    std::string str() const;
};

class cBlockList {
public:
    cInfo* info;  // run log, not owned; used by the file readers only
    std::vector<cRigidBlock> blocks;
    tIntervalTable merged;  // every interval of every block, filled by init

    explicit cBlockList(cInfo* info) : info(info) {}

    // Rigid Block file, new (one block per line) or old (one interval per line) layout. False (logged) when the file
    // cannot be opened.
    bool readFromFile(std::string const& name, bool newFormat);
    // Fixed Residues file, always the old layout; false as above.
    bool readFromFixedFile(std::string const& name);
    // After init: the first residues that two blocks both name ("rigid blocks 1 and 2 share residues A5:10"), or
    // an empty text when every residue is in one block at most.
    std::string sharedResidues() const;

    // Merges each block's touching or overlapping intervals and builds the lookup table.
    void init();
    // Index of the block whose interval holds the atom's residue, or -1.
    int operator()(cPDBAtom const& atom) const;
    // Merges the touching or overlapping intervals of each chain of the table in place.
    static void compressSequence(tIntervalTable& table);

private:
    bool readBlockFile(std::string const& name, bool newFormat, char const* kind);
    void readFileNewFormat(std::ifstream& file);
    void readFile(std::ifstream& file);
};
