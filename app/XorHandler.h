// Mutually exclusive groups of arguments: at most one member may be given, and one is required.
#pragma once

#include <vector>

#include "Arg.h"

namespace cmdline {

class XorHandler {
public:
    // Appends a copy of the group.
    void add(const std::vector<Arg*>& group);

    // For an argument that just took a word: its contribution to the required count.
    // Outside any group: 1 while it is required. In a group: throws when another member is set,
    // marks the other members as set through the group, and counts the group's size once.
    int check(Arg* a);

    bool contains(const Arg* a) const;
    const std::vector<std::vector<Arg*>>& getXorList() const { return xorList; }

private:
    std::vector<std::vector<Arg*>> xorList;
};

}  // namespace cmdline
