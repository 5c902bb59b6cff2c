// What the machine can still give a run: memory the process may allocate and free space for an output file.
#pragma once

#include <string>

// Bytes the process may still allocate: the memory the system reports available, bounded by the address-space
// limit (ulimit -v) less what the process has mapped already.
double availableMemoryBytes();

// Bytes an unprivileged writer may still put into the directory that holds (or would hold) the file; negative
// when that cannot be told.
double freeSpaceForFile(std::string const& fileName);
