// The chain alignment: joined chain sequences aligned by the sequence aligner (pairwise driver for two, multiple
// driver otherwise), columns kept when every structure has a residue there and the mean BLOSUM62 pair score reaches
// the threshold, and the aligned-atom selections built from the kept residues so that they pair atom for atom.
#include "cAlignement.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "cInfo.h"
#include "cParameters.h"
#include "chainBlosum.h"
#include "muscleDrivers.h"

namespace {

bool IsGapChar(char c) {
    return c == '-' || c == '.';
}

// One residue of a molecule as the aligned-atom selection numbers them: a run of atoms with the same residue
// number, chain and insertion code that holds a C-alpha atom.
struct ResidueAtoms {
    std::size_t first;
    std::size_t end;
};

std::vector<ResidueAtoms> ResiduesWithCAlpha(const cMolecule& m) {
    std::vector<ResidueAtoms> residues;
    const std::vector<cPDBAtom>& atoms = m.atoms;
    for (std::size_t first = 0; first < atoms.size();) {
        std::size_t end = first + 1;
        while (end < atoms.size() && atoms[end].resSeq == atoms[first].resSeq &&
               atoms[end].chainID[0] == atoms[first].chainID[0] && atoms[end].iCode[0] == atoms[first].iCode[0])
            ++end;
        for (std::size_t i = first; i < end; ++i) {
            if (atoms[i].isCA()) {
                residues.push_back({first, end});
                break;
            }
        }
        first = end;
    }
    return residues;
}

bool Selectable(const cPDBAtom& atom, cMolecule::alignmentType type) {
    switch (type) {
        case cMolecule::alignCAlpha:
            return atom.isCA();
        case cMolecule::alignBackbone:
            return atom.isBackbone();
        default:
            return true;
    }
}

// The index in [first, end) of the first selectable atom of that name, or end.
std::size_t FindAtom(const cMolecule& m, const ResidueAtoms& r, const char* name, cMolecule::alignmentType type) {
    for (std::size_t i = r.first; i < r.end; ++i)
        if (Selectable(m.atoms[i], type) && std::string(m.atoms[i].name) == name) return i;
    return r.end;
}

// Whether the selections already pair atom for atom: same lengths and the same atom names position by position.
bool SelectionsPair(const std::vector<cMolecule*>& molecules) {
    const cMolecule& first = *molecules[0];
    for (const cMolecule* m : molecules) {
        if (m->alignedAtoms.size() != first.alignedAtoms.size()) return false;
        for (std::size_t i = 0; i < first.alignedAtoms.size(); ++i)
            if (std::string(m->alignedAtoms[i].name) != first.alignedAtoms[i].name) return false;
    }
    return true;
}

// The sequence of one molecule: its chains' codes in chain order, residue-counter order within a chain.
Seq* MoleculeSequence(const cMolecule& m, bool& usable) {
    Seq* s = new Seq;
    s->reserve(200);
    usable = false;
    for (const cPDBSegment& chain : m.chains) {
        for (const auto& entry : chain.residues) {
            s->push_back(entry.second);
            if (entry.second != 'x') usable = true;
        }
    }
    return s;
}

}  // namespace

std::size_t SeqVectHasher::operator()(const SeqVect& v) const {
    std::string text;
    for (const Seq* s : v) {
        text += '+';
        text.append(s->begin(), s->end());
    }
    return std::hash<std::string>()(text);
}

bool SeqVectComparator::operator()(const SeqVect& a, const SeqVect& b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (*a[i] != *b[i]) return false;
    return true;
}

double cAlignement::threshold() const {
    return params != nullptr ? params->blossumThreashold : 1.0;
}

void cAlignement::logGapCount(const MSA& msa, unsigned rowsCounted) {
    long long gaps = static_cast<long long>(rowsCounted) * msa.GetColCount();
    for (unsigned row = 0; row < rowsCounted && row < msa.GetSeqCount(); ++row) gaps -= msa.GetSeqLength(row);
    if (info != nullptr) info->printInfo("Total number of gaps ", static_cast<int>(gaps));
}

