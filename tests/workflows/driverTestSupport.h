// Test support for the driver: a driver with its own option record, and a reader of the multi-model
// trajectory files it writes, written from the PDB column layout (independent of the program's reader).
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cParameters.h"
#include "cVLK.h"

struct Driver {
    cParameters params;
    std::unique_ptr<cVLK> vlk;
    Driver() {
        vlk = std::make_unique<cVLK>(&params, 65);
        vlk->info->quiet = false;
    }
    std::string const& log() const { return vlk->info->logText; }
};

// One ATOM/HETATM line of a trajectory file.
struct FileAtom {
    std::string record;  // columns 1-6
    std::string head;    // columns 1-30: record, serial, names, residue, chain
    std::string tail;    // columns 55 on: occupancy, temperature factor
    double x = 0, y = 0, z = 0;
};

struct TrajectoryFile {
    std::vector<std::string> header;  // lines before the first MODEL
    std::vector<int> modelNumbers;    // number on each MODEL line
    std::vector<int> endNumbers;      // number on each ENDMDL line
    std::vector<std::vector<FileAtom>> frames;
    std::vector<std::string> other;  // lines of any other kind after the header
    bool exists = false;
};

inline TrajectoryFile readTrajectoryFile(std::string const& path) {
    TrajectoryFile t;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return t;
    t.exists = true;
    char buffer[4096];
    bool inModel = false, seenModel = false;
    while (std::fgets(buffer, sizeof buffer, f)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.compare(0, 5, "MODEL") == 0) {
            t.modelNumbers.push_back(std::atoi(line.c_str() + 5));
            t.frames.emplace_back();
            inModel = seenModel = true;
        } else if (line.compare(0, 6, "ENDMDL") == 0) {
            t.endNumbers.push_back(std::atoi(line.c_str() + 6));
            inModel = false;
        } else if (inModel && (line.compare(0, 6, "ATOM  ") == 0 || line.compare(0, 6, "HETATM") == 0) &&
                   line.size() >= 54) {
            FileAtom a;
            a.record = line.substr(0, 6);
            a.head = line.substr(0, 30);
            a.tail = line.substr(54);
            a.x = std::atof(line.substr(30, 8).c_str());
            a.y = std::atof(line.substr(38, 8).c_str());
            a.z = std::atof(line.substr(46, 8).c_str());
            t.frames.back().push_back(a);
        } else if (!seenModel) {
            t.header.push_back(line);
        } else {
            t.other.push_back(line);
        }
    }
    std::fclose(f);
    return t;
}

inline double fileDistance(FileAtom const& a, FileAtom const& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A fresh empty directory for output files.
inline std::string outputDirectory() {
    char pattern[] = "/tmp/velk-out-XXXXXX";
    char const* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}
