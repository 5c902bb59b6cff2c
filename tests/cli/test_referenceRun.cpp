// Runs of the built program with a reference structure (adenylate kinase, open form toward the closed form): the
// nonlinear transitions, identical and unrelated references, the outlier cycles, the per-atom distance table, the
// trust-region dynamics and the files each run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runVelk.h"
#include "sharedData.h"
#include "trajectoryFile.h"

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
    TrajectoryFile const t = readTrajectoryFile(path);
    Frames f{t.modelLines, {}, t.endLines};
    for (std::vector<FileAtom> const& frame : t.frames) {
        f.atoms.emplace_back();
        for (FileAtom const& atom : frame) f.atoms.back().push_back(atom.line);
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

// The atom lines of a structure file as another structure of the same protein: hydrogens (atom names starting
// with H) left out, only residues first to last, the atoms of each residue in reverse order, and with turned set
// every position turned by 30 degrees about the z axis and shifted. Written to path with three decimals.
void writeVariant(std::string const& from, std::string const& path, int first, int last, bool turned) {
    double const c = std::cos(0.5236), s = std::sin(0.5236);
    std::vector<std::string> residue;
    std::string text;
    int current = 0;
    auto flush = [&] {
        for (auto line = residue.rbegin(); line != residue.rend(); ++line) text += *line + "\n";
        residue.clear();
    };
    for (std::string const& line : lines(readFile(from))) {
        if (line.rfind("ATOM", 0) != 0) continue;
        int const resSeq = std::atoi(line.substr(22, 4).c_str());
        if (resSeq < first || resSeq > last || atomName(line)[0] == 'H') continue;
        if (resSeq != current) flush();
        current = resSeq;
        Point p = coordinates(line);
        if (turned) p = {c * p.x - s * p.y + 12.5, s * p.x + c * p.y - 7.25, p.z + 3.0};
        char xyz[32];
        std::snprintf(xyz, sizeof xyz, "%8.3f%8.3f%8.3f", p.x, p.y, p.z);
        residue.push_back(line.substr(0, 30) + xyz + line.substr(54));
    }
    flush();
    writeFile(path, text + "END\n");
}

// The atoms of a frame that have a counterpart (same residue number and atom name) in a structure file.
size_t atomsWithCounterpart(std::vector<std::string> const& frame, std::string const& other) {
    std::set<std::pair<int, std::string>> names;
    for (std::string const& line : lines(readFile(other)))
        if (line.rfind("ATOM", 0) == 0) names.insert({std::atoi(line.substr(22, 4).c_str()), atomName(line)});
    size_t n = 0;
    for (std::string const& line : frame) n += names.count({std::atoi(line.substr(22, 4).c_str()), atomName(line)});
    return n;
}

// RMS change of the covalent bond lengths between heavy atoms of a frame from those of the first frame; the bonds
// are the pairs of heavy atoms (names not starting with H) of one residue or of consecutive residues closer than
// 1.7 A in the first frame.
double bondLengthChange(std::vector<std::string> const& first, std::vector<std::string> const& frame) {
    double sum = 0.0;
    size_t bonds = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        if (atomName(first[i])[0] == 'H') continue;
        int const residue = std::atoi(first[i].substr(22, 4).c_str());
        for (size_t j = i + 1; j < first.size(); ++j) {
            if (atomName(first[j])[0] == 'H' || std::abs(std::atoi(first[j].substr(22, 4).c_str()) - residue) > 1)
                continue;
            double const length = distance(coordinates(first[i]), coordinates(first[j]));
            if (length >= 1.7) continue;
            double const change = distance(coordinates(frame[i]), coordinates(frame[j])) - length;
            sum += change * change;
            ++bonds;
        }
    }
    return bonds == 0 ? NAN : std::sqrt(sum / bonds);
}

