// Runs of the built program that cut the structure into dynamic domains: the files of --nDomains,
// --domainsPerMode and --motionType 1, and a negative domain count refused on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "runVelk.h"
#include "trajectoryFile.h"

namespace {

// Files of the directory other than the captured standard streams.
std::set<std::string> writtenFiles(std::string const& dir) {
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(dir)) {
        std::string const name = entry.path().filename().string();
        if (name != ".stdout" && name != ".stderr") names.insert(name);
    }
    return names;
}

// MODEL records and chain identifiers of the atom lines of a trajectory file.
struct Summary {
    int models = 0;
    std::set<char> chains;
};

Summary summarize(std::string const& path) {
    Summary s;
    TrajectoryFile const t = readTrajectoryFile(path);
    s.models = static_cast<int>(t.frames.size());
    for (std::vector<FileAtom> const& frame : t.frames)
        for (FileAtom const& atom : frame) s.chains.insert(atom.chain());
    return s;
}

int count(std::string const& text, std::string const& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(DomainsRun, DomainFilesPerModeAndWithTheMassRule) {
    TempDirectory dir;
    std::string const input = std::string(VELK_TEST_DATA) + "/1ubi.pdb";
    RunResult const r =
        runVelk({input, "-o", "ubi", "-n", "2", "-s", "3", "--nDomains", "2", "--domainsPerMode", "--motionType", "1"},
                dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(writtenFiles(dir.path()),
              (std::set<std::string>{"ubi_domains_1.pdb", "ubi_domains_2.pdb", "ubi_domains_per_mode_1.pdb",
                                     "ubi_domains_per_mode_2.pdb", "ubi_vlk_1.pdb", "ubi_vlk_2.pdb"}));
    for (char const* name :
         {"ubi_domains_1.pdb", "ubi_domains_2.pdb", "ubi_domains_per_mode_1.pdb", "ubi_domains_per_mode_2.pdb"}) {
        Summary const s = summarize(dir.path() + "/" + name);
        EXPECT_EQ(s.models, 3) << name;
        EXPECT_EQ(s.chains, (std::set<char>{'A', 'B'})) << name;
    }
    // One tree over all modes, then one per mode, each with its cut (section titles, not timing lines).
    EXPECT_EQ(count(r.out, "Building dynamic tree="), 3);
    EXPECT_EQ(count(r.out, "Writing rigid domains="), 3);
    EXPECT_EQ(count(r.out, "Rigid Block 2"), 1);
    EXPECT_EQ(count(r.out, "Tree depth"), 3);
}

TEST(DomainsRun, NegativeDomainCountIsACommandLineError) {
    TempDirectory dir;
    RunResult const r = runVelk({std::string(VELK_TEST_DATA) + "/1ubi.pdb", "--nDomains", "-1"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--nDomains"), std::string::npos) << r.err;
    EXPECT_TRUE(writtenFiles(dir.path()).empty());
}
