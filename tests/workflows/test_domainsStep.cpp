// Domains step: the motion tree built from the engine's block motions, its cut into domains, the run log and
// the domain trajectories, in which every domain moves as one rigid body.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "driverTestSupport.h"
#include "sharedData.h"

namespace {

// A structure read, its network built and its modes solved; outputs under mask.
std::unique_ptr<Driver> solved(std::string const& file, std::string const& mask, int nDomains) {
    auto d = std::make_unique<Driver>();
    d->params.outputMask = mask;
    d->params.nDomains = nDomains;
    d->vlk->readPDB(d->vlk->molecule, file);
    d->vlk->constructHessian();
    d->vlk->doNMA();
    return d;
}

// Values of every run-log item of that name, in log order.
std::vector<std::string> logValues(std::string const& log, std::string const& name) {
    std::vector<std::string> values;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == '.')
            values.push_back(line.substr(line.find(" : ") + 3));
    return values;
}

char chainOf(FileAtom const& a) {
    return a.head[21];
}

int residueOf(FileAtom const& a) {
    return std::atoi(a.head.substr(22, 4).c_str());
}

// Largest change, over the frames, of the distances between atoms of one chain (every step-th atom).
double largestDistanceChange(TrajectoryFile const& t, char chain, size_t step) {
    std::vector<size_t> members;
    for (size_t j = 0; j < t.frames[0].size(); ++j)
        if (chainOf(t.frames[0][j]) == chain) members.push_back(j);
    double worst = 0.0;
    for (auto const& frame : t.frames)
        for (size_t a = 0; a < members.size(); a += step)
            for (size_t b = 0; b < a; b += step)
                worst = std::max(worst, std::fabs(fileDistance(frame[members[a]], frame[members[b]]) -
                                                  fileDistance(t.frames[0][members[a]], t.frames[0][members[b]])));
    return worst;
}

// Printed coordinates carry three decimals: a distance between two printed points is off by at most this.
constexpr double kPrintedDistance = 2e-3;

}  // namespace

TEST(DomainsStep, LeafEnergiesOfAModeAddUpToItsNormAndCostsAreNeverNegative) {
    TempDirectory dir;
    auto d = solved(fixturePath("1ubi.pdb"), dir.path() + "/ubi", 3);
    cVLK& vlk = *d->vlk;
    ASSERT_GE(vlk.engine->nModes, 3);
    // Each reduced mode is a unit vector in mass-weighted block coordinates: its block energies add up to 1/2.
    for (int mode = 0; mode < 3; ++mode) {
        vlk.createTree(mode);
        double sum = 0.0;
        for (auto const& node : vlk.motionTree->nodes)
            if (node->isLeaf()) sum += node->body.kineticEnergy;
        EXPECT_NEAR(sum, 0.5, 1e-9) << mode;
        for (auto const& node : vlk.motionTree->nodes) EXPECT_GE(node->body.mergeCost, 0.0);
        ASSERT_NE(vlk.motionTree->root, nullptr);
        EXPECT_GE(vlk.motionTree->root->body.mergeCost, 0.0);
    }
    // All modes at once: mode k counts with (f_1 / f_k)^2.
    vlk.createTree();
    double expected = 0.0, sum = 0.0;
    for (arma::uword k = 0; k < vlk.engine->frequencies.n_elem; ++k)
        expected += 0.5 * std::pow(vlk.engine->frequencies[0] / vlk.engine->frequencies[k], 2);
    for (auto const& node : vlk.motionTree->nodes) {
        if (node->isLeaf()) sum += node->body.kineticEnergy;
        EXPECT_GE(node->body.mergeCost, 0.0);
    }
    EXPECT_NEAR(sum, expected, 1e-9);
    std::vector<std::string> const energies = logValues(d->log(), "Energy of leaf nodes");
    ASSERT_EQ(energies.size(), 4u);
    EXPECT_EQ(energies[0], "0.5 kT");
    EXPECT_EQ(logValues(d->log(), "Number of tree leaves").back(), "76");
}

