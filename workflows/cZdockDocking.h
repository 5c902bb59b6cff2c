// The Zdock pose reader: receptor, ligand and the rigid transforms of the docking poses.
#pragma once

#include <string>

class cInfo;

class cZdockDocking {
public:
    explicit cZdockDocking(cInfo* info);
    // Reads the transforms file and the receptor and ligand structures it names.
    void readTransforms(const std::string& fileName);

private:
    cInfo* info;  // borrowed run log
};
