// Rigid-block motion along modes: every block moves on a screw (a rotation about an axis and a slide along
// it) whose axis and pitch come from the block's angular and linear vectors of the mode. For a small amplitude
// every atom moves as in the linear mode; for a large one the block keeps its shape exactly.
#include <algorithm>
#include <cmath>

#include "NormalModeEngine.h"
#include "Screw.h"
#include "System.h"
#include "cMatrix33.h"
#include "cPDBAtom.h"
#include "coordinateUtils.h"
#include "qcpSuperposition.h"

namespace {

// One threshold for every vanishing quantity: amplitudes, rotation vectors, displacement norms.
constexpr double kVanishing = 1e-11;

cVector3& pointOf(cPDBAtom& atom) {
    return atom.position;
}
cVector3& pointOf(cVector3& point) {
    return point;
}

cVector3 toVector(std::array<double, 3> const& p) {
    return cVector3(p[0], p[1], p[2]);
}

// Moves the listed atoms of one block from in into out; indices outside either sequence are skipped.
template <class Out>
void moveBlock(Screw const& screw, std::vector<int> const& atoms, std::vector<Out>& out,
               std::vector<cPDBAtom> const& in) {
    for (int i : atoms) {
        if (i < 0 || static_cast<size_t>(i) >= in.size() || static_cast<size_t>(i) >= out.size()) continue;
        pointOf(out[static_cast<size_t>(i)]) = screw.apply(in[static_cast<size_t>(i)].position);
    }
}

// Input positions into out: every entry of an atom vector, every atom of in for a point array (which grows to
// one point per atom when shorter).
void copyInput(std::vector<cPDBAtom>& out, std::vector<cPDBAtom> const& in) {
    for (size_t i = 0; i < out.size() && i < in.size(); ++i) out[i].position = in[i].position;
}
void copyInput(std::vector<cVector3>& out, std::vector<cPDBAtom> const& in) {
    if (out.size() < in.size()) out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = in[i].position;
}

// A point array gets one point per input atom before blocks are written; entries added here hold the input
// position, so an atom no block lists stays in place.
void fitOutput(std::vector<cPDBAtom>&, std::vector<cPDBAtom> const&) {}
void fitOutput(std::vector<cVector3>& out, std::vector<cPDBAtom> const& in) {
    size_t const old = out.size();
    if (old >= in.size()) return;
    out.resize(in.size());
    for (size_t i = old; i < in.size(); ++i) out[i] = in[i].position;
}

double euclideanNorm(std::vector<double> const& values) {
    double sum = 0.0;
    for (double v : values) sum += v * v;
    return std::sqrt(sum);
}

}  // namespace

// One mode, the engine's block vectors of that mode scaled by the amplitude.
template <class Out>
static void oneMode(NormalModeEngine const& engine, int mode, double amplitude, std::vector<Out>& out,
                    std::vector<cPDBAtom> const& in, bool exactCentre) {
    if (std::fabs(amplitude) < kVanishing || mode < 0) {
        copyInput(out, in);
        return;
    }
    fitOutput(out, in);
    size_t const m = static_cast<size_t>(mode);
    size_t const blocks = std::min({engine.blockAtoms.size(), engine.blockCentres.size(),
                                    engine.blockAngularVelocities.size(), engine.blockLinearVelocities.size()});
    for (size_t b = 0; b < blocks; ++b) {
        // A mode the block data does not hold leaves the block where it is.
        if (m >= engine.blockAngularVelocities[b].size() || m >= engine.blockLinearVelocities[b].size()) continue;
        cVector3 const& w = engine.blockAngularVelocities[b][m];
        cVector3 const e = engine.blockLinearVelocities[b][m] * amplitude;
        Screw const screw = w.norm() < kVanishing ? Screw::translation(e)
                                                  : Screw::motion(w, e, amplitude * w.norm(),
                                                                  toVector(engine.blockCentres[b]), exactCentre);
        moveBlock(screw, engine.blockAtoms[b], out, in);
    }
}

