// Run log: prints log items and section titles, keeps the text log, the JSON tree and the section timings.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cVector3.h"

class cInfo {
public:
    enum formats { TEXT = 1, JSON = 2 };

    // One row of the timing table; the last entry's name is the current JSON section.
    struct sTimingEntry {
        std::string name;
        double seconds;
    };

    // Log files to write; an empty set also means no JSON recording.
    std::set<formats> formatSet;
    // JSON log tree: null until the first item is recorded.
    nlohmann::json json;
    // Everything the log printed, in order: the text log.
    std::string logText;
    // Names are padded with dots and titles centred to this many characters.
    int width;
    // Runs of at least 98 (and at least width) dots and '=' that padding is taken from.
    std::string dots;
    std::string equalSigns;
    // Total run time in seconds, shown in the timing table.
    double totalTime;
    // Timing entries in order of creation.
    std::vector<sTimingEntry> sections;
    // While true, items and titles print and record nothing (timing table and files are unaffected).
    bool quiet;
    // What the run was asked to do and could not (an output file not written, no mode to analyse), each logged
    // where it happened: a run with any ends with a failure status once its log is written.
    int failures = 0;

    explicit cInfo(int width);

    // Log items: "name.......... : value[ unit]". A null unit prints none; an empty unit a trailing blank.
    void printInfo(char const* name, char const* value, char const* unit = nullptr);
    void printInfo(char const* name, std::string const& value, char const* unit = nullptr);
    void printInfo(char const* name, int value, char const* unit = nullptr);
    void printInfo(char const* name, double value, char const* unit = nullptr);
    // Offered for callers outside the run: no step of a run calls it.
    void printInfo(char const* name, float value, char const* unit = nullptr);
    void printInfo(char const* name, cVector3 const& value, char const* unit = nullptr);
    // One line with the name, then one indexed line per value.
    void printInfo(char const* name, double const* values, int count, char const* unit);
    // One line with the name, then all values on one line.
    void printInfo(char const* name, std::vector<double> const& values);
    // Offered for callers outside the run: no step of a run calls it.
    void printInfo(char const* name, std::vector<int> const& values);
    // A memory requirement given in bytes, logged in megabytes of 2^20 bytes with the unit "Mb".
    void printMemory(char const* name, double bytes);
    // "a<between>b"; recorded in the JSON tree even while quiet. Offered for callers outside the run: no step of a
    // run calls it.
    void printInfo(char const* name, int a, char const* between, int b);
    // Section title centred between '=' runs; opens a timing entry and the JSON section of the items that follow.
    void printInfo(char const* title);

    // Appends a timing entry.
    void saveTimeInterval(char const* name, double seconds);
    // Replaces the seconds of the last timing entry (nothing when there is none).
    void saveTimeInterval(double seconds);
    void setTotalTime(double seconds);
    // Prints the timing table (and records it in the JSON tree), quiet or not.
    void printTimings();
    // Rule lines: mode 0 a centred title between two '=' rules, mode 1 the total time, otherwise a '=' rule.
    void printHeader(char const* text, int mode);

    // JSON records of one item, made only when the JSON format is set.
    // Instances: std::string, int, float, double, std::vector<double>, std::vector<int>.
    template <typename T>
    void printFormat(char const* name, T const& value, char const* unit);
    void printFormat(char const* name, char const* value, char const* unit);
    void printFormat(char const* name, cVector3 const& value, char const* unit);
    // Sets the elements 0 .. count-1 of the item's array; the unit only when not null and not empty.
    void printFormat(char const* name, double const* values, int count, char const* unit);
    // A literal null unit would be ambiguous between the narrow and the wide forms: it means no unit.
    void printFormat(char const* name, cVector3 const& value, std::nullptr_t) {
        printFormat(name, value, static_cast<char const*>(nullptr));
    }
    void printFormat(char const* name, double value, std::nullptr_t) {
        printFormat<double>(name, value, static_cast<char const*>(nullptr));
    }
    // Wide texts are recorded as arrays of their character codes; a wide name keeps the low byte of each character.
    // The wide forms are offered for callers outside the run: no step of a run calls them.
    void printFormat(wchar_t const* name, wchar_t const* text);
    void printFormat(char const* name, double value, wchar_t const* unit);
    void printFormat(char const* name, cVector3 const& value, wchar_t const* unit);

    // Writes the text log. A file that cannot be opened is logged as "Cannot open file for writing"; one whose
    // writing fails is removed and logged as "Error : cannot write output" (the output files' rule).
    void printLog(std::string const& fileName);
    // Writes the JSON log (indent 4, non-ASCII unescaped, invalid UTF-8 replaced by U+FFFD); failures as above.
    void printLogJson(std::string const& fileName);

private:
    // Each piece is formatted here before it is printed and appended to the text log.
    std::string lineBuffer;

    bool recordsJson() const;
    int dotCount(char const* name) const;
    int clampToRun(long long count, std::string const& run) const;
    void appendRule(std::string const& run);
    void appendCentred(char const* text);
    void finishItemLine(char const* unit);
    void emitLineBuffer();
    nlohmann::json& jsonItem(char const* name);
    static void setElements(nlohmann::json& target, double const* values, int count);
};

extern template void cInfo::printFormat<std::string>(char const*, std::string const&, char const*);
extern template void cInfo::printFormat<int>(char const*, int const&, char const*);
extern template void cInfo::printFormat<float>(char const*, float const&, char const*);
extern template void cInfo::printFormat<double>(char const*, double const&, char const*);
extern template void cInfo::printFormat<std::vector<double>>(char const*, std::vector<double> const&, char const*);
extern template void cInfo::printFormat<std::vector<int>>(char const*, std::vector<int> const&, char const*);
