// The Zdock pose reader: receptor, ligand and the rigid transforms of the docking poses.
#include "cZdockDocking.h"

cZdockDocking::cZdockDocking(cInfo* info) : info(info) {}

void cZdockDocking::readTransforms(const std::string& /*fileName*/) {
    // Poses are not read yet: the docking branch then has no frames.
    (void)info;
}
