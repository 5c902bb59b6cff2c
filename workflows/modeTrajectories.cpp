// Mode trajectories: the amplitude profile of the frames, the linear and the nonlinear multi-model files and
// the output step that chooses which of them a run writes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "atomPairs.h"
#include "cVLK.h"
#include "cBondedTerms.h"
#include "mathConstants.h"
#include "outputFile.h"
#include "pdbFrameWriter.h"

namespace {

// The automatic amplitude of a mode is this times sqrt(N) (N atoms) times the amplitude option: a mode is a unit
// vector over the 3N coordinates, so that the atoms' root mean square displacement does not depend on N.
constexpr double kAmplitudePerRootAtom = 20.0;
// The measuring forms report the angle and bond energies of a frame divided by these.
constexpr double kAngleEnergyScale = 2000.0;
constexpr double kBondEnergyScale = 200.0;
// The test combinations: the linear one moves along mode 4 minus mode 9; the nonlinear one holds modes 1 and 3
// at the profile values of frames 6 and 4 (0-based modes and frames).
constexpr int kLinearTestModes[2] = {3, 8};
constexpr int kNonlinearTestModes[2] = {0, 2};
constexpr int kNonlinearTestFrames[2] = {5, 3};

// i / d in doubles; a one-frame trajectory (d = 0) shows its first frame.
double fraction(int i, int d) {
    return d == 0 ? 0.0 : static_cast<double>(i) / static_cast<double>(d);
}

void writeEndModel(FILE* file, int number) {
    std::fprintf(file, "ENDMDL%5d\n", number);
}

// Covalent geometry of a frame against the input atoms (same order). Bonds or angles that name atoms beyond the
// frame are not evaluated: the counts and energies stay 0.
sFrameGeometry frameGeometry(cBondedTerms& terms, std::vector<cPDBAtom> const& frame,
                             std::vector<cPDBAtom> const& input) {
    sFrameGeometry g;
    size_t const n = std::min(frame.size(), input.size());
    double sum = 0.0;
    for (size_t j = 0; j < n; ++j) sum += (frame[j].position - input[j].position).norm2();
    g.rmsd = n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
    int const size = static_cast<int>(frame.size());
    auto outside = [size](int atom) { return atom < 0 || atom >= size; };
    for (sBondedPair const& b : *terms.bonds)
        if (outside(b.i) || outside(b.j)) return g;
    for (sBondedAngle const& a : *terms.angles)
        if (outside(a.a) || outside(a.b) || outside(a.c)) return g;
    std::vector<cVector3> positions(frame.size());
    for (size_t j = 0; j < frame.size(); ++j) positions[j] = frame[j].position;
    std::vector<cVector3> forces(frame.size());
    int const atoms = static_cast<int>(frame.size());
    terms.nAtoms = atoms;
    g.caBondBreaks = terms.getCABondBreakNumber(frame);
    g.bondBreaks = terms.getBondBreakNumber(positions.data());
    double energy = 0.0;
    terms.harmonicAngleEvaluator(positions.data(), atoms, energy, forces.data());
    g.angleEnergy = energy / kAngleEnergyScale;
    energy = 0.0;
    std::fill(forces.begin(), forces.end(), cVector3(0.0, 0.0, 0.0));
    terms.harmonicBondEvaluator(positions.data(), atoms, energy, forces.data());
    g.bondEnergy = energy / kBondEnergyScale;
    return g;
}

// Records sorted by RMSD, then averaged two by two (an odd last record stands alone); counts are averaged
// with truncation.
std::vector<sFrameGeometry> pairAverages(std::vector<sFrameGeometry> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](sFrameGeometry const& a, sFrameGeometry const& b) { return a.rmsd < b.rmsd; });
    std::vector<sFrameGeometry> averages;
    for (size_t k = 0; k < records.size(); k += 2) {
        sFrameGeometry const& a = records[k];
        sFrameGeometry const& b = k + 1 < records.size() ? records[k + 1] : records[k];
        averages.push_back({(a.caBondBreaks + b.caBondBreaks) / 2, (a.bondBreaks + b.bondBreaks) / 2,
                            (a.angleEnergy + b.angleEnergy) / 2.0, (a.bondEnergy + b.bondEnergy) / 2.0,
                            (a.rmsd + b.rmsd) / 2.0});
    }
    return averages;
}

}  // namespace

double cVLK::targetProfile(int i) const {
    int const s = params->nSolutions;
    if (params->equidistant) return (fraction(i, s - 1) - 0.5) * params->amplitude + 0.5;
    return 0.5 - 0.5 * std::cos(2.0 * kPi * fraction(i, s - 1));
}

