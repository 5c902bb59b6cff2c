// The BLOSUM62 table of the chain alignment: 23 letters (A B C D E F G H I K L M N P Q R S T V W X Y Z), B scored
// as D, Z as E, X as -1 against everything, U looked up as T.
#pragma once

class MSA;

namespace blo {

const unsigned LETTERS = 23;
// Index of a character (either case) in the 23-letter table; -1 for a character without one (J, O, non-letters).
int BlosumIndex(char c);
// The score of two characters that are not gaps; a character without an index scores as X (-1).
int BlosumScore(char a, char b);
// -9 when either character of the column in the two rows is a gap ('-' or '.'), else their table score.
double BlosumScoreCol(const MSA& msa, unsigned col, unsigned rowA, unsigned rowB);

}  // namespace blo