void cAlignement::finishSelections(std::vector<cMolecule*>& molecules, cMolecule::alignmentType type) {
    std::size_t matched = molecules.empty() ? 0 : molecules[0]->matchedResidues.size();
    for (const cMolecule* m : molecules)
        if (m->matchedResidues.size() != matched) matched = 0;

    if (matched > 0) {
        for (cMolecule* m : molecules) m->createAlignedAtoms(type);
        if (!SelectionsPair(molecules)) {
            // The structures differ in which atoms their matched residues hold (hydrogens, terminal oxygens, a
            // residue the reader and the selection count differently): keep only the atoms present in every
            // structure, in the first structure's order, so that the selections pair atom for atom.
            std::vector<std::vector<ResidueAtoms>> residues;
            for (const cMolecule* m : molecules) residues.push_back(ResiduesWithCAlpha(*m));
            for (cMolecule* m : molecules) {
                m->alignedAtoms.clear();
                m->alignedAtomIndices.clear();
            }
            std::size_t dropped = 0;
            const cMolecule& lead = *molecules[0];
            for (std::size_t k = 0; k < matched; ++k) {
                bool present = true;
                for (std::size_t mi = 0; mi < molecules.size(); ++mi)
                    if (molecules[mi]->matchedResidues[k] >= residues[mi].size()) present = false;
                if (!present) {
                    ++dropped;
                    continue;
                }
                const ResidueAtoms& leadResidue = residues[0][lead.matchedResidues[k]];
                for (std::size_t i = leadResidue.first; i < leadResidue.end; ++i) {
                    if (!Selectable(lead.atoms[i], type)) continue;
                    const char* name = lead.atoms[i].name;
                    if (FindAtom(lead, leadResidue, name, type) != i) continue;  // a repeated name pairs once
                    std::vector<std::size_t> found;
                    for (std::size_t mi = 0; mi < molecules.size(); ++mi) {
                        const ResidueAtoms& r = residues[mi][molecules[mi]->matchedResidues[k]];
                        const std::size_t at = FindAtom(*molecules[mi], r, name, type);
                        if (at == r.end) break;
                        found.push_back(at);
                    }
                    if (found.size() != molecules.size()) {
                        ++dropped;
                        continue;
                    }
                    for (std::size_t mi = 0; mi < molecules.size(); ++mi) {
                        molecules[mi]->alignedAtoms.push_back(molecules[mi]->atoms[found[mi]]);
                        molecules[mi]->alignedAtomIndices.push_back(static_cast<unsigned int>(found[mi]));
                    }
                }
            }
            if (info != nullptr && dropped > 0)
                info->printInfo("Aligned atoms without a counterpart, left out", static_cast<int>(dropped));
        }
    }

    if (molecules.size() >= 2 && !molecules[0]->alignedAtoms.empty()) return;
    for (cMolecule* m : molecules) {
        m->alignedAtoms.clear();
        m->alignedAtomIndices.clear();
    }
    if (info != nullptr) info->printInfo("No residues matched, no aligned atoms", "");
}

namespace {

// Appends to the two molecules' matched residues the residue positions of the columns where rows 0 and 1 both have
// a residue and their pair score is accepted. A column with a gap never matches, whatever the threshold: the gapped
// structure has no residue there.
template <class Accept>
void matchFirstTwoRows(const MSA& msa, cMolecule& a, cMolecule& b, Accept accept) {
    unsigned int counterA = 0, counterB = 0;
    for (unsigned col = 0; col < msa.GetColCount(); ++col) {
        const bool gapA = IsGapChar(msa.GetChar(0, col));
        const bool gapB = IsGapChar(msa.GetChar(1, col));
        if (!gapA && !gapB && accept(blo::BlosumScoreCol(msa, col, 0, 1))) {
            a.matchedResidues.push_back(counterA);
            b.matchedResidues.push_back(counterB);
        }
        if (!gapA) ++counterA;
        if (!gapB) ++counterB;
    }
}

}  // namespace