double cVLK::getAmplitude(int i, int n) const {
    if (!params->referenceFile.empty()) return targetProfile(i);
    if (params->equidistant) return 2.0 * fraction(i, n - 1) - 1.0;
    return std::sin(2.0 * kPi * fraction(i, n) - kPi);
}

double cVLK::getAmplitude(int i, int n, double const* range) const {
    double const f = (getAmplitude(i, n) + 1.0) / 2.0;
    return (1.0 - f) * range[0] + f * range[1];
}

int cVLK::outputModeCount() const {
    if (!engine) return 0;
    // Never more modes than the engine holds, whatever the options asked for.
    int count = std::min({static_cast<int>(params->nModes), static_cast<int>(engine->modes.n_cols),
                          static_cast<int>(engine->frequencies.n_elem)});
    if (engine->modes.n_rows < 3 * molecule.atoms.size()) count = 0;
    return std::max(count, 0);
}

void cVLK::warnBeyondColumns(std::string const& fileName, int firstFrame) const {
    if (firstFrame == 0) return;
    // Readers of the fixed columns refuse such a file or read wrong coordinates: the amplitude is too large for the
    // format.
    info->printInfo("Warning : coordinates beyond the PDB columns in", fileName);
    info->printInfo("First frame concerned", firstFrame);
}

void cVLK::rebuildBlockLists() const {
    if (!engine) return;
    // The modes cover every atom of the structure, so the block lists use the all-atom numbering.
    engine->loadCAlphaId2AtomId(atomBlockIds.size() == molecule.atoms.size() ? atomBlockIds : blockIds);
}

// Displacement of atom j in mode m (three rows of the mode matrix).
static cVector3 modeRows(arma::mat const& modes, size_t j, int m) {
    arma::uword const c = static_cast<arma::uword>(m);
    return cVector3(modes(3 * j, c), modes(3 * j + 1, c), modes(3 * j + 2, c));
}

void cVLK::printAtomPositions(std::string const& fileName, int index, int frames) const {
    writeLinearTrajectory(fileName, index, frames, nullptr, nullptr);
}

std::vector<sFrameGeometry> cVLK::printAtomPositions(std::string const& fileName, int index, int frames,
                                                     cBondedTerms& terms) const {
    std::vector<sFrameGeometry> records;
    writeLinearTrajectory(fileName, index, frames, &terms, &records);
    return pairAverages(records);
}

void cVLK::printAtomVLKPositions(std::string const& fileName, int index, int frames,
                                 std::vector<cPDBAtom>& atoms) const {
    writeNonlinearTrajectory(fileName, index, frames, atoms, nullptr, nullptr);
}

std::vector<sFrameGeometry> cVLK::printAtomVLKPositions(std::string const& fileName, int index, int frames,
                                                        std::vector<cPDBAtom>& atoms, cBondedTerms& terms) const {
    std::vector<sFrameGeometry> records;
    writeNonlinearTrajectory(fileName, index, frames, atoms, &terms, &records);
    return pairAverages(records);
}

