// Model lists: every model aligned with the reference by sequence (backbone atoms of the matched residues, paired
// atom for atom), superposed on it, and the superposed models the frames of a trajectory whose average, over the
// first model's aligned atoms, becomes the structure of the analysis.
#include <algorithm>
#include <memory>
#include <string>

#include "atomPairs.h"
#include "cVLK.h"

void cVLK::alignMultipleModels() {
    info->printInfo("Aligning input PDB file");
    std::vector<cMolecule*> structures = {&reference};
    std::vector<std::string> files = {params->referenceFile};
    for (std::size_t m = 0; m < models.size(); ++m) {
        structures.push_back(&models[m]);
        files.push_back(m < params->modelFiles.size() ? params->modelFiles[m] : std::to_string(m + 1));
    }
    alignChains(structures, cMolecule::alignBackbone, files);
    info->printInfo("Alignement", "");
    alignment->print();
}

void cVLK::structurallyAlignMultipleModels(double& rmsd) {
    rmsd = 0.0;
    std::size_t const n = std::min(reference.alignedAtoms.size(), reference.alignedAtomIndices.size());
    // Every selection pairs with the reference's atom for atom; a model the alignment could not match has none.
    std::vector<std::size_t> used;
    for (std::size_t m = 0; m < models.size(); ++m) {
        if (models[m].alignedAtoms.size() == n && models[m].alignedAtomIndices.size() == n) {
            used.push_back(m);
        } else {
            std::string const name = m < params->modelFiles.size() ? params->modelFiles[m] : std::to_string(m + 1);
            info->printInfo("Model without aligned atoms, left out", name);
        }
    }
    trajectory.reset();
    if (n < kMinimumAtomPairs || used.empty()) {
        info->printInfo("Too few aligned atoms, models not superposed", static_cast<int>(n));
        return;
    }

    // The structure of the analysis is made of the first model's aligned atoms.
    cMolecule& lead = models[used.front()];
    disconnectedAtoms.clear();
    double keptMass = 0.0;
    computeIndices(lead.alignedAtoms, keptMass);
    std::fill(masses.begin(), masses.end(), 1.0);
    std::fill(atomMasses.begin(), atomMasses.end(), 1.0);

    trajectory = std::make_unique<cTrajectory>(info.get());
    trajectory->atoms = &lead.alignedAtoms;
    trajectory->nAtoms = static_cast<int>(n);
    trajectory->masses = &masses;
    trajectory->positions = &positions;
    trajectory->frames.reserve(used.size() + 1);
    auto alignedPositions = [n](cMolecule const& m) {
        std::vector<cVector3> frame(n);
        for (std::size_t k = 0; k < n; ++k) frame[k] = m.alignedAtoms[k].position;
        return frame;
    };
    trajectory->frames.push_back(alignedPositions(reference));
    for (std::size_t m : used) trajectory->frames.push_back(alignedPositions(models[m]));
    trajectory->align(rmsd);

    // Every model in the reference's frame, its aligned atoms where the superposition put them.
    for (std::size_t f = 1; f < trajectory->frames.size(); ++f) {
        cMolecule& model = models[used[f - 1]];
        cMatrix33 const& rotation = trajectory->frameRotations[f];
        cVector3 const& translation = trajectory->frameTranslations[f];
        for (cPDBAtom& atom : model.atoms) atom.position = rotation * atom.position + translation;
        for (std::size_t k = 0; k < n; ++k) model.alignedAtoms[k].position = trajectory->frames[f][k];
    }
    info->printInfo("Alignment RMSD", rmsd, "A");

    trajectory->frames.erase(trajectory->frames.begin());
    trajectory->frameRotations.erase(trajectory->frameRotations.begin());
    trajectory->frameTranslations.erase(trajectory->frameTranslations.begin());
    trajectory->frameWeights.assign(trajectory->frames.size(), 1.0 / static_cast<double>(trajectory->frames.size()));
    trajectory->computeAvStructure();

    // The input structure of every later step: the first model's aligned atoms at the average of the superposed
    // models, paired one to one with the reference's aligned atoms. The modes describe exactly these atoms.
    molecule.atoms = lead.alignedAtoms;
    molecule.chains.clear();
    molecule.totalMass = static_cast<double>(n);
    molecule.alignedAtomIndices.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        molecule.atoms[k].index = static_cast<int>(k);
        molecule.alignedAtomIndices[k] = static_cast<unsigned int>(k);
    }
    molecule.alignedAtoms = molecule.atoms;
    // Its residues are the matched ones, in order.
    molecule.matchedResidues.clear();
    for (int r : residuePositions(molecule))
        if (r >= 0 && (molecule.matchedResidues.empty() || molecule.matchedResidues.back() != static_cast<unsigned>(r)))
            molecule.matchedResidues.push_back(static_cast<unsigned int>(r));
    trajectory->atoms = &molecule.atoms;
    info->printInfo("Models superposed", static_cast<int>(used.size()));
    info->printInfo("Atoms of the analysis (aligned atoms of the first model)", static_cast<int>(n));
    placeMoleculeOnPositions();
    if (params->minimize) {
        // The bonds and angles of the atoms analysed.
        molecule.bonds.clear();
        molecule.angles.clear();
        molecule.computeConnectivityTable();
    }
}
