// Repeatable option with a value: every use appends one value, in command-line order.
#pragma once

#include <string>
#include <vector>

#include "Arg.h"
#include "ValueExtraction.h"

namespace cmdline {

template <class T>
class MultiArg : public Arg {
public:
    MultiArg(const std::string& flag, const std::string& name, const std::string& desc, bool req,
             const std::string& valueLabel, Visitor* v = nullptr, bool hidden = false)
        : Arg(flag, name, desc, req, true, v, hidden), typeDesc(valueLabel), constraint(nullptr), moreAllowed(false) {
        multipleValues = true;
    }

    bool processArg(int& index, std::vector<std::string>& words) override {
        // Repeating the option is its purpose, so a second use is no error.
        std::string valueText;
        if (!takeValueWord(index, words, false, valueText)) return false;
        _extractValue(valueText);
        alreadySet = true;
        runVisitor();
        return true;
    }

    // A required repeatable option counts as required until it holds two values.
    bool isRequired() const override { return required && values.size() < 2; }

    std::string shortID(const std::string& valueId = "val") const override {
        (void)valueId;
        return Arg::shortID(typeDesc) + " ... ";
    }

    std::string longID(const std::string& valueId = "val") const override {
        (void)valueId;
        return Arg::longID(typeDesc) + "  (accepted multiple times)";
    }

    // False on the first call, true on every later one: an exclusive group is counted once.
    bool allowMore() override {
        const bool allowed = moreAllowed;
        moreAllowed = true;
        return allowed;
    }

    void reset() override {
        Arg::reset();
        values.clear();
        moreAllowed = false;
    }

    const std::vector<T>& getValue() const { return values; }

    // Attaches a check of every parsed value; not owned, null removes the check.
    void setConstraint(const Constraint<T>* c) { constraint = c; }

protected:
    void _extractValue(const std::string& text) {
        T readValue{};
        try {
            valueExtraction::extractValue(readValue, text);
        } catch (ArgParseException& e) {
            throw ArgParseException(e.error(), toString());
        }
        values.push_back(readValue);
        if (constraint != nullptr && !constraint->check(values.back()))
            throw CmdLineParseException("Value '" + text + "' does not meet constraint: " + constraint->description(),
                                        toString());
    }

    std::vector<T> values;
    std::string typeDesc;
    const Constraint<T>* constraint;  // borrowed
    bool moreAllowed;
};

}  // namespace cmdline
