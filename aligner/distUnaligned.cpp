// The distance matrix of unaligned sequences by the measure a DISTANCE value selects.
#include "distUnaligned.h"

#include "DistFunc.h"
#include "SeqVect.h"
#include "alignerMessages.h"
#include "distPairwise.h"
#include "kmer20Distance.h"
#include "kmerDistance.h"

// The chosen measure runs first and the labels follow, because the pairwise measures size the
// matrix themselves through SetCount and entries must exist before they are named.
void DistUnaligned(const SeqVect& v, DISTANCE DistMethod, DistFunc& DF) {
    switch (DistMethod) {
        case DISTANCE_Kmer6_6:
            DistKmer6_6(v, DF);
            break;
        case DISTANCE_Kmer20_3:
            DistKmer20_3(v, DF);
            break;
        case DISTANCE_Kmer20_4:
            FastDistKmer(v, DF);
            break;
        case DISTANCE_Kbit20_3:
            DistKbit20_3(v, DF);
            break;
        case DISTANCE_Kmer4_6:
            DistKmer4_6(v, DF);
            break;
        case DISTANCE_PWKimura:
            DistPWKimura(v, DF);
            break;
        case DISTANCE_PWScoreDist:
            DistPWScoreDist(v, DF);
            break;
        default:
            // A method without a case here is reported with its numeric value instead of leaving
            // the matrix unfilled.
            Quit("DistUnaligned, unsupported distance method %d", static_cast<int>(DistMethod));
    }
    // Ids are copied along with names, so entry i can still be traced to its sequence after
    // clustering reorders things.
    for (unsigned i = 0; i < v.Length(); ++i) {
        DF.SetName(i, v.GetSeqName(i));
        DF.SetId(i, v.GetSeqId(i));
    }
}