// Several modes: each block's vectors summed over the modes, then one screw per block.
template <class Out>
static void severalModes(NormalModeEngine const& engine, std::vector<double> const& amplitudes, std::vector<Out>& out,
                         std::vector<cPDBAtom> const& in, bool exactCentre) {
    double const A = euclideanNorm(amplitudes);
    if (amplitudes.empty() || A < kVanishing) {
        copyInput(out, in);
        return;
    }
    fitOutput(out, in);
    size_t const blocks = std::min({engine.blockAtoms.size(), engine.blockCentres.size(),
                                    engine.blockAngularVelocities.size(), engine.blockLinearVelocities.size()});
    for (size_t b = 0; b < blocks; ++b) {
        cVector3 W(0.0, 0.0, 0.0), V(0.0, 0.0, 0.0);
        size_t const modes = std::min(
            {amplitudes.size(), engine.blockAngularVelocities[b].size(), engine.blockLinearVelocities[b].size()});
        for (size_t k = 0; k < modes; ++k) {
            W += engine.blockAngularVelocities[b][k] * amplitudes[k];
            V += engine.blockLinearVelocities[b][k] * amplitudes[k];
        }
        Screw const screw = W.norm() / A < kVanishing
                                ? Screw::translation(V)
                                : Screw::motion(W, V, W.norm(), toVector(engine.blockCentres[b]), exactCentre);
        moveBlock(screw, engine.blockAtoms[b], out, in);
    }
}

void NormalModeEngine::applyNonLinearTransformation(int mode, double amplitude, std::vector<cPDBAtom>& out,
                                                    std::vector<cPDBAtom> const& in) const {
    oneMode(*this, mode, amplitude, out, in, false);
}

void NormalModeEngine::applyNonLinearTransformation(int mode, double amplitude, std::vector<cVector3>& out,
                                                    std::vector<cPDBAtom> const& in) const {
    oneMode(*this, mode, amplitude, out, in, false);
}

void NormalModeEngine::applyNonLinearTransformation(std::vector<double> const& amplitudes, std::vector<cPDBAtom>& out,
                                                    std::vector<cPDBAtom> const& in) const {
    severalModes(*this, amplitudes, out, in, false);
}

void NormalModeEngine::applyNonLinearTransformation(std::vector<double> const& amplitudes, std::vector<cVector3>& out,
                                                    std::vector<cPDBAtom> const& in) const {
    severalModes(*this, amplitudes, out, in, false);
}

void NormalModeEngine::applyLargeNonLinearTransformation(int mode, double amplitude, std::vector<cVector3>& out,
                                                         std::vector<cPDBAtom> const& in) const {
    oneMode(*this, mode, amplitude, out, in, true);
}

void NormalModeEngine::applyLargeNonLinearTransformation(std::vector<double> const& amplitudes,
                                                         std::vector<cPDBAtom>& out,
                                                         std::vector<cPDBAtom> const& in) const {
    severalModes(*this, amplitudes, out, in, true);
}

BlockMotion NormalModeEngine::blockMotion() const {
    return {blockCentres, blockAngularVelocities, blockLinearVelocities};
}

void NormalModeEngine::applySpiralTransformation(std::vector<double> const& amplitudes, std::vector<cVector3>& out,
                                                 std::vector<cPDBAtom> const& in) const {
    BlockMotion state = blockMotion();
    applySpiralTransformation(amplitudes, out, in, state);
}

void NormalModeEngine::applySpiralTransformation(std::vector<double> const& amplitudes, std::vector<cVector3>& out,
                                                 std::vector<cPDBAtom> const& in, BlockMotion& state) const {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = in[i].position;
    double const A = euclideanNorm(amplitudes);
    if (amplitudes.empty() || A < kVanishing) return;

    std::vector<cVector3> P = out;  // the structure moved by the modes applied so far
    size_t const blocks =
        std::min({blockAtoms.size(), state.centres.size(), state.angular.size(), state.linear.size()});
    std::vector<cMatrix33> Q(blocks, cMatrix33::identity());  // accumulated rotation of each block's frame
    std::vector<cVector3> C(blocks);
    for (size_t b = 0; b < blocks; ++b) C[b] = toVector(state.centres[b]);

    auto writeBlock = [&](size_t b, Screw const& screw) {
        for (int i : blockAtoms[b])
            if (i >= 0 && static_cast<size_t>(i) < out.size())
                out[static_cast<size_t>(i)] = screw.apply(P[static_cast<size_t>(i)]);
        state.centres[b] = {C[b].x, C[b].y, C[b].z};
    };

    for (size_t k = 0; k < amplitudes.size(); ++k) {
        double const a = amplitudes[k];
        if (a == 0.0) continue;
        for (size_t b = 0; b < blocks; ++b) {
            if (k >= state.angular[b].size() || k >= state.linear[b].size()) continue;
            cVector3 const W = state.angular[b][k] * a;
            cVector3 const V = state.linear[b][k] * a;
            double const h = W.norm();
            if (h / A < kVanishing) {
                // The stored slide, not turned by the block's accumulated rotation.
                C[b] += V;
                writeBlock(b, Screw::translation(V));
                continue;
            }
            // The mode's axis and slide expressed in the block's moved frame.
            cVector3 const n = Q[b] * (W / h);
            cVector3 const v = Q[b] * V;
            Screw const screw = Screw::motion(n, v, h, C[b], false);
            Q[b] = screw.rotation * Q[b];
            C[b] = screw.apply(C[b]);
            state.angular[b][k] = screw.rotation * state.angular[b][k];
            state.linear[b][k] = screw.rotation * state.linear[b][k];
            writeBlock(b, screw);
        }
        P = out;
    }
}

