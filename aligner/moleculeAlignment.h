// Sequence alignment of molecules and chains: their residue codes aligned by the aligner's drivers.
#pragma once

#include <memory>
#include <vector>

#include "MSA.h"
#include "cMolecule.h"
#include "cPDBSegment.h"

// Pairwise sequence alignment of molecule a ("A") with b ("B"); with a non-empty file name the alignment is also
// written there as an HTML page. Rows as the aligner leaves them, each with its id.
std::unique_ptr<MSA> alignSequences(cMolecule const& a, cMolecule const& b, char const* htmlFileName);
// Multiple sequence alignment of the molecules' sequences, each named after its molecule.
std::unique_ptr<MSA> alignSequences(std::vector<cMolecule>& molecules, char const* htmlFileName);
// Pairwise sequence alignment of chain a ("A") with b ("B"), written in the aligned-block layout to the file "toto"
// of the working directory (nothing when it cannot be created); the alignment is discarded.
void alignChainSequences(cPDBSegment const& a, cPDBSegment const& b);
