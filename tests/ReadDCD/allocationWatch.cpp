// Test support: replaces the global operator new of the test program to note the largest single request, so that
// a test can show that a file's counts never make the reader ask for memory without bound.
#include "allocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> largestRequest{0};
}

void allocationWatch::reset() {
    largestRequest = 0;
}

std::size_t allocationWatch::largest() {
    return largestRequest;
}

void* operator new(std::size_t size) {
    std::size_t seen = largestRequest.load();
    while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
