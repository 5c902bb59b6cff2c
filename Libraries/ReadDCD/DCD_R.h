// DCD trajectory reader: header and frames of a CHARMM/NAMD DCD file in native byte order, every count checked
// against the file's size before anything is allocated or read.
#pragma once

#include <cstdint>
#include <string>

#include "DCD.h"

class DCD_R : public DCD {
public:
    // Opens the file for binary reading; a file that cannot be opened (or is no regular file) is logged as
    // "Error opening/reading file" and every later call fails.
    DCD_R(char const* name, cInfo* info);
    ~DCD_R() override;

    // Reads the header records (title, atom count, free atoms) and sizes the coordinate arrays. False, with the
    // reason in the run log, when the file is short, in the other byte order or holds impossible counts
    // (NTITLE < 0, NATOM <= 0, FROZAT outside 0..NATOM, a free atom outside 1..NATOM); NFILE, NATOM and LNFREAT
    // then read 0 and no frame is delivered. Reads the header once; later calls return good().
    bool read_header();
    // NATOM floats each for X, Y, Z (only when the file holds a complete frame, so that a header alone cannot make
    // the reader allocate without bound); zeroes pbc.
    void alloc() override;
    // The header lines of the run log; after them the number of complete frames when it differs from NFILE and the
    // size of an incomplete frame at the end. Logs nothing unless the header was accepted.
    void printHeader() const;
    // Reads the next frame into X, Y, Z (and pbc). False, leaving the last frame in place, when the header was not
    // accepted, the file holds no further complete frame (logged once) or a read fails.
    bool read_oneFrame();

private:
    bool fits(std::int64_t bytes) const { return bytes >= 0 && bytes <= fileSize - offset; }
    void readRaw(void* target, std::int64_t bytes);
    std::uint32_t readMarker();
    std::int32_t readInt();

    bool readHeaderRecords();
    void readFrameRecords();
    void countFrames();
    // Logs why the header is not accepted and leaves the reader delivering nothing; always false.
    bool rejectHeader(char const* reason, std::string const& value);
    bool rejectHeader(char const* reason, int value);
    bool headerTooShort(char const* record);
    void reportReadFailure();
};
