// Keeps the numerical libraries on one thread: the run is single-threaded whatever the environment says.
#include "singleThread.h"

#include <dlfcn.h>

namespace {

void setThreads(char const* function) {
    using Setter = void (*)(int);
    // Looked up at run time: the libraries come in through the matrix library and the sparse solver.
    if (void* symbol = dlsym(RTLD_DEFAULT, function)) reinterpret_cast<Setter>(symbol)(1);
}

}  // namespace

void useOneThread() {
    setThreads("openblas_set_num_threads");
    setThreads("omp_set_num_threads");
}
