// The substitution matrices that the scoring set-up chooses between (32 x 32 floats indexed by letter).
#include "scoreMatrices.h"

#include "alignerMessages.h"

// PAM200 and VTML_SP have no entries: the aligner has no published values for them. Every path that would read
// them (the SP and SV profile scores, amino-acid score files) is refused through RequireBuiltMatrix, since
// all-zero scores would give alignments that look like results and are none.
SCOREMATRIX PAM200 = {};
SCOREMATRIX VTML_SP = {};

void RequireBuiltMatrix(const SCOREMATRIX& matrix, const char* name, const char* user) {
    for (unsigned i = 0; i < 20; ++i)
        for (unsigned j = 0; j < 20; ++j)
            if (matrix[i][j] != 0) return;
    Quit("%s the %s matrix, which is empty", user, name);
}

namespace {

// Lower triangle of VTML_LA in the letter order A C D E F G H I K L M N P Q R S T V W Y; row i holds
// i + 1 entries, the last on the diagonal.
const float vtmlLaLower[] = {
    2.2508f,  1.3118f,  15.79469f, 0.82704f, 0.39862f, 4.18833f, 0.8874f,  0.42329f, 2.0685f,  3.08354f, 0.5552f,
    0.49882f, 0.25194f, 0.33456f,  6.08351f, 1.0986f,  0.65541f, 0.90937f, 0.77183f, 0.3014f,  5.62829f, 0.71673f,
    0.671f,   1.01617f, 0.94536f,  1.02191f, 0.64191f, 6.05494f, 0.80805f, 0.97185f, 0.3286f,  0.43151f, 1.10969f,
    0.28432f, 0.50783f, 3.03766f,  0.81213f, 0.46414f, 1.03391f, 1.35989f, 0.37069f, 0.67874f, 1.03822f, 0.4931f,
    2.72883f, 0.68712f, 0.55673f,  0.313f,   0.45579f, 1.50587f, 0.30549f, 0.60887f, 1.88886f, 0.52739f, 3.0854f,
    0.79105f, 0.9023f,  0.42498f,  0.53423f, 1.41207f, 0.37739f, 0.55685f, 1.75039f, 0.68244f, 2.1448f,  4.04057f,
    0.86777f, 0.63236f, 1.80888f,  1.15745f, 0.4285f,  1.01012f, 1.28619f, 0.44246f, 1.15671f, 0.43539f, 0.55603f,
    3.36f,    0.99328f, 0.54479f,  0.81307f, 0.82832f, 0.41706f, 0.60851f, 0.72275f, 0.44431f, 0.82911f, 0.5363f,
    0.48415f, 0.69602f, 7.24709f,  0.86644f, 0.47895f, 1.20043f, 1.66752f, 0.48113f, 0.65996f, 1.41503f, 0.53213f,
    1.51333f, 0.62771f, 0.7677f,   1.1349f,  0.90276f, 2.86937f, 0.72821f, 0.56465f, 0.63712f, 0.845f,   0.4197f,
    0.6366f,  1.24635f, 0.48153f,  2.33521f, 0.53025f, 0.66775f, 0.98603f, 0.74827f, 1.50116f, 4.28698f, 1.33924f,
    1.1849f,  1.03001f, 0.98693f,  0.56867f, 1.03448f, 0.93344f, 0.55603f, 0.93858f, 0.53468f, 0.62409f, 1.31366f,
    1.03719f, 0.99561f, 0.84662f,  2.13816f, 1.20373f, 0.99069f, 0.88191f, 0.88132f, 0.57172f, 0.68435f, 0.83543f,
    0.88168f, 0.9273f,  0.69924f,  0.87759f, 1.11252f, 0.83014f, 0.93103f, 0.80673f, 1.52911f, 2.58221f, 1.05956f,
    1.21604f, 0.43557f, 0.54047f,  0.91256f, 0.40728f, 0.54817f, 2.37367f, 0.55467f, 1.50372f, 1.42742f, 0.50603f,
    0.56795f, 0.61085f, 0.51422f,  0.67767f, 0.98702f, 2.6558f,  0.38107f, 0.28988f, 0.26313f, 0.24519f, 2.02494f,
    0.36034f, 0.8178f,  0.68494f,  0.39944f, 0.82822f, 0.52278f, 0.3581f,  0.37867f, 0.29926f, 0.47569f, 0.45129f,
    0.31541f, 0.43419f, 31.39564f, 0.54373f, 0.91338f, 0.37947f, 0.52025f, 3.44675f, 0.35679f, 1.81552f, 0.70035f,
    0.52549f, 0.89854f, 0.72067f,  0.68349f, 0.33127f, 0.51971f, 0.59592f, 0.66767f, 0.57954f, 0.63805f, 2.51433f,
    7.50693f,
};

static_assert(sizeof(vtmlLaLower) / sizeof(vtmlLaLower[0]) == 20 * 21 / 2, "VTML_LA triangle has 210 entries");

// Upper triangle of NUC_SP in the order A C G T.
const float nucSpUpper[4][4] = {
    {151, -54, 29, -63},
    {0, 160, -65, 29},
    {0, 0, 160, -54},
    {0, 0, 0, 151},
};

bool FillMatrices() {
    unsigned k = 0;
    for (unsigned i = 0; i < 20; ++i)
        for (unsigned j = 0; j <= i; ++j, ++k) VTML_LA[i][j] = VTML_LA[j][i] = vtmlLaLower[k];
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = i; j < 4; ++j) NUC_SP[i][j] = NUC_SP[j][i] = nucSpUpper[i][j];
    return true;
}

}  // namespace

SCOREMATRIX VTML_LA = {};
SCOREMATRIX NUC_SP = {};

namespace {
// Filled during static initialisation, after the zero-initialised storage above exists.
const bool matricesFilled = FillMatrices();
}  // namespace