struct ReferenceRun : ::testing::Test {
    std::string open = fixturePath("adk_open.pdb");
    std::string closed = fixturePath("adk_closed.pdb");
    TempDirectory dir;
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
        std::snprintf(expected, sizeof expected, "MODEL     %4zu", i + 1);
        EXPECT_EQ(f.models[i], expected);
        EXPECT_EQ(f.ends[i], "ENDMDL");
        EXPECT_EQ(f.atoms[i].size(), 3341u);  // every atom line of adk_open.pdb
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
    // Three runs of at most five cycles each (the first on the input's modes, two on rebuilt ones), each ended by
    // the cycle-limit warning; the models are numbered 1 to 15 through the file.
    RunResult const r = run({open, closed, "--nlin", "--nIter", "2", "--maxIter", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    Frames const f = readFrames(dir.file("adk_vlk.pdb"));
    ASSERT_EQ(f.models.size(), 15u);
    for (size_t i = 0; i < f.models.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "MODEL     %4zu", i + 1);
        EXPECT_EQ(f.models[i], expected);
    }
    std::string const text = readFile(dir.file("adk_vlk.pdb"));
    EXPECT_EQ(text.substr(text.size() - 11), "ENDMDL\nEND\n");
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
    // A similarity threshold above every BLOSUM62 score: no column is matched, and the reference cannot be used:
    // the run ends before any analysis, naming it.
    for (std::vector<std::string> const& words :
         {std::vector<std::string>{open, closed, "--blossumThreashold", "12", "--linear"},
          std::vector<std::string>{open, closed, "--blossumThreashold", "12", "--nlin", "--alignmentCycles", "2"}}) {
        RunResult const r = run(words);
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(holdsNonNumber(r.out));
        EXPECT_NE(r.out.find("No residues matched, no aligned atoms"), std::string::npos);
        EXPECT_NE(r.out.find("Too few aligned atoms, input not superposed"), std::string::npos);
        EXPECT_NE(r.err.find("Error: " + closed + ": it shares 0 matched C-alpha atoms with " + open),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("Doing NMA"), std::string::npos);
        EXPECT_FALSE(fileExists(dir.file("adk_vlk.pdb")));
        EXPECT_FALSE(fileExists(dir.file("adk_linear.pdb")));
    }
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
    EXPECT_EQ(rows, 214u);  // every residue of adk_open.pdb has a C-alpha atom
}

TEST_F(ReferenceRun, LinearAndNonlinearFilesTowardTheReference) {
    RunResult const r = run({open, closed, "--linear"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(logValues(r.out, "Number of aligned atoms"), (std::vector<double>{214, 214}));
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

TEST_F(ReferenceRun, DynamicsStepsMoveTowardTheReference) {
    RunResult const r = run({open, closed, "-d", "1", "--nIter", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(holdsNonNumber(r.out));
    EXPECT_FALSE(fileExists(dir.file("adk_vlk_1.pdb")));
    // Model 0 is the superposed input, model k the structure after step k.
    Frames const f = readFrames(dir.file("adk_trsb.pdb"));
    ASSERT_EQ(f.models.size(), 4u);
    EXPECT_FALSE(holdsNonNumber(readFile(dir.file("adk_trsb.pdb"))));
    for (size_t i = 0; i < f.models.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "MODEL     %4zu", i);
        EXPECT_EQ(f.models[i], expected);
        EXPECT_EQ(f.ends[i], "ENDMDL");
        EXPECT_EQ(f.atoms[i].size(), 3341u);  // every atom line of adk_open.pdb
    }
    // Closer to the closed form after every step, measured from the files alone.
    std::map<int, Point> const target = cAlphas(lines(readFile(closed)));
    std::vector<double> rmsd;
    for (auto const& frame : f.atoms) rmsd.push_back(cAlphaRMSD(cAlphas(frame), target));
    EXPECT_NEAR(rmsd[0], 6.88, 0.05);
    for (size_t k = 1; k < rmsd.size(); ++k) EXPECT_LT(rmsd[k], rmsd[k - 1] - 0.1) << "step " << k;
    std::vector<double> const iterations = logValues(r.out, "Number of solver interations");
    ASSERT_EQ(iterations.size(), 3u);
    for (double n : iterations) EXPECT_GE(n, 1.0);
    std::vector<double> const logged = logValues(r.out, "RMSD to the reference");
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_LT(logged[2], logged[0]);

    // A step moves every atom by its share of the mass-weighted step, so bonded atoms move alike: bond lengths
    // change by a few hundredths of an angstrom. With -m every step is relaxed before it is written: the bonds
    // are restored, and the relaxation does not undo the way toward the target.
    RunResult const relaxed = run({open, closed, "-d", "1", "--nIter", "2", "-m"}, "relaxed");
    ASSERT_EQ(relaxed.status, 0) << relaxed.err;
    EXPECT_EQ(logValues(relaxed.out, "N minimization steps").size(), 2u);
    Frames const m = readFrames(dir.file("relaxed_trsb.pdb"));
    ASSERT_EQ(m.models.size(), 3u);
    double const stretched = bondLengthChange(f.atoms[0], f.atoms[1]);
    EXPECT_GT(stretched, 0.005);
    EXPECT_LT(stretched, 0.1);
    for (size_t k = 1; k < m.atoms.size(); ++k) {
        EXPECT_LT(bondLengthChange(m.atoms[0], m.atoms[k]), stretched / 10) << "step " << k;
        EXPECT_LT(cAlphaRMSD(cAlphas(m.atoms[k]), target), rmsd[k] + 0.1) << "step " << k;
    }
}

TEST_F(ReferenceRun, DynamicsPairsAtomsByResidueAndName) {
    // The same structure as the input, turned and shifted, without hydrogens, with residues cut at both ends and
    // every residue's atoms in reverse order: paired by residue and atom name it lies on the input, so the steps
    // are zero at once, whichever of the two is the reference. Paired by position it would pull every atom.
    std::string const variant = dir.file("variant.pdb");
    writeVariant(open, variant, 4, 212, true);
    struct Case {
        char const* what;
        std::string input, reference;
    } const cases[] = {{"reference with fewer atoms", open, variant}, {"input with fewer atoms", variant, open}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult const r = run({c.input, c.reference, "-d", "1", "--nIter", "2"});
        ASSERT_EQ(r.status, 0) << r.err;
        Frames const f = readFrames(dir.file("adk_trsb.pdb"));
        ASSERT_EQ(f.models.size(), 3u);
        EXPECT_EQ(f.atoms[1], f.atoms[0]);
        EXPECT_EQ(f.atoms[2], f.atoms[0]);
        EXPECT_EQ(logValues(r.out, "Number of solver interations"), (std::vector<double>{1, 1}));
        std::string const other = c.reference == open ? open : variant;
        EXPECT_EQ(logValues(r.out, "Atoms pulled toward the reference"),
                  std::vector<double>{double(atomsWithCounterpart(f.atoms[0], other))});
        EXPECT_LT(logValues(r.out, "Initial RMSD").at(0), 2e-3);
    }

    // Toward the closed form without hydrogens and its first three residues: the atoms that have a counterpart
    // are pulled, the others follow the network, and the step goes toward the target.
    std::string const closedHeavy = dir.file("closed_heavy.pdb");
    writeVariant(closed, closedHeavy, 4, 214, false);
    RunResult const r = run({open, closedHeavy, "-d", "1", "--nIter", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    Frames const f = readFrames(dir.file("adk_trsb.pdb"));
    ASSERT_EQ(f.models.size(), 2u);
    EXPECT_EQ(logValues(r.out, "Atoms pulled toward the reference"),
              std::vector<double>{double(atomsWithCounterpart(f.atoms[0], closedHeavy))});
    std::map<int, Point> const target = cAlphas(lines(readFile(closedHeavy)));
    EXPECT_LT(cAlphaRMSD(cAlphas(f.atoms[1]), target), cAlphaRMSD(cAlphas(f.atoms[0]), target) - 0.3);
}
