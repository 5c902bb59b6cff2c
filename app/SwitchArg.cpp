// On/off option: exact and combination matching, toggling from the default.
#include "SwitchArg.h"

namespace cmdline {

SwitchArg::SwitchArg(const std::string& flagText, const std::string& nameText, const std::string& desc, bool def,
                     Visitor* v, bool hiddenArg)
    : Arg(flagText, nameText, desc, false, false, v, hiddenArg), value(def), defaultValue(def) {}

bool SwitchArg::combinedSwitchesMatch(std::string& combined) {
    if (combined.empty() || combined[0] != flagStartString()[0]) return false;
    if (combined.compare(0, nameStartString().length(), nameStartString()) == 0) return false;
    if (combined.find(delimiterRef()) != std::string::npos) return false;
    if (flag.empty() || flag[0] == flagStartString()[0]) return false;

    for (std::string::size_type i = 1; i < combined.size(); ++i) {
        if (combined[i] == flag[0]) {
            combined[i] = spentMark();
            return true;
        }
    }
    return false;
}

void SwitchArg::commonProcessing() {
    if (xorSet) throw CmdLineParseException("Mutually exclusive argument already set!", toString());
    if (alreadySet) throw CmdLineParseException("Argument already set!", toString());
    alreadySet = true;
    value = !value;
    runVisitor();
}

bool SwitchArg::processArg(int& index, std::vector<std::string>& words) {
    std::string& word = words[static_cast<std::size_t>(index)];
    if (argMatches(word)) {
        commonProcessing();
        return true;
    }
    if (combinedSwitchesMatch(word)) {
        // The letter twice in one word (-mm) is the switch given twice.
        if (combinedSwitchesMatch(word)) throw CmdLineParseException("Argument already set!", toString());
        commonProcessing();
        // Only a word whose letters are all spent is finished; otherwise the remaining letters
        // go on to the arguments after this one.
        return word.find_first_not_of(spentMark(), 1) == std::string::npos;
    }
    return false;
}

void SwitchArg::reset() {
    Arg::reset();
    value = defaultValue;
}

}  // namespace cmdline