TEST(DomainsStep, DomainsMoveAsRigidBodiesAndEveryAtomIsWritten) {
    TempDirectory dir;
    auto d = solved(fixturePath("1ubi.pdb"), dir.path() + "/ubi", 3);
    cVLK& vlk = *d->vlk;
    vlk.createTree();
    vlk.writeDomains();
    std::string const& log = d->log();
    EXPECT_EQ(logValues(log, "constraint energy").size(), 2u);
    EXPECT_EQ(logValues(log, "number of leafs").size(), 2u);
    EXPECT_EQ(logValues(log, "Rigid Block 3").size(), 1u);
    EXPECT_EQ(logValues(log, "Using output mask for nonlinear modes"),
              std::vector<std::string>{dir.path() + "/ubi_domains_"});

    int const modes = vlk.engine->nModes;
    for (int k = 1; k <= modes; ++k) {
        TrajectoryFile const t = readTrajectoryFile(dir.path() + "/ubi_domains_" + std::to_string(k) + ".pdb");
        ASSERT_TRUE(t.exists) << k;
        ASSERT_EQ(t.frames.size(), 10u);
        EXPECT_EQ(t.header.back().compare(0, 17, "REMARK Frequency["), 0);
        if (k > 2) continue;
        // Every atom in every frame, each domain under its letter.
        std::map<char, int> perChain;
        for (FileAtom const& a : t.frames[0]) ++perChain[chainOf(a)];
        EXPECT_EQ(t.frames[0].size(), vlk.molecule.atoms.size());
        ASSERT_EQ(perChain.size(), 3u);
        EXPECT_EQ(perChain.begin()->first, 'A');
        EXPECT_EQ(perChain.rbegin()->first, 'C');
        for (auto const& chain : perChain) EXPECT_LT(largestDistanceChange(t, chain.first, 3), kPrintedDistance);
        // ... and the domains move against each other.
        double apart = 0.0;
        for (size_t f = 1; f < t.frames.size(); ++f)
            apart = std::max(apart, std::fabs(fileDistance(t.frames[f].front(), t.frames[f].back()) -
                                              fileDistance(t.frames[0].front(), t.frames[0].back())));
        EXPECT_GT(apart, 0.05) << k;
    }
    // The third frame against a second route: each domain's motion in the mode is the mass-weighted
    // least-squares rigid fit (V, W about the domain's centre C) of its atoms' mode displacements, applied as a
    // screw of amplitude t: rotation by |W| t about the axis n = W / |W| through C + n x (t V_perp) / (|W| t),
    // plus the slide t V_par.
    {
        TrajectoryFile const t1 = readTrajectoryFile(dir.path() + "/ubi_domains_1.pdb");
        double const t = std::sin(2.0 * 3.141592653589793 * 2.0 / 10.0 - 3.141592653589793) * 20.0 *
                         std::sqrt(static_cast<double>(vlk.molecule.atoms.size()));
        std::map<int, size_t> bySerial;
        for (size_t j = 0; j < vlk.molecule.atoms.size(); ++j) bySerial[vlk.molecule.atoms[j].serial] = j;
        std::map<char, std::vector<size_t>> rows;  // file rows per domain
        for (size_t r = 0; r < t1.frames[2].size(); ++r) rows[chainOf(t1.frames[2][r])].push_back(r);
        for (auto const& domain : rows) {
            std::vector<size_t> atoms;
            double mass = 0.0;
            cVector3 C(0.0);
            for (size_t r : domain.second) {
                size_t const j = bySerial.at(std::atoi(t1.frames[2][r].head.substr(6, 5).c_str()));
                atoms.push_back(j);
                mass += vlk.molecule.atoms[j].mass;
                C += vlk.molecule.atoms[j].position * vlk.molecule.atoms[j].mass;
            }
            C = C / mass;
            arma::mat A(3 * atoms.size(), 6, arma::fill::zeros);
            arma::vec y(3 * atoms.size());
            for (size_t q = 0; q < atoms.size(); ++q) {
                double const root = std::sqrt(vlk.molecule.atoms[atoms[q]].mass);
                cVector3 const x = vlk.molecule.atoms[atoms[q]].position - C;
                arma::mat33 const skew = {{0, x.z, -x.y}, {-x.z, 0, x.x}, {x.y, -x.x, 0}};  // W x x = skew W
                A.submat(3 * q, 0, 3 * q + 2, 2) = root * arma::eye(3, 3);
                A.submat(3 * q, 3, 3 * q + 2, 5) = root * skew;
                for (arma::uword c = 0; c < 3; ++c) y[3 * q + c] = root * vlk.engine->modes(3 * atoms[q] + c, 0);
            }
            arma::vec const fit = arma::solve(A, y);
            cVector3 const V(fit[0], fit[1], fit[2]), W(fit[3], fit[4], fit[5]);
            double const angle = W.norm() * t;
            cVector3 const n = W / W.norm();
            cVector3 const slide = n * ((V | n) * t);
            cVector3 const P = C + (n ^ ((V * t - slide) / angle));
            for (size_t q = 0; q < atoms.size(); ++q) {
                cVector3 const r = vlk.molecule.atoms[atoms[q]].position - P;
                cVector3 const x = P + slide + r * std::cos(angle) + (n ^ r) * std::sin(angle) +
                                   n * ((n | r) * (1.0 - std::cos(angle)));
                FileAtom const& written = t1.frames[2][domain.second[q]];
                EXPECT_LT(
                    std::max({std::fabs(written.x - x.x), std::fabs(written.y - x.y), std::fabs(written.z - x.z)}),
                    1e-3)
                    << domain.first << " " << q;
            }
        }
    }

    // The residues of the log are those of the file's domains.
    TrajectoryFile const t = readTrajectoryFile(dir.path() + "/ubi_domains_1.pdb");
    std::map<char, std::set<int>> residues;
    for (FileAtom const& a : t.frames[0]) residues[chainOf(a)].insert(residueOf(a));
    std::string const first = logValues(log, "Rigid Block 1").front();
    EXPECT_EQ(first.substr(0, 1), "A");  // ubiquitin's own chain letter
    std::set<int> listed;
    std::istringstream tokens(first);
    std::string token;
    while (tokens >> token) {
        int from = 0, to = 0;
        if (std::sscanf(token.c_str() + 1, "%d:%d", &from, &to) == 1) to = from;
        for (int r = from; r <= to; ++r) listed.insert(r);
    }
    EXPECT_EQ(listed, residues['A']);
}

