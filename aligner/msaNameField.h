// The name field of the block layouts (aligned blocks and HTML): names cut at their first blank.
#pragma once

#include <string>

class MSA;

// The longest cut name, at least 10 and at most 32 characters.
unsigned NameFieldWidth(const MSA& msa);
// The row's name cut at its first blank and at 32 characters, padded with blanks to the width.
std::string PaddedName(const MSA& msa, unsigned row, unsigned width);
