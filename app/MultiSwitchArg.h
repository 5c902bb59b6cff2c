// Counting switch: like a switch, but every use (also inside a combination word) adds one.
#pragma once

#include <string>
#include <vector>

#include "SwitchArg.h"

namespace cmdline {

class MultiSwitchArg : public SwitchArg {
public:
    MultiSwitchArg(const std::string& flag, const std::string& name, const std::string& desc, int init = 0,
                   Visitor* v = nullptr, bool hidden = false);

    bool processArg(int& index, std::vector<std::string>& words) override;
    std::string shortID(const std::string& valueId = "val") const override;
    std::string longID(const std::string& valueId = "val") const override;
    void reset() override;

    // The initial count plus the number of uses.
    int getValue() const { return count; }

protected:
    int count;
    int defaultCount;
};

}  // namespace cmdline
