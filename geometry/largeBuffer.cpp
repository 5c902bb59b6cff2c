// Large buffers on transparent huge pages: aligned allocations from the C library, marked with
// madvise(MADV_HUGEPAGE), so that the kernel (in its "madvise" or "always" mode) backs them with 2 MiB pages.
#include "largeBuffer.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kPageBytes = 4096;
// Armadillo asks for 16-byte alignment at least; the C library's malloc gives that.
constexpr std::size_t kSmallAlignment = 16;

// Marks the whole pages of the buffer. A kernel without huge pages refuses, and the buffer stays as it is.
void adviseHugePages(void* buffer, std::size_t bytes) {
    std::size_t const length = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
    (void)madvise(buffer, length, MADV_HUGEPAGE);
}

}  // namespace

void* acquireBuffer(std::size_t bytes) noexcept {
    if (bytes < kLargeBufferBytes) {
        void* p = nullptr;
        return posix_memalign(&p, kSmallAlignment, bytes > 0 ? bytes : 1) == 0 ? p : nullptr;
    }
    void* p = nullptr;
    if (posix_memalign(&p, kHugePageBytes, bytes) != 0) return nullptr;
    adviseHugePages(p, bytes);
    return p;
}

void* acquireZeroedBuffer(std::size_t count, std::size_t size) noexcept {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
    std::size_t const bytes = count * size;
    if (bytes < kLargeBufferBytes) return std::calloc(count > 0 ? count : 1, size > 0 ? size : 1);
    void* p = acquireBuffer(bytes);
    if (p) std::memset(p, 0, bytes);
    return p;
}

void* resizeBuffer(void* buffer, std::size_t bytes) noexcept {
    if (!buffer) return acquireBuffer(bytes);
    std::size_t const old = malloc_usable_size(buffer);
    if (bytes < kLargeBufferBytes && old < kLargeBufferBytes) return std::realloc(buffer, bytes > 0 ? bytes : 1);
    void* p = acquireBuffer(bytes);
    if (!p) return nullptr;
    std::memcpy(p, buffer, old < bytes ? old : bytes);
    std::free(buffer);
    return p;
}

void releaseBuffer(void* buffer) noexcept {
    std::free(buffer);
}
