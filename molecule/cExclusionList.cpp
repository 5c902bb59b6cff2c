// Pairs of residue intervals whose atom pairs get no spring in the elastic network.
#include "cExclusionList.h"

#include <fstream>
#include <tuple>

#include "cInfo.h"
#include "cPDBAtom.h"
#include "intervalTokens.h"
#include "stringFormat.h"
#include "textFile.h"

// Keeps pairs of residue intervals in ordered sets, one set per chain of the first interval, and
// tells whether two atoms fall inside a stored pair. The file reader turns each usable line into
// two intervals and hands them to add, which puts them in order by chain and then by first
// residue. The query puts its two atoms in order by chain and residue before it picks a set, so
// both sides must compare chains the same way, as signed chars. The text form of an interval
// serves the run log.
std::string cExclusionList::cSequenceInterval::str() const {
    std::string text(1, chain);
    appendFormat(text, "%d", from);
    if (to != from) appendFormat(text, ":%d", to);
    return text;
}

bool cExclusionList::cSequenceInterval::operator<(cSequenceInterval const& other) const {
    // The signedness of plain char depends on the platform; the cast fixes the order, with bytes
    // above 127 sorting before the letters.
    return std::make_tuple(static_cast<signed char>(chain), from, to) <
           std::make_tuple(static_cast<signed char>(other.chain), other.from, other.to);
}

// All six fields take part, so pairs that differ only in one end residue stay separate entries,
// while an exact repeat counts as equal and the set drops it.
bool cExclusionList::classcomp::operator()(cPairRange const& a, cPairRange const& b) const {
    return std::make_tuple(static_cast<signed char>(a.chain1), a.from1, a.to1, static_cast<signed char>(a.chain2),
                           a.from2, a.to2) < std::make_tuple(static_cast<signed char>(b.chain1), b.from1, b.to1,
                                                             static_cast<signed char>(b.chain2), b.from2, b.to2);
}

void cExclusionList::add(char chain1, int from1, int to1, char chain2, int from2, int to2) {
    signed char const c1 = static_cast<signed char>(chain1);
    signed char const c2 = static_cast<signed char>(chain2);
    cPairRange pair;
    // For example, B 10 to 12 with A 40 to 45 is stored as A 40:45 first and B 10:12 second, under
    // key A.
    if (c1 < c2 || (c1 == c2 && from1 < from2)) {
        pair = {chain1, from1, to1, chain2, from2, to2};
    } else {
        pair = {chain2, from2, to2, chain1, from1, to1};
    }
    pairs[pair.chain1].insert(pair);
}

bool cExclusionList::operator()(cPDBAtom const& a, cPDBAtom const& b) const {
    signed char const ca = static_cast<signed char>(a.chainID[0]);
    signed char const cb = static_cast<signed char>(b.chainID[0]);
    // The atom with the smaller chain, or on one chain the lower residue, is matched against the first interval.
    bool const aFirst = ca < cb || (ca == cb && a.resSeq < b.resSeq);
    // Two atoms with the same chain and residue number take the second branch, which is harmless:
    // the tests below read only those two values.
    cPDBAtom const& p = aFirst ? a : b;
    cPDBAtom const& q = aFirst ? b : a;
    auto const found = pairs.find(p.chainID[0]);
    if (found == pairs.end()) return false;
    // Intervals may overlap, so the set's order cannot narrow the search and the ranges are tried
    // in turn until one fits, both ends included.
    for (cPairRange const& range : found->second) {
        if (range.chain2 == q.chainID[0] && range.from2 <= q.resSeq && q.resSeq <= range.to2 &&
            range.chain1 == p.chainID[0] && range.from1 <= p.resSeq && p.resSeq <= range.to1) {
            return true;
        }
    }
    return false;
}

int cExclusionList::size() const {
    std::size_t count = 0;
    for (auto const& chain : pairs) count += chain.second.size();
    return static_cast<int>(count);
}

namespace {
// Reads one exclusion line; returns an empty text when the pair was stored, else why the line was skipped.
std::string readExclusionLine(cExclusionList& list, std::string const& line) {
    using namespace intervalTokens;
    sLetterMatch const match = searchLetterGroups(line, true);
    if (!match.found) return "no pair of residue ranges";
    sNumberPair const range1 = searchNumberPair(match.group2);
    sNumberPair const range2 = searchNumberPair(match.group4);
    if (!range1.found || !range2.found) return "no residue number in a range";
    int from1, to1, from2, to2;
    if (!digitsToInt(range1.first, from1) || !digitsToInt(range2.first, from2)) return "residue number out of range";
    // The second number is optional: A437 becomes the interval 437 to 437, and only a second
    // number that is present replaces this default.
    to1 = from1;
    to2 = from2;
    if ((!range1.second.empty() && !digitsToInt(range1.second, to1)) ||
        (!range2.second.empty() && !digitsToInt(range2.second, to2))) {
        return "residue number out of range";
    }
    // A reversed interval could match no residue, so it is reported instead of stored.
    if (to1 < from1 || to2 < from2) return "last residue before first";
    list.add(match.group1[0], from1, to1, match.group3[0], from2, to2);
    return std::string();
}
}  // namespace

// Adds to the pairs already held, without clearing them. Success means the file was opened, even
// if every line in it was skipped.
bool cExclusionList::readFromFile(std::string const& name) {
    info->printInfo("Reading Excluded Connections file");
    std::ifstream file;
    // Only a regular file: a FIFO or a device such as /dev/zero would block the run or never end.
    if (!openRegularFile(name, file)) {
        info->printInfo("Cannot open Excluded Connections  file", name);
        return false;
    }
    info->printInfo("Excluded connections filename", name);
    for (intervalTokens::sLine const& entry : intervalTokens::readLines(*file.rdbuf())) {
        std::string const& line = entry.text;
        int const lineNumber = entry.number;
        if (intervalTokens::isCommentOrBlockMark(line)) continue;
        std::string reason;
        // An overlong line is rejected before any parsing.
        if (line.size() > intervalTokens::maxLineLength) {
            reason = formatString("line longer than %zu characters", intervalTokens::maxLineLength);
        } else {
            reason = readExclusionLine(*this, line);
        }
        // A line of only spaces, tabs or carriage returns is skipped without a message, so blank
        // lines from files with CRLF endings do not fill the log.
        if (!reason.empty() && line.find_first_not_of(" \t\r") != std::string::npos) {
            info->printInfo(formatString("Skipped line %d", lineNumber).c_str(),
                            reason + ": " + intervalTokens::excerpt(line));
        }
    }
    info->printInfo("Size of Excluded Connections list", size());
    int k = 0;
    // The map is unordered, so the printed numbers follow neither file order nor chain order; only
    // the pairs within one chain are sorted.
    for (auto const& chain : pairs) {
        for (cPairRange const& pair : chain.second) {
            ++k;
            info->printInfo(formatString("            [%2d]", k).c_str(),
                            pair.first().str() + " -- " + pair.second().str());
        }
    }
    return true;
}
