// Hybrid-36 numbers: the PDB convention that keeps numbers too wide for a fixed column inside it, decimal up to
// the column's limit, then base 36 with upper-case and then lower-case letters ("A0000" follows 99999).
#pragma once

#include <string>

// Value of a fixed-width field: a decimal integer (leading blanks skipped, no digits give 0), or a hybrid-36
// number of exactly `width` characters whose first character is a letter. Anything else reads as 0.
int readHybrid36(char const* field, int width);

// Text of at most `width` characters for values from -(10^(width-1) - 1) to the largest hybrid-36 number of
// that width; a value outside that range gets its plain decimal text, which is wider than the field.
std::string hybrid36Text(int value, int width);
