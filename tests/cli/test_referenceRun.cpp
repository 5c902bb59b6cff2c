// Runs of the built program with a reference structure (adenylate kinase, open form toward the closed form): the
// nonlinear transitions, identical and unrelated references, the outlier cycles, the per-atom distance table and
// the files each run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runVelk.h"
#include "sharedData.h"

namespace {

struct Point {
    double x, y, z;
};

double distance(Point const& a, Point const& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

Point coordinates(std::string const& line) {
    return {std::atof(line.substr(30, 8).c_str()), std::atof(line.substr(38, 8).c_str()),
            std::atof(line.substr(46, 8).c_str())};
}

std::vector<std::string> lines(std::string const& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) result.push_back(line);
    return result;
}

// The frames of a multi-model file: the MODEL lines and the atom lines of each frame.
struct Frames {
    std::vector<std::string> models;
    std::vector<std::vector<std::string>> atoms;
    std::vector<std::string> ends;
};

Frames readFrames(std::string const& path) {
    Frames f;
    for (std::string const& line : lines(readFile(path))) {
        if (line.rfind("MODEL", 0) == 0) {
            f.models.push_back(line);
            f.atoms.emplace_back();
        } else if (line.rfind("ENDMDL", 0) == 0) {
            f.ends.push_back(line);
        } else if (line.rfind("ATOM", 0) == 0 && !f.atoms.empty()) {
            f.atoms.back().push_back(line);
        }
    }
    return f;
}

// The atom name of an atom line (columns 13-16, which files fill from either column).
std::string atomName(std::string const& line) {
    std::istringstream in(line.substr(12, 4));
    std::string name;
    in >> name;
    return name;
}

// C-alpha coordinates by residue number.
std::map<int, Point> cAlphas(std::vector<std::string> const& atomLines) {
    std::map<int, Point> result;
    for (std::string const& line : atomLines)
        if (line.rfind("ATOM", 0) == 0 && atomName(line) == "CA")
            result[std::atoi(line.substr(22, 4).c_str())] = coordinates(line);
    return result;
}

double cAlphaRMSD(std::map<int, Point> const& a, std::map<int, Point> const& b) {
    double sum = 0.0;
    int n = 0;
    for (auto const& [resSeq, p] : a) {
        auto const q = b.find(resSeq);
        if (q == b.end()) continue;
        sum += distance(p, q->second) * distance(p, q->second);
        ++n;
    }
    return n == 0 ? NAN : std::sqrt(sum / n);
}

// Every value of a log item, in order.
std::vector<double> logValues(std::string const& out, std::string const& name) {
    std::vector<double> values;
    for (std::string const& line : lines(out))
        if (line.rfind(name + "...", 0) == 0) values.push_back(std::atof(line.c_str() + line.rfind(" : ") + 3));
    return values;
}

size_t countLines(std::string const& text, std::string const& prefix) {
    size_t n = 0;
    for (std::string const& line : lines(text)) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Whether a text holds a number that is not one (nan, inf in any case and sign), as a word of its own.
bool holdsNonNumber(std::string const& text) {
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        std::string w;
        for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!w.empty() && (w[0] == '-' || w[0] == '+')) w.erase(0, 1);
        if (w == "nan" || w == "inf" || w == "infinity" || w.rfind("nan(", 0) == 0) return true;
    }
    return false;
}

struct ReferenceRun : ::testing::Test {
    std::string open = sharedStructure("adk_open.pdb");
    std::string closed = sharedStructure("adk_closed.pdb");
    TempDirectory dir;
    void SetUp() override {
        if (open.empty() || closed.empty()) GTEST_SKIP() << "shared structures not available";
    }
    // The output mask is the directory's file of that name.
    RunResult run(std::vector<std::string> words, std::string const& mask = "adk") {
        words.insert(words.end(), {"-o", dir.file(mask)});
        return runVelk(words, dir.path());
    }
};

}  // namespace

