// On/off option: its flag word, its name word, or its letter inside a combination word like -mj.
#pragma once

#include <string>
#include <vector>

#include "Arg.h"

namespace cmdline {

class SwitchArg : public Arg {
public:
    SwitchArg(const std::string& flag, const std::string& name, const std::string& desc, bool def = false,
              Visitor* v = nullptr, bool hidden = false);

    bool processArg(int& index, std::vector<std::string>& words) override;
    void reset() override;

    // The default, or its opposite once the switch was given.
    bool getValue() const { return value; }

    // Spends the first occurrence of this switch's letter in a combination word (-mj); false
    // for name words, words holding the delimiter and words without the letter.
    bool combinedSwitchesMatch(std::string& combined);

protected:
    void commonProcessing();

    bool value;
    bool defaultValue;
};

}  // namespace cmdline
