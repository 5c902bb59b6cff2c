// Rigid blocks: sets of residue intervals whose atoms move as one body, and the list that maps atoms to them.
#include "cRigidBlock.h"

#include <algorithm>
#include <iterator>

#include "cInfo.h"
#include "cPDBAtom.h"
#include "intervalTokens.h"
#include "stringFormat.h"
#include "textFile.h"

using tSequenceInterval = cExclusionList::cSequenceInterval;

// The chain letters are copied out and sorted because an unordered_map has no defined iteration
// order, and the text should be the same on each run.
std::string cRigidBlock::str() const {
    std::vector<char> chains;
    for (auto const& chain : intervals) chains.push_back(chain.first);
    // Comparing as signed char gives one order on all platforms, whether plain char is signed
    // there or not.
    std::sort(chains.begin(), chains.end(),
              [](char a, char b) { return static_cast<signed char>(a) < static_cast<signed char>(b); });
    std::string text;
    for (char chain : chains) {
        for (auto const& interval : intervals.at(chain)) {
            if (!text.empty()) text += ' ';
            text += interval.first.str();
        }
    }
    return text;
}

// One sweep over each chain's ordered intervals grows a current run until an interval neither
// overlaps nor touches it. Intervals 5-10, 8-12, 13-15 and 17-20 become 5-15 and 17-20: 8 lies
// within the run, 13 follows 12 directly, but 16 is missing before 17. The result goes into a new
// map, since the keys of a std::map cannot be changed in place.
void cBlockList::compressSequence(tIntervalTable& table) {
    for (auto& chain : table) {
        std::map<tSequenceInterval, unsigned int> runs;
        auto it = chain.second.begin();
        // A chain without intervals has no first element to start a run from.
        if (it == chain.second.end()) continue;
        tSequenceInterval run = it->first;
        unsigned int value = it->second;
        for (++it; it != chain.second.end(); ++it) {
            // Wide arithmetic: a run may end at the largest int.
            long long const lo = run.from, hi = run.to, f = it->first.from, t = it->first.to;
            bool const overlaps = f <= hi && t >= lo;
            bool const touches = f == hi + 1 || lo == t + 1;
            if (overlaps || touches) {
                run.from = static_cast<int>(std::min(lo, f));
                run.to = static_cast<int>(std::max(hi, t));
            } else {
                // A run keeps the block index of its first interval. Within one block's table all
                // indices are equal, so nothing is lost; in a table that mixes blocks, merging
                // would drop the later index.
                runs.emplace(run, value);
                run = it->first;
                value = it->second;
            }
        }
        // The last run has no following interval to close it, so it is stored after the loop.
        runs.emplace(run, value);
        chain.second = std::move(runs);
    }
}

// Must run after blocks changes and before the lookup operator is used. Intervals are merged
// within each block but not across blocks: if A1:5 is in one block and A6:10 in the next, they
// stay two entries, each with its own index.
void cBlockList::init() {
    for (cRigidBlock& block : blocks) compressSequence(block.intervals);
    merged.clear();
    if (blocks.empty()) return;
    merged = blocks.front().intervals;
    for (std::size_t b = 1; b < blocks.size(); ++b) {
        for (auto const& chain : blocks[b].intervals) {
            auto found = merged.find(chain.first);
            if (found == merged.end()) {
                merged.emplace(chain.first, chain.second);
            } else {
                // An interval equal to one already present keeps the earlier block's index.
                found->second.insert(chain.second.begin(), chain.second.end());
            }
        }
    }
}

// Uses the chain and residue number only, so atoms that differ just in insertion code land in the
// same block. The answer comes from the merged table, which is empty until init has run.
int cBlockList::operator()(cPDBAtom const& atom) const {
    char const chain = atom.chainID[0];
    int const r = atom.resSeq;
    auto const table = merged.find(chain);
    if (table == merged.end()) return -1;
    auto const& intervals = table->second;
    // A one-residue interval serves as the search key. It matches directly when a block names just
    // this residue.
    tSequenceInterval const key{chain, r, r};
    auto const exact = intervals.find(key);
    if (exact != intervals.end()) return static_cast<int>(exact->second);
    // Otherwise the interval that holds r starts before r, and is then the one preceding this
    // position, or starts at r itself. With 1-5 and 8-20, residue 12 is found in the preceding
    // 8-20, and residue 6 fails both tests and gives -1. Looking at two neighbours is enough as
    // long as the intervals of different blocks do not overlap.
    auto const next = intervals.lower_bound(key);
    if (next != intervals.begin()) {
        auto const previous = std::prev(next);
        if (previous->first.from <= r && r <= previous->first.to) return static_cast<int>(previous->second);
    }
    if (next != intervals.end() && next->first.from <= r && r <= next->first.to) {
        return static_cast<int>(next->second);
    }
    return -1;
}

