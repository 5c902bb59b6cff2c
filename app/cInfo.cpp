// Run log: prints log items and section titles, keeps the text log, the JSON tree and the section timings.
#include "cInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "outputFile.h"
#include "stringFormat.h"

namespace {

// The padding runs hold at least this many characters.
constexpr int minimumRunLength = 98;
// Indentation run of the array items.
constexpr char arrayIndent[] = "                                                              ";
// The terminating zero counted by sizeof is taken off, so an indent clamped to this length stays
// within the blanks.
constexpr int arrayIndentLength = static_cast<int>(sizeof(arrayIndent) - 1);

// Null texts become empty here, because strlen, %s and the construction of a std::string all need
// a real pointer.
char const* orEmpty(char const* text) {
    return text ? text : "";
}

// Wide text is stored as its character codes, so L"m" becomes [109]; null gives an empty array.
nlohmann::json codeArray(wchar_t const* text) {
    nlohmann::json codes = nlohmann::json::array();
    for (wchar_t const* c = text; c && *c; ++c) codes.push_back(static_cast<std::int64_t>(*c));
    return codes;
}

// The item of a log file that cannot be opened.
constexpr char cannotOpenLog[] = "Cannot open file for writing";

}  // namespace

// Both runs are at least as long as the width: width 80 gives 98 characters, width 120 gives 120.
// The JSON tree starts as null and turns into an object with the first record.
cInfo::cInfo(int width_)
    : json(nullptr),
      width(width_),
      dots(static_cast<std::size_t>(std::max(minimumRunLength, width_)), '.'),
      equalSigns(static_cast<std::size_t>(std::max(minimumRunLength, width_)), '='),
      totalTime(0.0),
      quiet(false) {}

// ---------------------------------------------------------------------------
// Line assembly

bool cInfo::recordsJson() const {
    return formatSet.count(JSON) != 0;
}

// The result serves as the precision of %.*s. A negative precision would count as none and print
// the whole run, hence the floor at 0. The count comes in as long long so that subtracting a long
// text's length cannot overflow an int.
int cInfo::clampToRun(long long count, std::string const& run) const {
    // A name or title longer than the width gets no padding at all.
    if (count < 0) return 0;
    return static_cast<int>(std::min<long long>(count, static_cast<long long>(run.size())));
}

// Fills the name up to the width, so that the " : " of successive items lines up: width 80 and a
// name of 12 bytes give 68 dots. Bytes are counted, not characters, so a multi-byte UTF-8 name
// comes out shorter on screen.
int cInfo::dotCount(char const* name) const {
    return clampToRun(static_cast<long long>(width) - static_cast<long long>(std::strlen(name)), dots);
}

void cInfo::appendRule(std::string const& run) {
    appendFormat(lineBuffer, "%.*s\n", clampToRun(width, run), run.c_str());
}

void cInfo::appendCentred(char const* text) {
    // A title longer than the width gets no '=' at all.
    const long long d = std::max(0LL, static_cast<long long>(width) - static_cast<long long>(std::strlen(text)));
    // An odd remainder gives its extra '=' to the right side: width 80 and a title of 11 bytes
    // leave 69, split into 34 and 35.
    const long long left = d / 2;
    const long long right = (d % 2 != 0) ? left + 1 : left;
    appendFormat(lineBuffer, "%.*s%s%.*s\n", clampToRun(left, equalSigns), equalSigns.c_str(), text,
                 clampToRun(right, equalSigns), equalSigns.c_str());
}

// Ends a line the caller has already begun in lineBuffer. A null unit adds nothing, while an empty
// one still adds the separating blank.
void cInfo::finishItemLine(char const* unit) {
    if (unit) appendFormat(lineBuffer, " %s", unit);
    lineBuffer += '\n';
    emitLineBuffer();
}

// The same bytes go to stdout and to logText, which keeps the log file equal to the screen. The
// buffer must be emptied afterwards, since appendFormat adds to what is there.
void cInfo::emitLineBuffer() {
    std::fwrite(lineBuffer.data(), 1, lineBuffer.size(), stdout);
    logText += lineBuffer;
    lineBuffer.clear();
}

// ---------------------------------------------------------------------------
// Log items