void cVLK::writeLinearTrajectory(std::string const& fileName, int index, int frames, cBondedTerms* terms,
                                 std::vector<sFrameGeometry>* records, cPDBFrameWriter* lines) const {
    int const nModes = outputModeCount();
    bool const test = index != referenceFit && index < 0;
    if (index >= nModes || (test && nModes <= kLinearTestModes[1])) {
        // The file would read modes that were not computed.
        info->printInfo("Warning: mode not computed, file not written", fileName);
        return;
    }
    if (index == referenceFit && !params->referenceFile.empty() &&
        alignedPairCount(molecule, reference) < kMinimumAtomPairs) {
        // Without a fit every frame would repeat the input: no file that looks like a transition.
        info->printInfo("Too few aligned atoms, file not written", fileName);
        return;
    }
    std::vector<cPDBAtom> const& atoms = molecule.atoms;
    double scale = kAmplitudePerRootAtom * std::sqrt(static_cast<double>(atoms.size())) * params->amplitude;
    cOutputFile out(fileName, info.get());
    if (!out.isOpen()) return;
    FILE* file = out.get();
    params->addPDBHeader(file);
    std::vector<double> amplitudes(static_cast<size_t>(std::max(nModes, 0)), 0.0);
    if (index == referenceFit) {
        if (!params->referenceFile.empty()) {
            double initial = 0.0, final = 0.0, step = 0.0;
            fitToReference(molecule, amplitudes, initial, final, step);
            amplitudes.resize(static_cast<size_t>(nModes), 0.0);
            scale = 1.0;
        }
    } else if (index >= 0) {
        double const value = engine->frequencies[static_cast<arma::uword>(index)];
        if (params->pcaMode) {
            std::fprintf(file, "REMARK Amplitude[%d]=%g\n", index + 1, std::sqrt(value));
            scale = params->amplitude * std::sqrt(value);
        } else {
            std::fprintf(file, "REMARK Frequency[%d]=%g\n", index + 1, value);
        }
    }

    arma::mat const& modes = engine->modes;
    std::unique_ptr<cPDBFrameWriter> ownLines = lines ? nullptr : std::make_unique<cPDBFrameWriter>(atoms);
    cPDBFrameWriter& writer = lines ? *lines : *ownLines;
    writer.beginFile();
    std::vector<cPDBAtom> frame = atoms;
    for (int i = 0; i < frames; ++i) {
        writeModelRecord(file, i + 1);
        double const p = getAmplitude(i, frames);
        for (size_t j = 0; j < atoms.size(); ++j) {
            cVector3 d(0.0, 0.0, 0.0);
            if (index >= 0) {
                d = modeRows(modes, j, index);
            } else if (index == referenceFit) {
                for (int m = 0; m < nModes; ++m) d += modeRows(modes, j, m) * amplitudes[static_cast<size_t>(m)];
            } else {
                d = modeRows(modes, j, kLinearTestModes[0]) - modeRows(modes, j, kLinearTestModes[1]);
            }
            frame[j].position = atoms[j].position + d * (p * scale);
        }
        writer.write(file, frame);
        writeEndModel(file, i + 1);
        if (terms) records->push_back(frameGeometry(*terms, frame, atoms));
    }
    writeEndRecord(file);
    if (out.close()) warnBeyondColumns(fileName, writer.firstFrameBeyondColumns());
}

void cVLK::writeNonlinearTrajectory(std::string const& fileName, int index, int frames, std::vector<cPDBAtom>& atoms,
                                    cBondedTerms* terms, std::vector<sFrameGeometry>* records,
                                    cPDBFrameWriter* lines) const {
    int const nModes = outputModeCount();
    bool const towardReference = index == referenceFit;
    bool const pocket = index == pocketOpening;
    bool const notComputed = index >= nModes || (towardReference && params->referenceFile.empty()) ||
                             (pocket && !voronota) || (index == testCombination && nModes <= kNonlinearTestModes[1]);
    if (notComputed) {
        info->printInfo("Warning: mode not computed, file not written", fileName);
        return;
    }
    std::vector<cPDBAtom> const& input = molecule.atoms;
    std::vector<double> amplitudes(static_cast<size_t>(nModes), 0.0);
    std::vector<double> fitted(static_cast<size_t>(nModes), 0.0);
    if (terms) std::printf("%-12s", params->inputFile.c_str());
    if (towardReference && referencePairCount() < kMinimumAtomPairs) {
        info->printInfo("Too few aligned atoms, file not written", fileName);
        return;
    }
    if (towardReference) {
        printReferenceStatistics(fitted);
        fitted.resize(static_cast<size_t>(nModes), 0.0);
    } else if (pocket) {
        // The input structure is the same in every frame, and so are the amplitudes that open its pocket.
        if (!computeBestAmplitudesForPocket(pocketMethod::volumeGradient, voronota->tetrahedra, fitted, engine.get(),
                                            molecule))
            info->printInfo("Pocket volume gradient",
                            voronota->tetrahedra.empty()
                                ? "zero (no tetrahedra): every frame is the input structure"
                                : "zero (no mode changes the tetrahedra): every frame is the input structure");
    }
    double scale = kAmplitudePerRootAtom * std::sqrt(static_cast<double>(input.size())) * params->amplitude;
    cOutputFile out(fileName, info.get());
    if (!out.isOpen()) return;
    FILE* file = out.get();
    params->addPDBHeader(file);
    if (index >= 0) {
        double const value = engine->frequencies[static_cast<arma::uword>(index)];
        if (params->pcaMode) {
            scale = params->amplitude * std::sqrt(2.0 * value);
            std::fprintf(file, "REMARK Amplitude[%d]=%g\n", index + 1, scale);
        } else {
            std::fprintf(file, "REMARK Frequency[%d]=%g\n", index + 1, value);
        }
    }

    int const s = params->nSolutions;
    std::unique_ptr<cPDBFrameWriter> ownLines = lines ? nullptr : std::make_unique<cPDBFrameWriter>(input);
    cPDBFrameWriter& writer = lines ? *lines : *ownLines;
    writer.beginFile();
    for (int i = 0; i < frames; ++i) {
        writeModelRecord(file, i + 1);
        if (index >= 0) {
            engine->applyNonLinearTransformation(index, getAmplitude(i, frames) * scale, atoms, input);
        } else {
            if (towardReference) {
                atoms = input;
                double const w = targetProfile(i);
                for (int m = 0; m < nModes; ++m)
                    amplitudes[static_cast<size_t>(m)] = fitted[static_cast<size_t>(m)] * w;
            } else if (pocket) {
                atoms = input;
                // On the cosine profile the amplitude option scales the opening; the ramp holds it already.
                double const w = params->equidistant ? targetProfile(i) : params->amplitude * targetProfile(i);
                for (int m = 0; m < nModes; ++m)
                    amplitudes[static_cast<size_t>(m)] = w * fitted[static_cast<size_t>(m)];
            } else {
                // The test combination: the same structure in every frame.
                std::fill(amplitudes.begin(), amplitudes.end(), 0.0);
                for (int k = 0; k < 2; ++k)
                    amplitudes[static_cast<size_t>(kNonlinearTestModes[k])] = getAmplitude(kNonlinearTestFrames[k], s);
            }
            engine->applyNonLinearTransformation(amplitudes, atoms, input);
        }
        // The measuring form shows the geometry of the motion itself: it never minimises.
        if (params->minimize && !terms) minimizeConformation(atoms, &molecule);
        writer.write(file, atoms);
        writeEndModel(file, i + 1);
        if (terms) records->push_back(frameGeometry(*terms, atoms, input));
    }
    writeEndRecord(file);
    if (out.close()) warnBeyondColumns(fileName, writer.firstFrameBeyondColumns());
}

