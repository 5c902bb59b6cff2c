// Frames of XTC trajectory files. A frame is XDR data (big-endian 4-byte words): the magic number 1995, the atom
// count, the step, the time, the 3x3 box, then the coordinate block: the atom count again and, for at most nine
// atoms, the coordinates as plain floats; for more, the precision, six bounds, a size index, the byte count of the
// compressed coordinates and the coordinates themselves (padded to whole words), decoded by xtcCoordinates. Works
// on any stream, reads nothing past its end and holds no more than one frame.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct sXtcFrame {
    int atoms = 0;
    int step = 0;
    float time = 0.0f;
    float box[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // x, y and z of every atom in nm (plain or decoded), and the precision of compressed ones (0 for plain).
    std::vector<float> coordinates;
    float precision = 0.0f;
    float const* lastAtom() const { return coordinates.data() + coordinates.size() - 3; }
};

class cXtcScanner {
public:
    enum class eStatus {
        ok,
        endOfFile,             // no byte after the last complete frame
        truncatedHeader,       // the file ends inside a frame header
        badMagic,              // not the XTC magic number: not an XTC file, or damaged
        badAtomCount,          // an atom count below 1
        atomCountChanged,      // a frame with another atom count than the first
        badCoordinateBlock,    // the coordinate block's own atom count differs from the frame's
        badByteCount,          // a negative byte count of compressed coordinates
        truncatedCoordinates,  // the file ends inside the coordinate block
        badCompressedHeader,   // a precision, bounds or size index that no compressed block can have
        badCompressedData,     // compressed coordinates that do not decode into the frame's atoms
    };

    // The status codes of the reading library of XTC files that a status stands for (its "final status").
    enum eLibraryStatus : int {
        libraryOk = 0,
        libraryInt = 4,
        libraryCoordinates = 7,
        libraryMagic = 9,
        libraryEndOfFile = 11,
    };

    static constexpr std::int32_t magic = 1995;

    explicit cXtcScanner(std::istream& in) : in(in) {}

    // Reads the next frame into frame (its coordinates decoded). After anything but ok the scanner stays at that
    // status.
    eStatus next(sXtcFrame& frame);
    eStatus status() const { return last; }
    // Frames read completely so far.
    int frames() const { return frameCount; }
    // Bytes consumed so far.
    std::int64_t offset() const { return consumed; }
    // The status in words, with the values that made it (for the run log).
    std::string describe() const;
    // The reading library's status code of the status: end of file 11, a bad magic number 9, a header cut short 4,
    // anything wrong in the coordinates 7.
    int libraryStatus() const;

private:
    bool readWord(std::uint32_t& word);
    bool readInt(std::int32_t& value);
    bool readFloat(float& value);
    eStatus fail(eStatus status, std::int64_t value = 0, std::int64_t expected = 0);

    std::istream& in;
    eStatus last = eStatus::ok;
    int frameCount = 0;
    int firstAtoms = 0;
    std::int64_t consumed = 0;
    std::int64_t detail = 0;  // the value behind a failure: a magic number, an atom or byte count
    std::int64_t expected = 0;
};
