// Test support: the largest single heap request (operator new) made while a watch is open.
#pragma once

#include <cstddef>

namespace allocationWatch {

// Starts a new watch: the largest request seen so far is forgotten.
void reset();
// The largest single request since the last reset, in bytes.
std::size_t largest();

}  // namespace allocationWatch
