// Edit strings: built from paths, multiplied along the guide tree and applied to sequences. Every application
// checks that the symbols taken match the length of the source, so a wrong edit string never reads past it.
#include "estring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "MSA.h"
#include "PWPath.h"
#include "Seq.h"
#include "alignerMessages.h"
#include "cRunError.h"

namespace {

// Appends n (non-zero) to the edit string under construction, merging with the last entry of the same sign.
void AppendEntry(std::vector<int>& entries, int n) {
    // Zero is the end mark, so storing one here would cut the edit string short.
    if (n == 0) return;
    // Merging keeps the signs alternating, which gives each edit a single form: two gaps followed
    // by one become -3, not -2, -1. The self-test relies on this when it compares products
    // directly.
    if (!entries.empty() && (entries.back() > 0) == (n > 0))
        entries.back() += n;
    else
        entries.push_back(n);
}

Estring Finish(std::vector<int>& entries) {
    entries.push_back(0);
    return entries;
}

// Entries before the end mark (or the end of the vector).
unsigned EntryCount(const Estring& es) {
    unsigned n = 0;
    while (n < es.size() && es[n] != 0) ++n;
    return n;
}

// Positive entries consume source symbols and negative ones only emit gaps, so {2, -1, 1, 0} takes
// 3 symbols and yields 4 columns.
unsigned SymbolsTaken(const Estring& es) {
    unsigned total = 0;
    for (unsigned i = 0; i < EntryCount(es); ++i)
        if (es[i] > 0) total += static_cast<unsigned>(es[i]);
    return total;
}

// The gapped text of length-checked source symbols.
std::string Apply(const Estring& es, const char* symbols, unsigned length, const char* what) {
    // Checked before anything is copied, because the loop below advances through symbols by the
    // entries alone.
    if (SymbolsTaken(es) != length)
        Quit("%s: edit string takes %u symbols, source has %u", what, SymbolsTaken(es), length);
    std::string out;
    unsigned pos = 0;
    for (unsigned i = 0; i < EntryCount(es); ++i) {
        const int n = es[i];
        if (n > 0) {
            out.append(symbols + pos, static_cast<size_t>(n));
            pos += static_cast<unsigned>(n);
        } else {
            out.append(static_cast<size_t>(-n), '-');
        }
    }
    return out;
}

}  // namespace

void PathToEstrings(const PWPath& Path, Estring& esA, Estring& esB) {
    std::vector<int> a;
    std::vector<int> b;
    for (unsigned i = 0; i < Path.GetEdgeCount(); ++i) {
        const char c = Path.GetEdge(i).cType;
        switch (c) {
            case 'M':
                AppendEntry(a, 1);
                AppendEntry(b, 1);
                break;
            case 'D':
                AppendEntry(a, 1);
                AppendEntry(b, -1);
                break;
            case 'I':
                AppendEntry(a, -1);
                AppendEntry(b, 1);
                break;
            default:
                Quit("PathToEstrings, invalid edge type '%c'", c);
        }
    }
    esA = Finish(a);
    esB = Finish(b);
}

void EstringsToPath(const Estring& esA, const Estring& esB, PWPath& Path) {
    Path.Clear();
    const unsigned nA = EntryCount(esA);
    const unsigned nB = EntryCount(esB);
    unsigned ia = 0, ib = 0;
    int leftA = nA > 0 ? esA[0] : 0;
    int leftB = nB > 0 ? esB[0] : 0;
    unsigned prefixA = 0, prefixB = 0;
    while (ia < nA && ib < nB) {
        const bool symbolA = leftA > 0;
        const bool symbolB = leftB > 0;
        // A path has no edge type for a column that advances neither side.
        if (!symbolA && !symbolB) Quit("EstringsToPath, column gapped on both sides");
        if (symbolA) ++prefixA;
        if (symbolB) ++prefixB;
        Path.AppendEdge(symbolA && symbolB ? 'M' : symbolA ? 'D' : 'I', prefixA, prefixB);
        // Both kinds of entry count towards zero, symbols downwards and gaps upwards; reaching
        // zero moves on to the next entry.
        leftA += symbolA ? -1 : 1;
        leftB += symbolB ? -1 : 1;
        if (leftA == 0 && ++ia < nA) leftA = esA[ia];
        if (leftB == 0 && ++ib < nB) leftB = esB[ib];
    }
    // The loop stops when either string ends, so anything left over means they describe different
    // numbers of columns.
    if (ia < nA || ib < nB) Quit("EstringsToPath, edit strings of different lengths");
}

// Builds the single edit string that equals applying e1 and then e2. The symbols e2 takes are the
// columns e1 yields, gaps included. For {2, -1, 1, 0} and {1, -2, 3, 0}: 1 symbol is taken, 2 gaps
// are inserted, then 3 columns are taken as 1 symbol, 1 gap and 1 symbol, giving {1, -2, 1, -1, 1,
// 0}.
void MulEstrings(const Estring& e1, const Estring& e2, Estring& out) {
    const unsigned n1 = EntryCount(e1);
    const unsigned n2 = EntryCount(e2);
    std::vector<int> result;
    unsigned i1 = 0;
    // Symbols left in e1's current entry (its sign is that of the entry).
    int left1 = n1 > 0 ? e1[0] : 0;
    for (unsigned i2 = 0; i2 < n2; ++i2) {
        const int n = e2[i2];
        // Gaps of the second string are new columns, so they use up nothing of e1.
        if (n < 0) {
            AppendEntry(result, n);
            continue;
        }
        int need = n;
        while (need > 0) {
            if (i1 >= n1) Quit("MulEstrings, second edit string takes more symbols than the first yields");
            const int available = left1 > 0 ? left1 : -left1;
            // One entry of e2 may span several entries of e1 and the reverse, so each round takes
            // only what both can supply.
            const int take = need < available ? need : available;
            AppendEntry(result, left1 > 0 ? take : -take);
            left1 += left1 > 0 ? -take : take;
            need -= take;
            if (left1 == 0 && ++i1 < n1) left1 = e1[i1];
        }
    }
    // Leftover columns of e1 would be lost silently, so a short second string is an error just
    // like one that asks for too much.
    if (i1 < n1) Quit("MulEstrings, second edit string takes fewer symbols than the first yields");
    // The output is written only after both inputs have been read, so it may be the same object as
    // either of them.
    out = Finish(result);
}

