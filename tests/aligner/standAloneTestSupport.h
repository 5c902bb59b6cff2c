// Test support for the aligner's stand-alone modes: a working directory that a re-executed test process finds again,
// small FASTA files, and alignment files read back row by row.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tempDirectory.h"
#include "testFiles.h"

// A directory in the test program's directory named after the test, so that a freshly started copy of the test
// program (threadsafe death tests) uses the same one; the test program's first process removes it with everything
// in it.
class TestDir {
public:
    TestDir() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = testProgramDirectory() + "/" + test->test_suite_name() + "." + test->name() + "_dir";
        mkdir(path.c_str(), 0700);
        owner = static_cast<pid_t>(std::atol(getenv("VELK_TEST_OWNER")));
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    ~TestDir() {
        if (getpid() == owner) removeDirectoryTree(path);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    const std::string& Path() const { return path; }
    // The names of the entries of the directory (or of a subdirectory).
    std::vector<std::string> Entries(const std::string& sub = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(sub.empty() ? path : File(sub)))
            names.push_back(entry.path().filename().string());
        return names;
    }
    void Write(const std::string& name, const std::string& text) const { writeFile(File(name), text); }
    std::string Read(const std::string& name) const { return readFile(File(name)); }

private:
    std::string path;
    pid_t owner = 0;
};

// FASTA text of the sequences named s0, s1, ...
inline std::string Fasta(const std::vector<std::string>& seqs) {
    std::string text;
    for (size_t i = 0; i < seqs.size(); ++i) text += ">s" + std::to_string(i) + "\n" + seqs[i] + "\n";
    return text;
}

// The records of a FASTA text as name -> characters (lines joined).
inline std::map<std::string, std::string> FastaRecords(const std::string& text) {
    std::map<std::string, std::string> records;
    std::istringstream in(text);
    std::string line, name;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '>')
            name = line.substr(1);
        else
            records[name] += line;
    }
    return records;
}

// The characters other than gaps, upper-cased.
inline std::string Letters(const std::string& row) {
    std::string s;
    for (char c : row)
        if (c != '-' && c != '.') s += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

// Ten related protein sequences: ubiquitin and relatives with substitutions and deletions, and two unrelated chains.
inline std::vector<std::string> TenSequences(const std::string& ubiquitin, const std::string& crambin) {
    std::vector<std::string> seqs;
    for (unsigned i = 0; i < 8; ++i) {
        std::string s = ubiquitin;
        s[(7 * i + 3) % s.size()] = 'W';
        s[(11 * i + 5) % s.size()] = 'H';
        if (i % 3 == 1) s.erase(20 + i, 3);
        if (i % 3 == 2) s.insert(40, "GSG");
        seqs.push_back(s);
    }
    seqs.push_back(crambin);
    std::string c = crambin;
    c[10] = 'K';
    seqs.push_back(c);
    return seqs;
}
