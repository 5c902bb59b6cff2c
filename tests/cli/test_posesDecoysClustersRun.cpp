// Runs of the built program for docking poses (--zdock), random decoys (-r) and frame clustering (--clust): the
// files, log items and standard-output lines of each, and the transforms files that end a run with status 1.
#include <gtest/gtest.h>

#include <string>

#include "runVelk.h"
#include "sharedData.h"

namespace {

// Pads the name with dots to 65 characters before the " : ", so "Number of files" (15 characters)
// gets 50 dots. A value appended by the caller must then start right after the separator, and a
// closing "\n" keeps "12" from matching "120". The name must not exceed 65 characters: the
// unsigned subtraction would wrap and the string constructor would throw.
std::string logItem(std::string const& name) {
    return name + std::string(65 - name.size(), '.') + " : ";
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". A pattern that begins with "\n" cannot match on the first line of the text.
int count(std::string const& text, std::string const& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// An old-layout transforms file naming the two partners, with poses near one site.
std::string transforms(std::string const& receptor, std::string const& ligand, int poses) {
    // Four header lines, the partners on the third and fourth. With zero poses the text ends here,
    // which gives a complete header without any pose row.
    std::string t = "128 1.2\n0.4 0.8 -1.3\n" + receptor + " 30.5 28.25 15.0\n" + ligand + " 8.75 10.0 -7.5\n";
    // Each row differs a little from the one before: k = 5 gives 0.5, 1.25, -1.0, then 4, 126, 5,
    // then 15.0. The integers stay within 2 to 4 and 126 to 127.
    for (int k = 0; k < poses; ++k)
        t += std::to_string(0.1 * k) + " " + std::to_string(1.0 + 0.05 * k) + " " + std::to_string(-0.2 * k) + " " +
             std::to_string(2 + k % 3) + " " + std::to_string(127 - k % 2) + " " + std::to_string(5) + " " +
             std::to_string(20.0 - k) + "\n";
    return t;
}

}  // namespace

TEST(PosesRun, DockingPosesAnalysedAndClustered) {
    std::string const receptor = fixturePath("1ubi.pdb");
    std::string const ligand = fixturePath("1ejg.pdb");
    TempDirectory temp;
    std::string const dir = temp.path();
    writeFile(dir + "/zdock.out", transforms(receptor, ligand, 12));

    // No docked.pdb is written beforehand: with --zdock the name supplies the stem of the output
    // files, and the structures come from the transforms file.
    RunResult const r = runVelk({"docked.pdb", "--zdock", dir + "/zdock.out", "-s", "4"}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(logItem("Old Zdock format") + "0\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Receptor is fixed")), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Total number of Zdock poses") + "12\n"), std::string::npos);
    // Crambin without its later alternate locations and their hydrogens (tests/data/reader_counts.py).
    EXPECT_NE(r.out.find(logItem("Number of ligand atoms read") + "637\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Number of frames read") + "12\n"), std::string::npos);
    // One rigid body of six coordinates, moved in all six by the poses: six components, one file each, of the
    // moving partner's atoms.
    EXPECT_NE(r.out.find(logItem("Number of computed modes") + "6 \n"), std::string::npos);
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(fileExists(dir + "/docked_vlk_" + std::to_string(k) + ".pdb")) << k;
    EXPECT_FALSE(fileExists(dir + "/docked_vlk_7.pdb"));
    // Four frames from -s 4 with 637 ligand atoms each make 2548 lines; receptor atoms in the file
    // would raise the count.
    EXPECT_EQ(count(readFile(dir + "/docked_vlk_1.pdb"), "\nATOM  "), 4 * 637);

    // Same directory as the first run, whose docked_vlk files are still there, so the log has to
    // show that no trajectory was written.
    RunResult const c = runVelk({"docked.pdb", "--zdock", dir + "/zdock.out", "--clust", "-r", "2"}, dir);
    ASSERT_EQ(c.status, 0) << c.out << c.err;
    // Only the total of 12 poses is pinned, not how many clusters they form.
    EXPECT_NE(c.out.find(" cluster(s) out of 12 poses.\n"), std::string::npos);
    EXPECT_NE(c.out.find("Fast : Created "), std::string::npos);
    // Clustering replaces the trajectory outputs of the run.
    EXPECT_EQ(c.out.find("Writing output PDB files"), std::string::npos);
}

TEST(PosesRun, TransformsThatEndTheRun) {
    std::string const receptor = fixturePath("1ubi.pdb");
    std::string const ligand = fixturePath("1ejg.pdb");
    TempDirectory temp;
    std::string const dir = temp.path();
    writeFile(dir + "/none.out", transforms(receptor, ligand, 0));
    writeFile(dir + "/header.out", "128\n");
    // The ligand has a bare name, while the expected message gives it with the directory. That
    // directory is both where the run works and where the transforms file lies.
    writeFile(dir + "/missing.out", transforms(receptor, "absent.pdb", 3));
    struct Case {
        std::string file;
        std::string message;
    };
    // nothing.out is never created, and the second case passes the directory itself; both must
    // give the same message.
    Case const cases[] = {{dir + "/nothing.out", "not a readable regular file"},
                          {dir, "not a readable regular file"},
                          {dir + "/none.out", "no docking pose"},
                          {dir + "/header.out", "grid spacing"},
                          {dir + "/missing.out", "Error: could not open pdb file " + dir + "/absent.pdb"}};
    for (Case const& c : cases) {
        RunResult const r = runVelk({"docked.pdb", "--zdock", c.file}, dir);
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.file << "\n" << r.out;
        // The message alone would not show that the run stopped before the mode analysis.
        EXPECT_EQ(r.out.find("Doing NMA"), std::string::npos) << c.file;
    }
}

TEST(DecoysRun, UbiquitinDecoys) {
    std::string const pdb = fixturePath("1ubi.pdb");
    TempDirectory temp;
    std::string const dir = temp.path();
    RunResult const r = runVelk({pdb, "-r", "1.5", "--linear", "-s", "3", "-o", dir + "/ubi"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(logItem("Number of files") + "3\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Output RMSD") + "1.5 A\n"), std::string::npos);
    // The two labels differ by one space, which also changes the padding (44 dots against 45), so
    // each must be spelled as the program prints it.
    EXPECT_NE(r.out.find(logItem("Using output filename") + dir + "/ubi_linear_decoys.pdb\n"), std::string::npos);
    EXPECT_NE(r.out.find(logItem("Using outputfilename") + dir + "/ubi_vlk_decoys.pdb\n"), std::string::npos);
    for (char const* name : {"/ubi_linear_decoys.pdb", "/ubi_vlk_decoys.pdb"}) {
        std::string const text = readFile(dir + name);
        EXPECT_NE(text.find("\nNUMMDL    3\nMODEL        1\n"), std::string::npos) << name;
        EXPECT_NE(text.find("\nMODEL        3\n"), std::string::npos) << name;
        EXPECT_NE(text.find("\nENDMDL 3\nEND\n"), std::string::npos) << name;
        // Three models of 602 atoms, 1806 lines in each file.
        EXPECT_EQ(count(text, "\nATOM  "), 3 * 602) << name;
    }
    // Decoys replace the mode trajectories.
    EXPECT_FALSE(fileExists(dir + "/ubi_vlk_1.pdb"));

    // With minimisation every nonlinear decoy reports how far the minimised structure lies from the input.
    RunResult const m = runVelk({pdb, "-r", "1", "-s", "2", "-m", "-o", dir + "/min"}, dir);
    ASSERT_EQ(m.status, 0) << m.err;
    // One line per decoy of -s 2.
    EXPECT_EQ(count(m.out, logItem("RMSD after minimization")), 2);
}

TEST(ClusterRun, SingleStructureHasNothingToCluster) {
    std::string const pdb = fixturePath("1ubi.pdb");
    TempDirectory temp;
    // Without --clust, -r would ask for decoys. Here the run must succeed with zero poses and
    // leave neither decoys nor mode files.
    RunResult const r = runVelk({pdb, "--clust", "-r", "2", "-o", temp.path() + "/ubi"}, temp.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Fast : Created 0 cluster(s) out of 0 poses.\n"), std::string::npos);
    EXPECT_FALSE(fileExists(temp.path() + "/ubi_vlk_decoys.pdb"));
    EXPECT_FALSE(fileExists(temp.path() + "/ubi_vlk_1.pdb"));
}
