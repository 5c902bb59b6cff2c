// Output files: written under a temporary name beside the final one and renamed into place when whole; an
// unfinished file (an exception leaving the writer, a write that failed) never appears under the final name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cInfo.h"
#include "outputCapture.h"
#include "outputFile.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

bool isLink(std::string const& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

TEST(OutputFile, AFileAppearsUnderItsNameOnlyWhole) {
    struct Case {
        char const* what;
        std::function<void(std::string const& dir)> before;  // what stands at dir/out.txt before the run
        bool throwInside;                                    // an exception leaves the writer's scope
        char const* expected;                                // the text at dir/out.txt afterwards
        std::vector<std::string> left;                       // the directory's entries afterwards, sorted
    };
    std::vector<Case> const cases = {
        {"a new file", [](std::string const&) {}, false, "whole text", {"out.txt"}},
        {"a file replaced",
         [](std::string const& dir) { writeFile(dir + "/out.txt", "old"); },
         false,
         "whole text",
         {"out.txt"}},
        {"a link: the file it leads to is replaced, the link kept",
         [](std::string const& dir) {
             writeFile(dir + "/target.txt", "old");
             ASSERT_EQ(symlink("target.txt", (dir + "/out.txt").c_str()), 0);
         },
         false,
         "whole text",
         {"out.txt", "target.txt"}},
        {"unwound before its end: nothing new", [](std::string const&) {}, true, "<missing>", {}},
        {"unwound before its end: the old file stays",
         [](std::string const& dir) { writeFile(dir + "/out.txt", "old"); },
         true,
         "old",
         {"out.txt"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory temp;
        std::string const dir = temp.path();
        std::string const name = dir + "/out.txt";
        c.before(dir);
        cInfo info(65);
        try {
            cOutputFile file(name, &info);
            ASSERT_TRUE(file.isOpen());
            file.write("whole ");
            // While it is written the text is under a temporary name beside the file, never under the name.
            EXPECT_NE(file.writtenName(), name);
            EXPECT_EQ(file.writtenName().find(isLink(name) ? dir + "/target.txt" : name), 0u) << file.writtenName();
            EXPECT_EQ(readFile(file.writtenName()), "");  // still buffered: the reader sees nothing yet
            if (c.throwInside) throw std::runtime_error("stop");
            file.write("text");
            EXPECT_TRUE(file.close());
        } catch (std::runtime_error const&) {
        }
        EXPECT_EQ(fileText(name), c.expected);
        std::vector<std::string> left = directoryEntries(dir);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(info.failures, 0);
        if (std::string(c.what).find("link") != std::string::npos) {
            EXPECT_TRUE(isLink(name));
        }
    }
}

TEST(OutputFile, TwoWritersOfOneNameLeaveTheWholeTextOfTheLastToClose) {
    // Two runs with the same output name: each writes its own temporary file; the name holds one of them whole.
    TempDirectory temp;
    std::string const name = temp.file("out.txt");
    std::string const first(300000, 'a'), second(200000, 'b');
    cOutputFile a(name, nullptr), b(name, nullptr);
    ASSERT_TRUE(a.isOpen() && b.isOpen());
    EXPECT_NE(a.writtenName(), b.writtenName());
    a.write(first);
    b.write(second);
    EXPECT_TRUE(b.close());
    EXPECT_EQ(readFile(name), second);
    EXPECT_TRUE(a.close());
    EXPECT_EQ(readFile(name), first);
    EXPECT_EQ(directoryEntries(temp.path()).size(), 1u);
}

TEST(OutputFile, DevicesAndTheRunsOwnDescriptorsAreWrittenInPlace) {
    // /dev/null and /dev/stdout cannot be replaced by a rename: they are written as they are.
    for (char const* name : {"/dev/null", "/dev/stdout"}) {
        SCOPED_TRACE(name);
        cInfo info(65);
        std::string const out = captureStdout([&] {
            cOutputFile file(name, &info);
            ASSERT_TRUE(file.isOpen());
            EXPECT_EQ(file.writtenName(), name);
            file.write("through\n");
            EXPECT_TRUE(file.close());
        });
        EXPECT_EQ(out, std::string(name) == "/dev/stdout" ? "through\n" : "");
        EXPECT_EQ(info.failures, 0);
    }
}
