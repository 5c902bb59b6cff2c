// Decoder of the compressed coordinates of XTC frames. Coordinates are integers (nm times the precision) stored
// relative to the block's lower bounds: an atom is either three integers packed together in the fewest bits their
// ranges allow, or, in a run after such an atom, three small differences from the atom before it, packed in a
// number of bits that a table of "magic" sizes ties to a running size index. A flag bit after each packed atom says
// whether a new run length follows (which may also make the small size one step smaller or larger) or the last
// one holds; the first atom of a run is stored swapped with the atom before it (water molecules compress better so).
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

// The words of a compressed coordinate block between its atom count and its data.
struct sXtcCompressedHeader {
    float precision = 0.0f;
    std::int32_t minInt[3] = {0, 0, 0};
    std::int32_t maxInt[3] = {0, 0, 0};
    std::int32_t smallIndex = 0;
    std::int32_t bytes = 0;  // compressed data, before the padding to whole 4-byte words
};

enum class eXtcDecodeStatus {
    ok,
    badHeader,  // a precision that is not a positive finite number, bounds out of order, a size index outside
                // the table
    truncated,  // the stream ends inside the data or its padding
    badData,    // the data do not decode into the atom count: they run out, a run passes the last atom, or the
                // size index leaves the table
};

// Reads the block's data and padding from in and decodes `atoms` atoms into xyz (x, y, z of every atom in nm, the
// precision's integers times its inverse in single precision). Reads at most the padded byte count and adds the
// bytes read to consumed. Memory and time grow with the data actually read: each atom takes at least two bits,
// so neither the atom count nor the byte count of a damaged header can make it allocate or loop beyond the data.
eXtcDecodeStatus decodeXtcCoordinates(std::istream& in, std::int32_t atoms, sXtcCompressedHeader const& header,
                                      std::vector<float>& xyz, std::int64_t& consumed);
