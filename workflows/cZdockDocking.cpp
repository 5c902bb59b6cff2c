// The Zdock pose reader. A transforms file is white-space separated: the grid size and spacing (and, in the new
// layout, the switch number) on the first line; the receptor's initial rotation (new layout only) and the ligand's;
// each partner's file name and centre; then one pose a line: three rotation angles, three grid translations and
// the score.
#include "cZdockDocking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "cInfo.h"
#include "cRunError.h"
#include "outputFile.h"
#include "stringFormat.h"
#include "structureFile.h"
#include "textInput.h"

namespace {

// Tokens of a text stream with the line each comes from; lines are read with bounded memory.
class cTokenStream {
public:
    explicit cTokenStream(std::streambuf& in) : in(in) {}

    // Reads the first line; count receives its number of tokens, which stay first in the stream.
    bool firstLine(std::size_t& count) {
        position = 0;
        bool const read = nextLine(pending);
        count = pending.size();
        return read;
    }

    // The next token of the stream, across line ends; false at the end of the stream or after an overlong line.
    bool next(std::string& token) {
        while (position >= pending.size()) {
            position = 0;
            if (!nextLine(pending)) return false;
        }
        token = pending[position++];
        return true;
    }

    // Whether a token is left on the current line or beyond.
    bool more() {
        std::string token;
        if (!next(token)) return false;
        --position;
        return true;
    }

    int line() const { return lineNumber; }
    bool overlong = false;  // a line longer than the limit was met: the stream ends there

private:
    // The tokens of the next line (none for an empty line); false at the end of the stream and at a line longer
    // than the limit, where the stream ends.
    bool nextLine(std::vector<std::string>& tokens) {
        tokens.clear();
        if (overlong || !::nextLine(in, text, cZdockDocking::maxLineLength, overlong)) return false;
        ++lineNumber;
        if (overlong) return false;
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && isBlank(text[i])) ++i;
            std::size_t const start = i;
            while (i < text.size() && !isBlank(text[i])) ++i;
            if (i > start) tokens.push_back(text.substr(start, i - start));
        }
        return true;
    }

    std::streambuf& in;
    std::string text;
    std::vector<std::string> pending;
    std::size_t position = 0;
    int lineNumber = 0;
};

// The next token as a finite number.
bool nextNumber(cTokenStream& tokens, double& value) {
    std::string token;
    return tokens.next(token) && toNumber(token, value) && std::isfinite(value);
}

bool nextTriple(cTokenStream& tokens, double* values) {
    for (int c = 0; c < 3; ++c)
        if (!nextNumber(tokens, values[c])) return false;
    return true;
}

// A grid translation in grid steps as a length: steps past half the grid wrap to the negative side.
double gridTranslation(double steps, int gridSize, double spacing) {
    return steps >= static_cast<double>(gridSize / 2) ? (steps - gridSize) * spacing : steps * spacing;
}

cMatrix33 rotationOf(double const* angles) {
    double m[9];
    cZdockDocking::ComputeMatrix(angles[0], angles[1], angles[2], m);
    cMatrix33 r;
    r.fromArray(m);
    return r;
}

cVector3 vectorOf(double const* v) {
    return cVector3(v[0], v[1], v[2]);
}

// Ends the run: the transforms file gives no poses to analyse.
[[noreturn]] void failTransforms(std::string const& path, std::string const& reason) {
    throw cRunError(1, "Error: could not read Zdock transforms file " + path + ": " + reason + "\n",
                    cRunError::eStream::standardOutput);
}

}  // namespace

void cZdockDocking::ComputeMatrix(double a, double b, double c, double* out) {
    double const ca = std::cos(a), sa = std::sin(a);
    double const cb = std::cos(b), sb = std::sin(b);
    double const cc = std::cos(c), sc = std::sin(c);
    out[0] = ca * cc - sa * cb * sc;
    out[1] = -ca * sc - sa * cb * cc;
    out[2] = sa * sb;
    out[3] = sa * cc + ca * cb * sc;
    out[4] = -sa * sc + ca * cb * cc;
    out[5] = -ca * sb;
    out[6] = sb * sc;
    out[7] = sb * cc;
    out[8] = cb;
}

