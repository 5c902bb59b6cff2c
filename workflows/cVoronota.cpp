// Tessellation of a pocket of the input structure: the reader of the Voronota tetrahedra, their solid angles
// (Van Oosterom and Strackee) and the mode amplitudes that open the pocket.
#include "cVoronota.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>

#include "NormalModeEngine.h"
#include "cInfo.h"
#include "cMolecule.h"
#include "intervalTokens.h"
#include "stringFormat.h"
#include "textInput.h"

namespace {

// Splits at blanks, at most `most` pieces.
std::vector<std::string> tokens(std::string const& text, std::size_t most) {
    std::vector<std::string> pieces;
    std::size_t i = 0;
    while (pieces.size() < most) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i == text.size()) break;
        std::size_t const start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        pieces.push_back(text.substr(start, i - start));
    }
    return pieces;
}

bool isSkippedLine(std::string const& text) {
    if (!text.empty() && text[0] == '#') return true;
    return std::all_of(text.begin(), text.end(), isBlank);
}

// The positions of the four vertices.
void vertexPositions(sTetrahedron const& t, cMolecule const& molecule, cVector3 p[4]) {
    for (int v = 0; v < 4; ++v) p[v] = molecule.atoms[static_cast<std::size_t>(t.atoms[v])].position;
}

// Gradient of six times the signed volume, ((p1 - p0) x (p2 - p0)) . (p3 - p0), at each vertex; returns that
// product.
double signedVolumeGradient(cVector3 const p[4], cVector3 gradient[4]) {
    cVector3 const e1 = p[1] - p[0], e2 = p[2] - p[0], e3 = p[3] - p[0];
    gradient[1] = e2 ^ e3;
    gradient[2] = e3 ^ e1;
    gradient[3] = e1 ^ e2;
    gradient[0] = -(gradient[1] + gradient[2] + gradient[3]);
    return (e1 ^ e2) | e3;
}

// True when every vertex is an atom of the molecule with rows in the modes.
bool verticesInside(sTetrahedron const& t, std::size_t atomCount, arma::uword modeRows) {
    for (int a : t.atoms)
        if (a < 0 || static_cast<std::size_t>(a) >= atomCount || 3 * static_cast<arma::uword>(a) + 2 >= modeRows)
            return false;
    return true;
}

int modeCount(NormalModeEngine const& engine) {
    return std::max(0, std::min(engine.nModes, static_cast<int>(engine.modes.n_cols)));
}

cVector3 modeRows(arma::mat const& modes, int atom, int mode) {
    arma::uword const r = 3 * static_cast<arma::uword>(atom), c = static_cast<arma::uword>(mode);
    return cVector3(modes(r, c), modes(r + 1, c), modes(r + 2, c));
}

// The volume gradient per mode, and per mode the sum of the sizes of the terms it adds up: rigid blocks leave
// rounding residues in the gradient that are tiny against that sum.
void volumeGradient(std::vector<sTetrahedron> const& tetrahedra, NormalModeEngine const& engine,
                    cMolecule const& molecule, std::vector<double>& g, std::vector<double>& size) {
    int const n = modeCount(engine);
    g.assign(static_cast<std::size_t>(n), 0.0);
    size.assign(static_cast<std::size_t>(n), 0.0);
    for (sTetrahedron const& t : tetrahedra) {
        if (!verticesInside(t, molecule.atoms.size(), engine.modes.n_rows)) continue;
        cVector3 p[4], gradient[4];
        vertexPositions(t, molecule, p);
        double const volume6 = signedVolumeGradient(p, gradient);
        // The absolute volume has no gradient on a flat tetrahedron (two vertices on one atom, say).
        if (volume6 == 0.0) continue;
        double const sign = volume6 < 0.0 ? -1.0 : 1.0;
        for (int v = 0; v < 4; ++v) {
            // Points from the face opposite v toward v: moving v that way opens the tetrahedron.
            cVector3 const outward = gradient[v] * sign;
            double const length = outward.norm();
            for (int k = 0; k < n; ++k) {
                cVector3 const m = modeRows(engine.modes, t.atoms[v], k);
                g[static_cast<std::size_t>(k)] += outward | m;
                size[static_cast<std::size_t>(k)] += length * m.norm();
            }
        }
    }
}

