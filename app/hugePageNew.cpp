// The program's global operator new and delete: requests of kLargeBufferBytes or more (the atom arrays of a large
// structure, the text of its file, its masses) take huge-page buffers like the matrices do, which spares the
// thousands of 4 KiB page faults they would cost; smaller ones go to the C library's malloc. Linked into the
// program only (the tests keep the standard operators).
#include <malloc.h>

#include <cstdlib>
#include <new>

#include "largeBuffer.h"

namespace {

// Freed heap memory kept by the C library for reuse before it gives the top of its heap back.
constexpr int kHeapKeptBytes = 16 << 20;

// The C library maps each block from 128 KiB on afresh and unmaps it when it is freed: the blocks below
// kLargeBufferBytes (those of the large buffers are mappings of their own) stay on its heap instead, which keeps
// freed memory for the next ones, so that the buffers a run takes again and again are not faulted in each time
// (adenylate kinase: 2,800 page faults -> 2,000). Set before main, at the program's start.
[[maybe_unused]] bool const heapTuned = [] {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBufferBytes));
    mallopt(M_TRIM_THRESHOLD, kHeapKeptBytes);
    return true;
}();

void* allocate(std::size_t size) {
    for (;;) {
        void* const p = size >= kLargeBufferBytes ? acquireBuffer(size) : std::malloc(size > 0 ? size : 1);
        if (p) return p;
        std::new_handler const handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
    return allocateOrNull(size);
}

void* operator new[](std::size_t size, std::nothrow_t const&) noexcept {
    return allocateOrNull(size);
}

void operator delete(void* p) noexcept {
    releaseBuffer(p);
}

void operator delete[](void* p) noexcept {
    releaseBuffer(p);
}

void operator delete(void* p, std::size_t) noexcept {
    releaseBuffer(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    releaseBuffer(p);
}

void operator delete(void* p, std::nothrow_t const&) noexcept {
    releaseBuffer(p);
}

void operator delete[](void* p, std::nothrow_t const&) noexcept {
    releaseBuffer(p);
}
