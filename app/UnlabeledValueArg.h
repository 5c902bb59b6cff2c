// Positional argument: takes the first free word that does not begin with a dash.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "ValueArg.h"

namespace cmdline {

template <class T>
class UnlabeledValueArg : public ValueArg<T> {
public:
    // Required positional arguments must be constructed before the (single) optional one.
    UnlabeledValueArg(const std::string& name, const std::string& desc, bool req, T val, const std::string& valueLabel,
                      bool ignore = false, Visitor* v = nullptr)
        : ValueArg<T>("", name, desc, req, val, valueLabel, v, false) {
        this->ignoreable = ignore;
        OptionalUnlabeledTracker::check(req, this->toString());
    }

    void addToList(std::list<Arg*>& argList) override { argList.push_back(this); }

    bool processArg(int& index, std::vector<std::string>& words) override {
        const std::string& word = words[static_cast<std::size_t>(index)];
        if (this->alreadySet) return false;
        if (Arg::hasSpentLetters(word)) return false;
        // A dash word belongs to the options, never to a positional argument.
        if (!word.empty() && word[0] == Arg::flagStartString()[0]) return false;
        this->_extractValue(word);
        this->alreadySet = true;
        return true;
    }

    // Same name, or this description equal to the other's full description.
    bool operator==(const Arg& other) const override {
        return this->name == other.getName() || this->description == other.getDescription();
    }

    std::string shortID(const std::string& valueId = "val") const override {
        (void)valueId;
        return "<" + this->typeDesc + ">";
    }

    std::string longID(const std::string& valueId = "val") const override {
        (void)valueId;
        return "<" + this->typeDesc + ">";
    }
};

}  // namespace cmdline
