// The chain alignment step of a run: the structures' chains aligned by the sequence aligner, and a failure of the
// aligner told in the user's terms (the files and what could not be done) with the run log kept.
#include <algorithm>
#include <string>
#include <vector>

#include "alignerMessages.h"
#include "cRunError.h"
#include "cVLK.h"

namespace {

// "a", "a and b", "a, b and c".
std::string joinNames(std::vector<std::string> const& files) {
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) text += i + 1 == files.size() ? " and " : ", ";
        text += files[i];
    }
    return text;
}

// Why none of the structures has a residue to align: no residue with a C-alpha atom, or none of known type.
std::string missingResiduesReason(std::vector<cMolecule*> const& structures) {
    bool const anyCAlpha = std::any_of(structures.begin(), structures.end(), [](cMolecule const* m) {
        return std::any_of(m->chains.begin(), m->chains.end(),
                           [](cPDBSegment const& chain) { return !chain.residues.empty(); });
    });
    return anyCAlpha ? "no C-alpha atom of a known residue" : "no C-alpha atoms";
}

// The aligner's message without its frame ("\n*** ERROR ***  ") and the line breaks around it.
std::string alignerReason(cRunError const& error) {
    std::string text = error.what();
    std::string const frame = "\n*** ERROR ***  ";
    if (text.compare(0, frame.size(), frame) == 0) text.erase(0, frame.size());
    std::size_t const first = text.find_first_not_of('\n');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of('\n') - first + 1);
}

}  // namespace

void cVLK::alignChains(std::vector<cMolecule*>& structures, cMolecule::alignmentType type,
                       std::vector<std::string> const& files) {
    alignment = std::make_unique<cAlignement>();
    alignment->info = info.get();
    alignment->params = params;
    std::string const names = joinNames(files);
    std::string failure;
    if (structures.size() >= 2 && std::none_of(structures.begin(), structures.end(),
                                               [](cMolecule const* m) { return cAlignement::hasResidueCode(*m); })) {
        failure = "have no residues to align: " + missingResiduesReason(structures);
    } else {
        try {
            alignment->align(structures, type);
            return;
        } catch (cRunError const& error) {
            failure = "could not be aligned: " + alignerReason(error);
        }
    }
    info->printInfo("Error: the chains cannot be aligned");
    info->printInfo("Structures", names);
    info->printInfo("Reason", failure);
    throw cRunError(kAlignerFailedStatus, "Error: the chains of " + names + " " + failure + "\n");
}
