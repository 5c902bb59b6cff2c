// Screw motion of a rigid body: a rotation about an axis combined with a slide along that axis. Blocks moving
// along modes and domains of the motion tree both move this way.
#pragma once

#include "cMatrix33.h"
#include "cVector3.h"

// x -> rotation (x - axisPoint) + axisPoint + slide; a pure translation when the body does not turn.
struct Screw {
    cMatrix33 rotation = cMatrix33::identity();
    cVector3 axisPoint = cVector3(0.0);
    cVector3 slide = cVector3(0.0);
    bool turns = false;

    cVector3 apply(cVector3 const& x) const {
        return turns ? rotation * (x - axisPoint) + axisPoint + slide : x + slide;
    }

    // Every point moved by e.
    static Screw translation(cVector3 const& e);
    // Rotation vector W (not zero), displacement e of the body centre C and signed rotation angle phi. The axis
    // point follows from the unreduced angle; the rotation turns by the angle reduced modulo a full turn. With
    // exactCentre the axis is placed so that C lands exactly on C + e whatever the angle; without, C moves as
    // e for a small angle and the axis is the one of the linear motion.
    static Screw motion(cVector3 const& W, cVector3 const& e, double phi, cVector3 const& C, bool exactCentre);
};
