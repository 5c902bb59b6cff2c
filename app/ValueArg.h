// Option with one value: its flag or name word followed by the value word, or both in one word.
#pragma once

#include <string>
#include <vector>

#include "Arg.h"
#include "ValueExtraction.h"

namespace cmdline {

template <class T>
class ValueArg : public Arg {
public:
    ValueArg(const std::string& flag, const std::string& name, const std::string& desc, bool req, T val,
             const std::string& valueLabel, Visitor* v = nullptr, bool hidden = false)
        : Arg(flag, name, desc, req, true, v, hidden),
          value(val),
          defaultValue(val),
          typeDesc(valueLabel),
          constraint(nullptr) {}

    bool processArg(int& index, std::vector<std::string>& words) override {
        std::string valueText;
        if (!takeValueWord(index, words, true, valueText)) return false;
        _extractValue(valueText);
        alreadySet = true;
        runVisitor();
        return true;
    }

    std::string shortID(const std::string& valueId = "val") const override {
        (void)valueId;
        return Arg::shortID(typeDesc);
    }

    std::string longID(const std::string& valueId = "val") const override {
        (void)valueId;
        return Arg::longID(typeDesc);
    }

    void reset() override {
        Arg::reset();
        value = defaultValue;
    }

    const T& getValue() const { return value; }

    // Attaches a check of the parsed value; not owned, null removes the check.
    void setConstraint(const Constraint<T>* c) { constraint = c; }

protected:
    // Reads the text into value; errors carry this argument's identity.
    void _extractValue(const std::string& text) {
        try {
            valueExtraction::extractValue(value, text);
        } catch (ArgParseException& e) {
            throw ArgParseException(e.error(), toString());
        }
        if (constraint != nullptr && !constraint->check(value))
            throw CmdLineParseException("Value '" + text + "' does not meet constraint: " + constraint->description(),
                                        toString());
    }

    T value;
    T defaultValue;
    std::string typeDesc;
    const Constraint<T>* constraint;  // borrowed
};

}  // namespace cmdline