double euclideanNorm(std::vector<double> const& v) {
    double sum = 0.0;
    for (double x : v) sum += x * x;
    return std::sqrt(sum);
}

bool volumeGradientAmplitudes(std::vector<sTetrahedron> const& tetrahedra, std::vector<double>& amplitudes,
                              NormalModeEngine const& engine, cMolecule const& molecule) {
    std::vector<double> g, size;
    volumeGradient(tetrahedra, engine, molecule, g, size);
    double const norm = euclideanNorm(g);
    // A gradient at rounding level of its own terms is no direction.
    bool const found = std::isfinite(norm) && norm > 1e-9 * euclideanNorm(size);
    for (std::size_t j = 0; j < amplitudes.size(); ++j) amplitudes[j] = found && j < g.size() ? g[j] / norm : 0.0;
    return found;
}

// The six edges as vertex pairs, the first vertex the base.
constexpr int kEdges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

bool edgeStretchAmplitudes(std::vector<sTetrahedron> const& tetrahedra, std::vector<double>& amplitudes,
                           NormalModeEngine const& engine, cMolecule const& molecule) {
    int const n = modeCount(engine);
    arma::mat a(static_cast<arma::uword>(n), static_cast<arma::uword>(n), arma::fill::zeros);
    std::vector<cVector3> e(static_cast<std::size_t>(n));
    for (sTetrahedron const& t : tetrahedra) {
        if (!verticesInside(t, molecule.atoms.size(), engine.modes.n_rows)) continue;
        for (auto const& edge : kEdges) {
            for (int j = 0; j < n; ++j)
                e[static_cast<std::size_t>(j)] =
                    modeRows(engine.modes, t.atoms[edge[1]], j) - modeRows(engine.modes, t.atoms[edge[0]], j);
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    a(static_cast<arma::uword>(j), static_cast<arma::uword>(k)) +=
                        e[static_cast<std::size_t>(j)] | e[static_cast<std::size_t>(k)];
        }
    }
    arma::vec values;
    arma::mat vectors;
    bool const found = n > 0 && arma::eig_sym(values, vectors, a) && values.max() > 0.0;
    arma::uword largest = 0;
    if (found)
        for (arma::uword i = 1; i < values.n_elem; ++i)
            if (values(i) > values(largest)) largest = i;
    for (std::size_t j = 0; j < amplitudes.size(); ++j)
        amplitudes[j] = found && j < static_cast<std::size_t>(n) ? vectors(j, largest) : 0.0;
    return found;
}

}  // namespace

void sTetrahedron::computeAngles(cMolecule const& molecule) {
    cVector3 p[4], gradient[4];
    vertexPositions(*this, molecule, p);
    double const t = std::fabs(signedVolumeGradient(p, gradient));
    for (int v = 0; v < 4; ++v) {
        cVector3 const& d = p[v];
        cVector3 const a = p[(v + 1) % 4] - d, b = p[(v + 2) % 4] - d, c = p[(v + 3) % 4] - d;
        double const la = a.norm(), lb = b.norm(), lc = c.norm();
        double const denominator = la * lb * lc + (a | b) * lc + (a | c) * lb + (b | c) * la;
        // atan2 keeps the half-angle in [0, pi] also where the denominator is 0 or negative (the vertex sees more
        // than a hemisphere, or all of one on a flat tetrahedron); a vertex on another atom sees nothing.
        solidAngles[v] = t == 0.0 && denominator == 0.0 ? 0.0 : 2.0 * std::atan2(t, denominator);
    }
}

