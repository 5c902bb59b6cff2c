// The aligner's enumerations (numbered from 1, 0 undefined) with their name tables and text conversions.
#pragma once

enum ALPHA { ALPHA_Undefined = 0, ALPHA_Amino = 1, ALPHA_DNA = 2, ALPHA_RNA = 3 };
enum SEQTYPE { SEQTYPE_Undefined = 0, SEQTYPE_Protein = 1, SEQTYPE_DNA = 2, SEQTYPE_RNA = 3, SEQTYPE_Auto = 4 };
enum PPSCORE { PPSCORE_Undefined = 0, PPSCORE_LE = 1, PPSCORE_SP = 2, PPSCORE_SV = 3, PPSCORE_SPN = 4 };
enum DISTANCE {
    DISTANCE_Undefined = 0,
    DISTANCE_Kmer6_6 = 1,
    DISTANCE_Kmer20_3 = 2,
    DISTANCE_Kmer20_4 = 3,
    DISTANCE_Kbit20_3 = 4,
    DISTANCE_Kmer4_6 = 5,
    DISTANCE_PctIdKimura = 6,
    DISTANCE_PctIdLog = 7,
    DISTANCE_PWKimura = 8,
    DISTANCE_PWScoreDist = 9,
    DISTANCE_ScoreDist = 10,
    DISTANCE_Edit = 11
};
enum CLUSTER {
    CLUSTER_Undefined = 0,
    CLUSTER_UPGMA = 1,
    CLUSTER_UPGMAMax = 2,
    CLUSTER_UPGMAMin = 3,
    CLUSTER_UPGMB = 4,
    CLUSTER_NeighborJoining = 5
};
enum LINKAGE {
    LINKAGE_Undefined = 0,
    LINKAGE_Min = 1,
    LINKAGE_Avg = 2,
    LINKAGE_Max = 3,
    LINKAGE_NeighborJoining = 4,
    LINKAGE_Biased = 5
};
enum JOIN { JOIN_Undefined = 0, JOIN_NearestNeighbor = 1, JOIN_NeighborJoining = 2 };
enum ROOT { ROOT_Undefined = 0, ROOT_Pseudo = 1, ROOT_MidLongestSpan = 2, ROOT_MinAvgLeafDist = 3 };
enum SEQWEIGHT {
    SEQWEIGHT_Undefined = 0,
    SEQWEIGHT_None = 1,
    SEQWEIGHT_Henikoff = 2,
    SEQWEIGHT_HenikoffPB = 3,
    SEQWEIGHT_GSC = 4,
    SEQWEIGHT_ClustalW = 5,
    SEQWEIGHT_ThreeWay = 6
};
enum OBJSCORE {
    OBJSCORE_Undefined = 0,
    OBJSCORE_SP = 1,
    OBJSCORE_DP = 2,
    OBJSCORE_XP = 3,
    OBJSCORE_PS = 4,
    OBJSCORE_SPF = 5,
    OBJSCORE_SPM = 6
};
enum TERMGAPS { TERMGAPS_Undefined = 0, TERMGAPS_Full = 1, TERMGAPS_Half = 2, TERMGAPS_Ext = 3 };

// One row of a name table; every table ends with a row whose name is empty.
struct EnumName {
    const char* name;
    int value;
};

extern const EnumName ALPHANames[];
extern const EnumName SEQTYPENames[];
extern const EnumName PPSCORENames[];
extern const EnumName DISTANCENames[];
extern const EnumName CLUSTERNames[];
extern const EnumName LINKAGENames[];
extern const EnumName JOINNames[];
extern const EnumName ROOTNames[];
extern const EnumName SEQWEIGHTNames[];
extern const EnumName OBJSCORENames[];
extern const EnumName TERMGAPSNames[];

// The value's name; "Undefined" for 0; "TYPE_%d" for any other number. The text lives in one
// shared buffer that the next call of any of these functions overwrites.
const char* ALPHAToStr(ALPHA x);
const char* SEQTYPEToStr(SEQTYPE x);
const char* PPSCOREToStr(PPSCORE x);
const char* DISTANCEToStr(DISTANCE x);
const char* CLUSTERToStr(CLUSTER x);
const char* LINKAGEToStr(LINKAGE x);
const char* JOINToStr(JOIN x);
const char* ROOTToStr(ROOT x);
const char* SEQWEIGHTToStr(SEQWEIGHT x);
const char* OBJSCOREToStr(OBJSCORE x);
const char* TERMGAPSToStr(TERMGAPS x);

// The value whose name equals the text without regard to case; any other text ends the aligner.
ALPHA StrToALPHA(const char* s);
SEQTYPE StrToSEQTYPE(const char* s);
PPSCORE StrToPPSCORE(const char* s);
DISTANCE StrToDISTANCE(const char* s);
CLUSTER StrToCLUSTER(const char* s);
LINKAGE StrToLINKAGE(const char* s);
JOIN StrToJOIN(const char* s);
ROOT StrToROOT(const char* s);
SEQWEIGHT StrToSEQWEIGHT(const char* s);
OBJSCORE StrToOBJSCORE(const char* s);
TERMGAPS StrToTERMGAPS(const char* s);

// Looks a name up in a name table without regard to case; false when it is not there.
bool FindEnumName(const EnumName* table, const char* name, int* value);
