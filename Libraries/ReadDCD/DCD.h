// DCD trajectory file: the open stream, the header fields and the coordinates of the current frame.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class cInfo;

class DCD {
public:
    DCD();
    virtual ~DCD();
    DCD(DCD const&) = delete;
    DCD& operator=(DCD const&) = delete;

    // Sizes the coordinate arrays X, Y, Z after the header is read.
    virtual void alloc() = 0;

    int getNFILE() const { return NFILE; }
    int getNATOM() const { return NATOM; }
    // Coordinates of the last frame read, NATOM entries each; null until the header is read and the file holds a
    // complete frame.
    float const* getX() const { return X.data(); }
    float const* getY() const { return Y.data(); }
    float const* getZ() const { return Z.data(); }

    char const* getHDR() const { return HDR; }
    int const* getICNTRL() const { return ICNTRL; }
    int getNTITLE() const { return NTITLE; }
    // The title lines back to back as read (any bytes), NUL-terminated; empty before the header is read.
    char const* getTITLE() const { return TITLE.empty() ? "" : TITLE.data(); }
    double const* getPbc() const { return pbc; }
    int getNPRIV() const { return NPRIV; }
    int getNSAVC() const { return NSAVC; }
    int getNSTEP() const { return NSTEP; }
    int getNDEGF() const { return NDEGF; }
    int getFROZAT() const { return FROZAT; }
    int getDELTA4() const { return DELTA4; }
    int getQCRYS() const { return QCRYS; }
    int getCHARMV() const { return CHARMV; }
    int getLNFREAT() const { return LNFREAT; }
    // 1-based numbers of the free atoms; null when no atom is fixed.
    int const* getFREEAT() const { return FREEAT.empty() ? nullptr : FREEAT.data(); }

    // True while the file is open, its header has been read and accepted and no read has failed.
    bool good() const { return headerOk && !failed; }
    // Complete frames the file holds after its header (0 until the header is accepted). NFILE is what the header
    // announces; a caller reads at most the smaller of the two.
    int completeFrames() const { return nComplete; }
    // Frames delivered so far.
    int framesRead() const { return nRead; }

    // Compares the leading and trailing length markers of a record; on a mismatch logs the file name, the record
    // (as a reader would name it: "title", "x coordinates of frame 2") and both markers. Returns true when they
    // agree.
    bool checkFortranIOerror(std::string const& record, unsigned int fortcheck1, unsigned int fortcheck2) const;

protected:
    std::fstream file;
    bool firstFrame = true;
    char HDR[5] = {0, 0, 0, 0, 0};
    int ICNTRL[20] = {};
    int NTITLE = 0;
    std::vector<char> TITLE;
    double pbc[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int NFILE = 0;
    int NPRIV = 0;
    int NSAVC = 0;
    int NSTEP = 0;
    int NDEGF = 0;
    int FROZAT = 0;
    int DELTA4 = 0;
    int QCRYS = 0;
    int CHARMV = 0;
    int NATOM = 0;
    int LNFREAT = 0;
    std::vector<int> FREEAT;
    std::vector<float> X;
    std::vector<float> Y;
    std::vector<float> Z;
    cInfo* info = nullptr;  // borrowed run log; may be null

    // Bookkeeping of the reader that guards every read against the file's real size.
    std::string fileName;
    std::int64_t fileSize = 0;  // bytes in the file
    std::int64_t offset = 0;    // bytes consumed so far
    bool headerTried = false;
    bool headerOk = false;
    bool failed = false;       // open or read failure: nothing more is delivered
    bool endReported = false;  // the request past the last complete frame has been logged
    int nComplete = 0;
    int nRead = 0;
    std::int64_t trailingBytes = 0;  // bytes after the last complete frame

    // Log helpers that do nothing without a run log.
    void logItem(char const* name, char const* value) const;
    void logItem(char const* name, std::string const& value, char const* unit = nullptr) const;
    void logItem(char const* name, int value, char const* unit = nullptr) const;
};
