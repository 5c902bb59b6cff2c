// Domains step: the motion tree of the modes' block motions, its cut into dynamic domains at the costliest
// joins, the domains' residues in the run log and the domain trajectories, in which every domain moves as one
// rigid body.
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "cAtomGrid.h"
#include "cVLK.h"
#include "outputFile.h"
#include "pdbFrameWriter.h"
#include "stringFormat.h"

namespace {

// Blocks whose centres lie closer than this (in angstroms) may be joined in the motion tree.
constexpr double kNeighbourDistance = 6.0;
constexpr int kAllModes = -1;

// Blocks the engine describes completely.
size_t blockCount(NormalModeEngine const& engine) {
    return std::min({engine.blockAngularVelocities.size(), engine.blockLinearVelocities.size(),
                     engine.blockMasses.size(), engine.blockCentres.size(), engine.blockFrames.size()});
}

// Every leaf gets as neighbours the leaves whose body centres are closer than kNeighbourDistance.
void linkNeighbours(cRBTree& tree) {
    std::vector<cRBNodeTemp> items;
    items.reserve(tree.nodes.size());
    for (auto const& node : tree.nodes) items.push_back({node.get()});
    int const n = static_cast<int>(items.size());
    cAtomGrid<cRBNodeTemp, cPDBAtom::cNeighbourList<cRBNodeTemp>> grid;
    grid.initPointer(items.data(), n, nullptr, kNeighbourDistance);
    cPDBAtom::cNeighbourList<cRBNodeTemp> pairs;
    grid.constructNeighbourList(items.data(), n, &pairs);
    for (auto const& pair : pairs) {
        cRBNode* a = pair.first->node;
        cRBNode* b = pair.second->node;
        if (a == b) continue;
        a->neighbours.insert(b);
        b->neighbours.insert(a);
    }
}

// Chain identifier of domain k: 'A', 'B', ... and on through the printable characters after 'Z', starting
// again at '!' after '~' (a PDB column holds one printable character).
char domainChain(size_t k) {
    return static_cast<char>('!' + ('A' - '!' + k) % ('~' - '!' + 1));
}

// The leaves under node, in the reverse of the order in which a breadth-first walk meets them.
std::vector<cRBNode const*> domainLeaves(cRBNode const* node) {
    std::vector<cRBNode const*> leaves;
    std::deque<cRBNode const*> pending{node};
    while (!pending.empty()) {
        cRBNode const* n = pending.front();
        pending.pop_front();
        if (n->isLeaf()) {
            leaves.push_back(n);
        } else {
            pending.push_back(n->first);
            pending.push_back(n->second);
        }
    }
    std::reverse(leaves.begin(), leaves.end());
    return leaves;
}

// Atoms of the molecule in no domain (set aside by the network, or of blocks the tree did not reach), in
// molecule order, with a blank chain identifier, which no domain has; block lists number the molecule's atoms.
std::vector<cPDBAtom> atomsOutside(tDomainSet const& domains, std::vector<std::vector<int>> const& blockAtoms,
                                   std::vector<cPDBAtom> const& atoms) {
    std::vector<bool> placed(atoms.size(), false);
    for (cRBNode const* domain : domains)
        for (cRBNode const* leaf : domainLeaves(domain)) {
            size_t const block = static_cast<size_t>(leaf->body.id);
            if (block >= blockAtoms.size()) continue;
            for (int index : blockAtoms[block])
                if (index >= 0 && static_cast<size_t>(index) < atoms.size()) placed[static_cast<size_t>(index)] = true;
        }
    std::vector<cPDBAtom> outside;
    for (size_t j = 0; j < atoms.size(); ++j)
        if (!placed[j]) {
            outside.push_back(atoms[j]);
            outside.back().chainID[0] = ' ';
        }
    return outside;
}

void writeEndModelLine(FILE* file, int number) {
    std::fprintf(file, "ENDMDL%5d\n", number);
}

}  // namespace

void cVLK::createTree() {
    buildMotionTree(kAllModes);
}

void cVLK::createTree(int mode) {
    buildMotionTree(mode);
}

void cVLK::writeDomains() const {
    cutDomains(kAllModes);
}

void cVLK::writeDomains(int mode) const {
    cutDomains(mode);
}

