// Colour codes of the HTML layout, from the BLOSUM62 conservation of each column.
#pragma once

#include <vector>

class MSA;

// One code (0 to 3) per row and column, row-major.
void AssignColors(const MSA& msa, std::vector<int>& Colors);
// The codes of one column into its cells of the row-major array.
void AssignColumnColors(const MSA& msa, unsigned col, std::vector<int>& Colors);
