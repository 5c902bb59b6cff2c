// Test support: the text of the run log as the program prints it.
#pragma once

#include <string>

// The start of a log item line: the name, dots to column 65, " : ".
inline std::string logItem(std::string const& name) {
    return name + std::string(65 - name.size(), '.') + " : ";
}

// How often a text occurs in another (overlapping occurrences counted).
inline int occurrencesOf(std::string const& text, std::string const& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}