void EstringOp(const Estring& es, const Seq& sIn, Seq& sOut) {
    const std::string gapped = Apply(es, sIn.data(), sIn.Length(), "EstringOp");
    sOut.Clear();
    sOut.assign(gapped.begin(), gapped.end());
    sOut.SetName(sIn.GetName() ? sIn.GetName() : "");
}

// Produces a one-row alignment as wide as the gapped text and carries over the sequence's name and
// id.
void EstringOp(const Estring& es, const Seq& sIn, MSA& a) {
    const std::string gapped = Apply(es, sIn.data(), sIn.Length(), "EstringOp");
    const unsigned cols = static_cast<unsigned>(gapped.size());
    a.SetSize(1, cols);
    for (unsigned col = 0; col < cols; ++col) a.SetChar(0, col, gapped[col]);
    a.SetSeqName(0, sIn.GetName() ? sIn.GetName() : "");
    a.SetSeqId(0, sIn.GetId());
}

std::string ApplyEstringToString(const Estring& es, const char* str) {
    return Apply(es, str, static_cast<unsigned>(strlen(str)), "ApplyEstringToString");
}

// Copies up to the end mark and adds a fresh one, so entries after the mark are dropped and a
// missing mark is supplied.
Estring EstringNewCopy(const Estring& es) {
    Estring copy(es.begin(), es.begin() + EntryCount(es));
    copy.push_back(0);
    return copy;
}

// Counts entries without the end mark, not symbols or columns: {2, -1, 1, 0} gives 3.
unsigned LengthEstring(const Estring& es) {
    return EntryCount(es);
}

std::string EstringToStr(const Estring& es) {
    std::string text = "<";
    for (unsigned i = 0; i < EntryCount(es); ++i) {
        if (i > 0) text += " ";
        text += std::to_string(es[i]);
    }
    return text + ">";
}

void LogEstring(const Estring& es) {
    Log("%s", EstringToStr(es).c_str());
}

namespace {

// One product of the self-test: its line on standard output; false when the product is not the expected one.
bool TestEstringProduct(const Estring& e1, const Estring& e2, const Estring& expected, const char* source) {
    Estring product;
    MulEstrings(e1, e2, product);
    // The comparison covers the end mark and the way entries are split, not just the resulting gap
    // pattern.
    const bool right = product == expected;
    const std::string once = ApplyEstringToString(e1, source);
    const std::string twice = ApplyEstringToString(e2, once.c_str());
    const std::string direct = ApplyEstringToString(product, source);
    printf("%s * %s = %s\n", EstringToStr(e1).c_str(), EstringToStr(e2).c_str(), EstringToStr(expected).c_str());
    printf("computed %s%s\n", EstringToStr(product).c_str(), right ? "" : " *ERROR* ");
    printf("%s -> %s -> %s, product gives %s\n", source, once.c_str(), twice.c_str(), direct.c_str());
    printf("\n==========\n\n");
    // Besides matching the expected entries, the product applied once must give the same text as
    // the two strings applied in turn.
    return right && direct == twice;
}

}  // namespace

// The cases cover a gap landing inside a symbol run, gaps around the ends, and gaps of both
// strings meeting and merging. In the last one PQ becomes --PQ and then ---PQ, which the product
// {-3, 2, 0} gives in one step.
void TestEstrings() {
    struct Case {
        Estring e1, e2, expected;
        const char* source;
    };
    // Products worked by hand: the second string's gaps land between the first string's symbols, the first
    // string's own gaps survive where the second takes them.
    const Case cases[] = {
        {{2, -1, 1, 0}, {1, -2, 3, 0}, {1, -2, 1, -1, 1, 0}, "ABC"},
        {{3, 0}, {-1, 3, -1, 0}, {-1, 3, -1, 0}, "XYZ"},
        {{1, -1, 2, 0}, {2, -2, 2, 0}, {1, -3, 2, 0}, "ABC"},
        {{-2, 2, 0}, {1, -1, 3, 0}, {-3, 2, 0}, "PQ"},
    };
    unsigned failed = 0;
    for (const Case& c : cases)
        if (!TestEstringProduct(c.e1, c.e2, c.expected, c.source)) ++failed;
    // Flushed before either way out, so the printed products appear even when the run ends in an
    // error.
    fflush(stdout);
    if (failed != 0) Quit("TestEstrings: %u of %u products wrong", failed, static_cast<unsigned>(std::size(cases)));
    // Success also ends the run, through an exception with status 0, so this function does not
    // return to its caller.
    throw cRunError(0);
}
