// The tessellation step: reads the Voronota tetrahedra of the input structure for the pocket-opening output.
#include "cVLK.h"

void cVLK::readVoronota() {
    voronota = std::make_unique<cVoronota>(info.get(), params);
    voronota->readTesselation(params->voronotaFile);
    voronota->init(molecule);
}