namespace {
// The intervals a block token or old-layout line names; an empty text when it named some, else why not.
std::string intervalsOf(std::string const& text, std::vector<tSequenceInterval>& out) {
    using namespace intervalTokens;
    // The text is split into a chain letter, its numbers and, when present, a second chain letter
    // with its number. "A7" gives residue 7, "A5:10" and "A5:A10" both give 5 to 10, and "A50:B20"
    // gives two intervals. Each return with a reason comes before anything is added to out.
    sLetterMatch const match = searchLetterGroups(text, false);
    if (!match.found) return "no residue interval";
    // A chain identifier is one letter and a residue number has no insertion code: "AA000:AA004" is not chain A
    // residues 0 to 4, and "A2A:3" not residues 2 to 3; such text is refused rather than read as something else.
    std::size_t const start = text.find(match.group1 + match.group2);
    if ((start > 0 && isLetter(text[start - 1])) || match.group3.size() > 1)
        return "a chain identifier of more than one letter";
    if (!match.group3.empty() && isDigit(match.group2.back()))
        return "a residue with an insertion code (intervals name residue numbers only)";
    // The groups follow each other without a gap, so their lengths add up to the end of the match.
    // Only blanks and tabs may come after it.
    std::size_t const end = start + 1 + match.group2.size() + match.group3.size() + match.group4.size();
    if (text.find_first_not_of(" \t", end) != std::string::npos) return "text after the residue interval";
    char const c1 = match.group1[0];
    sNumberPair const range1 = searchNumberPair(match.group2);
    if (!range1.found) return "no residue number";
    int from, to;
    if (!digitsToInt(range1.first, from)) return "residue number out of range";
    if (match.group3.empty()) {
        // A single number stands for an interval of one residue, unless a second number replaces
        // the end.
        to = from;
        if (!range1.second.empty() && !digitsToInt(range1.second, to)) return "residue number out of range";
        if (to < from) return "last residue before first";
        out.push_back({c1, from, to});
        return std::string();
    }
    char const c2 = match.group3[0];
    sNumberPair const range2 = searchNumberPair(match.group4);
    if (!range2.found) return "no residue number after the second chain";
    if (!digitsToInt(range2.first, to)) return "residue number out of range";
    if (c2 == c1) {
        if (from > to) return "last residue before first";
        out.push_back({c1, from, to});
        return std::string();
    }
    // Two chains: the first chain from its residue on, the second up to its residue.
    if (from > 10000) return "first residue beyond 10000";
    out.push_back({c1, from, 10000});
    // The second chain starts at residue 0, so its negative residue numbers are not covered.
    // "A50:B20" gives A 50 to 10000 and B 0 to 20, and no chain between the two is added.
    out.push_back({c2, 0, to});
    return std::string();
}

// emplace ignores an interval the block already has, so a repeated token does no harm.
void addIntervals(cRigidBlock& block, unsigned int index, std::vector<tSequenceInterval> const& intervals) {
    for (tSequenceInterval const& interval : intervals) block.intervals[interval.chain].emplace(interval, index);
}

void reportSkipped(cInfo* info, char const* what, int lineNumber, std::string const& reason, std::string const& text) {
    info->printInfo(formatString("Skipped %s %d", what, lineNumber).c_str(),
                    reason + ": " + intervalTokens::excerpt(text));
}

// Logs the line as well as testing it, so callers only have to skip it when the result is true.
bool overlong(cInfo* info, intervalTokens::sLine const& line) {
    if (line.text.size() <= intervalTokens::maxLineLength) return false;
    reportSkipped(info, "line", line.number,
                  formatString("line longer than %zu characters", intervalTokens::maxLineLength), line.text);
    return true;
}
}  // namespace

void cBlockList::readFileNewFormat(std::ifstream& file) {
    for (intervalTokens::sLine const& line : intervalTokens::readLines(*file.rdbuf())) {
        if (intervalTokens::isCommentOrBlockMark(line.text) || overlong(info, line)) continue;
        std::vector<std::string> const tokens = split(line.text, " \t\n\r");
        if (tokens.empty()) continue;
        // The block is opened before its tokens are read. A line whose tokens are all refused
        // therefore still leaves an empty block, which takes a number and is counted in the log.
        blocks.emplace_back();
        unsigned int const index = static_cast<unsigned int>(blocks.size() - 1);
        for (std::string const& token : tokens) {
            std::vector<tSequenceInterval> intervals;
            std::string const reason = intervalsOf(token, intervals);
            if (!reason.empty()) {
                reportSkipped(info, "token on line", line.number, reason, token);
                // Only the bad token is dropped; the rest of the line still goes into the same
                // block.
                continue;
            }
            addIntervals(blocks.back(), index, intervals);
        }
    }
}

