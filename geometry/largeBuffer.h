// Large buffers on transparent huge pages: on these virtual machines the first touch of each fresh 4 KiB page
// costs some 20 microseconds, so a buffer of many megabytes is laid on 2 MiB pages (one fault each) instead.
// Armadillo's matrices (through its allocation hooks, set by the build), CHOLMOD's factors, the large working
// arrays of the network and, in the program, every request of operator new from kLargeBufferBytes on
// (app/hugePageNew.cpp) take their memory here. This header is read before <armadillo> in every file.
#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

// From this size on a buffer is aligned to a huge page and the kernel is asked to back it with huge pages.
constexpr std::size_t kLargeBufferBytes = std::size_t{1} << 20;

// At least `bytes` bytes aligned for any type, released with releaseBuffer; null when out of memory. Buffers of
// kLargeBufferBytes or more start on a 2 MiB boundary and are marked for huge pages.
void* acquireBuffer(std::size_t bytes) noexcept;
// count * size bytes of zeros; null when out of memory or when the size overflows.
void* acquireZeroedBuffer(std::size_t count, std::size_t size) noexcept;
// The buffer grown or shrunk to `bytes`, contents kept up to the smaller size; null (the old buffer kept) when out
// of memory.
void* resizeBuffer(void* buffer, std::size_t bytes) noexcept;
// Gives back a buffer of acquireBuffer, acquireZeroedBuffer or resizeBuffer; null is ignored.
void releaseBuffer(void* buffer) noexcept;

// Allocator of standard containers whose arrays may grow large.
template <class T>
struct LargeBufferAllocator {
    using value_type = T;
    LargeBufferAllocator() noexcept = default;
    template <class U>
    LargeBufferAllocator(LargeBufferAllocator<U> const&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        void* p = acquireBuffer(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { releaseBuffer(p); }
    template <class U>
    bool operator==(LargeBufferAllocator<U> const&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(LargeBufferAllocator<U> const&) const noexcept {
        return false;
    }
};

// A vector whose array may grow large.
template <class T>
using LargeVector = std::vector<T, LargeBufferAllocator<T>>;
