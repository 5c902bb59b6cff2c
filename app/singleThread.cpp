// Keeps the numerical libraries on one thread: the run is single-threaded whatever the environment says.
#include "singleThread.h"

#include <dlfcn.h>

namespace {

void callWith(char const* function, int value) {
    using Setter = void (*)(int);
    // Looked up at run time: the libraries come in through the matrix library and the sparse solver.
    if (void* symbol = dlsym(RTLD_DEFAULT, function)) reinterpret_cast<Setter>(symbol)(value);
}

}  // namespace

void useOneThread() {
    // The program links the serial OpenBLAS, which starts no threads; a threaded BLAS put in its place (by
    // LD_PRELOAD, say) is asked for one thread, though its pool already stands by then.
    callWith("openblas_set_num_threads", 1);
    callWith("omp_set_num_threads", 1);
    // The sparse Cholesky factorisation asks OpenMP for a fixed team of four threads, which the thread count
    // above does not limit; with no active parallel level allowed every such region runs on the calling thread.
    callWith("omp_set_max_active_levels", 0);
}
