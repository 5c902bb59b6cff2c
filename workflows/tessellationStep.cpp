// The tessellation step: reads the Voronota tetrahedra of the input structure for the pocket-opening output.
#include "cVLK.h"

void cVLK::readVoronota() {
    voronota = std::make_unique<cVoronota>(info.get(), params);
    if (!voronota->readTesselation(params->voronotaFile))
        refuseInput(params->voronotaFile, "the tessellation file cannot be opened");
    voronota->init(molecule);
    // Without a tetrahedron of the structure's atoms there is no pocket: every frame would be the input.
    if (voronota->tetrahedra.empty())
        refuseInput(params->voronotaFile, "no line is a tetrahedron of the structure's atoms");
}