void cZdockDocking::ComputeQuaternion(double a, double b, double c, double* q) {
    q[0] = std::cos((a - c) / 2.0) * std::sin(b / 2.0);
    q[1] = std::sin((a - c) / 2.0) * std::sin(b / 2.0);
    q[2] = std::sin((a + c) / 2.0) * std::cos(b / 2.0);
    q[3] = std::cos((a + c) / 2.0) * std::cos(b / 2.0);
}

bool cZdockDocking::parseTransforms(std::streambuf& in, std::string& error) {
    poses.clear();
    poseStopLine = 0;
    poseTranslationTooLarge = false;
    cTokenStream tokens(in);
    auto fail = [&tokens, &error](char const* what) {
        error = tokens.overlong ? "line " + std::to_string(tokens.line()) + " is longer than " +
                                      std::to_string(maxLineLength) + " characters"
                                : std::string(what) + " expected (line " + std::to_string(tokens.line()) + ")";
        return false;
    };

    // The layout is told by the number of tokens on the first line; the file is then one stream of tokens.
    std::size_t firstTokens = 0;
    if (!tokens.firstLine(firstTokens)) return fail("the grid size and spacing");
    newLayout = firstTokens == 3;
    std::string token;
    if (!tokens.next(token) || !toNumber(token, gridSize) || gridSize <= 0) return fail("a positive whole grid size");
    if (!nextNumber(tokens, spacing) || !(spacing > 0.0)) return fail("a positive grid spacing");
    switchNumber = 0;
    if (newLayout && (!tokens.next(token) || !toNumber(token, switchNumber))) return fail("a whole switch number");
    if (newLayout && !nextTriple(tokens, receptorRotation)) return fail("three receptor rotation angles");
    if (!nextTriple(tokens, ligandRotation)) return fail("three ligand rotation angles");
    if (!tokens.next(receptorFileName) || !nextTriple(tokens, receptorCentre))
        return fail("the receptor file name and centre");
    if (!tokens.next(ligandFileName) || !nextTriple(tokens, ligandCentre))
        return fail("the ligand file name and centre");
    // The centres are coordinates of the partners: beyond the coordinate columns they are no centres, and they would
    // carry every pose transform to infinity.
    auto inColumns = [](double const* v) {
        return std::all_of(v, v + 3, [](double c) { return std::fabs(c) < maxTranslation; });
    };
    if (!inColumns(receptorCentre)) return fail("a receptor centre within 10000 A");
    if (!inColumns(ligandCentre)) return fail("a ligand centre within 10000 A");

    while (tokens.more()) {
        ZdockPose pose;
        bool const complete =
            nextTriple(tokens, pose.angles) && nextTriple(tokens, pose.translation) && nextNumber(tokens, pose.score);
        if (!complete) {
            // The poses end at the first that is not seven numbers.
            poseStopLine = tokens.line();
            break;
        }
        for (double& t : pose.translation) t = gridTranslation(t, gridSize, spacing);
        // Grid steps times the spacing can leave every scale (or the doubles): such a pose would move the ligand
        // where no coordinate is finite or fits a structure file, and make the docking trajectory inf or NaN.
        if (std::any_of(std::begin(pose.translation), std::end(pose.translation),
                        [](double t) { return !(std::fabs(t) < maxTranslation); })) {
            poseStopLine = tokens.line();
            poseTranslationTooLarge = true;
            break;
        }
        pose.index = static_cast<int>(poses.size()) + 1;
        poses.push_back(pose);
    }
    if (tokens.overlong) poseStopLine = tokens.line();
    return true;
}

std::string cZdockDocking::partnerPath(std::string const& transformsPath, std::string const& name) {
    // An absolute name already says where the partner is: joined to a directory it would name another file.
    if (!name.empty() && name.front() == '/') return name;
    // Transforms files written on Windows name their directory with backslashes.
    std::size_t const slash = transformsPath.find_last_of("/\\");
    if (slash == std::string::npos) return name;
    return transformsPath.substr(0, slash) + "/" + name;
}

