// Fuzz target of the Zdock transforms reader: the header and the poses of the input, the partners' paths and every
// pose's transform.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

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
    for (ZdockPose const& pose : docking.poses) {
        double rotation[9];
        cZdockDocking::ComputeMatrix(pose.angles[0], pose.angles[1], pose.angles[2], rotation);
        double quaternion[4];
        cZdockDocking::ComputeQuaternion(pose.angles[0], pose.angles[1], pose.angles[2], quaternion);
        (void)docking.poseTransform(pose);
    }
    return 0;
}
