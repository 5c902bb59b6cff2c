// Printed form of a rigid transform: the rotation rows with the translation as a fourth column.
#include "cSpatialTransform.h"

#include <cstdio>

void cSpatialTransform::print() const {
    const double t[3] = {translation.x, translation.y, translation.z};
    for (int r = 0; r < 3; ++r)
        std::printf("\t[%g]\t[%g]\t[%g]\t[%g]\n", rotation.m[r][0], rotation.m[r][1], rotation.m[r][2], t[r]);
    std::printf("\n\n");
    std::fflush(stdout);
}
