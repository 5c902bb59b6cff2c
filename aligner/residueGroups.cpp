// The six amino-acid residue groups, indexed by extended letter code (gaps and wildcards included).
#include "residueGroups.h"

// Extended codes: A C D E F G H I K L M N P Q R S T V W Y, then X B Z and the gap.
const unsigned ResidueGroup[24] = {
    0,  // A
    5,  // C
    2,  // D
    2,  // E
    4,  // F
    0,  // G
    3,  // H
    1,  // I
    3,  // K
    1,  // L
    1,  // M
    2,  // N
    0,  // P
    2,  // Q
    3,  // R
    0,  // S
    0,  // T
    1,  // V
    4,  // W
    4,  // Y
    2,  // X
    2,  // B
    0,  // Z
    0,  // gap
};
