// Runs ended by a signal while they write, and runs that write the same names at once: no file is ever left cut
// under its final name, and an interrupted run keeps its run log and log files and ends with 128 + the signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runVelk.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The exit status, or -1 when the process ended otherwise.
int waitVelk(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until a file whose name holds the text appears in the directory (at most a minute).
bool waitForFile(const std::string& dir, const std::string& part) {
    for (int i = 0; i < 60000; ++i) {
        for (const std::string& name : directoryEntries(dir))
            if (name.find(part) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The file without its first two lines (the header with the time and the command line).
std::string body(const std::string& text) {
    const std::size_t second = text.find('\n', text.find('\n') + 1);
    return second == std::string::npos ? text : text.substr(second + 1);
}

}  // namespace

TEST(InterruptedRun, ASignalWhileTrajectoriesAreWrittenLeavesNoCutFileAndKeepsTheLogs) {
    struct Case {
        int signal;
        const char* name;
    };
    for (const Case c : {Case{SIGTERM, "SIGTERM"}, Case{SIGINT, "SIGINT"}, Case{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(c.name);
        TempDirectory temp;
        const std::string dir = temp.path();
        copyFile(fixture("1ubi.pdb"), dir + "/in.pdb");
        // Far more frames than the run can write before the signal arrives.
        const pid_t pid = startVelk({"in.pdb", "-n", "1", "-s", "20000", "-o", "run", "-x", "-j"}, dir, "");
        const bool writing = waitForFile(dir, ".part-");
        kill(pid, c.signal);
        const int status = waitVelk(pid);
        ASSERT_TRUE(writing) << readFile(dir + "/.stdout");
        EXPECT_EQ(status, 128 + c.signal) << readFile(dir + "/.stderr");
        for (const std::string& name : directoryEntries(dir)) {
            EXPECT_EQ(name.find(".part-"), std::string::npos) << name;  // no temporary file left
            // A trajectory under its final name would be whole; none was finished.
            EXPECT_FALSE(endsWith(name, ".pdb") && name != "in.pdb") << name;
        }
        // The run log reached standard output (a file here) up to the end, and the log files say why it ended.
        const std::string out = readFile(dir + "/.stdout");
        EXPECT_NE(out.find("Run interrupted by signal"), std::string::npos) << out;
        EXPECT_NE(out.find("Doing NMA"), std::string::npos);
        EXPECT_NE(out.find("Total time"), std::string::npos);
        EXPECT_NE(readFile(dir + "/run.log").find("Run interrupted by signal"), std::string::npos);
        EXPECT_NE(readFile(dir + "/run.json").find(c.name), std::string::npos);
        EXPECT_NE(readFile(dir + "/.stderr").find(std::string("Error: run interrupted by signal ") + c.name),
                  std::string::npos);
    }
}

TEST(InterruptedRun, TwoRunsWritingTheSameNamesLeaveWholeFilesOfOneRun) {
    // Two runs that differ only in their amplitude, once alone each, then at once with the same output names.
    TempDirectory temp;
    const std::string dir = temp.path();
    copyFile(fixture("1ubi.pdb"), dir + "/in.pdb");
    const std::vector<std::string> common = {"in.pdb", "-n", "3", "-s", "400"};
    auto words = [&](const char* amplitude, const char* mask) {
        std::vector<std::string> w = common;
        for (const char* x : {"-a", amplitude, "-o", mask}) w.push_back(x);
        return w;
    };
    ASSERT_EQ(waitVelk(startVelk(words("1", "one"), dir, "1")), 0);
    ASSERT_EQ(waitVelk(startVelk(words("2", "two"), dir, "2")), 0);
    const pid_t first = startVelk(words("1", "both"), dir, "1");
    const pid_t second = startVelk(words("2", "both"), dir, "2");
    EXPECT_EQ(waitVelk(first), 0);
    EXPECT_EQ(waitVelk(second), 0);
    for (const char* mode : {"1", "2", "3"}) {
        SCOPED_TRACE(mode);
        const std::string both = readFile(dir + "/both_vlk_" + mode + ".pdb");
        const std::string one = body(readFile(dir + "/one_vlk_" + mode + ".pdb"));
        const std::string two = body(readFile(dir + "/two_vlk_" + mode + ".pdb"));
        ASSERT_NE(one, two);
        // The whole file of one run: its header names that run's amplitude, its frames are that run's frames.
        const bool first = both.find(" -a 1 ") != std::string::npos;
        EXPECT_NE(first, both.find(" -a 2 ") != std::string::npos);
        EXPECT_TRUE(body(both) == (first ? one : two)) << "a mixture of " << both.size() << " bytes";
    }
    for (const std::string& name : directoryEntries(dir)) EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
}
