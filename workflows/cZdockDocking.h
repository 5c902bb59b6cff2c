// The Zdock pose reader: the transforms file of a Zdock run, the receptor and ligand structures it names, and the
// rigid transform of the moving partner in every pose.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

#include "cDocking.h"
#include "cMatrix33.h"

class cInfo;

// One pose of the file: three rotation angles (radians), the translation (grid steps as read, angstroms once the
// file is read), the score and the pose number from 1.
struct ZdockPose {
    double angles[3] = {0.0, 0.0, 0.0};
    double translation[3] = {0.0, 0.0, 0.0};
    double score = 0.0;
    int index = 0;
};

class cZdockDocking : public cDocking {
public:
    explicit cZdockDocking(cInfo* info) : cDocking(info) {}

    // Reads the transforms file (a readable regular file), the partners it names and every pose's transform, with
    // the log section "Reading Zdock Transforms". A file that cannot be read, a header that is not one of the two
    // layouts, a file without any pose or a partner that cannot be read end the run with status 1 and a message
    // on standard output; a partner without atoms ends it with "No atoms read, exiting" (status 0).
    void readTransforms(std::string const& path) override;

    // The content of a transforms file from a stream, without logging: the header into the members, the poses
    // (translations converted to angstroms) until the first line that is not seven numbers or whose translation is
    // not below maxTranslation. Lines are read with bounded memory. Returns false, with the reason in error, when
    // the header cannot be read or a centre is not below maxTranslation.
    bool parseTransforms(std::streambuf& in, std::string& error);

    // Path of a partner named in the transforms file: an absolute name as it is, a relative one taken in the
    // directory of the transforms file (everything before its last '/' or '\\'; the name alone when there is
    // neither).
    static std::string partnerPath(std::string const& transformsPath, std::string const& name);

    // Reads the two partners (every residue but water, a chain at each chain change or TER record) with their log
    // items; returns the ligand's atom count. A partner without atoms ends the run with status 1.
    int readPDB(std::string const& receptorPath, std::string const& ligandPath);

    // Rz(a) Rx(b) Rz(c), the nine elements row by row.
    static void ComputeMatrix(double a, double b, double c, double* out);
    // The unit quaternion (x, y, z, w) of the same rotation.
    static void ComputeQuaternion(double a, double b, double c, double* q);

    // The transform of one pose: the pose rotation after the initial ligand rotation, about the centres; with the
    // new layout in the frame of the receptor's initial rotation; inverted when the ligand is the fixed partner.
    cSpatialTransform poseTransform(ZdockPose const& pose) const;

    // Lines longer than this are not part of a transforms file.
    static constexpr std::size_t maxLineLength = 65536;

    int gridSize = 0;        // N, grid points per side
    double spacing = 0.0;    // angstroms per grid step
    bool newLayout = false;  // three numbers on the first line
    bool receptorFixed = true;
    double ligandRotation[3] = {0.0, 0.0, 0.0};
    std::string receptorFileName;
    double receptorCentre[3] = {0.0, 0.0, 0.0};
    std::string ligandFileName;
    double ligandCentre[3] = {0.0, 0.0, 0.0};
    double receptorRotation[3] = {0.0, 0.0, 0.0};  // new layout only
    int switchNumber = 0;                          // new layout only; 1: the partners were exchanged
    std::vector<ZdockPose> poses;
    // Line of the first pose line that was not seven numbers, or whose translation is not below maxTranslation,
    // where reading stopped; 0 when the poses ran to the end of the file.
    int poseStopLine = 0;
    // Reading stopped at a translation of maxTranslation or more.
    bool poseTranslationTooLarge = false;
    // Translations and centres in angstroms below this fit the coordinate columns of a structure file.
    static constexpr double maxTranslation = 10000.0;
};