void cAlignement::align(std::vector<cMolecule*>& molecules, cMolecule::alignmentType type) {
    for (cMolecule* m : molecules) {
        m->matchedResidues.clear();
        m->alignedAtoms.clear();
        m->alignedAtomIndices.clear();
    }
    if (molecules.size() < 2) {
        finishSelections(molecules, type);
        return;
    }

    SeqVect sequences;
    for (std::size_t i = 0; i < molecules.size();) {
        bool usable = false;
        Seq* s = MoleculeSequence(*molecules[i], usable);
        if (!usable) {
            delete s;
            molecules.erase(molecules.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        s->SetName("");
        s->SetId(sequences.Length());
        sequences.push_back(s);
        ++i;
    }

    auto hit = cache.find(sequences);
    if (hit != cache.end() && hit->second != nullptr) {
        current = hit->second;
    } else {
        SeqVect key;
        key.Copy(sequences);
        auto entry = cache.emplace(std::move(key), nullptr).first;
        MSA aligned;
        if (sequences.Length() == 2)
            DoPairwiseMuscle(sequences, aligned);
        else
            DoMultipleMuscle(sequences, aligned);
        std::unique_ptr<MSA> stable(new MSA);
        Stabilize(aligned, *stable);
        current = stable.get();
        owned.push_back(std::move(stable));
        entry->second = current;
    }

    const MSA& msa = *current;
    const unsigned rows = msa.GetSeqCount();
    logGapCount(msa, rows);

    // Row i belongs to molecule i; an alignment of another size (a lone sequence gives none) matches nothing.
    if (rows == molecules.size() && rows >= 2) {
        std::vector<unsigned int> counters(rows, 0);
        for (unsigned col = 0; col < msa.GetColCount(); ++col) {
            bool gapped = false;
            for (unsigned row = 0; row < rows; ++row)
                if (IsGapChar(msa.GetChar(row, col))) gapped = true;
            if (gapped) {
                for (unsigned row = 0; row < rows; ++row)
                    if (!IsGapChar(msa.GetChar(row, col))) ++counters[row];
                continue;
            }
            double sum = 0;
            unsigned pairs = 0;
            for (unsigned a = 0; a < rows; ++a) {
                for (unsigned b = a + 1; b < rows; ++b) {
                    sum += blo::BlosumScoreCol(msa, col, a, b);
                    ++pairs;
                }
            }
            if (sum / pairs >= threshold())
                for (unsigned row = 0; row < rows; ++row) molecules[row]->matchedResidues.push_back(counters[row]);
            for (unsigned row = 0; row < rows; ++row) ++counters[row];
        }
    }
    finishSelections(molecules, type);
}

void cAlignement::align(cMolecule& a, cMolecule& b, cMolecule::alignmentType type) {
    a.matchedResidues.clear();
    b.matchedResidues.clear();
    a.alignedAtoms.clear();
    b.alignedAtoms.clear();
    a.alignedAtomIndices.clear();
    b.alignedAtomIndices.clear();

    std::unique_ptr<MSA> aligned = a.align(&b, nullptr);
    // The driver leaves the rows in guide-tree order; row 0 must be molecule a.
    std::unique_ptr<MSA> stable(new MSA);
    Stabilize(*aligned, *stable);
    current = stable.get();
    owned.push_back(std::move(stable));

    const MSA& msa = *current;
    logGapCount(msa, 2);
    std::vector<cMolecule*> pair = {&a, &b};
    const double minimum = threshold();
    if (msa.GetSeqCount() == 2) matchFirstTwoRows(msa, a, b, [minimum](double score) { return score >= minimum; });
    finishSelections(pair, type);
}

void cAlignement::align(std::vector<cMolecule>& molecules, cMolecule::alignmentType type) {
    for (cMolecule& m : molecules) {
        m.matchedResidues.clear();
        m.alignedAtoms.clear();
        m.alignedAtomIndices.clear();
    }
    std::vector<cMolecule*> pointers;
    for (cMolecule& m : molecules) pointers.push_back(&m);
    if (molecules.size() < 2) {
        finishSelections(pointers, type);
        return;
    }

    std::unique_ptr<MSA> aligned = cMolecule::align(molecules, nullptr);
    std::unique_ptr<MSA> stable(new MSA);
    Stabilize(*aligned, *stable);
    current = stable.get();
    owned.push_back(std::move(stable));

    const MSA& msa = *current;
    logGapCount(msa, 2);
    if (msa.GetSeqCount() >= 2)
        matchFirstTwoRows(msa, molecules[0], molecules[1], [](double score) { return score > 0; });
    // Only the first two molecules are matched: the selection is theirs.
    std::vector<cMolecule*> pair = {pointers[0], pointers[1]};
    finishSelections(pair, type);
}

std::string cAlignement::picture() const {
    std::string text;
    if (current == nullptr) return text;
    const MSA& msa = *current;
    const unsigned rows = msa.GetSeqCount();
    const unsigned cols = msa.GetColCount();
    for (unsigned start = 0; start < cols; start += 60) {
        const unsigned end = start + 60 < cols ? start + 60 : cols;
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned col = start; col < end; ++col) {
                const char c = msa.GetChar(row, col);
                text += IsGapChar(c) ? '-' : c;
            }
            text += '\n';
        }
        for (unsigned col = start; col < end; ++col) {
            double sum = 0;
            unsigned pairs = 0;
            for (unsigned a = 0; a < rows && !IsGapChar(msa.GetChar(a, col)); ++a) {
                for (unsigned b = a + 1; b < rows; ++b) {
                    sum += blo::BlosumScoreCol(msa, col, a, b);
                    ++pairs;
                }
            }
            char mark = ' ';
            if (pairs > 0) {
                const double s = sum / pairs;
                if (s >= 4)
                    mark = '*';
                else if (s >= 0)
                    mark = '.';
                else if (s >= threshold())
                    mark = '-';
            }
            text += mark;
        }
        text += "\n\n";
    }
    return text;
}

void cAlignement::print() const {
    const std::string text = picture();
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
}