void cInfo::printInfo(char const* name, char const* value, char const* unit) {
    // Returning here drops the JSON record together with the printed line.
    if (quiet) return;
    name = orEmpty(name);
    value = orEmpty(value);
    appendFormat(lineBuffer, "%s%.*s : %s", name, dotCount(name), dots.c_str(), value);
    finishItemLine(unit);
    // printFormat tests for JSON itself; this check only spares the call when no format is
    // selected.
    if (!formatSet.empty()) printFormat(name, value, unit);
}

void cInfo::printInfo(char const* name, std::string const& value, char const* unit) {
    if (quiet) return;
    name = orEmpty(name);
    appendFormat(lineBuffer, "%s%.*s : %s", name, dotCount(name), dots.c_str(), value.c_str());
    finishItemLine(unit);
    if (!formatSet.empty()) printFormat(name, value, unit);
}

void cInfo::printInfo(char const* name, int value, char const* unit) {
    if (quiet) return;
    name = orEmpty(name);
    appendFormat(lineBuffer, "%s%.*s : %d", name, dotCount(name), dots.c_str(), value);
    finishItemLine(unit);
    if (!formatSet.empty()) printFormat(name, value, unit);
}

// %g shows six significant digits, so 1234567 prints as 1.23457e+06, while the JSON record gets
// the unrounded value.
void cInfo::printInfo(char const* name, double value, char const* unit) {
    if (quiet) return;
    name = orEmpty(name);
    appendFormat(lineBuffer, "%s%.*s : %g", name, dotCount(name), dots.c_str(), value);
    finishItemLine(unit);
    if (!formatSet.empty()) printFormat(name, value, unit);
}

void cInfo::printInfo(char const* name, float value, char const* unit) {
    if (quiet) return;
    name = orEmpty(name);
    appendFormat(lineBuffer, "%s%.*s : %g", name, dotCount(name), dots.c_str(), static_cast<double>(value));
    finishItemLine(unit);
    if (!formatSet.empty()) printFormat(name, value, unit);
}

// The unit is repeated after each component, so the line is completed here and does not go through
// finishItemLine.
void cInfo::printInfo(char const* name, cVector3 const& value, char const* unit) {
    if (quiet) return;
    name = orEmpty(name);
    if (unit)
        appendFormat(lineBuffer, "%s%.*s : [%g %s, %g %s, %g %s]\n", name, dotCount(name), dots.c_str(), value.x, unit,
                     value.y, unit, value.z, unit);
    else
        appendFormat(lineBuffer, "%s%.*s : [%g, %g, %g]\n", name, dotCount(name), dots.c_str(), value.x, value.y,
                     value.z);
    emitLineBuffer();
    if (!formatSet.empty()) printFormat(name, value, unit);
}

// Prints the name on a line of its own and then one numbered line per value, counted from 1. A
// count of 0 prints just the name line.
void cInfo::printInfo(char const* name, double const* values, int count, char const* unit) {
    if (quiet) return;
    name = orEmpty(name);
    appendFormat(lineBuffer, "%s :\n", name);
    emitLineBuffer();
    // The indent and the shortened dots put " : " under the items around it.
    const long long nameLength = static_cast<long long>(std::strlen(name));
    // With width 80 and a name of 12 bytes, the indent is 13 and the dots are 63; with the four
    // characters of "[ 1]" that makes 80, the column where other items have their " : ". From
    // index 100 on the bracket is wider and the line shifts.
    const int indent = static_cast<int>(std::clamp<long long>(nameLength + 1, 0, arrayIndentLength));
    const int arrayDots = clampToRun(static_cast<long long>(width) - nameLength - 5, dots);
    for (int i = 0; i < count; ++i) {
        appendFormat(lineBuffer, "%.*s[%2d]%.*s : %g", indent, arrayIndent, i + 1, arrayDots, dots.c_str(), values[i]);
        finishItemLine(unit);
    }
    if (recordsJson()) printFormat(name, values, count, unit);
}

void cInfo::printInfo(char const* name, std::vector<double> const& values) {
    if (quiet) return;
    name = orEmpty(name);
    appendFormat(lineBuffer, "%s :\n", name);
    emitLineBuffer();
    for (double value : values) appendFormat(lineBuffer, "%12g", value);
    lineBuffer += '\n';
    emitLineBuffer();
    // The empty unit is not null, so the record gets a "unit" entry holding an empty text.
    if (!formatSet.empty()) printFormat(name, values, "");
}

