// Test support: files read back by Biopython (Debian's python3-biopython), an independent reader of the layouts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "alignerTestSupport.h"

// Whether Debian's python with Biopython is there (tests that need it skip otherwise).
inline bool BiopythonAvailable() {
    return std::system("/usr/bin/python3 -c 'import Bio.AlignIO, Bio.Phylo' >/dev/null 2>&1") == 0;
}

// Runs the Python script with the file as its argument and returns what it printed; a failing script fails the test.
inline std::string RunPython(const std::string& script, const std::string& file, const std::string& arg = "") {
    TempFile scriptFile(script);
    TempFile output;
    TempFile errors;
    const std::string command = std::string("/usr/bin/python3 ") + scriptFile.name() + " '" + file + "' '" + arg +
                                "' > " + output.name() + " 2> " + errors.name();
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << errors.text();
    return output.text();
}

// "id<TAB>sequence" per record of the alignment file as Bio.AlignIO reads it in the given format.
inline std::string BioAlignment(const std::string& file, const std::string& format) {
    return RunPython(
        "import sys\n"
        "from Bio import AlignIO\n"
        "alignment = AlignIO.read(sys.argv[1], sys.argv[2])\n"
        "for record in alignment:\n"
        "    print(record.id + '\\t' + str(record.seq))\n",
        file, format);
}

// The tree as Bio.Phylo reads it: per clade in pre-order its depth, its name (or '-') and its branch length.
inline std::string BioTree(const std::string& file) {
    return RunPython(
        "import sys\n"
        "from Bio import Phylo\n"
        "tree = Phylo.read(sys.argv[1], 'newick')\n"
        "def walk(clade, depth):\n"
        "    print(depth, clade.name if clade.name is not None else '-',\n"
        "          '%g' % clade.branch_length if clade.branch_length is not None else '-', sep='|')\n"
        "    for child in clade.clades:\n"
        "        walk(child, depth + 1)\n"
        "walk(tree.root, 0)\n",
        file);
}
