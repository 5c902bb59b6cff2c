// The stand-alone refinement modes (an alignment file refined, re-aligned window by window, or scored by sum of
// pairs) and the diagnostic comparisons of paths.
#pragma once

#include <vector>

class MSA;
class PWPath;

// Refines the alignment of the input file (anchored or horizontal refinement with the full iteration limit) and writes
// it by the output settings.
void Refine();
// Re-aligns the input file window by window and writes the result by the output settings.
void DoRefineW();
// Every window of g_uRefineWindow columns (from g_uWindowFrom to g_uWindowTo, after g_uWindowOffset columns kept as
// they are) aligned from scratch and appended; progress lines on standard error.
void RefineW(const MSA& msaIn, MSA& msaOut);
// Appends the source's columns to the target, rows matched by sequence id; a target row without a source row gets
// gaps.
void AppendMSA(MSA& msaTarget, const MSA& msaSource);
// The sum-of-pairs score of the alignment file named by g_pstrSPFileName, to the log and standard error.
void DoSP();

// The edges of A that B lacks and those of B that A lacks (indices into each path).
void DiffPaths(const PWPath& p1, const PWPath& p2, std::vector<unsigned>& Edges1, std::vector<unsigned>& Edges2);
// Compares two fixed paths, discarding the result.
void TestDiffPaths();
