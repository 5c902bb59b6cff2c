// Frame clustering: the frames of the trajectory grouped greedily in frame order, each frame joining the first
// cluster seed close enough to it, by the distance of their whole-number projections on the modes (fast) or of
// their coordinates (slow). The clusters go to standard output.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RMSD.h"
#include "cVLK.h"
#include "stringFormat.h"

namespace {

using tClusters = std::vector<std::vector<int>>;

// Frames 0 .. count-1 in order: an unvisited frame seeds a new cluster, and every later unvisited frame whose
// distance to that seed is below the threshold (strictly) joins it. Distances are measured to seeds only.
template <class Distance>
tClusters greedyClusters(int count, double threshold, Distance distance) {
    tClusters clusters;
    std::vector<char> visited(static_cast<std::size_t>(std::max(count, 0)), 0);
    for (int o = 0; o < count; ++o) {
        if (visited[static_cast<std::size_t>(o)]) continue;
        clusters.push_back({o});
        visited[static_cast<std::size_t>(o)] = 1;
        for (int l = o + 1; l < count; ++l) {
            if (visited[static_cast<std::size_t>(l)] || !(threshold > distance(o, l))) continue;
            clusters.back().push_back(l);
            visited[static_cast<std::size_t>(l)] = 1;
        }
    }
    return clusters;
}

// The summary line, the log line and one line of frame numbers per cluster.
void reportClusters(cInfo& info, char const* kind, tClusters const& clusters, int frames) {
    writeStdout(
        formatString("%s : Created %d cluster(s) out of %d poses.\n", kind, static_cast<int>(clusters.size()), frames));
    std::fflush(stdout);
    info.printInfo("Clusters", "");
    std::string lines;
    for (std::vector<int> const& cluster : clusters) {
        for (int frame : cluster) appendFormat(lines, "%6d ", frame);
        lines += "\n";
    }
    writeStdout(lines);
    std::fflush(stdout);
}

// The frames that were projected (and are still in the trajectory).
int framesToCluster(cTrajectory const* trajectory, NormalModeEngine const* engine) {
    if (!trajectory || !engine) return 0;
    return static_cast<int>(std::min(engine->projectedFrames.size(), trajectory->frames.size()));
}

// A projection truncated toward zero to a whole number; beyond the range of int it stays at the range's end.
int wholeProjection(double s) {
    if (std::isnan(s)) return 0;
    if (s >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (s <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(s);
}

}  // namespace

std::vector<std::vector<int>> cVLK::frameProjections(int frames, int nModes) const {
    std::vector<std::vector<int>> projections;
    if (!trajectory || !engine || frames <= 0) return projections;
    std::size_t const n = static_cast<std::size_t>(std::max(trajectory->nAtoms, 0));
    arma::mat const& modes = engine->modes;
    if (trajectory->average.size() < n || modes.n_rows < 3 * n || modes.n_cols < static_cast<arma::uword>(nModes))
        return projections;
    projections.reserve(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        std::vector<cVector3> const& frame = trajectory->frames[static_cast<std::size_t>(f)];
        std::vector<int> p(static_cast<std::size_t>(nModes), 0);
        if (frame.size() < n) return {};
        for (int k = 0; k < nModes; ++k) {
            double const* mode = modes.colptr(static_cast<arma::uword>(k));
            double s = 0.0;
            for (std::size_t j = 0; j < n; ++j) {
                cVector3 const d = frame[j] - trajectory->average[j];
                s += d.x * mode[3 * j] + d.y * mode[3 * j + 1] + d.z * mode[3 * j + 2];
            }
            p[static_cast<std::size_t>(k)] = wholeProjection(s);
        }
        projections.push_back(std::move(p));
    }
    return projections;
}

void cVLK::doTrajClustering() {
    info->printInfo("Cluster the trajectory");
    int frames = framesToCluster(trajectory.get(), engine.get());
    int const nModes = engine ? std::min(static_cast<int>(params->nModes), static_cast<int>(engine->modes.n_cols)) : 0;
    std::vector<std::vector<int>> const projections = frameProjections(frames, std::max(nModes, 0));
    if (static_cast<int>(projections.size()) != frames) {
        info->printInfo("Frames or modes do not cover the trajectory's atoms, nothing clustered", "");
        frames = 0;
    }
    if (frames == 0) info->printInfo("No trajectory frames, nothing to cluster", "");

    // The mode-space distance of two frames: their squared projection differences over the total weight of the
    // modes' structure (the average), with unit weights.
    RMSD<double[3]> rmsd;
    if (frames > 0) {
        std::vector<double(*)[3]> columns;
        for (int k = 0; k < nModes; ++k)
            columns.push_back(reinterpret_cast<double(*)[3]>(engine->modes.colptr(static_cast<arma::uword>(k))));
        rmsd.initModes(reinterpret_cast<double const(*)[3]>(trajectory->average.data()), trajectory->nAtoms,
                       columns.data(), nModes, nullptr);
    }
    tClusters const clusters = greedyClusters(frames, 0.5 * params->rmsd * params->rmsd, [&](int o, int l) {
        dockingPoseFlex a{projections[static_cast<std::size_t>(o)].data()};
        dockingPoseFlex b{projections[static_cast<std::size_t>(l)].data()};
        return fastRmsdTest(rmsd, a, b);
    });
    reportClusters(*info, "Fast", clusters, frames);
}

void cVLK::doSlowTrajClustering() {
    info->printInfo("Naive clustering the trajectory");
    int frames = framesToCluster(trajectory.get(), engine.get());
    int const n = trajectory ? trajectory->nAtoms : 0;
    for (int f = 0; f < frames; ++f)
        if (trajectory->frames[static_cast<std::size_t>(f)].size() < static_cast<std::size_t>(std::max(n, 0)))
            frames = 0;
    double const threshold = params->rmsd * params->rmsd;
    tClusters const clusters = greedyClusters(frames, threshold, [&](int o, int l) {
        return slowRmsdTest(trajectory->frames[static_cast<std::size_t>(o)].data(),
                            trajectory->frames[static_cast<std::size_t>(l)].data(), static_cast<double>(n));
    });
    reportClusters(*info, "Slow", clusters, frames);
}
