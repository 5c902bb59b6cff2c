// Test support for the DCD reader: a small DCD writer (with the offsets of every record, for damaging copies),
// temporary files, and lookups in the run log.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DCD_R.h"
#include "cInfo.h"
#include "outputCapture.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace dcdtest {

// One frame: the unit cell (written only when QCRYS is set) and as many coordinates as the frame holds.
struct Frame {
    std::array<double, 6> cell{};
    std::vector<float> x, y, z;
};

// What to write. The ICNTRL slots are set as given; NFILE, FROZAT and QCRYS go into slots 0, 8 and 10.
struct DcdContent {
    std::string hdr = "CORD";
    std::array<int, 20> icntrl{};
    std::vector<std::string> titleLines;  // each padded with blanks or cut to 80 characters
    int natom = 0;
    std::vector<int> freeAtoms;  // written when icntrl[8] (FROZAT) is not 0
    std::vector<Frame> frames;
    bool swapBytes = false;  // write every number in the other byte order
};

// Where a record sits in the written bytes.
struct Record {
    std::string name;   // "header", "title", "natom", "free", then "cell<k>", "x<k>", "y<k>", "z<k>" for frame k
    std::size_t lead;   // offset of the leading marker
    std::size_t trail;  // offset of the trailing marker
};

struct Image {
    std::string bytes;
    std::vector<Record> records;

    Record const& record(std::string const& name) const {
        for (Record const& r : records)
            if (r.name == name) return r;
        throw std::logic_error("no record " + name);
    }
    // Overwrites four bytes at the offset with a native int.
    void putInt(std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
};

inline std::uint32_t swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

class Writer {
public:
    explicit Writer(bool swap) : swap(swap) {}
    Image image;

    void int32(std::uint32_t v) {
        if (swap) v = swap32(v);
        image.bytes.append(reinterpret_cast<char const*>(&v), 4);
    }
    void real(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        int32(v);
    }
    void real(double d) {
        std::uint64_t v;
        std::memcpy(&v, &d, 8);
        int32(static_cast<std::uint32_t>(swap ? v >> 32 : v));
        int32(static_cast<std::uint32_t>(swap ? v : v >> 32));
    }
    void text(std::string const& s) { image.bytes += s; }
    // Opens a record: leading marker of the given length; close() writes the trailing one.
    void open(std::string const& name, std::uint32_t length) {
        current = Record{name, image.bytes.size(), 0};
        int32(length);
    }
    void close(std::uint32_t length) {
        current.trail = image.bytes.size();
        int32(length);
        image.records.push_back(current);
    }

private:
    bool swap;
    Record current;
};

inline Image write(DcdContent const& content) {
    Writer w(content.swapBytes);
    w.open("header", 84);
    std::string hdr = content.hdr;
    hdr.resize(4, ' ');
    w.text(hdr);
    for (int v : content.icntrl) w.int32(static_cast<std::uint32_t>(v));
    w.close(84);

    const std::uint32_t titleLength = 4 + 80 * static_cast<std::uint32_t>(content.titleLines.size());
    w.open("title", titleLength);
    w.int32(static_cast<std::uint32_t>(content.titleLines.size()));
    for (std::string line : content.titleLines) {
        line.resize(80, ' ');
        w.text(line);
    }
    w.close(titleLength);

    w.open("natom", 4);
    w.int32(static_cast<std::uint32_t>(content.natom));
    w.close(4);

    if (content.icntrl[8] != 0) {
        const std::uint32_t length = 4 * static_cast<std::uint32_t>(content.freeAtoms.size());
        w.open("free", length);
        for (int a : content.freeAtoms) w.int32(static_cast<std::uint32_t>(a));
        w.close(length);
    }

    for (std::size_t k = 0; k < content.frames.size(); ++k) {
        Frame const& f = content.frames[k];
        const std::string index = std::to_string(k);
        if (content.icntrl[10] != 0) {
            w.open("cell" + index, 48);
            for (double c : f.cell) w.real(c);
            w.close(48);
        }
        const std::vector<float>* axes[3] = {&f.x, &f.y, &f.z};
        char const* names[3] = {"x", "y", "z"};
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t length = 4 * static_cast<std::uint32_t>(axes[c]->size());
            w.open(names[c] + index, length);
            for (float v : *axes[c]) w.real(v);
            w.close(length);
        }
    }
    return w.image;
}

