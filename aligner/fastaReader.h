// The FASTA record reader working on a C stream: one record's label and sequence text per call.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// Reads the next record with a non-empty sequence from the stream and returns its text (length
// characters and a terminator), or null at the end of the stream (length 0, label empty). The label is everything after
// '>' up to the line end. White space is skipped, letters are upper-cased, '-' and '.' are kept
// unless deleteGaps; other characters are dropped with a warning. A malformed file or a read error
// ends the aligner. A '>' that starts the next record is handed back to the stream.
std::unique_ptr<char[]> GetFastaSeq(FILE* file, unsigned* length, std::string* label, bool deleteGaps = true);
