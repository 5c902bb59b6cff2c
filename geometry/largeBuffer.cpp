// Large buffers on transparent huge pages: mappings of their own, a whole number of 2 MiB pages starting on a
// 2 MiB boundary, marked with madvise(MADV_HUGEPAGE) so that the kernel (in its "madvise" or "always" mode) backs
// them with huge pages. The C library's allocations are not used for them: once it has freed a large block it
// serves the next ones from its heap, where the kernel gives 4 KiB pages only.
#include "largeBuffer.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Armadillo asks for 16-byte alignment at least; the C library's malloc gives that.
constexpr std::size_t kSmallAlignment = 16;

// The mappings handed out, by address, with their length. Never destroyed: buffers may be released by the
// destructors of static objects at exit.
struct sMappings {
    std::mutex lock;
    std::map<std::uintptr_t, std::size_t> length;
};

sMappings& mappings() {
    static sMappings* const all = new sMappings;
    return *all;
}

// Every mapping starts on a huge-page boundary, which the C library's small blocks almost never do: only those
// addresses are looked up.
bool mayBeMapping(void const* buffer) {
    return (reinterpret_cast<std::uintptr_t>(buffer) & (kHugePageBytes - 1)) == 0;
}

// The length of the mapping at buffer, 0 when the buffer is none.
std::size_t mappingLength(void const* buffer) {
    if (!buffer || !mayBeMapping(buffer)) return 0;
    sMappings& all = mappings();
    std::lock_guard<std::mutex> guard(all.lock);
    auto const found = all.length.find(reinterpret_cast<std::uintptr_t>(buffer));
    return found == all.length.end() ? 0 : found->second;
}

// Fresh zero pages of at least `bytes` bytes on a huge-page boundary; null when out of memory.
void* mapHugePages(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePageBytes) return nullptr;
    std::size_t const length = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    // Mapped one huge page longer, then trimmed to the boundary.
    std::size_t const mapped = length + kHugePageBytes;
    void* const raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    std::uintptr_t const start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t const aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (aligned > start) munmap(raw, aligned - start);
    std::size_t const tail = start + mapped - (aligned + length);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* const buffer = reinterpret_cast<void*>(aligned);
    // A kernel without huge pages refuses, and the buffer stays on small pages.
    (void)madvise(buffer, length, MADV_HUGEPAGE);
    sMappings& all = mappings();
    try {
        std::lock_guard<std::mutex> guard(all.lock);
        all.length.emplace(aligned, length);
    } catch (...) {
        munmap(buffer, length);
        return nullptr;
    }
    return buffer;
}

}  // namespace

void* acquireBuffer(std::size_t bytes) noexcept {
    if (bytes >= kLargeBufferBytes) return mapHugePages(bytes);
    void* p = nullptr;
    return posix_memalign(&p, kSmallAlignment, bytes > 0 ? bytes : 1) == 0 ? p : nullptr;
}

void* acquireZeroedBuffer(std::size_t count, std::size_t size) noexcept {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
    std::size_t const bytes = count * size;
    // A new mapping is zero already: the kernel clears each page as it is first touched.
    if (bytes >= kLargeBufferBytes) return mapHugePages(bytes);
    return std::calloc(count > 0 ? count : 1, size > 0 ? size : 1);
}

void* resizeBuffer(void* buffer, std::size_t bytes) noexcept {
    if (!buffer) return acquireBuffer(bytes);
    std::size_t const mapped = mappingLength(buffer);
    if (mapped == 0 && bytes < kLargeBufferBytes) return std::realloc(buffer, bytes > 0 ? bytes : 1);
    if (mapped >= bytes && bytes >= kLargeBufferBytes) return buffer;  // the mapping has room already
    std::size_t const old = mapped > 0 ? mapped : malloc_usable_size(buffer);
    void* p = acquireBuffer(bytes);
    if (!p) return nullptr;
    std::memcpy(p, buffer, old < bytes ? old : bytes);
    releaseBuffer(buffer);
    return p;
}

void releaseBuffer(void* buffer) noexcept {
    if (!buffer) return;
    if (mayBeMapping(buffer)) {
        sMappings& all = mappings();
        std::size_t length = 0;
        {
            std::lock_guard<std::mutex> guard(all.lock);
            auto const found = all.length.find(reinterpret_cast<std::uintptr_t>(buffer));
            if (found != all.length.end()) {
                length = found->second;
                all.length.erase(found);
            }
        }
        if (length > 0) {
            munmap(buffer, length);
            return;
        }
    }
    std::free(buffer);
}