void cVLK::buildMotionTree(int mode) {
    info->printInfo("Building dynamic tree");
    motionTree.reset();
    if (!engine) return;
    if (mode != kAllModes && (mode < 0 || mode >= outputModeCount())) {
        info->printInfo("Warning: mode not computed, no tree built", mode + 1);
        return;
    }
    NormalModeEngine const& e = *engine;
    size_t const blocks = blockCount(e);
    motionTree = std::make_unique<cRBTree>(static_cast<int>(blocks));
    // Each mode counts by its thermal variance relative to the first mode's: (f_0 / f_k)^2 for frequencies. A
    // principal component carries its variance itself, which stands for an inverse squared frequency, and counts
    // by v_k / v_0: its weight is 1 / sqrt(v).
    bool const variances = !(system && system->hasHessian());
    std::vector<double> weights(e.frequencies.begin(), e.frequencies.end());
    if (variances)
        for (double& w : weights) w = 1.0 / std::sqrt(w);
    double energy = 0.0;
    for (size_t i = 0; i < blocks; ++i) {
        double const* frame = e.blockFrames[i].memptr();  // column after column
        int const id = static_cast<int>(i);
        cRBNode const* leaf = mode == kAllModes
                                  ? motionTree->addLeaf(cRB(e.blockAngularVelocities[i], e.blockLinearVelocities[i],
                                                            weights, e.blockMasses[i], e.blockCentres[i], frame, id))
                                  : motionTree->addLeaf(cRB(e.blockAngularVelocities[i][static_cast<size_t>(mode)],
                                                            e.blockLinearVelocities[i][static_cast<size_t>(mode)],
                                                            e.blockMasses[i], e.blockCentres[i], frame, id));
        energy += leaf->body.kineticEnergy;
    }
    info->printInfo("Energy of leaf nodes", energy, "kT");
    linkNeighbours(*motionTree);
    if (mode == kAllModes)
        motionTree->construct(static_cast<int>(weights.size()));
    else
        motionTree->construct();
    info->printInfo("Number of tree leaves", static_cast<int>(motionTree->leafCount));
    info->printInfo("Number of tree nodes", static_cast<int>(motionTree->nodes.size()));
    if (motionTree->root)
        info->printInfo("Tree depth", motionTree->root->depth);
    else
        info->printInfo("Warning: no tree",
                        blocks < 2 ? "fewer than two blocks" : "no two block centres closer than 6 A");
}

void cVLK::cutDomains(int mode) const {
    bool const allModes = mode == kAllModes;
    info->printInfo("Writing rigid domains");
    info->printInfo("Using output mask", params->outputMask);
    cRBNode* const root = motionTree ? motionTree->root : nullptr;
    if (!root) {
        info->printInfo("Warning: no domains written", "the motion tree has no root");
        return;
    }
    int wanted = params->nDomains;
    int const leaves = static_cast<int>(motionTree->leafCount);
    if (wanted > leaves) {
        info->printInfo("Domains lowered to the number of blocks", leaves);
        wanted = leaves;
    }

    int const outside = leaves - root->leafCount;
    if (outside > 0) info->printInfo("Blocks outside the tree, left in place", outside);

    // Split the costliest domain until enough are found or the costliest is a single block.
    tDomainSet domains{root};
    cRBNode* current = root;
    int const modes = static_cast<int>(params->nModes);
    while (static_cast<int>(domains.size()) < wanted && !current->isLeaf()) {
        double const energy = 200.0 * current->body.mergeCost;
        info->printInfo("constraint energy", allModes && modes > 0 ? energy / modes : energy, "%");
        info->printInfo("number of leafs",
                        cVector3(current->leafCount, current->first->leafCount, current->second->leafCount));
        domains.insert(current->first);
        domains.insert(current->second);
        auto const range = domains.equal_range(current);
        domains.erase(std::find(range.first, range.second, current));
        current = *domains.rbegin();
    }

    rebuildBlockLists();
    std::vector<std::vector<int>> const& blockAtoms = engine->blockAtoms;
    std::vector<std::vector<cPDBAtom>> domainAtoms(static_cast<size_t>(std::max(wanted, 1)));
    size_t k = 0;
    for (cRBNode const* domain : domains) {
        std::vector<cPDBAtom>& atoms = domainAtoms[k];
        for (cRBNode const* leaf : domainLeaves(domain)) {
            size_t const block = static_cast<size_t>(leaf->body.id);
            if (block >= blockAtoms.size()) continue;
            for (int index : blockAtoms[block])
                if (index >= 0 && static_cast<size_t>(index) < molecule.atoms.size())
                    atoms.push_back(molecule.atoms[static_cast<size_t>(index)]);
        }
        if (allModes) {
            cRigidBlock residues;
            for (cPDBAtom const& atom : atoms) {
                char const chain = atom.chainID[0];
                residues.intervals[chain].emplace(cExclusionList::cSequenceInterval{chain, atom.resSeq, atom.resSeq},
                                                  static_cast<unsigned int>(k));
            }
            cBlockList::compressSequence(residues.intervals);
            info->printInfo(formatString("Rigid Block %zu", k + 1).c_str(), residues.str());
        }
        ++k;
    }

    if (params->nSolutions == 0) return;
    if (allModes) {
        std::string const mask = params->outputMask + "_domains_";
        info->printInfo("Using output mask for nonlinear modes", mask);
        for (int m = 0; m < outputModeCount(); ++m)
            printDomainVLKPositions(mask + std::to_string(m + 1) + ".pdb", m, params->nSolutions, domains, domainAtoms,
                                    1);
    } else {
        std::string const mask = params->outputMask + "_domains_per_mode_";
        info->printInfo("Using output mask for nonlinear modes", mask);
        printDomainVLKPositions(mask + std::to_string(mode + 1) + ".pdb", mode, params->nSolutions, domains,
                                domainAtoms, 0);
    }
}

