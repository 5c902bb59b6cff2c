// Random decoys: structures near the input along random combinations of its modes, each scaled to a target RMSD,
// written as plain linear displacements (with --linear) and by the nonlinear block motion of the modes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <string>

#include "cVLK.h"
#include "outputFile.h"
#include "pdbFrameWriter.h"
#include "structureUtilities.h"

namespace {

bool usableValue(double v) {
    return std::isfinite(v) && v > 0.0;
}

void writeDecoyHeader(cParameters* params, FILE* file) {
    params->addPDBHeader(file);
    std::fprintf(file, "NUMMDL    %d\n", params->nSolutions);
}

}  // namespace

std::vector<double> cVLK::randomAmplitudeBounds(int count) const {
    std::vector<double> bounds(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    if (!engine) return bounds;
    arma::vec const& values = engine->frequencies;
    // Principal components carry variances, elastic-network modes frequencies (as the normal-mode step tells them).
    bool const variances = !(system && system->hasHessian());
    double reference = 0.0;
    for (int k = 0; k < count && static_cast<arma::uword>(k) < values.n_elem; ++k) {
        double const v = values[static_cast<arma::uword>(k)];
        if (!usableValue(v)) continue;
        if (reference == 0.0) reference = v;
        // Thermal amplitudes: 1 / frequency for a mode, the standard deviation for a component.
        bounds[static_cast<std::size_t>(k)] = variances ? std::sqrt(v / reference) : reference / v;
    }
    return bounds;
}

double cVLK::modeTotalMass() const {
    if (engine && engine->system && engine->system->sqrtMass.n_elem > 0)
        return arma::accu(arma::square(engine->system->sqrtMass)) / 3.0;
    return std::accumulate(masses.begin(), masses.end(), 0.0);
}

void cVLK::getRandomAmps(std::vector<double>& amps, double totalMass) const {
    double const r = params->rmsd * std::pow(myRand(0.0, 1.0), params->rmsdDistribution);
    std::vector<double> const bounds = randomAmplitudeBounds(static_cast<int>(amps.size()));
    double sum = 0.0;
    for (std::size_t k = 0; k < amps.size(); ++k) {
        // Every mode draws, also one left out, so that the sequence of draws stays the same.
        amps[k] = (2.0 * myRand(0.0, 1.0) - 1.0) * bounds[k];
        sum += amps[k] * amps[k];
    }
    // sum a_k^2 / totalMass is the squared mass-weighted RMSD of the linear displacement (the modes are orthonormal
    // under the masses).
    double const scale = sum > 0.0 ? std::sqrt(r * r / (sum / totalMass)) : 0.0;
    for (double& a : amps) a *= scale;
}

void cVLK::writeOtputDecoys() {
    std::srand(params->randomSeed ? static_cast<unsigned int>(std::time(nullptr)) : 0u);
    info->printInfo("Writing output Decoy files");
    info->printInfo("Number of files", params->nSolutions);
    info->printInfo("Output RMSD", params->rmsd, "A");
    if (!engine) return;
    int const computed = static_cast<int>(engine->frequencies.n_elem);
    if (computed < static_cast<int>(params->nModes)) {
        params->nModes = static_cast<unsigned int>(computed);
        info->printInfo("Using only", computed, "modes");
    }
    int const nModes = outputModeCount();
    std::vector<double> const bounds = randomAmplitudeBounds(nModes);
    char const* leftOut = system && system->hasHessian() ? "Mode without a finite positive frequency, left out"
                                                         : "Component without a positive variance, left out";
    for (int k = 0; k < nModes; ++k)
        if (bounds[static_cast<std::size_t>(k)] == 0.0) info->printInfo(leftOut, k + 1);
    if (std::none_of(bounds.begin(), bounds.end(), [](double b) { return b > 0.0; })) {
        // No combination reaches the RMSD asked for: no file that looks like decoys.
        info->printInfo("No mode to move along, no decoys written", "");
        return;
    }

    std::vector<cPDBAtom> const& input = molecule.atoms;
    double const totalMass = modeTotalMass();
    std::vector<double> amplitudes(static_cast<std::size_t>(nModes), 0.0);
    std::vector<cPDBAtom> decoy = input;
    std::vector<cVector3> moved(input.size());
    int const count = params->nSolutions;
    std::string const& mask = params->outputMask;

    if (params->linear) {
        std::string const name = mask + "_linear_decoys.pdb";
        info->printInfo("Using output filename", name);
        cOutputFile out(name, info.get());
        if (!out.isOpen()) return;
        writeDecoyHeader(params, out.get());
        cPDBFrameWriter writer(input);
        arma::mat const& modes = engine->modes;
        for (int d = 1; d <= count; ++d) {
            writeModelRecord(out.get(), d);
            getRandomAmps(amplitudes, totalMass);
            arma::vec const displacement = modes.cols(0, static_cast<arma::uword>(nModes - 1)) * arma::vec(amplitudes);
            for (std::size_t j = 0; j < input.size(); ++j)
                moved[j] =
                    input[j].position + cVector3(displacement[3 * j], displacement[3 * j + 1], displacement[3 * j + 2]);
            if (params->minimize) minimizeConformation(moved, &molecule);
            for (std::size_t j = 0; j < input.size(); ++j) decoy[j].position = moved[j];
            writer.write(out.get(), decoy);
            std::fprintf(out.get(), "ENDMDL %d\n", d);
        }
        writeEndRecord(out.get());
        // A linear file that could not be written whole is removed and reported; the nonlinear one still follows.
        if (out.close()) warnBeyondColumns(name, writer.firstFrameBeyondColumns());
    }

    rebuildBlockLists();
    std::string const name = mask + "_vlk_decoys.pdb";
    info->printInfo("Using outputfilename", name);
    cOutputFile out(name, info.get());
    if (!out.isOpen()) return;
    writeDecoyHeader(params, out.get());
    cPDBFrameWriter writer(input);
    for (int d = 1; d <= count; ++d) {
        writeModelRecord(out.get(), d);
        getRandomAmps(amplitudes, totalMass);
        engine->applySpiralTransformation(amplitudes, moved, input);
        if (params->minimize) {
            minimizeConformation(moved, &molecule);
            double sum = 0.0;
            for (std::size_t j = 0; j < input.size(); ++j) sum += (moved[j] - input[j].position).norm2();
            info->printInfo("RMSD after minimization",
                            input.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(input.size())));
        }
        for (std::size_t j = 0; j < input.size(); ++j) decoy[j].position = moved[j];
        writer.write(out.get(), decoy);
        std::fprintf(out.get(), "ENDMDL %d\n", d);
    }
    writeEndRecord(out.get());
    if (out.close()) warnBeyondColumns(name, writer.firstFrameBeyondColumns());
}
