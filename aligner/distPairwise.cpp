// Distances between unaligned sequences through a pairwise alignment of every pair, under Henikoff weights for the
// duration (one-row alignments need no guide tree).
#include "distPairwise.h"

#include "DistFunc.h"
#include "MSA.h"
#include "PWPath.h"
#include "SeqVect.h"
#include "alignTwoMSAs.h"
#include "alignerProgress.h"
#include "alignerSettings.h"
#include "msaDistance.h"

namespace {

// Aligns each pair as two one-row alignments and passes the joined result to measure, which reads
// rows 0 and 1. The two public functions differ only in that measure.
template <typename Measure>
void DistPairwise(const SeqVect& v, DistFunc& DF, const char* description, Measure measure) {
    const SEQWEIGHT saved = GetSeqWeightMethod();
    // The weighting method is a shared setting, so the caller's choice is saved above and put back
    // after the last pair.
    SetSeqWeightMethod(SEQWEIGHT_Henikoff);

    const unsigned n = v.Length();
    DF.SetCount(n);
    SetProgressDesc(description);
    const unsigned pairCount = n * (n + 1) / 2;
    unsigned pair = 0;
    for (unsigned i = 0; i < n; ++i) {
        // Each unordered pair is aligned once, with j below i: four sequences need six alignments.
        // The cost thus grows with the square of the sequence count.
        for (unsigned j = 0; j < i; ++j) {
            if (pair % 20 == 0) Progress(pair, pairCount);
            ++pair;
            MSA msaI;
            MSA msaJ;
            msaI.FromSeq(v.GetSeq(i));
            msaJ.FromSeq(v.GetSeq(j));
            MSA msaPair;
            PWPath path;
            AlignTwoMSAs(msaI, msaJ, msaPair, path);
            DF.SetDist(i, j, static_cast<float>(measure(msaPair)));
        }
    }
    ProgressStepsDone();
    SetSeqWeightMethod(saved);
}

}  // namespace

void DistPWKimura(const SeqVect& v, DistFunc& DF) {
    // The fractional identity of the two aligned rows is what the Kimura correction is applied to.
    DistPairwise(v, DF, "PWKimura distance", [](const MSA& msa) { return KimuraDist(msa.GetPctIdentityPair(0, 1)); });
}

void DistPWScoreDist(const SeqVect& v, DistFunc& DF) {
    DistPairwise(v, DF, "PW ScoreDist", [](const MSA& msa) { return GetScoreDist(msa, 0, 1); });
}
