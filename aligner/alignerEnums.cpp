// The aligner's enumerations (numbered from 1, 0 undefined) with their name tables and text conversions.
#include "alignerEnums.h"

#include <strings.h>

#include <cstdio>

#include "alignerMessages.h"

// Converts the aligner's enumerations to text and back through one table per enumeration. The
// macro at the end stamps out a pair of thin functions for each type, which pass their table and
// type name to EnumToStr or StrToEnum; the latter relies on FindEnumName, which other code can
// also call with a table. The numbers in the tables must match those of the enumerators, because
// the results are plain casts.
const EnumName ALPHANames[] = {{"Amino", 1}, {"DNA", 2}, {"RNA", 3}, {"", 0}};
const EnumName SEQTYPENames[] = {{"Protein", 1}, {"DNA", 2}, {"RNA", 3}, {"Auto", 4}, {"", 0}};
const EnumName PPSCORENames[] = {{"LE", 1}, {"SP", 2}, {"SV", 3}, {"SPN", 4}, {"", 0}};
const EnumName DISTANCENames[] = {{"Kmer6_6", 1},     {"Kmer20_3", 2},    {"Kmer20_4", 3}, {"Kbit20_3", 4},
                                  {"Kmer4_6", 5},     {"PctIdKimura", 6}, {"PctIdLog", 7}, {"PWKimura", 8},
                                  {"PWScoreDist", 9}, {"ScoreDist", 10},  {"Edit", 11},    {"", 0}};
const EnumName CLUSTERNames[] = {{"UPGMA", 1}, {"UPGMAMax", 2},        {"UPGMAMin", 3},
                                 {"UPGMB", 4}, {"NeighborJoining", 5}, {"", 0}};
const EnumName LINKAGENames[] = {{"Min", 1}, {"Avg", 2}, {"Max", 3}, {"NeighborJoining", 4}, {"Biased", 5}, {"", 0}};
const EnumName JOINNames[] = {{"NearestNeighbor", 1}, {"NeighborJoining", 2}, {"", 0}};
const EnumName ROOTNames[] = {{"Pseudo", 1}, {"MidLongestSpan", 2}, {"MinAvgLeafDist", 3}, {"", 0}};
const EnumName SEQWEIGHTNames[] = {{"None", 1},     {"Henikoff", 2}, {"HenikoffPB", 3}, {"GSC", 4}, {"ClustalW", 5},
                                   {"ThreeWay", 6}, {"", 0}};
const EnumName OBJSCORENames[] = {{"SP", 1}, {"DP", 2}, {"XP", 3}, {"PS", 4}, {"SPF", 5}, {"SPM", 6}, {"", 0}};
const EnumName TERMGAPSNames[] = {{"Full", 1}, {"Half", 2}, {"Ext", 3}, {"", 0}};

namespace {

// The one buffer shared by every ToStr conversion; a type name with a number always fits.
char sharedText[64];

// Zero is answered before the search; otherwise it would come out as a type name with "_0". An
// unlisted number such as 9 for ALPHA gives "ALPHA_9". StrToEnum accepts neither of these texts.
const char* EnumToStr(const EnumName* table, const char* typeName, int value) {
    if (value == 0) {
        snprintf(sharedText, sizeof(sharedText), "Undefined");
        return sharedText;
    }
    for (const EnumName* row = table; row->name[0] != 0; ++row) {
        if (row->value == value) {
            snprintf(sharedText, sizeof(sharedText), "%s", row->name);
            return sharedText;
        }
    }
    snprintf(sharedText, sizeof(sharedText), "%s_%d", typeName, value);
    return sharedText;
}

// A null text is not found either, and is replaced in the message because %s needs a real string.
int StrToEnum(const EnumName* table, const char* typeName, const char* s) {
    int value = 0;
    if (!FindEnumName(table, s, &value)) Quit("Invalid value %s for type %s", s ? s : "", typeName);
    return value;
}

}  // namespace

// The search stops before it compares the closing row, so an empty name matches nothing. On
// failure *value is left as it was.
bool FindEnumName(const EnumName* table, const char* name, int* value) {
    if (name == nullptr) return false;
    for (const EnumName* row = table; row->name[0] != 0; ++row) {
        if (strcasecmp(row->name, name) == 0) {
            *value = row->value;
            return true;
        }
    }
    return false;
}

// The type name is pasted into the names of the table and of both functions, so ALPHA needs a
// table called exactly ALPHANames and yields ALPHAToStr and StrToALPHA.
#define ENUM_CONVERSIONS(t)                                  \
    const char* t##ToStr(t x) {                              \
        return EnumToStr(t##Names, #t, static_cast<int>(x)); \
    }                                                        \
    t StrTo##t(const char* s) {                              \
        return static_cast<t>(StrToEnum(t##Names, #t, s));   \
    }

ENUM_CONVERSIONS(ALPHA)
ENUM_CONVERSIONS(SEQTYPE)
ENUM_CONVERSIONS(PPSCORE)
ENUM_CONVERSIONS(DISTANCE)
ENUM_CONVERSIONS(CLUSTER)
ENUM_CONVERSIONS(LINKAGE)
ENUM_CONVERSIONS(JOIN)
ENUM_CONVERSIONS(ROOT)
ENUM_CONVERSIONS(SEQWEIGHT)
ENUM_CONVERSIONS(OBJSCORE)
ENUM_CONVERSIONS(TERMGAPS)
