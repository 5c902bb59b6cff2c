// Tests of the buffer allocator: alignment, zeroed buffers, resizing that keeps the contents, overflow, and the
// containers and matrices that take their memory from it.
#include <gtest/gtest.h>

#include <armadillo>
#include <cstdint>
#include <cstring>
#include <string>

#include "largeBuffer.h"

namespace {

bool alignedTo(void const* p, std::uintptr_t alignment) {
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

}  // namespace

TEST(LargeBuffer, SmallAndLargeBuffersAreAlignedZeroedAndResizedWithTheirContents) {
    for (std::size_t bytes : {std::size_t{0}, std::size_t{24}, kLargeBufferBytes - 8, kLargeBufferBytes,
                              std::size_t{5} * kLargeBufferBytes + 12}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        void* p = acquireBuffer(bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(alignedTo(p, 16));
        if (bytes >= kLargeBufferBytes) {
            EXPECT_TRUE(alignedTo(p, std::uintptr_t{2} << 20));
        }
        std::memset(p, 0x5a, bytes);
        releaseBuffer(p);

        unsigned char* z = static_cast<unsigned char*>(acquireZeroedBuffer(bytes / 8 + 1, 8));
        ASSERT_NE(z, nullptr);
        for (std::size_t i = 0; i < bytes / 8 + 1; i += 4093) EXPECT_EQ(z[8 * i], 0);
        EXPECT_EQ(z[bytes / 8 * 8 + 7], 0);
        // Grown past (or within) the large size and shrunk again: the first bytes stay.
        for (std::size_t i = 0; i < 8; ++i) z[i] = static_cast<unsigned char>(i + 1);
        for (std::size_t size : {3 * kLargeBufferBytes, std::size_t{8}}) {
            z = static_cast<unsigned char*>(resizeBuffer(z, size));
            ASSERT_NE(z, nullptr);
            for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(z[i], i + 1);
        }
        releaseBuffer(z);
    }
    EXPECT_EQ(acquireZeroedBuffer(static_cast<std::size_t>(-1) / 4, 8), nullptr);
    releaseBuffer(nullptr);
}

TEST(LargeBuffer, ContainersAndArmadilloUseIt) {
    LargeVector<double> v(kLargeBufferBytes / sizeof(double) + 1, 1.5);
    EXPECT_TRUE(alignedTo(v.data(), std::uintptr_t{2} << 20));
    EXPECT_EQ(v.back(), 1.5);
    arma::mat m(1024, 256, arma::fill::ones);  // 2 MiB
    EXPECT_TRUE(alignedTo(m.memptr(), std::uintptr_t{2} << 20));
    EXPECT_EQ(arma::accu(m), 1024.0 * 256.0);
}
