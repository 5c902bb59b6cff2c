// Fuzz target of the Zdock transforms reader: the header and the poses of the input, the partners' paths and every
// pose's transform.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cSpatialTransform.h"
#include "cVector3.h"
#include "cZdockDocking.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::stringbuf in(std::string(reinterpret_cast<char const*>(data), size));
    cZdockDocking docking(nullptr);
    std::string error;
    if (!docking.parseTransforms(in, error)) {
        if (error.empty()) fuzzSupport::finding("a rejected header without a reason");
        return 0;
    }
    (void)cZdockDocking::partnerPath("run/transforms.out", docking.receptorFileName);
    (void)cZdockDocking::partnerPath("run/transforms.out", docking.ligandFileName);
    // Every pose is a line of at least seven numbers: more poses than bytes cannot be.
    if (docking.poses.size() > size) fuzzSupport::finding("more poses than the input can hold");
    // Every pose moves a point of the partners to a finite point.
    cVector3 const atom(12.5, -40.0, 3.25);
    for (ZdockPose const& pose : docking.poses) {
        for (double t : pose.translation)
            if (!(std::fabs(t) < cZdockDocking::maxTranslation)) fuzzSupport::finding("a pose translation too large");
        double rotation[9];
        cZdockDocking::ComputeMatrix(pose.angles[0], pose.angles[1], pose.angles[2], rotation);
        double quaternion[4];
        cZdockDocking::ComputeQuaternion(pose.angles[0], pose.angles[1], pose.angles[2], quaternion);
        for (double v : rotation)
            if (!std::isfinite(v)) fuzzSupport::finding("a rotation that is not finite");
        cVector3 moved;
        docking.poseTransform(pose).transformPoint(atom, moved);
        if (!std::isfinite(moved.x) || !std::isfinite(moved.y) || !std::isfinite(moved.z))
            fuzzSupport::finding("a pose that moves a point to infinity");
    }
    return 0;
}