// A comment or block-mark line opens a new block, and the interval lines after it go into that
// block. Mark, A1:5, B3:9, mark, A20:30 gives two blocks, the first with two intervals. Two marks
// in a row leave an empty block between them.
void cBlockList::readFile(std::ifstream& file) {
    for (intervalTokens::sLine const& line : intervalTokens::readLines(*file.rdbuf())) {
        if (intervalTokens::isCommentOrBlockMark(line.text)) {
            blocks.emplace_back();
            continue;
        }
        if (overlong(info, line)) continue;
        std::vector<tSequenceInterval> intervals;
        std::string const reason = intervalsOf(line.text, intervals);
        if (!reason.empty()) {
            // A blank line also fails to parse, but it is skipped without a log entry.
            if (line.text.find_first_not_of(" \t") != std::string::npos) {
                reportSkipped(info, "line", line.number, reason, line.text);
            }
            continue;
        }
        // Intervals that come before the first mark need a block to go into.
        if (blocks.empty()) blocks.emplace_back();
        addIntervals(blocks.back(), static_cast<unsigned int>(blocks.size() - 1), intervals);
    }
}

// Blocks are appended to those already in the list, so reading a second file adds to the first.
// The log pointer is used without a test and must be set.
bool cBlockList::readBlockFile(std::string const& name, bool newFormat, char const* kind) {
    std::string const kindText(kind);
    info->printInfo(("Reading " + kindText + " file").c_str());
    std::ifstream file;
    // Only a regular file: a FIFO or a device such as /dev/zero would block the run or never end.
    if (!openRegularFile(name, file)) {
        info->printInfo(("Cannot open " + kindText + " file").c_str(), name);
        return false;
    }
    info->printInfo((kindText + " filename").c_str(), name);
    if (newFormat) {
        readFileNewFormat(file);
    } else {
        readFile(file);
    }
    file.close();
    // The log wording depends on this exact text, so it has to match the literal that
    // readFromFixedFile passes.
    bool const fixed = kindText == "Fixed Residues";
    info->printInfo(fixed ? "Number of fixed residues blocks read" : "Number of rigid blocks read",
                    static_cast<int>(blocks.size()));
    // A file that opens but yields no block still counts as read; false is kept for a file that
    // cannot be opened.
    if (blocks.empty()) return true;
    // Runs before the listing below, so the log shows the merged intervals. It does not change the
    // number of blocks logged above.
    init();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        info->printInfo(formatString(fixed ? "Fixed Residues Block %zu" : "Rigid Block %zu", k + 1).c_str(),
                        blocks[k].str());
    }
    return true;
}

bool cBlockList::readFromFile(std::string const& name, bool newFormat) {
    return readBlockFile(name, newFormat, "Rigid Block");
}

bool cBlockList::readFromFixedFile(std::string const& name) {
    return readBlockFile(name, false, "Fixed Residues");
}

std::string cBlockList::sharedResidues() const {
    // Every interval of every block, by chain and first residue; init has merged each block's own intervals, so
    // two intervals that overlap belong to two blocks. Intervals equal in two blocks count too (the lookup table
    // keeps only one of them).
    struct sEntry {
        tSequenceInterval interval;
        unsigned int block;
    };
    std::vector<sEntry> entries;
    for (cRigidBlock const& block : blocks)
        for (auto const& chain : block.intervals)
            for (auto const& interval : chain.second) entries.push_back({interval.first, interval.second});
    // After sorting, comparing neighbours is enough. If an interval reaches into any later one of
    // its chain, it also reaches into the next one, which starts no later.
    std::sort(entries.begin(), entries.end(), [](sEntry const& a, sEntry const& b) { return a.interval < b.interval; });
    // Written as i + 1 < size because size() - 1 would wrap around to a huge value for an empty
    // list.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        sEntry const& a = entries[i];
        sEntry const& b = entries[i + 1];
        if (a.interval.chain != b.interval.chain || b.interval.from > a.interval.to) continue;
        // Because of the sort, b starts no earlier than a, so the shared part starts where b does
        // and ends at the nearer end: A1:10 and A5:20 share A5:10.
        tSequenceInterval const shared{a.interval.chain, b.interval.from, std::min(a.interval.to, b.interval.to)};
        // Indices count from 0 but the message from 1, as in the log listing. Taking min and max
        // names the lower block first whatever the sort order was.
        return formatString("rigid blocks %u and %u share residues %s", std::min(a.block, b.block) + 1,
                            std::max(a.block, b.block) + 1, shared.str().c_str());
    }
    return std::string();
}
