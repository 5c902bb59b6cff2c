// The work buffer of the BLAS library: OpenBLAS maps one of about 128 Mb on its first matrix product and, when the
// address space left (ulimit -v) cannot hold it, retries forever. The run checks the room at start and has the
// buffer mapped then, so that every later estimate of the memory left counts it.
#pragma once

class cInfo;

// Address space the buffer takes: its size and one page.
constexpr double kBlasBufferBytes = 128.0 * 1048576.0 + 4096.0;
// Address space the run needs besides the buffer before its own estimates (network, modes) are made: reading a
// structure and the libraries' first allocations.
constexpr double kRunBaseBytes = 16.0 * 1048576.0;

// The address space the process may still map under its limit (infinite without a limit).
double addressSpaceLeftBytes();

// With an address-space limit too tight for the buffer and the run's base need, logs the figures and ends the run
// (status kRunFailedStatus, log kept); otherwise has the BLAS library map its buffer now.
void endRunUnlessBlasBufferFits(cInfo* info);
