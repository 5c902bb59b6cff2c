// Frame clustering of a real NMR ensemble against a clustering written here from the rule: the frames' projections
// on the components by a matrix product truncated toward zero, seeds taken greedily in frame order, a frame joining
// the first seed whose squared projection distance over the atom count is below half the squared threshold. The
// slow form against coordinate distances; a single structure and a single frame.
#include <gtest/gtest.h>

#include <armadillo>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "driverTestSupport.h"
#include "outputCapture.h"
#include "sharedData.h"

namespace {

using Clusters = std::vector<std::vector<int>>;

// The NMR ensemble read as a trajectory, superposed, projected and its components solved.
std::unique_ptr<Driver> ensemble(double rmsd, int maxFrames = 100) {
    auto d = std::make_unique<Driver>();
    d->params.rmsd = rmsd;
    d->params.maxFrames = maxFrames;
    d->vlk->readPDB(d->vlk->molecule, fixturePath("nmr_neopetrosiamide.pdb"));
    d->vlk->readPDBTrajectory();
    d->params.pcaMode = true;
    d->vlk->alignTrajectory();
    d->vlk->projectTrajectory();
    d->vlk->doNMA();
    return d;
}

// The summary line's counts and the cluster lines that follow the log line "Clusters".
struct Printed {
    int clusters = -1, frames = -1;
    Clusters lists;
};

Printed parse(std::string const& out, std::string const& kind) {
    Printed p;
    std::istringstream in(out);
    std::string line;
    bool listing = false;
    while (std::getline(in, line)) {
        if (line.rfind(kind + " : Created ", 0) == 0) {
            std::sscanf(line.c_str() + kind.size(), " : Created %d cluster(s) out of %d poses.", &p.clusters,
                        &p.frames);
        } else if (line.rfind("Clusters...", 0) == 0) {
            listing = true;
        } else if (listing) {
            std::istringstream numbers(line);
            std::vector<int> members;
            int m;
            while (numbers >> m) members.push_back(m);
            if (members.empty()) break;
            p.lists.push_back(members);
        }
    }
    return p;
}

// Greedy clustering by the rule, given a distance of two frames and the threshold it must stay below.
template <class Distance>
Clusters greedy(int frames, double threshold, Distance distance) {
    Clusters clusters;
    std::vector<bool> taken(static_cast<size_t>(frames), false);
    for (int seed = 0; seed < frames; ++seed) {
        if (taken[static_cast<size_t>(seed)]) continue;
        taken[static_cast<size_t>(seed)] = true;
        clusters.push_back({seed});
        for (int other = seed + 1; other < frames; ++other)
            if (!taken[static_cast<size_t>(other)] && distance(seed, other) < threshold) {
                taken[static_cast<size_t>(other)] = true;
                clusters.back().push_back(other);
            }
    }
    return clusters;
}

// Frames as columns of 3N coordinates.
arma::mat frameMatrix(cTrajectory const& t) {
    arma::mat m(3 * static_cast<arma::uword>(t.nAtoms), t.frames.size());
    for (size_t f = 0; f < t.frames.size(); ++f)
        for (int j = 0; j < t.nAtoms; ++j)
            for (int c = 0; c < 3; ++c)
                m(3 * static_cast<arma::uword>(j) + c, f) = (&t.frames[f][static_cast<size_t>(j)].x)[c];
    return m;
}

}  // namespace

TEST(FrameClustering, NmrEnsembleAgainstTheRule) {
    bool sawMixedClusters = false;
    for (double rmsd : {0.0, 1.0, 1.6, 2.2, 50.0}) {
        auto d = ensemble(rmsd);
        cTrajectory const& t = *d->vlk->trajectory;
        NormalModeEngine const& e = *d->vlk->engine;
        int const modes = static_cast<int>(d->params.nModes);
        ASSERT_EQ(t.frames.size(), 24u);
        ASSERT_GT(modes, 0);

        arma::mat average(3 * static_cast<arma::uword>(t.nAtoms), 1);
        for (int j = 0; j < t.nAtoms; ++j)
            for (int c = 0; c < 3; ++c)
                average(3 * static_cast<arma::uword>(j) + c, 0) = (&t.average[static_cast<size_t>(j)].x)[c];
        arma::mat const deviations = frameMatrix(t).each_col() - average.col(0);
        arma::mat const projections =
            arma::trunc(e.modes.cols(0, static_cast<arma::uword>(modes - 1)).t() * deviations);  // modes x frames
        Clusters const expected = greedy(24, 0.5 * rmsd * rmsd, [&](int a, int b) {
            return arma::accu(arma::square(projections.col(static_cast<arma::uword>(a)) -
                                           projections.col(static_cast<arma::uword>(b)))) /
                   t.nAtoms;
        });

        Printed const p = parse(captureStdout([&] { d->vlk->doTrajClustering(); }), "Fast");
        EXPECT_EQ(p.frames, 24) << rmsd;
        EXPECT_EQ(p.clusters, static_cast<int>(expected.size())) << rmsd;
        EXPECT_EQ(p.lists, expected) << "threshold " << rmsd;
        if (rmsd == 0.0) {
            EXPECT_EQ(p.lists.size(), 24u);
        }
        if (rmsd == 50.0) {
            EXPECT_EQ(p.lists.size(), 1u);
        }
        if (expected.size() > 1 && expected.size() < 24) sawMixedClusters = true;

        // The slow form on the coordinates as they are, with the full squared threshold.
        arma::mat const frames = frameMatrix(t);
        Clusters const slow = greedy(24, rmsd * rmsd, [&](int a, int b) {
            return arma::accu(arma::square(frames.col(static_cast<arma::uword>(a)) -
                                           frames.col(static_cast<arma::uword>(b)))) /
                   t.nAtoms;
        });
        Printed const q = parse(captureStdout([&] { d->vlk->doSlowTrajClustering(); }), "Slow");
        EXPECT_EQ(q.lists, slow) << "slow, threshold " << rmsd;
        EXPECT_NE(d->log().find("Naive clustering the trajectory"), std::string::npos);
    }
    EXPECT_TRUE(sawMixedClusters) << "no threshold gave clusters between one and one per frame";
}

TEST(FrameClustering, NothingOrOneFrameToCluster) {
    // A single structure: no frames.
    Driver single;
    single.params.rmsd = 1.0;
    single.vlk->readPDB(single.vlk->molecule, fixturePath("1ubi.pdb"));
    single.vlk->constructHessian();
    single.vlk->doNMA();
    std::string const out = captureStdout([&] { single.vlk->doTrajClustering(); });
    Printed const p = parse(out, "Fast");
    EXPECT_EQ(p.clusters, 0);
    EXPECT_EQ(p.frames, 0);
    EXPECT_TRUE(p.lists.empty());
    EXPECT_NE(single.log().find("No trajectory frames, nothing to cluster"), std::string::npos);

    // Without a trajectory object (after a superposition on a reference) the same.
    single.vlk->trajectory.reset();
    EXPECT_EQ(parse(captureStdout([&] { single.vlk->doTrajClustering(); }), "Fast").frames, 0);

    auto one = ensemble(1.0, 1);
    Printed const q = parse(captureStdout([&] { one->vlk->doTrajClustering(); }), "Fast");
    EXPECT_EQ(q.frames, 1);
    EXPECT_EQ(q.lists, (Clusters{{0}}));
}