TEST(DomainsStep, PerModeFilesSolutionsAndDomainCounts) {
    TempDirectory dir;
    auto d = solved(fixturePath("1ubi.pdb"), dir.path() + "/ubi", 2);
    cVLK& vlk = *d->vlk;

    // One mode: its own file, no residue lines.
    vlk.createTree(1);
    vlk.writeDomains(1);
    TrajectoryFile const perMode = readTrajectoryFile(dir.path() + "/ubi_domains_per_mode_2.pdb");
    ASSERT_TRUE(perMode.exists);
    char expected[64];
    std::snprintf(expected, sizeof expected, "REMARK Frequency[2]=%g", vlk.engine->frequencies[1]);
    EXPECT_EQ(perMode.header.back(), expected);
    EXPECT_LT(largestDistanceChange(perMode, 'A', 3), kPrintedDistance);
    EXPECT_LT(largestDistanceChange(perMode, 'B', 3), kPrintedDistance);
    EXPECT_TRUE(logValues(d->log(), "Rigid Block 1").empty());
    EXPECT_FALSE(std::ifstream(dir.path() + "/ubi_domains_1.pdb").good());

    // One domain: no split, everything under A.
    size_t const splits = logValues(d->log(), "constraint energy").size();
    d->params.nDomains = 1;
    d->params.outputMask = dir.path() + "/one";
    vlk.createTree();
    vlk.writeDomains();
    TrajectoryFile const one = readTrajectoryFile(dir.path() + "/one_domains_1.pdb");
    ASSERT_TRUE(one.exists);
    for (FileAtom const& a : one.frames[0]) EXPECT_EQ(chainOf(a), 'A');
    EXPECT_LT(largestDistanceChange(one, 'A', 7), kPrintedDistance);
    EXPECT_EQ(logValues(d->log(), "constraint energy").size(), splits);

    // No frames asked for: domains cut and logged, no file.
    d->params.nDomains = 2;
    d->params.nSolutions = 0;
    d->params.outputMask = dir.path() + "/none";
    vlk.writeDomains();
    EXPECT_FALSE(std::ifstream(dir.path() + "/none_domains_1.pdb").good());
    EXPECT_EQ(logValues(d->log(), "Rigid Block 2").size(), 1u);

    // More domains than blocks: lowered to the block count, every block its own domain, chain letters on past
    // Z through printable characters.
    d->params.nDomains = 500;
    d->params.nSolutions = 2;
    d->params.outputMask = dir.path() + "/many";
    vlk.writeDomains();
    EXPECT_EQ(logValues(d->log(), "Domains lowered to the number of blocks"), std::vector<std::string>{"76"});
    TrajectoryFile const many = readTrajectoryFile(dir.path() + "/many_domains_1.pdb");
    ASSERT_TRUE(many.exists);
    std::set<char> chains;
    for (FileAtom const& a : many.frames[0]) {
        chains.insert(chainOf(a));
        EXPECT_TRUE(chainOf(a) >= '!' && chainOf(a) <= '~');
    }
    EXPECT_EQ(chains.size(), 76u);
    EXPECT_EQ(many.frames[0].size(), vlk.molecule.atoms.size());
}

