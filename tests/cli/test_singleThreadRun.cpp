// Runs of velk whose CPU time must not exceed their wall time: the program keeps to one thread whatever the
// thread settings of the environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runVelk.h"
#include "sharedData.h"
#include "tempDirectory.h"

namespace {

// Environments a user may run in: none of the thread settings (the libraries then pick one thread per core), and
// settings that ask for many threads.
std::vector<std::vector<std::string>> const environments = {
    {"OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_THREAD_LIMIT", "OMP_MAX_ACTIVE_LEVELS"},
    {"OPENBLAS_NUM_THREADS=8", "OMP_NUM_THREADS=8", "GOTO_NUM_THREADS=8", "OMP_MAX_ACTIVE_LEVELS=4",
     "OMP_DYNAMIC=false"},
};

// One thread accumulates at most as much CPU time as time passes; a small margin covers the clock granularity.
void expectSingleThreaded(RunResult const& r, std::string const& what) {
    EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
    EXPECT_LE(r.cpuSeconds, 1.05 * r.wallSeconds + 0.02)
        << what << ": " << r.cpuSeconds << " s of CPU time in " << r.wallSeconds << " s";
}

}  // namespace

TEST(SingleThreadRun, DefaultRunOnAdenylateKinase) {
    // Dense BLAS and LAPACK work (the rigid-block projection and the eigen-solution of 3,341 atoms).
    std::string const open = fixturePath("adk_open.pdb");
    TempDirectory dir("velk_threads");
    for (auto const& environment : environments) {
        RunResult const r = runVelk({open, "-s", "0", "-o", dir.file("adk")}, dir.path(), true, environment);
        expectSingleThreaded(r, "default run, " + environment.front());
    }
}

TEST(SingleThreadRun, TrustRegionStepOnTheSparseFactorisation) {
    // The trust-region step factorises the sparse Hessian with CHOLMOD, whose OpenMP regions ask for threads of
    // their own.
    std::string const open = fixturePath("adk_open.pdb");
    std::string const closed = fixturePath("adk_closed.pdb");
    TempDirectory dir("velk_threads");
    for (auto const& environment : environments) {
        RunResult const r =
            runVelk({open, closed, "-d", "1", "--nIter", "1", "-o", dir.file("adk")}, dir.path(), true, environment);
        expectSingleThreaded(r, "trust-region step, " + environment.front());
        EXPECT_NE(r.out.find("Trust-region step 1"), std::string::npos) << r.out;
    }
}

TEST(SingleThreadRun, LoadsTheSerialBlasAndLapack) {
    // The loader lists what it loads (LD_TRACE_LOADED_OBJECTS, as ldd asks it) without running the program. BLAS
    // and LAPACK must come from the serial OpenBLAS whichever library asks for them first: CHOLMOD's own run path
    // would otherwise take the system's default, threaded BLAS, which does not even fit the serial OpenBLAS core.
    TempDirectory dir("velk_threads");
    RunResult const r = runVelk({"--version"}, dir.path(), true, {"LD_TRACE_LOADED_OBJECTS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (std::string const library : {"libblas.so.3 => ", "liblapack.so.3 => ", "libopenblas.so.0 => "}) {
        size_t const at = r.out.find(library);
        ASSERT_NE(at, std::string::npos) << library << "\n" << r.out;
        std::string const line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_NE(line.find("/openblas-serial/"), std::string::npos) << line;
    }
}
