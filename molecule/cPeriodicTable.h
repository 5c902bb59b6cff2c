// Element table: van der Waals radius and atomic mass per element symbol.
#pragma once

#include <map>

struct elementInformation {
    float radius;
    float mass;
};

class cPeriodicTable {
public:
    cPeriodicTable() { initializePeriodicTableMap(); }

    // Key of a one- or two-letter symbol: (first << 8) | second, the characters as signed bytes, the second
    // 0 for a one-letter symbol ("C" is 0x4300, "Cl" is 0x436C).
    static int key(char first, char second) {
        return (static_cast<int>(static_cast<signed char>(first)) << 8) |
               static_cast<int>(static_cast<signed char>(second));
    }
    // Inserts every element whose key is absent.
    void initializePeriodicTableMap();

    std::map<int, elementInformation> elements;
};
