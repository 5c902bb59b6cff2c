// Mutually exclusive groups of arguments: membership, the exclusivity check and required counting.
#include "XorHandler.h"

#include <algorithm>

namespace cmdline {

void XorHandler::add(const std::vector<Arg*>& group) {
    xorList.push_back(group);
}

// The first group that holds the argument decides the result, because every path after the match
// returns or throws; later groups are not searched.
int XorHandler::check(Arg* a) {
    for (std::vector<Arg*>& group : xorList) {
        if (std::find(group.begin(), group.end(), a) == group.end()) continue;

        // This loop finishes before any member is marked, so a throw leaves the group's marks
        // unchanged.
        for (Arg* other : group)
            if (other != a && other->isSet())
                throw CmdLineParseException("Mutually exclusive argument already set!", other->toString());
        for (Arg* other : group)
            if (other != a) other->markXorSet();

        // A group of three adds 3, or 0 while allowMore() holds.
        if (a->allowMore()) return 0;
        return static_cast<int>(group.size());
    }
    return a->isRequired() ? 1 : 0;
}

bool XorHandler::contains(const Arg* a) const {
    for (const std::vector<Arg*>& group : xorList)
        if (std::find(group.begin(), group.end(), a) != group.end()) return true;
    return false;
}

}  // namespace cmdline