TEST(DomainsStep, WithoutARootNothingIsWritten) {
    struct Case {
        char const* what;
        std::function<void(NormalModeEngine&)> change;
        char const* reason;
    };
    std::vector<Case> const cases = {
        {"block centres far apart",
         [](NormalModeEngine& e) {
             for (size_t b = 0; b < e.blockCentres.size(); ++b) e.blockCentres[b] = {100.0 * b, 0.0, 0.0};
         },
         "no two block centres closer than 6 A"},
        {"a single block",
         [](NormalModeEngine& e) {
             e.blockAngularVelocities.resize(1);
             e.blockLinearVelocities.resize(1);
         },
         "fewer than two blocks"},
    };
    for (Case const& c : cases) {
        TempDirectory dir;
        auto d = solved(fixturePath("1ubi.pdb"), dir.path() + "/ubi", 3);
        c.change(*d->vlk->engine);
        d->vlk->createTree();
        d->vlk->writeDomains();
        EXPECT_EQ(logValues(d->log(), "Warning: no tree"), std::vector<std::string>{c.reason}) << c.what;
        EXPECT_EQ(logValues(d->log(), "Warning: no domains written").size(), 1u) << c.what;
        EXPECT_TRUE(logValues(d->log(), "Tree depth").empty()) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.what;
    }
}

TEST(DomainsStep, AdenylateKinaseSplitsIntoCoreLidAndNucleotideBinding) {
    std::string const adk = fixturePath("adk_open.pdb");
    TempDirectory dir;
    // Four domains: the cheapest cuts free the LID, then the strands around the hinges (8-11, 111-121, 157-177 and
    // 197-199), then the NMP-binding part.
    auto d = solved(adk, dir.path() + "/adk", 4);
    cRBNode::treeConstructionRule = 0;
    d->vlk->createTree();
    d->vlk->writeDomains();
    EXPECT_EQ(logValues(d->log(), "Rigid Block 4").size(), 1u);

    TrajectoryFile const t = readTrajectoryFile(dir.path() + "/adk_domains_1.pdb");
    ASSERT_TRUE(t.exists);
    ASSERT_EQ(t.frames.size(), 10u);
    EXPECT_EQ(t.frames[0].size(), d->vlk->molecule.atoms.size());
    std::map<char, std::set<int>> domains;
    for (FileAtom const& a : t.frames[0])
        if (chainOf(a) >= 'A' && chainOf(a) <= 'D') domains[chainOf(a)].insert(residueOf(a));
    ASSERT_EQ(domains.size(), 4u);
    for (auto const& domain : domains) EXPECT_LT(largestDistanceChange(t, domain.first, 5), kPrintedDistance);
    // One block (GLU 22: no other block centre within 6 A) is outside the tree; its atoms stay in place under a
    // blank chain in every frame.
    EXPECT_EQ(logValues(d->log(), "Blocks outside the tree, left in place"), std::vector<std::string>{"1"});
    std::set<int> still;
    for (size_t j = 0; j < t.frames[0].size(); ++j) {
        if (chainOf(t.frames[0][j]) != ' ') continue;
        still.insert(residueOf(t.frames[0][j]));
        for (auto const& frame : t.frames) EXPECT_EQ(fileDistance(frame[j], t.frames[0][j]), 0.0);
    }
    EXPECT_EQ(still, std::set<int>{22});

    // The classic parts: CORE 1-29, 60-121, 160-214; NMP-binding 30-59; LID 122-159. Each lies mostly in a
    // domain of its own; the two small parts almost entirely, the CORE apart from the hinge strands.
    auto part = [](std::vector<std::pair<int, int>> const& ranges) {
        std::set<int> r;
        for (auto const& range : ranges)
            for (int i = range.first; i <= range.second; ++i) r.insert(i);
        return r;
    };
    struct Part {
        char const* name;
        std::set<int> residues;
        double share;
    };
    std::vector<Part> const parts = {{"CORE", part({{1, 29}, {60, 121}, {160, 214}}), 0.6},
                                     {"NMP", part({{30, 59}}), 0.9},
                                     {"LID", part({{122, 159}}), 0.9}};
    std::set<char> owners;
    for (Part const& p : parts) {
        char owner = 0;
        double best = 0.0;
        for (auto const& domain : domains) {
            size_t shared = 0;
            for (int r : p.residues) shared += domain.second.count(r);
            double const share = static_cast<double>(shared) / static_cast<double>(p.residues.size());
            if (share > best) best = share, owner = domain.first;
        }
        EXPECT_GE(best, p.share) << p.name;
        owners.insert(owner);
    }
    EXPECT_EQ(owners.size(), 3u);
}
