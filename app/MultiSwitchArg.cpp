// Counting switch: exact uses and every occurrence of its letter in a combination word count.
#include "MultiSwitchArg.h"

namespace cmdline {

MultiSwitchArg::MultiSwitchArg(const std::string& flagText, const std::string& nameText, const std::string& desc,
                               int init, Visitor* v, bool hiddenArg)
    : SwitchArg(flagText, nameText, desc, false, v, hiddenArg), count(init), defaultCount(init) {}

bool MultiSwitchArg::processArg(int& index, std::vector<std::string>& words) {
    std::string& word = words[static_cast<std::size_t>(index)];
    if (argMatches(word)) {
        alreadySet = true;
        ++count;
        runVisitor();
        return true;
    }
    if (combinedSwitchesMatch(word)) {
        alreadySet = true;
        ++count;
        while (combinedSwitchesMatch(word)) ++count;
        runVisitor();
        // The word is left to the command line, which accepts it once all its letters are spent.
        return false;
    }
    return false;
}

std::string MultiSwitchArg::shortID(const std::string& valueId) const {
    return Arg::shortID(valueId) + " ... ";
}

std::string MultiSwitchArg::longID(const std::string& valueId) const {
    return Arg::longID(valueId) + "  (accepted multiple times)";
}

void MultiSwitchArg::reset() {
    // Clearing the set marks too keeps isSet() consistent with the restored count.
    Arg::reset();
    count = defaultCount;
}

}  // namespace cmdline
