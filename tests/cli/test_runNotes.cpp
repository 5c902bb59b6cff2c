// The run log's notes to the user: options accepted without effect, frame counts that show no motion, the
// frames a limit left out, and an mmCIF file given as the structure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runLogText.h"
#include "runVelk.h"
#include "sharedData.h"

TEST(RunNotes, OptionsWithoutEffectAreNamedOnceWithTheirReason) {
    TempDirectory temp;
    std::string const dir = temp.path();
    writeFile(dir + "/fixed.txt", "A1:2\n");
    std::string const structure = fixturePath("two_residues.pdb");
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> notes;  // every "Option without effect (...)" item the run must log, once each
    } cases[] = {
        {{"--fixed", "fixed.txt"}, {"(--fixed)"}},
        {{"-p", "1"}, {"(-p)"}},
        {{"--hex", "poses.hex"}, {"(--hex)"}},
        {{"--weights", "weights.txt"}, {"(--weights)"}},
        {{"--covScaling", "50"}, {"(--covScaling)"}},
        {{"--covScaling", "50", "--fuzzy"}, {}},
        {{"--nlin", "--nIter", "2", "--maxIter", "5"}, {"(--nlin)", "(--nIter)", "(--maxIter)"}},
        // With a reference the transition options act (ubiquitin toward itself: two residues are too few to
        // align).
        {{fixturePath("1ubi.pdb"), "--nlin", "--nIter", "2", "--maxIter", "5"}, {}},
        {{"-f", "3"}, {"(-f 3)"}},
        {{"-f", "2"}, {}},
        {{"-p", "0", "--hex", "h", "--fixed", "fixed.txt"}, {"(-p)", "(--hex)", "(--fixed)"}},
    };
    for (auto const& c : cases) {
        bool const withReference = c.words.front().find(".pdb") != std::string::npos;
        std::vector<std::string> words = {withReference ? c.words.front() : structure};
        words.insert(words.end(), c.words.begin(), c.words.end());
        words.insert(words.end(), {"-s", "3", "-o", dir + "/run"});
        RunResult const r = runVelk(words, dir);
        std::string trace;
        for (std::string const& w : c.words) trace += w + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(occurrencesOf(r.out, "Option without effect ("), static_cast<int>(c.notes.size())) << r.out;
        for (std::string const& note : c.notes)
            EXPECT_EQ(occurrencesOf(r.out, "Option without effect " + note), 1) << note;
        EXPECT_EQ(occurrencesOf(r.out, "Warning : frames per trajectory (-s)"), 0);
    }
}

TEST(RunNotes, FewerThanThreeFramesShowNoMotion) {
    TempDirectory temp;
    std::string const dir = temp.path();
    const struct {
        std::vector<std::string> words;
        bool warned;
    } cases[] = {
        {{"-s", "1"}, true},  {{"-s", "2"}, true},  {{"-s", "2", "--linear"}, true},
        {{"-s", "3"}, false}, {{"-s", "0"}, false}, {{"-s", "2", "-r", "1"}, false},  // two decoys move
        {{}, false},
    };
    for (auto const& c : cases) {
        std::vector<std::string> words = {fixturePath("two_residues.pdb"), "-o", dir + "/run"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        RunResult const r = runVelk(words, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        int const warnings = occurrencesOf(r.out, logItem("Warning : frames per trajectory (-s)"));
        EXPECT_EQ(warnings, c.warned ? 1 : 0) << (c.words.empty() ? "default" : c.words[0] + " " + c.words[1]);
        if (c.warned) {
            EXPECT_NE(r.out.find(": at least three frames are needed to show a motion\n"), std::string::npos);
        }
    }
}

TEST(RunNotes, TheFramesLeftOutByTheLimitAreCountedWhereKnown) {
    TempDirectory temp;
    std::string const dir = temp.path();
    // A DCD file of 98 frames under a limit of 20: the limit item gives 20, the next one the 78 frames dropped.
    RunResult const dcd = runVelk({fixturePath("adk_open.pdb"), "--dcd", fixturePath("adk_dims.dcd"), "--frames", "20",
                                   "-s", "0", "-o", dir + "/dcd"},
                                  dir);
    ASSERT_EQ(dcd.status, 0) << dcd.err;
    EXPECT_NE(dcd.out.find(logItem("Frames after the limit left out (--frames)") + "20\n" +
                           logItem("Frames left out by the limit") + "78\n"),
              std::string::npos)
        << dcd.out;
    // The 24 models of an NMR ensemble under a limit of 5: the models after the limit are never read.
    RunResult const models =
        runVelk({fixturePath("nmr_neopetrosiamide.pdb"), "--frames", "5", "-s", "0", "-o", dir + "/nmr"}, dir);
    ASSERT_EQ(models.status, 0) << models.err;
    EXPECT_NE(
        models.out.find(logItem("Frames left out by the limit") + "not counted: the rest of the input is not read\n"),
        std::string::npos)
        << models.out;
    EXPECT_NE(models.out.find(logItem("Number of frames read") + "5\n"), std::string::npos);
}

TEST(RunNotes, AnMmcifStructureIsNamedAsSuch) {
    TempDirectory temp;
    std::string const dir = temp.path();
    std::string const cif =
        "data_1UBQ\n#\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
        "_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_seq_id\n_atom_site.Cartn_x\n"
        "_atom_site.Cartn_y\n_atom_site.Cartn_z\nATOM 1 N N MET A 1 27.340 24.430 2.614\n"
        "ATOM 2 C CA MET A 1 26.266 25.413 2.842\n#\n";
    writeFile(dir + "/1ubq.cif", cif);
    writeFile(dir + "/named.pdb", "\n" + cif);  // the content tells, whatever the name
    // Water only: no atom kept either, but nothing to do with the format.
    writeFile(dir + "/water.pdb",
              "HETATM    1  O   HOH A   1       1.000   2.000   3.000  1.00  0.00           O\nEND\n");
    const struct {
        char const* file;
        bool mmcif;
    } cases[] = {{"1ubq.cif", true}, {"named.pdb", true}, {"water.pdb", false}};
    for (auto const& c : cases) {
        RunResult const r = runVelk({c.file, "-o", "out"}, dir);
        SCOPED_TRACE(c.file);
        EXPECT_NE(r.out.find("No atoms read, exiting"), std::string::npos);
        EXPECT_EQ(occurrencesOf(r.out, logItem("Only PDB and PQR files are read") +
                                           "this is an mmCIF file: convert it to PDB first\n"),
                  c.mmcif ? 1 : 0);
    }
}
