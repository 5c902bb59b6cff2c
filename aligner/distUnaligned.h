// The distance matrix of unaligned sequences by the measure a DISTANCE value selects.
#pragma once

#include "alignerEnums.h"

class DistFunc;
class SeqVect;

// Fills the matrix with the measure for all pairs, then names and numbers entry i after sequence i.
void DistUnaligned(const SeqVect& v, DISTANCE DistMethod, DistFunc& DF);
