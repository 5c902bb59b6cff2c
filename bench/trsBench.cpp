// Benchmark of the trust-region subproblem solver on an elastic-network Hessian: the mass-weighted Hessian of
// a structure (5 A cutoff, spring constant 0.001) and the spring gradient toward a reference with the same
// atoms, as one dynamics step forms them, solved with radius 50 at several gradient sizes.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BorderedShiftInverse.h"
#include "System.h"
#include "TRSSolver.h"
#include "cPDBAtom.h"
#include "structureFile.h"
#include "singleThread.h"

namespace {

bool readAtoms(std::string const& path, std::vector<cPDBAtom>& atoms) {
    atoms = readStructure(path, true).molecule.atoms;
    return !atoms.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s structure.pdb reference.pdb\n", argv[0]);
        return 1;
    }
    useOneThread();  // as every run of the program
    std::vector<cPDBAtom> atoms, reference;
    if (!readAtoms(argv[1], atoms) || !readAtoms(argv[2], reference) || reference.size() < atoms.size()) {
        std::fprintf(stderr, "cannot read the structures, or the reference has fewer atoms\n");
        return 1;
    }
    auto const built = std::chrono::steady_clock::now();
    System system(atoms, 5.0, 0.001, nullptr, nullptr);
    arma::sp_mat const h = system.assembleHessian();
    double const hessianSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
    arma::uword const n = h.n_rows;
    arma::vec g(n);
    for (arma::uword i = 0; i < n / 3; ++i) {
        cVector3 const d = reference[i].position - atoms[i].position;
        double const s = std::sqrt(atoms[i].mass);
        g[3 * i] = -0.001 * s * d.x;
        g[3 * i + 1] = -0.001 * s * d.y;
        g[3 * i + 2] = -0.001 * s * d.z;
    }
    std::printf("Hessian %llu x %llu, %llu stored elements, built in %.3f s; |g| = %.4g\n", (unsigned long long)n,
                (unsigned long long)n, (unsigned long long)h.n_nonzero, hessianSeconds, arma::norm(g));
    TRSOptions const options;
    for (double scale : {1.0, 0.1, 0.01}) {
        arma::vec const gs = scale * g;
        auto const start = std::chrono::steady_clock::now();
        TRSSolver solver(h, gs, 50.0, &options);
        solver.declareSemidefinite();  // as the dynamics step does for its network
        solver.init();
        arma::vec x;
        double lambda = 0.0;
        solver.solve(x, lambda);
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        BorderedShiftInverse const* lanczos = solver.bAlphaMat->shiftInverse.get();
        double const residual = x.n_elem ? arma::norm(h * x - lambda * x + gs) / arma::norm(gs) : std::nan("");
        std::printf(
            "gradient x %-5g %.3f s  iterations %d, eigen-solves %d, factorisations %u, operator applications %lu; "
            "|x| = %.4f, lambda = %.4g, |(H - lambda I) x + g| / |g| = %.1e\n",
            scale, seconds, solver.iteration, solver.eigenSolves, lanczos ? lanczos->factorizations : 0u,
            lanczos ? lanczos->applications : 0ul, arma::norm(x), lambda, residual);
    }
    return 0;
}
