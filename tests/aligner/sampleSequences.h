// Protein sequences the aligner tests share: ubiquitin, crambin, cobrotoxin, and ubiquitin with a few
// substitutions and a deletion.
#pragma once

#include <string>

inline constexpr char UBIQUITIN[] = "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG";
inline constexpr char CRAMBIN[] = "TTCCPSIVARSNFNVCRLPGTPEALCATYTGCIIIPGATCPGDYAN";
inline constexpr char COBROTOXIN[] = "LECHNQQSSQTPTTTGCSGGETNCYKKRWRDHRGYRTERGCGCPSVKNGIEINCCTTDRCNN";

inline std::string UbiquitinVariant() {
    std::string s = UBIQUITIN;
    s[5] = 'R';
    s[30] = 'W';
    s.erase(50, 3);
    return s;
}