// A frame of n atoms with coordinates that differ per frame, atom and axis (exact in single precision).
inline Frame makeFrame(int frame, int n) {
    Frame f;
    for (int i = 0; i < n; ++i) {
        f.x.push_back(static_cast<float>(100 * frame + i) + 0.25f);
        f.y.push_back(-static_cast<float>(100 * frame + i) - 0.5f);
        f.z.push_back(static_cast<float>(1000 * frame + 10 * i) + 0.125f);
    }
    return f;
}

// A plain trajectory: natom atoms, frames frames, NFILE = frames, two title lines.
inline DcdContent plainContent(int natom, int frames) {
    DcdContent s;
    s.icntrl[0] = frames;
    s.titleLines = {"* SYNTHETIC TRAJECTORY", "* WRITTEN BY THE TEST"};
    s.natom = natom;
    for (int k = 0; k < frames; ++k) s.frames.push_back(makeFrame(k, natom));
    return s;
}

// A file in the test's temporary directory, removed at the end of the scope.
class TempFile {
public:
    explicit TempFile(std::string const& bytes) : path(writeFile(directory.file("trajectory.dcd"), bytes)) {}
    TempFile(TempFile const&) = delete;
    TempFile& operator=(TempFile const&) = delete;

private:
    TempDirectory directory{"velk_dcd"};

public:
    std::string const path;
};

// The value of the first log item with this name (text after " : "), or "<absent>".
inline std::string item(std::string const& log, std::string const& name, std::size_t nth = 0) {
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, name.size(), name) != 0) continue;
        const std::size_t sep = line.find(" : ", name.size());
        if (sep == std::string::npos) continue;
        if (line.find_first_not_of('.', name.size()) != sep) continue;
        if (nth-- == 0) return line.substr(sep + 3);
    }
    return "<absent>";
}

// How many log items carry this name.
inline int itemCount(std::string const& log, std::string const& name) {
    int n = 0;
    while (item(log, name, static_cast<std::size_t>(n)) != "<absent>") ++n;
    return n;
}

// A run log whose printing is kept off the test output.
struct Log {
    cInfo info{65};
    template <typename Body>
    void run(Body body) {
        captureStdout(body);
    }
    std::string const& text() const { return info.logText; }
};

// Everything a reader delivers when driven as the trajectory step drives it: header, header lines, then frames
// until NFILE or the last complete frame.
struct Reading {
    bool headerOk = false;
    int nfile = 0, natom = 0, complete = 0;
    std::vector<std::vector<float>> x, y, z;  // full frames, NATOM values each
    std::vector<std::array<double, 6>> cells;
    std::string log;
};

inline Reading readAll(std::string const& path) {
    Reading r;
    Log log;
    log.run([&] {
        DCD_R dcd(path.c_str(), &log.info);
        r.headerOk = dcd.read_header();
        dcd.printHeader();
        r.nfile = dcd.getNFILE();
        r.natom = dcd.getNATOM();
        r.complete = dcd.completeFrames();
        for (int k = 0; k < dcd.getNFILE() && dcd.read_oneFrame(); ++k) {
            r.x.emplace_back(dcd.getX(), dcd.getX() + dcd.getNATOM());
            r.y.emplace_back(dcd.getY(), dcd.getY() + dcd.getNATOM());
            r.z.emplace_back(dcd.getZ(), dcd.getZ() + dcd.getNATOM());
            std::array<double, 6> cell;
            std::copy(dcd.getPbc(), dcd.getPbc() + 6, cell.begin());
            r.cells.push_back(cell);
        }
    });
    r.log = log.text();
    return r;
}

}  // namespace dcdtest
