// DCD trajectory reader: unformatted sequential records (4-byte length markers around each), read in native byte
// order with the record sizes the layout defines; the markers are only compared with each other.
#include "DCD_R.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <vector>

#include "cInfo.h"
#include "stringFormat.h"

namespace {

// The first marker of every DCD file: the header record holds 84 bytes.
constexpr std::uint32_t headerRecordSize = 84;
constexpr std::uint32_t headerRecordSizeSwapped = 0x54000000u;
constexpr int titleLineLength = 80;
constexpr std::int64_t markerBytes = 4;
constexpr std::int64_t cellRecordBytes = 48;

// A text fit for the log: bytes outside printable ASCII become '?'.
std::string printable(char const* text, std::size_t length) {
    std::string out(text, length);
    for (char& c : out)
        if (c < 0x20 || c > 0x7e) c = '?';
    return out;
}

// Bytes of one frame whose coordinate records hold count values each.
std::int64_t frameBytes(int count, bool withCell) {
    const std::int64_t coordinates = 3 * (2 * markerBytes + 4 * static_cast<std::int64_t>(count));
    return withCell ? coordinates + 2 * markerBytes + cellRecordBytes : coordinates;
}

}  // namespace

DCD_R::DCD_R(char const* name, cInfo* info_) {
    info = info_;
    fileName = name ? name : "";
    try {
        // A directory or a pipe opens but has no size to check reads against.
        struct stat status;
        if (stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            throw std::ios::failure("not a regular file");
        file.open(fileName, std::ios::in | std::ios::binary);
        file.seekg(0, std::ios::end);
        const std::streamoff end = file.tellg();
        if (end < 0) throw std::ios::failure("no file size");
        fileSize = static_cast<std::int64_t>(end);
        file.seekg(0, std::ios::beg);
    } catch (std::exception const&) {
        logItem("Error opening/reading file", fileName);
        failed = true;
    }
    firstFrame = true;
}

DCD_R::~DCD_R() {
    // Closing must not throw from a destructor.
    file.exceptions(std::ios::goodbit);
    if (file.is_open()) file.close();
}

// ---------------------------------------------------------------------------
// Raw reads; every caller has checked with fits() that the bytes are in the file.

void DCD_R::readRaw(void* target, std::int64_t bytes) {
    if (bytes <= 0) return;
    file.read(static_cast<char*>(target), static_cast<std::streamsize>(bytes));
    offset += bytes;
}

std::uint32_t DCD_R::readMarker() {
    std::uint32_t marker = 0;
    readRaw(&marker, markerBytes);
    return marker;
}

std::int32_t DCD_R::readInt() {
    std::int32_t value = 0;
    readRaw(&value, 4);
    return value;
}

// ---------------------------------------------------------------------------
// Header

bool DCD_R::read_header() {
    if (headerTried) return good();
    headerTried = true;
    if (failed) return false;
    try {
        headerOk = readHeaderRecords();
    } catch (std::exception const&) {
        reportReadFailure();
        headerOk = false;
    }
    if (!headerOk) {
        NFILE = 0;
        NATOM = 0;
        LNFREAT = 0;
    }
    return good();
}

bool DCD_R::readHeaderRecords() {
    // Record 1: HDR and ICNTRL.
    if (!fits(markerBytes)) return headerTooShort("header");
    const std::uint32_t headerLead = readMarker();
    if (headerLead == headerRecordSizeSwapped)
        return rejectHeader("Byte order", "other than this machine's, file cannot be read");
    if (!fits(headerRecordSize + markerBytes)) return headerTooShort("header");
    readRaw(HDR, 4);
    HDR[4] = '\0';
    readRaw(ICNTRL, sizeof(ICNTRL));
    checkFortranIOerror("header", headerLead, readMarker());
    NFILE = ICNTRL[0];
    NPRIV = ICNTRL[1];
    NSAVC = ICNTRL[2];
    NSTEP = ICNTRL[3];
    NDEGF = ICNTRL[7];
    FROZAT = ICNTRL[8];
    DELTA4 = ICNTRL[9];
    QCRYS = ICNTRL[10];
    CHARMV = ICNTRL[19];

    // Record 2: NTITLE and the title lines.
    if (!fits(2 * markerBytes)) return headerTooShort("title");
    const std::uint32_t titleLead = readMarker();
    NTITLE = readInt();
    if (NTITLE < 0) return rejectHeader("Bad number of title lines", NTITLE);
    const std::int64_t titleBytes = static_cast<std::int64_t>(titleLineLength) * NTITLE;
    if (!fits(titleBytes + markerBytes)) return headerTooShort("title");
    TITLE.assign(static_cast<std::size_t>(titleBytes) + 1, '\0');
    readRaw(TITLE.data(), titleBytes);
    checkFortranIOerror("title", titleLead, readMarker());

    // Record 3: NATOM.
    if (!fits(3 * markerBytes)) return headerTooShort("atom count");
    const std::uint32_t atomLead = readMarker();
    NATOM = readInt();
    checkFortranIOerror("atom count", atomLead, readMarker());
    if (NATOM <= 0) return rejectHeader("Bad atom count", NATOM);
    if (FROZAT < 0 || FROZAT > NATOM) return rejectHeader("Bad number of fixed atoms", FROZAT);
    LNFREAT = NATOM - FROZAT;

    // Record 4: the numbers of the free atoms, when some atoms are fixed.
    if (LNFREAT != NATOM) {
        const std::int64_t freeBytes = 4 * static_cast<std::int64_t>(LNFREAT);
        if (!fits(freeBytes + 2 * markerBytes)) return headerTooShort("free atoms");
        const std::uint32_t freeLead = readMarker();
        FREEAT.assign(static_cast<std::size_t>(LNFREAT), 0);
        readRaw(FREEAT.data(), freeBytes);
        checkFortranIOerror("free atom numbers", freeLead, readMarker());
        for (int atom : FREEAT)
            if (atom < 1 || atom > NATOM) {
                FREEAT.clear();
                return rejectHeader("Free atom number out of range", atom);
            }
    }

    countFrames();
    alloc();
    return true;
}

void DCD_R::countFrames() {
    // Frames have a fixed size (the first holds all atoms, later ones the free atoms), so the file's size says how
    // many complete frames follow the header.
    const bool withCell = QCRYS != 0;
    const std::int64_t first = frameBytes(NATOM, withCell);
    const std::int64_t later = frameBytes(LNFREAT, withCell);
    const std::int64_t rest = fileSize - offset;
    if (rest < first) {
        nComplete = 0;
        trailingBytes = rest;
        return;
    }
    const std::int64_t count = 1 + (rest - first) / later;
    nComplete = static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
    trailingBytes = rest - first - (nComplete - 1) * later;
}

void DCD_R::alloc() {
    const std::size_t n = nComplete > 0 && NATOM > 0 ? static_cast<std::size_t>(NATOM) : 0;
    X.assign(n, 0.0f);
    Y.assign(n, 0.0f);
    Z.assign(n, 0.0f);
    std::fill(pbc, pbc + 6, 0.0);
}

bool DCD_R::rejectHeader(char const* reason, std::string const& value) {
    logItem("Error reading DCD file", fileName);
    logItem(reason, value);
    return false;
}

bool DCD_R::rejectHeader(char const* reason, int value) {
    logItem("Error reading DCD file", fileName);
    logItem(reason, value);
    return false;
}

bool DCD_R::headerTooShort(char const* record) {
    rejectHeader("File ends inside record", record);
    logItem("File size", formatString("%lld", static_cast<long long>(fileSize)), "bytes");
    return false;
}

void DCD_R::reportReadFailure() {
    logItem("Error opening/reading file", fileName);
    failed = true;
}

void DCD_R::printHeader() const {
    if (!good()) return;
    logItem("HDR", printable(HDR, std::strlen(HDR)));
    logItem("ICNTRL", "");
    logItem("NTITLE", NTITLE);
    // The title as a text: up to its first NUL, as the lines are meant to be read.
    char const* title = getTITLE();
    logItem("TITLE", printable(title, std::strlen(title)));
    logItem("FRAMES", NFILE);
    logItem("NATOM", NATOM);
    logItem("LNFREAT", LNFREAT);
    if (nComplete != NFILE) logItem("Complete frames in file", nComplete);
    if (trailingBytes > 0)
        logItem("Incomplete frame at end of file", formatString("%lld", static_cast<long long>(trailingBytes)),
                "bytes");
}

// ---------------------------------------------------------------------------
// Frames

bool DCD_R::read_oneFrame() {
    if (!good()) return false;
    const int count = firstFrame ? NATOM : LNFREAT;
    if (nRead >= nComplete || !fits(frameBytes(count, QCRYS != 0))) {
        if (!endReported) {
            logItem("Frame not in DCD file", nRead + 1);
            logItem("Complete frames in file", nComplete);
            endReported = true;
        }
        return false;
    }
    try {
        readFrameRecords();
    } catch (std::exception const&) {
        reportReadFailure();
        return false;
    }
    firstFrame = false;
    ++nRead;
    return true;
}

void DCD_R::readFrameRecords() {
    // The frame is read into temporaries first so that a failed read leaves the previous frame whole.
    const int count = firstFrame ? NATOM : LNFREAT;
    double cell[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    if (QCRYS != 0) {
        const std::uint32_t lead = readMarker();
        readRaw(cell, cellRecordBytes);
        checkFortranIOerror(formatString("unit cell of frame %d", nRead + 1), lead, readMarker());
    }
    const std::size_t n = static_cast<std::size_t>(count);
    std::vector<float> values(3 * n);
    for (std::size_t c = 0; c < 3; ++c) {
        const std::uint32_t lead = readMarker();
        readRaw(values.data() + c * n, 4 * static_cast<std::int64_t>(count));
        checkFortranIOerror(formatString("%c coordinates of frame %d", "xyz"[c], nRead + 1), lead, readMarker());
    }

    if (QCRYS != 0) std::copy(cell, cell + 6, pbc);
    float* const targets[3] = {X.data(), Y.data(), Z.data()};
    if (firstFrame || LNFREAT == NATOM) {
        for (std::size_t c = 0; c < 3; ++c) std::copy(values.begin() + c * n, values.begin() + (c + 1) * n, targets[c]);
    } else {
        // Fixed atoms keep the coordinates of the earlier frames.
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t i = 0; i < n; ++i) targets[c][FREEAT[i] - 1] = values[c * n + i];
    }
}