TEST_F(ReferenceRun, TransitionsMoveTowardTheReference) {
    RunResult const r = run({open, closed, "--nlin"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(holdsNonNumber(r.out));
    // One frame per cycle that moved, each with its "norm = " and "stepSize = " lines (a blank before the end).
    size_t const cycles = countLines(r.out, "norm = ");
    EXPECT_GT(cycles, 10u);
    EXPECT_EQ(countLines(r.out, "stepSize = "), cycles);
    for (std::string const& line : lines(r.out))
        if (line.rfind("norm = ", 0) == 0 || line.rfind("stepSize = ", 0) == 0) {
            EXPECT_EQ(line.back(), ' ') << line;
        }
    Frames const f = readFrames(dir.file("adk_vlk.pdb"));
    ASSERT_EQ(f.models.size(), cycles);
    for (size_t i = 0; i < f.models.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "MODEL%6zu", i + 1);
        EXPECT_EQ(f.models[i], expected);
        EXPECT_EQ(f.ends[i], "ENDMDL");
        EXPECT_EQ(f.atoms[i].size(), 3311u);
    }
    EXPECT_FALSE(holdsNonNumber(readFile(dir.file("adk_vlk.pdb"))));

    std::vector<double> const initial = logValues(r.out, "Initial RMSD");
    std::vector<double> const final = logValues(r.out, "Final RMSD");
    ASSERT_EQ(initial.size(), 1u);
    ASSERT_EQ(final.size(), 1u);
    EXPECT_LT(final[0], initial[0]);
    // The frames lie in the reference's frame (the input was superposed on it): the last one is closer to the
    // closed form than the first, measured here from the files alone.
    std::map<int, Point> const target = cAlphas(lines(readFile(closed)));
    double const first = cAlphaRMSD(cAlphas(f.atoms.front()), target);
    double const last = cAlphaRMSD(cAlphas(f.atoms.back()), target);
    EXPECT_LT(last, first - 1.0);
    EXPECT_NEAR(initial[0], 6.88, 0.05);
}

TEST_F(ReferenceRun, RepeatedHessiansAndCycleLimits) {
    // Three runs of at most five cycles each (the first on the input's modes, two on rebuilt ones), each
    // numbered from 1 and ended by the cycle-limit warning.
    RunResult const r = run({open, closed, "--nlin", "--nIter", "2", "--maxIter", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    Frames const f = readFrames(dir.file("adk_vlk.pdb"));
    ASSERT_EQ(f.models.size(), 15u);
    EXPECT_EQ(std::count(f.models.begin(), f.models.end(), "MODEL     1"), 3);
    EXPECT_EQ(logValues(r.out, "Warning : did not converge, max nIter reached "), (std::vector<double>{5, 5, 5}));
    EXPECT_EQ(countLines(r.out, "============================Doing NMA"), 3u);
    std::vector<double> const initial = logValues(r.out, "Initial RMSD");
    ASSERT_EQ(initial.size(), 3u);
    EXPECT_LT(initial[2], initial[0]);
    // Each set of cycles ends where the next one starts: the structure reached is the next one's input.
    std::vector<double> const reached = logValues(r.out, "RMSD of the structure reached");
    ASSERT_EQ(reached.size(), 3u);
    EXPECT_NEAR(reached[0], initial[1], 1e-5);
    EXPECT_NEAR(reached[1], initial[2], 1e-5);

    // One cycle: one frame, the warning with 1, and that cycle's RMSD as the initial one. With -s 0 no file, the
    // same log.
    RunResult const one = run({open, closed, "--nlin", "--maxIter", "1", "-s", "0"}, "one");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_FALSE(fileExists(dir.file("one_vlk.pdb")));
    EXPECT_EQ(logValues(one.out, "Warning : did not converge, max nIter reached "), std::vector<double>{1});
    EXPECT_EQ(countLines(one.out, "norm = "), 1u);
    EXPECT_NEAR(logValues(one.out, "Initial RMSD").at(0), initial[0], 1e-9);
    EXPECT_EQ(one.out.find("Output filename"), std::string::npos);
}

TEST_F(ReferenceRun, IdenticalReferenceGivesZeroAmplitudes) {
    RunResult const r = run({open, open, "--test", "--linear"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(holdsNonNumber(r.out));
    std::vector<std::string> const out = lines(r.out);
    auto const at = std::find_if(out.begin(), out.end(),
                                 [](std::string const& l) { return l.rfind("Aligned amplitudes", 0) == 0; });
    ASSERT_NE(at, out.end());
    for (auto line = at + 1; line != at + 11; ++line)
        EXPECT_EQ(std::atof(line->c_str() + line->find(" : ") + 3), 0.0) << *line;
    ASSERT_EQ(logValues(r.out, "Initial RMSD").size(), 1u);
    EXPECT_LT(logValues(r.out, "Initial RMSD")[0], 1e-6);
    EXPECT_EQ(logValues(r.out, "Reduction (%) in RMSD by"), std::vector<double>{0});
    // Every frame of both files is the input itself.
    std::map<int, Point> const input = cAlphas(lines(readFile(open)));
    for (char const* name : {"adk_vlk.pdb", "adk_linear.pdb"}) {
        std::string const text = readFile(dir.file(name));
        EXPECT_FALSE(holdsNonNumber(text)) << name;
        Frames const f = readFrames(dir.file(name));
        ASSERT_EQ(f.models.size(), 10u) << name;
        for (auto const& frame : f.atoms) EXPECT_LT(cAlphaRMSD(cAlphas(frame), input), 1e-3) << name;
    }

    RunResult const nlin = run({open, open, "--nlin", "--nIter", "1"});
    ASSERT_EQ(nlin.status, 0) << nlin.err;
    EXPECT_FALSE(holdsNonNumber(nlin.out));
    EXPECT_EQ(countLines(nlin.out, "norm = "), 0u);
    ASSERT_EQ(logValues(nlin.out, "Final RMSD").size(), 1u);
    EXPECT_LT(logValues(nlin.out, "Final RMSD")[0], 1e-6);
    EXPECT_EQ(logValues(nlin.out, "Reduction (%) in RMSD by"), std::vector<double>{0});
    // At the reference already: no rebuilt network either.
    EXPECT_EQ(countLines(nlin.out, "============================Doing NMA"), 1u);
}

TEST_F(ReferenceRun, NoResidueInCommonWritesNoReferenceFile) {
    // A similarity threshold above every BLOSUM62 score: no column is matched.
    RunResult const r = run({open, closed, "--blossumThreashold", "12", "--linear"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(holdsNonNumber(r.out));
    EXPECT_NE(r.out.find("No residues matched, no aligned atoms"), std::string::npos);
    EXPECT_NE(r.out.find("Too few aligned atoms, input not superposed"), std::string::npos);
    EXPECT_NE(r.out.find("Too few aligned atoms, file not written"), std::string::npos);
    EXPECT_FALSE(fileExists(dir.file("adk_vlk.pdb")));
    EXPECT_FALSE(fileExists(dir.file("adk_linear.pdb")));

    RunResult const nlin = run({open, closed, "--blossumThreashold", "12", "--nlin", "--alignmentCycles", "2"});
    ASSERT_EQ(nlin.status, 0) << nlin.err;
    EXPECT_FALSE(holdsNonNumber(nlin.out));
    EXPECT_NE(nlin.out.find("Too few aligned atoms, no transition computed"), std::string::npos);
    EXPECT_FALSE(fileExists(dir.file("adk_vlk.pdb")));
}

TEST_F(ReferenceRun, OutlierCyclesOnlyTightenTheSuperposition) {
    RunResult const r = run({open, closed, "--alignmentCycles", "3", "-s", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<double> const removed = logValues(r.out, "Removed atoms");
    std::vector<double> const rmsd = logValues(r.out, "Alignment RMSD");
    ASSERT_FALSE(removed.empty());
    EXPECT_LE(removed.size(), 3u);
    EXPECT_EQ(rmsd.size(), removed.size() + 1);
    for (double n : removed) EXPECT_GT(n, 0.0);
    EXPECT_LE(rmsd.back(), rmsd.front());
    EXPECT_EQ(logValues(r.out, "Number of cycles"), std::vector<double>{3});
    EXPECT_EQ(logValues(r.out, "Outliers cutoff"), std::vector<double>{2});
}

TEST_F(ReferenceRun, DistanceTableLeavesTheTrajectoryAsItWas) {
    RunResult const plain = run({open, closed});
    ASSERT_EQ(plain.status, 0) << plain.err;
    Frames const without = readFrames(dir.file("adk_vlk.pdb"));
    RunResult const table = run({open, closed, "--rmsdName", "x"});
    ASSERT_EQ(table.status, 0) << table.err;
    Frames const with = readFrames(dir.file("adk_vlk.pdb"));
    EXPECT_EQ(with.atoms, without.atoms);
    EXPECT_FALSE(fileExists(dir.file("x")));

    // Per aligned atom: its line, then its distances to the reference atom (as it is, nonlinear, linear). The
    // first is checked against the reference file.
    std::map<int, Point> const target = cAlphas(lines(readFile(closed)));
    std::vector<std::string> const out = lines(table.out);
    size_t rows = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i].rfind("ATOM", 0) != 0 || atomName(out[i]) != "CA") continue;
        ++rows;
        std::istringstream numbers(out[i + 1]);
        double plainDistance = 0, nonlinear = 0, linear = 0;
        numbers >> plainDistance >> nonlinear >> linear;
        int const resSeq = std::atoi(out[i].substr(22, 4).c_str());
        EXPECT_NEAR(plainDistance, distance(coordinates(out[i]), target.at(resSeq)), 2e-3) << out[i];
        EXPECT_GE(nonlinear, 0.0);
        EXPECT_GE(linear, 0.0);
    }
    EXPECT_EQ(rows, 211u);
}

TEST_F(ReferenceRun, LinearAndNonlinearFilesTowardTheReference) {
    RunResult const r = run({open, closed, "--linear"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(logValues(r.out, "Number of aligned atoms"), (std::vector<double>{211, 211}));
    // The fit's row is printed once per file.
    EXPECT_EQ(logValues(r.out, "Initial RMSD").size(), 1u);
    Frames const linear = readFrames(dir.file("adk_linear.pdb"));
    Frames const nonlinear = readFrames(dir.file("adk_vlk.pdb"));
    ASSERT_EQ(linear.models.size(), 10u);
    ASSERT_EQ(nonlinear.models.size(), 10u);
    EXPECT_FALSE(fileExists(dir.file("adk_vlk_1.pdb")));
    EXPECT_FALSE(fileExists(dir.file("adk_linear_1.pdb")));
    // Out toward the target and back: the first and last frames are the superposed input, the middle ones come
    // closest to the closed form.
    std::map<int, Point> const target = cAlphas(lines(readFile(closed)));
    for (Frames const* f : {&linear, &nonlinear}) {
        EXPECT_EQ(f->atoms.front(), f->atoms.back());
        double const start = cAlphaRMSD(cAlphas(f->atoms.front()), target);
        double const middle = cAlphaRMSD(cAlphas(f->atoms[4]), target);
        EXPECT_NEAR(start, logValues(r.out, "Initial RMSD").at(0), 1e-3);
        EXPECT_LT(middle, start - 3.0);
    }
}
