// Test support: the multi-model trajectory files the program writes, read from the PDB column layout (independent
// of the program's own reader).
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "testFiles.h"

// One ATOM/HETATM line of a trajectory file.
struct FileAtom {
    std::string line;    // the whole line
    std::string record;  // columns 1-6
    std::string head;    // columns 1-30: record, serial, names, residue, chain
    std::string tail;    // columns 55 on: occupancy, temperature factor
    double x = 0, y = 0, z = 0;

    char chain() const { return line.size() > 21 ? line[21] : ' '; }
};

struct TrajectoryFile {
    std::vector<std::string> header;      // lines before the first MODEL
    std::vector<int> modelNumbers;        // number on each MODEL line
    std::vector<int> endNumbers;          // number on each ENDMDL line
    std::vector<std::string> modelLines;  // the MODEL lines as written
    std::vector<std::string> endLines;    // the ENDMDL lines as written
    std::vector<std::vector<FileAtom>> frames;
    std::vector<std::vector<std::string>> terLines;  // per frame, its TER records
    int endRecords = 0;                              // END lines, wherever they stand
    bool endsWithEnd = false;                        // whether the last line is END
    std::vector<std::string> other;                  // lines of any other kind after the header
    bool exists = false;
};

// The trajectory of a file's text.
inline TrajectoryFile parseTrajectory(std::string const& text) {
    TrajectoryFile t;
    t.exists = true;
    std::istringstream in(text);
    std::string line;
    bool inModel = false, seenModel = false;
    while (std::getline(in, line)) {
        t.endsWithEnd = line == "END";
        if (line == "END") {
            ++t.endRecords;
        } else if (line.compare(0, 5, "MODEL") == 0) {
            t.modelNumbers.push_back(std::atoi(line.c_str() + 5));
            t.modelLines.push_back(line);
            t.frames.emplace_back();
            t.terLines.emplace_back();
            inModel = seenModel = true;
        } else if (line.compare(0, 6, "ENDMDL") == 0) {
            t.endNumbers.push_back(std::atoi(line.c_str() + 6));
            t.endLines.push_back(line);
            inModel = false;
        } else if (inModel && (line.compare(0, 6, "ATOM  ") == 0 || line.compare(0, 6, "HETATM") == 0) &&
                   line.size() >= 54) {
            FileAtom a;
            a.line = line;
            a.record = line.substr(0, 6);
            a.head = line.substr(0, 30);
            a.tail = line.substr(54);
            a.x = std::atof(line.substr(30, 8).c_str());
            a.y = std::atof(line.substr(38, 8).c_str());
            a.z = std::atof(line.substr(46, 8).c_str());
            t.frames.back().push_back(a);
        } else if (inModel && line.compare(0, 3, "TER") == 0) {
            t.terLines.back().push_back(line);
        } else if (!seenModel) {
            t.header.push_back(line);
        } else {
            t.other.push_back(line);
        }
    }
    return t;
}

// The trajectory of a file; exists is false when the file cannot be read.
inline TrajectoryFile readTrajectoryFile(std::string const& path) {
    if (!fileExists(path)) return TrajectoryFile();
    return parseTrajectory(readFile(path));
}

inline double fileDistance(FileAtom const& a, FileAtom const& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