int cZdockDocking::readPDB(std::string const& receptorPath, std::string const& ligandPath) {
    info->printInfo("Reading PDB files");
    info->printInfo("Reading receptor PDB file", receptorPath);
    // The partners are inputs of the run too: no output replaces them.
    cOutputFile::protectInput(receptorPath);
    cOutputFile::protectInput(ligandPath);
    // Every residue but water: the partners of a docking run may carry cofactors.
    sStructureFile r = readStructureOrEndRun(receptorPath, false, 0);
    receptor.atoms = std::move(r.molecule.atoms);
    receptor.chains = std::move(r.molecule.chains);
    info->printInfo("Number of receptor chains read", static_cast<int>(receptor.chains.size()));
    info->printInfo("Number of receptor atoms read", static_cast<int>(receptor.atoms.size()));
    if (!receptor.atoms.empty()) {
        info->printInfo("Reading ligand PDB file", ligandPath);
        sStructureFile l = readStructureOrEndRun(ligandPath, false, 0);
        ligand.atoms = std::move(l.molecule.atoms);
        ligand.chains = std::move(l.molecule.chains);
        info->printInfo("Number of ligand chains read", static_cast<int>(ligand.chains.size()));
        info->printInfo("Number of ligand atoms read", static_cast<int>(ligand.atoms.size()));
        if (!ligand.atoms.empty()) return static_cast<int>(ligand.atoms.size());
    }
    info->printInfo("No atoms read, exiting");
    throw cRunError(kRunFailedStatus);
}

cSpatialTransform cZdockDocking::poseTransform(ZdockPose const& pose) const {
    cMatrix33 R = rotationOf(pose.angles) * rotationOf(ligandRotation);
    cVector3 t = vectorOf(receptorCentre) - vectorOf(pose.translation) - R * vectorOf(ligandCentre);
    if (newLayout) {
        cMatrix33 const back = rotationOf(receptorRotation).getTranspose();
        R = back * R;
        t = back * t;
    }
    cSpatialTransform transform(R, t);
    if (!receptorFixed) transform.computeInverse(transform);
    return transform;
}

void cZdockDocking::readTransforms(std::string const& path) {
    info->printInfo("Reading Zdock Transforms");
    std::ifstream file;
    if (!openRegularFile(path, file)) {
        info->printInfo("Error while opening file", path);
        failTransforms(path, "not a readable regular file");
    }
    std::string error;
    if (!parseTransforms(*file.rdbuf(), error)) {
        info->printInfo("Error reading Zdock transforms", error);
        failTransforms(path, error);
    }
    if (newLayout) {
        info->printInfo("New Zdock format", 1);
    } else {
        info->printInfo("Old Zdock format", 0);
    }
    receptorFixed = !(newLayout && switchNumber == 1);
    if (receptorFixed) {
        info->printInfo("Receptor is fixed", "");
    } else {
        // Zdock exchanged the partners: the file named first is the one that moves.
        std::swap(receptorFileName, ligandFileName);
        info->printInfo("Ligand is fixed", "");
    }
    if (poseStopLine > 0)
        info->printInfo(poseTranslationTooLarge
                            ? formatString("Poses end at line (a translation of %g A or more)", maxTranslation).c_str()
                            : "Poses end at line (not seven numbers)",
                        poseStopLine);
    info->printInfo("Total number of Zdock poses", static_cast<int>(poses.size()));
    if (poses.empty()) failTransforms(path, "no docking pose");

    readPDB(partnerPath(path, receptorFileName), partnerPath(path, ligandFileName));

    configurations.clear();
    configurations.reserve(poses.size());
    for (ZdockPose const& pose : poses) {
        cDockingConfiguration c;
        c.index = pose.index;
        c.score = pose.score;
        c.transform = poseTransform(pose);
        configurations.push_back(c);
    }
    // How far each pose moves the moving partner from where it was read.
    computeRMSD(ligand);
}
