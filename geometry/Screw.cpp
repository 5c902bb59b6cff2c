// Screw motion of a rigid body: a rotation about an axis combined with a slide along that axis.
#include "Screw.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

Screw Screw::translation(cVector3 const& e) {
    Screw screw;
    screw.slide = e;
    return screw;
}

Screw Screw::motion(cVector3 const& W, cVector3 const& e, double phi, cVector3 const& C, bool exactCentre) {
    Screw screw;
    cVector3 const n = W / W.norm();
    cVector3 const ePar = n * (e | n);
    cVector3 const ePerp = e - ePar;
    screw.axisPoint =
        exactCentre ? C + ePerp / 2.0 + (n ^ ePerp) / (2.0 * std::tan(phi / 2.0)) : C + (n ^ (ePerp / phi));
    screw.rotation.fromAxisAngle(n, std::fmod(phi, kTwoPi));
    screw.slide = ePar;
    screw.turns = true;
    return screw;
}
