// Pairs of residue intervals whose atom pairs get no spring in the elastic network.
#pragma once

#include <set>
#include <string>
#include <unordered_map>

class cInfo;
class cPDBAtom;

class cExclusionList {
public:
    // A run of residue numbers on one chain, written "C299:304" or "A437".
    struct cSequenceInterval {
        char chain;
        int from;
        int to;  // inclusive

        std::string str() const;
        bool operator<(cSequenceInterval const& other) const;
        bool operator==(cSequenceInterval const& other) const {
            return chain == other.chain && from == other.from && to == other.to;
        }
    };

    // A pair of intervals; the first has the smaller chain (or, on one chain, the smaller first residue).
    struct cPairRange {
        char chain1;
        int from1;
        int to1;
        char chain2;
        int from2;
        int to2;

        cSequenceInterval first() const { return {chain1, from1, to1}; }
        cSequenceInterval second() const { return {chain2, from2, to2}; }
    };
    // Lexicographic order over the six fields, chains as signed chars.
    struct classcomp {
        bool operator()(cPairRange const& a, cPairRange const& b) const;
    };

    cInfo* info;  // run log, not owned; used by the file reader only
    std::unordered_map<char, std::set<cPairRange, classcomp>> pairs;

    explicit cExclusionList(cInfo* info) : info(info) {}

    // Stores the pair in its normalised order; a pair already stored is kept once.
    void add(char chain1, int from1, int to1, char chain2, int from2, int to2);
    // True when a stored pair covers the two atoms, in either order.
    bool operator()(cPDBAtom const& a, cPDBAtom const& b) const;
    int size() const;

    // Reads an Excluded Connections file; bad lines are reported in the run log and skipped.
    // False (logged) when the file cannot be opened.
    bool readFromFile(std::string const& name);
};
