// Option and stop-flag records of the trust-region subproblem solver, shared by all of its parts.
#pragma once

// Tolerances of the bordered-matrix method. The caller fills the record and keeps it; solvers only read it,
// so one record can serve several solvers.
struct TRSOptions {
    double epsDelta = 0.005;  // boundary band: a boundary solution needs ||x| - radius| <= epsDelta * radius
    double epsNu = 0.01;      // an eigenpair with epsNu * |u| >= |g| * nu gives no usable step
    double epsHC = 1e-6;      // hard-case tolerance of the quasi-optimal test
    double epsAlpha = 1e-8;   // relative width below which the bracket of the border parameter counts as small
    double epsInt = 1e-8;     // an interior solution needs the smallest eigenvalue above -epsInt
    int maxIter = 1000;       // the solver stops once its update steps exceed this count
    double spare = 10000.0;   // kept with the record; nothing reads it
};

// Why the solver stopped; rewritten by every convergence test. The first set flag, in this order, decides
// how the solution is read.
struct TRSConvergenceState {
    bool boundary = false;        // the step of the chosen eigenvector lies on the sphere
    bool interior = false;        // the solution lies strictly inside the sphere
    bool quasiOptimal = false;    // a combination of both eigenvectors is good enough
    bool intervalSmall = false;   // the bracket of the border parameter has shrunk, or no eigenvector qualifies
    bool iterationLimit = false;  // more update steps than the options allow

    bool any() const { return boundary || interior || quasiOptimal || intervalSmall || iterationLimit; }
};
