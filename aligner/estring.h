// Edit strings: the columns of a sequence or profile in a longer alignment, as runs of symbols taken (positive
// entries) and gaps inserted (negative entries), ended by 0.
#pragma once

#include <string>
#include <vector>

class MSA;
class PWPath;
class Seq;

// Always ends with the end mark 0; adjacent entries of the same sign are merged by every operation here.
typedef std::vector<int> Estring;

// One edit string per side of the path: A takes its symbols on M and D edges, B on M and I edges.
void PathToEstrings(const PWPath& Path, Estring& esA, Estring& esB);
// The path whose sides the two edit strings describe; they must describe the same number of columns.
void EstringsToPath(const Estring& esA, const Estring& esB, PWPath& Path);
// The product: applying out equals applying e1, then e2 to the result. e2 must take exactly the symbols e1 yields.
void MulEstrings(const Estring& e1, const Estring& e2, Estring& out);
// The gapped sequence ('-' for gaps) with the name of s; the edit string must take exactly the sequence's letters.
void EstringOp(const Estring& es, const Seq& sIn, Seq& sOut);
// The same as a one-row alignment with the name and id of s.
void EstringOp(const Estring& es, const Seq& sIn, MSA& a);
// The gapped text ('-' for gaps).
std::string ApplyEstringToString(const Estring& es, const char* str);

Estring EstringNewCopy(const Estring& es);
// Number of entries before the end mark.
unsigned LengthEstring(const Estring& es);
// "<" entries separated by blanks ">".
std::string EstringToStr(const Estring& es);
// The same to the aligner log.
void LogEstring(const Estring& es);
// Self-test of the product on fixed edit strings worked by hand: for each product a block of lines on standard
// output (the strings, the computed product with " *ERROR* " when it is wrong, the texts it gives). Ends the aligner:
// status 0 when every product is right, through Quit otherwise.
[[noreturn]] void TestEstrings();