bool cVoronota::parseRecord(std::string const& text, sTetrahedron& record) {
    std::vector<std::string> const pieces = tokens(text, 9);
    if (pieces.size() < 8) return false;
    for (int v = 0; v < 4; ++v)
        if (!toNumber(pieces[static_cast<std::size_t>(v)], record.atoms[v])) return false;
    double values[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < 4; ++i)
        if (!toNumber(pieces[4 + i], values[i])) return false;
    // The fifth number is optional: Voronota's vertex files hold four (centre and radius), and requiring five would
    // refuse them. Anything after the fourth number that is not a number is trailing text.
    if (pieces.size() == 9 && !toNumber(pieces[8], values[4])) values[4] = 0.0;
    record.point = cVector3(values[0], values[1], values[2]);
    record.fourthValue = values[3];
    record.fifthValue = values[4];
    return true;
}

bool cVoronota::readTesselation(std::string const& fileName) {
    info->printInfo("Reading Voronota Tessilation");
    std::ifstream file;
    if (!openRegularFile(fileName, file)) {
        info->printInfo("Error while opening file", fileName);
        return false;
    }
    readTesselation(file);
    return true;
}

void cVoronota::readTesselation(std::istream& in) {
    std::streambuf* buffer = in.rdbuf();
    cSkipReport skipped(info);
    std::string text;
    bool overlong = false;
    int line = 0;
    while (buffer && nextLine(*buffer, text, maxLineLength, overlong)) {
        ++line;
        if (overlong) {
            skipped.add(line, formatString("line longer than %zu characters", maxLineLength));
            continue;
        }
        if (isSkippedLine(text)) continue;
        sTetrahedron record;
        if (!parseRecord(text, record)) {
            // The first line may be a header.
            if (line > 1) skipped.add(line, "not four atom numbers and four numbers: " + intervalTokens::excerpt(text));
            continue;
        }
        record.line = line;
        tetrahedra.push_back(record);
    }
    if (skipped.total() > 0) info->printInfo("Number of lines skipped", skipped.total());
    info->printInfo("Number of tetrahedrons read", static_cast<int>(tetrahedra.size()));
}

void cVoronota::init(cMolecule const& molecule) {
    std::size_t const atomCount = molecule.atoms.size();
    cSkipReport skipped(info);
    std::vector<sTetrahedron> kept;
    kept.reserve(tetrahedra.size());
    for (sTetrahedron& t : tetrahedra) {
        int const* missing = std::find_if(std::begin(t.atoms), std::end(t.atoms), [atomCount](int a) {
            return a < 0 || static_cast<std::size_t>(a) >= atomCount;
        });
        if (missing != std::end(t.atoms)) {
            skipped.add(t.line, formatString("atom %d is not in the structure (atoms 0 to %zu)", *missing,
                                             atomCount == 0 ? 0 : atomCount - 1));
            continue;
        }
        t.computeAngles(molecule);
        kept.push_back(t);
    }
    tetrahedra.swap(kept);
    if (skipped.total() > 0) {
        info->printInfo("Number of tetrahedrons skipped", skipped.total());
        info->printInfo("Number of tetrahedrons used", static_cast<int>(tetrahedra.size()));
    }
}

std::vector<double> pocketVolumeGradient(std::vector<sTetrahedron> const& tetrahedra, NormalModeEngine const& engine,
                                         cMolecule const& molecule) {
    std::vector<double> g, size;
    volumeGradient(tetrahedra, engine, molecule, g, size);
    return g;
}

bool computeBestAmplitudesForPocket(int method, std::vector<sTetrahedron> const& tetrahedra,
                                    std::vector<double>& amplitudes, NormalModeEngine const* engine,
                                    cMolecule const& molecule) {
    if (method != pocketMethod::volumeGradient && method != pocketMethod::edgeStretch) return false;
    if (!engine) {
        std::fill(amplitudes.begin(), amplitudes.end(), 0.0);
        return false;
    }
    if (method == pocketMethod::volumeGradient)
        return volumeGradientAmplitudes(tetrahedra, amplitudes, *engine, molecule);
    return edgeStretchAmplitudes(tetrahedra, amplitudes, *engine, molecule);
}
