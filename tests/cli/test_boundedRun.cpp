// Runs whose work has no natural end or does not fit the machine: nonlinear transitions and minimisations that
// can make no more progress stop with one message, and an address-space limit too small for the run is refused at
// its start (or ends with "out of memory"), never a run that goes on forever or reports a failure as success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runVelk.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

// The structure with the x coordinate of every atom of the residues up to lastResidue moved by shift.
std::string shifted(const std::string& text, int lastResidue, double shift) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.rfind("ATOM", 0) == 0 && line.size() >= 38 && std::stoi(line.substr(22, 4)) <= lastResidue) {
            char x[16];
            std::snprintf(x, sizeof(x), "%8.3f", std::stod(line.substr(30, 8)) + shift);
            line.replace(30, 8, x);
        }
        out += line + "\n";
        start = end + 1;
    }
    return out;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class BoundedRun : public ::testing::Test {
protected:
    TempDirectory temp;
    std::string dir = temp.path();
};

}  // namespace

TEST_F(BoundedRun, TransitionSetsStopWhenTheyBringTheStructureNoCloser) {
    // Ubiquitin toward itself with its first twenty residues moved 2 A: the modes take it part of the way, then
    // every further set would add the same frame. --nIter asks for a hundred thousand sets.
    copyFile(fixture("1ubi.pdb"), dir + "/in.pdb");
    writeFile(dir + "/ref.pdb", shifted(readFile(fixture("1ubi.pdb")), 20, 2.0));
    struct Case {
        const char* maxIter;
        bool minimize;
    };
    for (const Case c : {Case{"5", false}, Case{"1", false}, Case{"3", true}}) {
        SCOPED_TRACE(std::string("--maxIter ") + c.maxIter + (c.minimize ? " -m" : ""));
        std::vector<std::string> words = {"in.pdb",  "ref.pdb", "--nlin", "--nIter", "100000", "--maxIter",
                                          c.maxIter, "-s",      "1",      "-o",      "nlin"};
        if (c.minimize) words.push_back("-m");
        const RunResult r = runVelk(words, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(count(r.out, "Transition stopped: the last set of cycles brought the structure no closer"), 1u);
        const std::size_t sets = count(r.out, "RMSD of the structure reached");
        EXPECT_GT(sets, 1u);
        EXPECT_LT(sets, 200u);
        // One frame per cycle: at most --maxIter per set.
        EXPECT_LE(count(readFile(dir + "/nlin_vlk.pdb"), "\nENDMDL"), sets * std::stoul(c.maxIter));
    }
}

TEST_F(BoundedRun, AMinimisationBeyondReachStopsOnceNoStepLowersTheEnergy) {
    // A tolerance no energy can meet and two million steps allowed: each minimisation ends where it can go no
    // further and says so once; the vanishing-direction message comes at most once per minimisation.
    copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
    copyFile(fixture("1ubi.pdb"), dir + "/ubi.pdb");
    struct Case {
        std::vector<std::string> words;
        std::size_t minimisations;
    };
    const std::vector<Case> cases = {
        {{"in.pdb", "-m", "-t", "1e-300", "--nSteps", "2000000", "-n", "1", "-s", "3", "-o", "two"}, 3},
        {{"ubi.pdb", "-m", "-t", "1e-300", "--nSteps", "2000000", "-n", "1", "-s", "2", "-o", "ubi"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        const RunResult r = runVelk(c.words, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(count(r.out, "N minimization steps"), c.minimisations);
        EXPECT_EQ(count(r.out, "Warning: minimization stopped, no step lowers the energy below the tolerance"),
                  c.minimisations);
        EXPECT_LE(count(r.out, "[ERROR] Negative definite hessian"), c.minimisations);
        EXPECT_LT(r.wallSeconds, 120.0);
    }
}

TEST_F(BoundedRun, AnAddressSpaceTooSmallIsRefusedOrEndsOutOfMemoryWithStatusOne) {
    copyFile(fixture("two_residues.pdb"), dir + "/in.pdb");
    copyFile(std::string(VELK_EXAMPLES) + "/adk_open.pdb", dir + "/adk.pdb");
    writeFile(dir + "/adk_ref.pdb", shifted(readFile(dir + "/adk.pdb"), 40, 2.0));
    struct Case {
        const char* what;
        std::vector<std::string> words;
        rlim_t megabytes;
        const char* error;   // on standard error
        const char* logged;  // in the text log
    };
    const std::vector<Case> cases = {
        // Room neither for the BLAS work buffer nor for the run: refused before any work, with the figures.
        {"60 Mb",
         {"in.pdb", "-o", "a", "-x"},
         60,
         "Error: the address-space limit leaves ",
         "Work buffer of the BLAS library"},
        {"150 Mb",
         {"in.pdb", "-o", "b", "-x"},
         150,
         "the BLAS work buffer and the run need at least 144 Mb",
         "Error: the address-space limit (ulimit -v) is too small for the run"},
        // Room for the buffer, not for the trust-region solver's factorisation: the lack of memory is reported,
        // not taken for a step that could not be found.
        {"-d 1 in 280 Mb",
         {"adk.pdb", "adk_ref.pdb", "-d", "1", "--nIter", "2", "-s", "2", "-o", "c", "-x"},
         280,
         "Error: out of memory, the run needs more memory than is available",
         "Error: out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = runVelk(c.words, dir, true, {}, c.megabytes << 20);
        if (r.status == 127 || r.err.find("Sanitizer") != std::string::npos)
            GTEST_SKIP() << "the program does not start under an address-space limit here";
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_LT(r.wallSeconds, 60.0);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        const std::string log = readFile(dir + "/" + c.words[c.words.size() - 2] + ".log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("No trust-region step found"), std::string::npos);
    }
    // With room enough the same runs end normally.
    EXPECT_EQ(runVelk({"in.pdb", "-o", "d"}, dir, true, {}, rlim_t(400) << 20).status, 0);
}
