// Keeps the numerical libraries (OpenBLAS, and OpenMP inside the sparse solvers) on the calling thread.
#pragma once

// Asks every thread pool the process has loaded for one thread. Libraries that are not loaded are left alone.
void useOneThread();