void NormalModeEngine::applyNonLinearTransformation(arma::vec const& amplitudes, std::vector<cPDBAtom>& out,
                                                    std::vector<cPDBAtom> const& in) const {
    arma::vec const u = getDisplacement(amplitudes);
    double const D = arma::norm(u);
    if (D < kVanishing) {
        copyInput(out, in);
        return;
    }
    // A small step along the displacement, whose best rigid fit per block gives that block's screw.
    constexpr double kStep = 1e-4;
    arma::vec const s = u * (kStep / D);
    out.resize(in.size());
    std::vector<cPDBAtom> stepped = in;
    for (size_t i = 0; i < in.size() && 3 * i + 2 < s.n_elem; ++i)
        stepped[i].position += cVector3(s[3 * i], s[3 * i + 1], s[3 * i + 2]);
    copyInput(out, in);

    for (std::vector<int> const& listed : blockAtoms) {
        std::vector<int> atoms;
        for (int i : listed)
            if (i >= 0 && static_cast<size_t>(i) < in.size()) atoms.push_back(i);
        if (atoms.empty()) continue;
        int const len = static_cast<int>(atoms.size());
        std::vector<double> weights(atoms.size(), 1.0);
        if (system)
            for (size_t k = 0; k < atoms.size(); ++k) {
                arma::uword const row = 3 * static_cast<arma::uword>(atoms[k]);
                if (row < system->mass.n_elem) weights[k] = system->mass[row];
            }
        cQcpCoordinates from(atoms.size()), to(atoms.size());
        std2qcprot(in, atoms, from.rows);
        std2qcprot(stepped, atoms, to.rows);
        cVector3 fromCentre, toCentre;
        GetCenter(from.rows, len, weights.data(), fromCentre);
        GetCenter(to.rows, len, weights.data(), toCentre);
        cVector3 const t = toCentre - fromCentre;
        ShiftCoordsMinus(from.rows, len, fromCentre);
        ShiftCoordsMinus(to.rows, len, toCentre);
        double A[9], rot[9], quat[4], rmsd = 0.0;
        double const E0 = InnerProduct(A, to.rows, from.rows, len, weights.data());
        FastCalcRMSDAndRotation(rot, quat, A, &rmsd, E0, len, -1);
        // rot maps the centred input block onto the centred stepped block.
        cMatrix33 const R(rot[0], rot[1], rot[2], rot[3], rot[4], rot[5], rot[6], rot[7], rot[8]);
        cVector3 const axis(R.m[2][1] - R.m[1][2], R.m[0][2] - R.m[2][0], R.m[1][0] - R.m[0][1]);
        double const sine = axis.norm() / 2.0;
        double const cosine = std::clamp((R.m[0][0] + R.m[1][1] + R.m[2][2] - 1.0) / 2.0, -1.0, 1.0);
        double const theta = std::atan2(sine, cosine);
        double const scale = D / kStep;
        Screw const screw = std::fabs(theta) < kVanishing || sine == 0.0
                                ? Screw::translation(t * scale)
                                : Screw::motion(axis, t * scale, theta * scale, fromCentre, false);
        moveBlock(screw, atoms, out, in);
    }
}

arma::vec NormalModeEngine::getDisplacement(arma::vec const& amplitudes) const {
    // Amplitudes beyond the modes are ignored and missing ones count as zero.
    arma::vec a(modes.n_cols, arma::fill::zeros);
    for (arma::uword k = 0; k < a.n_elem && k < amplitudes.n_elem; ++k) a[k] = amplitudes[k];
    return modes * a;
}