void cInfo::printInfo(char const* name, std::vector<int> const& values) {
    if (quiet) return;
    name = orEmpty(name);
    appendFormat(lineBuffer, "%s :\n", name);
    emitLineBuffer();
    for (int value : values) appendFormat(lineBuffer, "%12d", value);
    lineBuffer += '\n';
    emitLineBuffer();
    if (!formatSet.empty()) printFormat(name, values, "");
}

// Converts with 1024 * 1024 bytes to the Mb, so 134217728 bytes print as 128 Mb.
void cInfo::printMemory(char const* name, double bytes) {
    printInfo(name, bytes / 1048576.0, "Mb");
}

// Quiet suppresses only the printed line here; the JSON record is still made. With 3, " x " and 4
// the line shows "3 x 4", while the record holds the value "3 4" and the unit " x ".
void cInfo::printInfo(char const* name, int a, char const* between, int b) {
    name = orEmpty(name);
    if (!quiet) {
        appendFormat(lineBuffer, "%s%.*s : %d%s%d\n", name, dotCount(name), dots.c_str(), a, orEmpty(between), b);
        emitLineBuffer();
    }
    if (!formatSet.empty()) printFormat(name, formatString("%d %d", a, b), between);
}

void cInfo::printInfo(char const* title) {
    if (quiet) return;
    title = orEmpty(title);
    appendCentred(title);
    emitLineBuffer();
    // Opens a section: later JSON items are filed under this title, and saveTimeInterval(seconds)
    // fills in its time. While quiet, no section is opened.
    sections.push_back({title, 0.0});
}

// ---------------------------------------------------------------------------
// Timing

void cInfo::saveTimeInterval(char const* name, double seconds) {
    // The new entry is also the last section, so JSON items recorded after this call go under its
    // name.
    sections.push_back({orEmpty(name), seconds});
}

// Sets the time of the latest section, replacing an earlier one; without a section the time is
// dropped.
void cInfo::saveTimeInterval(double seconds) {
    if (!sections.empty()) sections.back().seconds = seconds;
}

void cInfo::setTotalTime(double seconds) {
    totalTime = seconds;
}

// Mode 0 frames a centred title, mode 1 prints the total time and any other mode draws a single
// rule. Mode 1 reads totalTime, so setTotalTime has to come first.
void cInfo::printHeader(char const* text, int mode) {
    text = orEmpty(text);
    if (mode == 0) {
        appendRule(equalSigns);
        appendCentred(text);
        appendRule(equalSigns);
    } else if (mode == 1) {
        appendRule(dots);
        appendFormat(lineBuffer, "%s%.*s : %g s\n", text, dotCount(text), dots.c_str(), totalTime);
        appendRule(equalSigns);
    } else {
        appendRule(equalSigns);
    }
    emitLineBuffer();
}

void cInfo::printTimings() {
    printHeader(" Timing : ", 0);
    // jsonItem files under the last section, so this entry has to be added before the loop for the
    // times to land under "Timing". The loop then lists it too, with 0 s.
    if (recordsJson()) sections.push_back({"Timing", 0.0});
    // The calls in this loop only read sections; adding an entry inside it would invalidate the
    // iteration.
    for (sTimingEntry const& entry : sections) {
        appendFormat(lineBuffer, "%s%.*s : %g s\n", entry.name.c_str(), dotCount(entry.name.c_str()), dots.c_str(),
                     entry.seconds);
        emitLineBuffer();
        if (!formatSet.empty()) printFormat(entry.name.c_str(), entry.seconds, "s");
    }
    printHeader("Total time : ", 1);
    if (!formatSet.empty()) printFormat("Total time", totalTime, "s");
}

// ---------------------------------------------------------------------------
// JSON records

nlohmann::json& cInfo::jsonItem(char const* name) {
    if (!json.is_object()) json = nlohmann::json::object();
    nlohmann::json* target = &json;
    if (!sections.empty()) {
        target = &json[sections.back().name];
        // A key just created holds null, and a value of another type could not be indexed by name.
        if (!target->is_object()) *target = nlohmann::json::object();
    }
    nlohmann::json& item = (*target)[orEmpty(name)];
    if (!item.is_object()) item = nlohmann::json::object();
    return item;
}

