// Fuzz target of the tessellation reader: the input's tetrahedra, then those of a small structure kept and their
// solid angles computed, the way a run prepares a pocket.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cInfo.h"
#include "cMolecule.h"
#include "cVoronota.h"
#include "fuzzSupport.h"

namespace {

// 64 atoms on a 4 x 4 x 4 grid of 1.5 A: atom indices 0 to 63 name real atoms, the others none.
cMolecule const& gridMolecule() {
    static cMolecule const molecule = [] {
        cMolecule m;
        m.atoms.resize(64);
        for (int i = 0; i < 64; ++i)
            m.atoms[static_cast<std::size_t>(i)].position = cVector3(1.5 * (i % 4), 1.5 * (i / 4 % 4), 1.5 * (i / 16));
        return m;
    }();
    return molecule;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<char const*>(data), size));
    cInfo info(65);
    cVoronota voronota(&info, nullptr);
    voronota.readTesselation(in);
    // A record is a line of at least eight numbers: more records than bytes cannot be.
    if (voronota.tetrahedra.size() > size) fuzzSupport::finding("more tetrahedra than the input can hold");
    voronota.init(gridMolecule());
    double const fullSphere = 4.0 * 3.14159265358979323846;
    for (sTetrahedron const& t : voronota.tetrahedra) {
        for (int a : t.atoms)
            if (a < 0 || a >= 64) fuzzSupport::finding("a kept tetrahedron names an atom the structure lacks");
        for (double angle : t.solidAngles)
            if (!std::isfinite(angle) || angle < 0.0 || angle > fullSphere)
                fuzzSupport::finding("a solid angle outside [0, 4 pi]");
    }
    return 0;
}
