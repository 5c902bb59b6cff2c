// Tessellation of a pocket of the input structure: tetrahedra spanned by four atoms each, as the Voronota tool
// writes them, and the mode amplitudes that make their summed volume grow fastest.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cVector3.h"

class cInfo;
class cMolecule;
class cParameters;
class NormalModeEngine;

struct sTetrahedron {
    int atoms[4] = {0, 0, 0, 0};  // input-molecule atom indices of the vertices (0-based)
    cVector3 point;               // the first three numbers of the record (Voronota: the tangent sphere's centre)
    double fourthValue = 0.0;     // (Voronota: the tangent sphere's radius)
    double fifthValue = 0.0;      // 0 when the record holds four numbers only
    double solidAngles[4] = {0.0, 0.0, 0.0, 0.0};  // steradians at each vertex, in the order of atoms
    int line = 0;                                  // line of the file the record was read from, for messages

    // Fills solidAngles from the positions of the four atoms (which must exist in molecule). A flat tetrahedron
    // has 2 pi at a vertex inside the triangle of the other three and 0 elsewhere.
    void computeAngles(cMolecule const& molecule);
};

class cVoronota {
public:
    cVoronota(cInfo* info, cParameters* parameters) : info(info), parameters(parameters) {}

    // Appends the tetrahedra of the file under the log section "Reading Voronota Tessilation". A file that is
    // not a readable regular file is logged ("Error while opening file"), adds nothing and gives false.
    bool readTesselation(std::string const& fileName);
    // The same from an open stream: one record a line; the first line is skipped when it is not a record (a
    // header), empty lines and lines starting with '#' anywhere; other lines that are not records, or longer
    // than maxLineLength, are reported with their line number and skipped. Lines are read with bounded memory.
    void readTesselation(std::istream& in);
    // Drops (and reports by line number) the tetrahedra naming an atom the molecule does not have, then
    // computes the solid angles of the others.
    void init(cMolecule const& molecule);

    // One record: four atom indices, then four or five numbers ("." as the decimal point), separated by
    // blanks; a fifth number is read when present and anything after it is ignored. False (and record
    // unspecified) when the text is not a record.
    static bool parseRecord(std::string const& text, sTetrahedron& record);

    // Lines longer than this are not records.
    static constexpr std::size_t maxLineLength = 4096;

    cInfo* info;              // borrowed run log
    cParameters* parameters;  // borrowed option record
    std::vector<sTetrahedron> tetrahedra;
};

// The amplitude searches of computeBestAmplitudesForPocket.
namespace pocketMethod {
// Offered for callers outside the run (no step selects it): the eigenvector of the largest summed square of
// the first-order changes of the tetrahedra's edge vectors.
constexpr int edgeStretch = 0;
// The method of the pocket-opening trajectory: the unit vector along the gradient of the summed volume.
constexpr int volumeGradient = 6;
}  // namespace pocketMethod

// Rate of change of six times the summed absolute volume of the tetrahedra (positions of molecule) along each
// of the engine's modes, moved linearly: one value per mode. Tetrahedra with a vertex outside the molecule or
// the mode rows, and flat ones (whose absolute volume has no gradient), add nothing.
std::vector<double> pocketVolumeGradient(std::vector<sTetrahedron> const& tetrahedra, NormalModeEngine const& engine,
                                         cMolecule const& molecule);

// Mode amplitudes that open the pocket of the tetrahedra in the conformation of molecule, written over the
// entries of amplitudes (entries beyond the engine's modes become 0). Returns false when no mode opens the
// pocket (no tetrahedra, or none the modes change): the amplitudes are then all 0. A method not in
// pocketMethod leaves the amplitudes unchanged and returns false.
bool computeBestAmplitudesForPocket(int method, std::vector<sTetrahedron> const& tetrahedra,
                                    std::vector<double>& amplitudes, NormalModeEngine const* engine,
                                    cMolecule const& molecule);