void cInfo::setElements(nlohmann::json& target, double const* values, int count) {
    // Elements beyond count of an earlier array stay.
    if (!target.is_array()) target = nlohmann::json::array();
    // Indexing past the end makes the JSON array grow, so no size has to be set first.
    for (int i = 0; i < count; ++i) target[static_cast<std::size_t>(i)] = values[i];
}

template <typename T>
void cInfo::printFormat(char const* name, T const& value, char const* unit) {
    if (!recordsJson()) return;
    nlohmann::json& item = jsonItem(name);
    item["value"] = value;
    // With a null unit, a unit recorded earlier under the same name stays.
    if (unit) item["unit"] = unit;
}

// The template's body is visible only in this source file, so a value type used from elsewhere
// needs its instantiation here or the program does not link.
template void cInfo::printFormat<std::string>(char const*, std::string const&, char const*);
template void cInfo::printFormat<int>(char const*, int const&, char const*);
template void cInfo::printFormat<float>(char const*, float const&, char const*);
template void cInfo::printFormat<double>(char const*, double const&, char const*);
template void cInfo::printFormat<std::vector<double>>(char const*, std::vector<double> const&, char const*);
template void cInfo::printFormat<std::vector<int>>(char const*, std::vector<int> const&, char const*);

void cInfo::printFormat(char const* name, char const* value, char const* unit) {
    if (!recordsJson()) return;
    nlohmann::json& item = jsonItem(name);
    item["value"] = orEmpty(value);
    if (unit) item["unit"] = unit;
}

void cInfo::printFormat(char const* name, cVector3 const& value, char const* unit) {
    if (!recordsJson()) return;
    nlohmann::json& item = jsonItem(name);
    const double components[3] = {value.x, value.y, value.z};
    // The vector is stored as the array [x, y, z], without component names.
    setElements(item["value"], components, 3);
    if (unit) item["unit"] = unit;
}

void cInfo::printFormat(char const* name, double const* values, int count, char const* unit) {
    if (!recordsJson()) return;
    nlohmann::json& item = jsonItem(name);
    setElements(item["value"], values, count);
    // Unlike the scalar records, an empty unit is left out here as well as a null one.
    if (unit && *unit) item["unit"] = unit;
}

void cInfo::printFormat(wchar_t const* name, wchar_t const* text) {
    if (!recordsJson()) return;
    std::string narrowName;
    // Keeps only the low byte of each character: code 233 becomes the single byte 0xE9, and codes
    // above 255 lose their upper part, so different names can end in the same key.
    for (wchar_t const* c = name; c && *c; ++c) narrowName += static_cast<char>(static_cast<unsigned>(*c) & 0xFFu);
    jsonItem(narrowName.c_str())["value"] = codeArray(text);
}

void cInfo::printFormat(char const* name, double value, wchar_t const* unit) {
    if (!recordsJson()) return;
    nlohmann::json& item = jsonItem(name);
    item["value"] = value;
    // The wide unit is stored as an array of codes, where the narrow overloads store a text.
    if (unit) item["unit"] = codeArray(unit);
}

void cInfo::printFormat(char const* name, cVector3 const& value, wchar_t const* unit) {
    if (!recordsJson()) return;
    nlohmann::json& item = jsonItem(name);
    const double components[3] = {value.x, value.y, value.z};
    setElements(item["value"], components, 3);
    if (unit) item["unit"] = codeArray(unit);
}

// ---------------------------------------------------------------------------
// Log files

void cInfo::printLog(std::string const& fileName) {
    cOutputFile file(fileName, this, cannotOpenLog);
    if (!file.isOpen()) return;
    file.write(logText);
    file.close();
}

void cInfo::printLogJson(std::string const& fileName) {
    cOutputFile file(fileName, this, cannotOpenLog);
    if (!file.isOpen()) return;
    // Texts from input files and the system need not be valid UTF-8: replace, never abort.
    file.write(json.dump(4, ' ', false, nlohmann::json::error_handler_t::replace));
    file.close();
}