void cVLK::writeOtput() const {
    info->printInfo("Writing output PDB files");
    std::string const& mask = params->outputMask;
    info->printInfo("Using output mask", mask);
    if (!hasModes()) {
        info->printInfo("No modes computed, no output written");
        return;
    }
    rebuildBlockLists();
    std::vector<cPDBAtom> working = molecule.atoms;
    // Every file of the step has the input molecule's atom lines: their text is formatted once.
    cPDBFrameWriter lines(molecule.atoms);
    int const s = params->nSolutions;
    int const nModes = outputModeCount();
    bool const withReference = !params->referenceFile.empty();

    if (params->linear) {
        if (withReference) {
            info->printInfo("Number of aligned atoms", static_cast<int>(molecule.alignedAtoms.size()));
            info->printInfo("Output filename", mask + "_linear.pdb");
            writeLinearTrajectory(mask + "_linear.pdb", referenceFit, s, nullptr, nullptr, &lines);
        } else if (params->test) {
            info->printInfo("Output filename", mask + "_linear_test.pdb");
            writeLinearTrajectory(mask + "_linear_test.pdb", testCombination, s, nullptr, nullptr, &lines);
        } else {
            info->printInfo("Using output mask for linear modes", mask + "_linear_");
            for (int k = 1; k <= nModes; ++k)
                writeLinearTrajectory(mask + "_linear_" + std::to_string(k) + ".pdb", k - 1, s, nullptr, nullptr,
                                      &lines);
        }
    }

    if (withReference) {
        info->printInfo("Number of aligned atoms", static_cast<int>(molecule.alignedAtoms.size()));
        info->printInfo("Output filename", mask + "_vlk.pdb");
        writeNonlinearTrajectory(mask + "_vlk.pdb", referenceFit, s, working, nullptr, nullptr, &lines);
    } else if (voronota) {
        info->printInfo("Output filename", mask + "_vlk_open.pdb");
        writeNonlinearTrajectory(mask + "_vlk_open.pdb", pocketOpening, s, working, nullptr, nullptr, &lines);
    } else if (params->test) {
        info->printInfo("Output filename", mask + "_vlk_test.pdb");
        writeNonlinearTrajectory(mask + "_vlk_test.pdb", testCombination, s, working, nullptr, nullptr, &lines);
    } else {
        info->printInfo("Using output mask for nonlinear modes", mask + "_vlk_");
        for (int k = 1; k <= nModes; ++k)
            writeNonlinearTrajectory(mask + "_vlk_" + std::to_string(k) + ".pdb", k - 1, s, working, nullptr, nullptr,
                                     &lines);
    }
}
