// Three-vector output and input: standard output, streams and files.
#include "cVector3.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>

void cVector3::print() const {
    // "%g" is the default stream number format (general, six significant digits).
    std::printf(" [%g x %g x %g]\n", x, y, z);
    std::fflush(stdout);
}

std::ostream& operator<<(std::ostream& out, cVector3 const& v) {
    out << v.x << " " << v.y << " " << v.z;
    return out;
}

void cVector3::save(std::ostream& out) const {
    out << x << " " << y << " " << z << " ";
}

void cVector3::load(std::istream& in) {
    double a, b, c;
    if (in >> a >> b >> c) {
        x = a;
        y = b;
        z = c;
    }
}

void cVector3::save(std::string const& fileName) const {
    std::ofstream out(fileName, std::ios::out | std::ios::trunc);
    if (out) save(out);
}

void cVector3::load(std::string const& fileName) {
    std::ifstream in(fileName);
    if (in) load(in);
}
