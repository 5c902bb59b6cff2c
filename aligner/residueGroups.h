// The six amino-acid residue groups, indexed by extended letter code (gaps and wildcards included).
#pragma once

// Groups: 0 A G P S T (and Z, gaps), 1 I L M V, 2 D E N Q (and X, B), 3 H K R, 4 F W Y, 5 C.
extern const unsigned ResidueGroup[24];
const unsigned uResidueGroupCount = 6;