void cVLK::printDomainVLKPositions(std::string const& fileName, int mode, int nFrames, tDomainSet& domains,
                                   std::vector<std::vector<cPDBAtom>>& domainAtoms, int allModes) const {
    if (!engine || mode < 0 || mode >= outputModeCount()) {
        info->printInfo("Warning: mode not computed, file not written", fileName);
        return;
    }
    cOutputFile out(fileName, info.get());
    if (!out.isOpen()) return;
    FILE* file = out.get();
    params->addPDBHeader(file);
    double const value = engine->frequencies[static_cast<arma::uword>(mode)];
    double scale = 20.0 * std::sqrt(static_cast<double>(molecule.atoms.size())) * params->amplitude;
    if (params->pcaMode) {
        scale = params->amplitude * std::sqrt(2.0 * value);
        std::fprintf(file, "REMARK Amplitude[%d]=%g\n", mode + 1, scale);
    } else {
        std::fprintf(file, "REMARK Frequency[%d]=%g\n", mode + 1, value);
    }

    // Each domain under its chain letter; the atoms in no domain stay in place under a blank one.
    std::vector<cRBNode const*> bodies(domains.begin(), domains.end());
    std::vector<std::vector<cPDBAtom>> labelled(bodies.size());
    std::vector<cPDBFrameWriter> writers;
    writers.reserve(bodies.size() + 1);
    for (size_t k = 0; k < bodies.size() && k < domainAtoms.size(); ++k) {
        labelled[k] = domainAtoms[k];
        for (cPDBAtom& atom : labelled[k]) atom.chainID[0] = domainChain(k);
        writers.emplace_back(labelled[k]);
    }
    std::vector<cPDBAtom> const still = atomsOutside(domains, engine->blockAtoms, molecule.atoms);
    cPDBFrameWriter stillWriter(still);

    std::vector<cPDBAtom> moved;
    for (int i = 0; i < nFrames; ++i) {
        writeModelRecord(file, i + 1);
        double const t = getAmplitude(i, nFrames) * scale;
        for (size_t k = 0; k < writers.size(); ++k) {
            if (allModes)
                bodies[k]->body.move(t, moved, labelled[k], mode);
            else
                bodies[k]->body.move(t, moved, labelled[k]);
            writers[k].write(file, moved);
        }
        stillWriter.write(file, still);
        writeEndModelLine(file, i + 1);
    }
    writeEndRecord(file);
    if (!out.close()) return;
    // Every writer writes once per frame: the first frame concerned is the earliest any of them met.
    int firstWide = stillWriter.firstFrameBeyondColumns();
    for (cPDBFrameWriter const& writer : writers) {
        int const first = writer.firstFrameBeyondColumns();
        if (first != 0 && (firstWide == 0 || first < firstWide)) firstWide = first;
    }
    warnBeyondColumns(fileName, firstWide);
}
