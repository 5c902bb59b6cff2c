// The chain alignment: joined chain sequences aligned by the sequence aligner (pairwise driver for two, multiple
// driver otherwise), columns kept when every structure has a residue there and the mean BLOSUM62 pair score reaches
// the threshold, and the aligned-atom selections built from the kept residues so that they pair atom for atom.
#include "cAlignement.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "cInfo.h"
#include "atomPairs.h"
#include "cParameters.h"
#include "chainBlosum.h"
#include "moleculeAlignment.h"
#include "muscleDrivers.h"

namespace {

bool IsGapChar(char c) {
    return c == '-' || c == '.';
}

// The sequence of one molecule: its chains' codes in chain order, residue-counter order within a chain.
Seq* MoleculeSequence(const cMolecule& m, bool& usable) {
    Seq* s = new Seq;
    s->reserve(200);
    for (const cPDBSegment& chain : m.chains)
        for (const auto& entry : chain.residues) s->push_back(entry.second);
    usable = cAlignement::hasResidueCode(m);
    return s;
}

}  // namespace

bool cAlignement::hasResidueCode(const cMolecule& m) {
    for (const cPDBSegment& chain : m.chains)
        for (const auto& entry : chain.residues)
            if (entry.second != 'x') return true;
    return false;
}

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
    // The selections pair atom for atom whatever each structure holds of a residue (hydrogens, terminal oxygens,
    // another atom order, a missing side chain): atom k of every selection is the same atom of the same residue.
    std::vector<cMolecule const*> readOnly(molecules.begin(), molecules.end());
    const sAtomPairs pairs = pairMatchedAtoms(readOnly, type);
    selectPairedAtoms(molecules, pairs);
    if (info != nullptr && pairs.unpaired > 0)
        info->printInfo("Aligned atoms without a counterpart, left out", static_cast<int>(pairs.unpaired));

    if (molecules.size() >= 2 && pairs.size() > 0) return;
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

    std::unique_ptr<MSA> aligned = alignSequences(a, b, nullptr);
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

    std::unique_ptr<MSA> aligned = alignSequences(molecules, nullptr);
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
